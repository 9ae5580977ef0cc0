// "Zapisz jako..." through the program's own file dialog (the real QFileDialog of the prompt seam), choosing
// each file type in its type list as a user would.

#include "tests/editor/EditorTestSupport.h"

#include "editor/tavolo/MenuFileDialogs.h"
#include "gui/QtPrompt.h"
#include "menu/TextMenuReader.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace kelmo::editor::test {
namespace {

class RealSaveDialogTest : public EditorTest {
protected:
    // Runs the save-as command; while the dialog is open, picks the type at typeIndex, types the name and
    // accepts. Records what the dialog's extras showed for that type.
    bool SaveAsThroughDialog(TMainForm& form, int typeIndex, const QString& name) {
        auto previous = gui::installPrompt(std::make_unique<gui::QtPrompt>());
        bool dialogSeen = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            dialogSeen = true;
            auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
            auto* nameEdit = dialog->findChild<QLineEdit*>("fileNameEdit");
            if (!types || !nameEdit) {
                QMetaObject::invokeMethod(dialog, "reject");
                return;
            }
            // The folder is listed in the background; what it selects when it is read must not come after the
            // typed name (the name offered, VELDAR.MNU, is there).
            auto* list = dialog->findChild<QAbstractItemView*>("listView");
            const bool listed =
                list && QTest::qWaitFor([list] { return list->model()->rowCount(list->rootIndex()) > 0; });
            if (!listed) {
                QMetaObject::invokeMethod(dialog, "reject");
                return;
            }
            shownTypes.clear();
            for (int i = 0; i < types->count(); ++i)
                shownTypes << types->itemText(i);
            types->setCurrentIndex(typeIndex);
            // What the list sends when the user picks an entry.
            emit types->activated(typeIndex);
            emit types->textActivated(types->itemText(typeIndex));
            rightsOffered = dialog->findChild<QCheckBox*>("SaveRightsCheck")->isEnabled();
            // Typed into the name field as the user does, which takes the place of the file selected in the list.
            QApplication::setActiveWindow(dialog);
            nameEdit->setFocus(Qt::OtherFocusReason);
            nameEdit->selectAll();
            QTest::keyClicks(nameEdit, name);
            // The accepting button, as a click on it.
            auto* buttons = dialog->findChild<QDialogButtonBox*>("buttonBox");
            for (QAbstractButton* button : buttons ? buttons->buttons() : QList<QAbstractButton*>())
                if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
                    button->click();
            if (dialog->isVisible()) // not taken: the test fails instead of waiting
                QMetaObject::invokeMethod(dialog, "reject");
        });
        const bool saved = form.Zapiszjako1Click();
        gui::installPrompt(std::move(previous));
        EXPECT_TRUE(dialogSeen);
        return saved;
    }

    QStringList shownTypes;
    bool rightsOffered = false;
};

TEST_F(RealSaveDialogTest, TheChosenTypeDecidesFormatAndExtension) {
    struct Case {
        int type;
        const char* typed;
        const char* written;
        bool rightsOffered;
        std::uint8_t mode; // header mode of a binary menu
    };
    for (const Case& c : {Case{SavePlainFilter, "zwykly", "zwykly.mnu", false, menu::hmPlain},
                          Case{SaveScrambledFilter, "kodowany", "kodowany.mnu", false, menu::hmScrambled},
                          Case{SaveTextFilter, "tekstowy", "tekstowy.txt", true, 0}}) {
        TMainForm& form = StartWindow();
        form.OpenMenuFile(WriteSample("VELDAR.MNU"));
        ASSERT_TRUE(SaveAsThroughDialog(form, c.type, c.typed)) << c.written;
        // The types are shown by their names, as the program words them.
        ASSERT_EQ(shownTypes.size(), 3);
        EXPECT_TRUE(shownTypes[1].startsWith("Kodowany (mnu)")) << shownTypes[1].toStdString();
        EXPECT_TRUE(shownTypes[1].contains("OTU v2.5"));
        EXPECT_EQ(rightsOffered, c.rightsOffered) << c.written;
        const QString written = dir.File(c.written);
        EXPECT_EQ(form.CurrentFileName(), written);
        ASSERT_TRUE(QFileInfo::exists(written)) << c.written;
        if (c.type == SaveTextFilter) {
            auto reread = menu::TMenuFile::CreateEmpty();
            EXPECT_TRUE(menu::ReadTextMenu(*reread, written.toStdString()));
            EXPECT_TRUE(QFileInfo::exists(dir.File("tekstowy.ini")));
        } else {
            EXPECT_EQ(menu::TMenuFile::Load(written.toStdString())->Header.Mode, c.mode) << c.written;
        }
    }
}

} // namespace
} // namespace kelmo::editor::test
