/*
 * These tests drive the settings dialog through its controls and check its defaults, and that
 * BatSearchPath is enabled only while SearchOnPath is unchecked. They also check the focus order
 * of the editor fields, and that Cancel or reject restores the values of the last OK. Values
 * survive into a new dialog under QSettings keys of the form Setings/<control>.<property>. The
 * browse button refuses a local folder, and the main window reads the rights setting when the
 * bindery source is active.
 */
#include "tests/editor/EditorTestSupport.h"

#include "editor/tavolo/TSetingsDlg.h"
#include "editor/tavolo/TavoloSettings.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>

namespace kelmo::editor::test {
namespace {

class SetingsDlgTest : public EditorTest {};

TEST_F(SetingsDlgTest, FirstStartHasTheDefaults) {
    TSetingsDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), "Ustawienia...");
    ASSERT_EQ(Find<QTabWidget>(dialog, "Pages")->count(), 3);
    EXPECT_EQ(Find<QTabWidget>(dialog, "Pages")->tabText(0), QString::fromUtf8("Główne"));
    EXPECT_EQ(Find<QTabWidget>(dialog, "Pages")->tabText(1), "Edytor");
    EXPECT_EQ(Find<QTabWidget>(dialog, "Pages")->tabText(2), "Windows NT");
    EXPECT_EQ(Find<QCheckBox>(dialog, "AllwaysSaveRightsInFile")->text(), "Zawsze zapisuj uprawnienia w pliku menu ");
    EXPECT_TRUE(dialog.AllwaysSaveRightsInFileChecked());
    EXPECT_FALSE(Find<QCheckBox>(dialog, "ConfirmMenuOperations")->isChecked());
    EXPECT_FALSE(Find<QCheckBox>(dialog, "ConfirmMenuOperations")->isEnabled());
    EXPECT_TRUE(dialog.SearchOnPathChecked());
    EXPECT_FALSE(Find<QLineEdit>(dialog, "BatSearchPath")->isEnabled());
    EXPECT_TRUE(dialog.BatSearchPathText().isEmpty());
    EXPECT_TRUE(dialog.NewBatchPathText().isEmpty());
    EXPECT_TRUE(dialog.NTSynchronizeChecked());
    EXPECT_TRUE(dialog.ManagedDomainsText().isEmpty());
    EXPECT_EQ(Find<QPushButton>(dialog, "OKBtn")->text(), "OK");
    EXPECT_EQ(Find<QPushButton>(dialog, "CancelBtn")->text(), "Anuluj");
}

TEST_F(SetingsDlgTest, SearchOnPathDisablesTheSearchPath) {
    TSetingsDlg dialog;
    // Each click toggles the box; BatSearchPath is enabled only while the box is unchecked.
    Find<QCheckBox>(dialog, "SearchOnPath")->click();
    EXPECT_FALSE(dialog.SearchOnPathChecked());
    EXPECT_TRUE(Find<QLineEdit>(dialog, "BatSearchPath")->isEnabled());
    Find<QCheckBox>(dialog, "SearchOnPath")->click();
    EXPECT_FALSE(Find<QLineEdit>(dialog, "BatSearchPath")->isEnabled());
}

TEST_F(SetingsDlgTest, TabFollowsTheEditorFieldsFromTopToBottom) {
    TSetingsDlg dialog;
    EXPECT_EQ(Find<QLineEdit>(dialog, "BatSearchPath")->nextInFocusChain(), Find<QCheckBox>(dialog, "SearchOnPath"));
    EXPECT_EQ(Find<QCheckBox>(dialog, "SearchOnPath")->nextInFocusChain(), Find<QLineEdit>(dialog, "NewBatchPath"));
    EXPECT_EQ(Find<QLineEdit>(dialog, "NewBatchPath")->nextInFocusChain(),
              Find<QPushButton>(dialog, "OvcAttachedButton1"));
}

TEST_F(SetingsDlgTest, CancelRestoresAndOkStores) {
    TSetingsDlg dialog;
    Find<QCheckBox>(dialog, "AllwaysSaveRightsInFile")->setChecked(false);
    Find<QLineEdit>(dialog, "ManagedDomains")->setText("FIRMA,BIURO");
    Find<QCheckBox>(dialog, "SearchOnPath")->click();
    Find<QLineEdit>(dialog, "BatSearchPath")->setText("F:\\BAT");
    // Nothing was stored before, so Cancel returns every field to its default.
    dialog.CancelBtnClick();
    EXPECT_TRUE(dialog.AllwaysSaveRightsInFileChecked());
    EXPECT_TRUE(dialog.ManagedDomainsText().isEmpty());
    EXPECT_TRUE(dialog.SearchOnPathChecked());
    EXPECT_TRUE(dialog.BatSearchPathText().isEmpty());

    Find<QLineEdit>(dialog, "ManagedDomains")->setText("FIRMA,BIURO");
    Find<QCheckBox>(dialog, "NTSynchronize")->setChecked(false);
    dialog.OKBtnClick();
    // Closing the window without OK also drops what was typed since.
    Find<QLineEdit>(dialog, "ManagedDomains")->setText("INNA");
    // reject restores FIRMA,BIURO and the unchecked NTSynchronize, which the last OK stored.
    dialog.reject();
    EXPECT_EQ(dialog.ManagedDomainsText(), "FIRMA,BIURO");
    EXPECT_FALSE(dialog.NTSynchronizeChecked());
}

TEST_F(SetingsDlgTest, ValuesSurviveRestartUnderTheirNames) {
    {
        TSetingsDlg dialog;
        Find<QCheckBox>(dialog, "SearchOnPath")->click();
        Find<QLineEdit>(dialog, "BatSearchPath")->setText("F:\\BAT;G:\\");
        Find<QLineEdit>(dialog, "NewBatchPath")->setText("F:\\NOWE");
        dialog.OKBtnClick();
    }
    TSetingsDlg again;
    EXPECT_FALSE(again.SearchOnPathChecked());
    EXPECT_TRUE(Find<QLineEdit>(again, "BatSearchPath")->isEnabled());
    EXPECT_EQ(again.BatSearchPathText(), "F:\\BAT;G:\\");
    EXPECT_EQ(again.NewBatchPathText(), "F:\\NOWE");
    QSettings stored("Kelmo", "Tavolo");
    EXPECT_EQ(stored.value("Setings/NewBatchPath.Text").toString(), "F:\\NOWE");
    EXPECT_EQ(stored.value("Setings/SearchOnPath.Checked").toBool(), false);
}

TEST_F(SetingsDlgTest, BrowseButtonTakesOnlyAFolderOfTheNetwork) {
    // No drive of the station leads anywhere here: a folder of this machine is no DOS path of the stations.
    TSetingsDlg dialog;
    Find<QLineEdit>(dialog, "NewBatchPath")->setText("F:\\NOWE");
    // The scripted answer picks a local folder for the one file request.
    scripted->answerFile(gui::FileAnswer{{"/wybrany/katalog"}, 0, {}});
    dialog.OvcAttachedButton1Click();
    ASSERT_EQ(scripted->fileRequests.size(), 1u);
    EXPECT_EQ(scripted->fileRequests[0].mode, gui::FileDialogMode::Directory);
    // The folder is refused and the old path stays, with one message naming the network drive.
    EXPECT_EQ(dialog.NewBatchPathText(), "F:\\NOWE");
    ASSERT_EQ(scripted->messages.size(), 1u);
    EXPECT_TRUE(scripted->messages[0].text.contains(QString::fromUtf8("dysku sieciowym")));
    // No answer is queued, so the request counts as cancelled.
    dialog.OvcAttachedButton1Click(); // cancelled: the text stays
    EXPECT_EQ(dialog.NewBatchPathText(), "F:\\NOWE");
}

TEST_F(SetingsDlgTest, BinderySourceReadsTheRightsSetting) {
    // With the bindery source, whether rights stay in the menu file follows the setting.
    TMainForm& form = StartWindow();
    // The fixture's settings dialog is the one the main window reads.
    Find<QCheckBox>(*settings, "AllwaysSaveRightsInFile")->setChecked(false);
    UserSource = SourceBindery;
    // Reading restores the menu-file source, while RightsInMenuFile follows the unchecked setting.
    Trigger(form, "Nowy1"); // reading activates the chosen source (the menu file) again
    EXPECT_FALSE(form.RightsInMenuFile());
    EXPECT_EQ(UserSource, SourceMenuFile);
}

} // namespace
} // namespace kelmo::editor::test
