// The source chooser dialog over the window's chooser state.
#include "tests/editor/EditorTestSupport.h"

#include "editor/tavolo/TSetingsForm.h"

#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace kelmo::editor::test {
namespace {

TEST(SourceChooserDialog, ButtonsShowWhatTheProbeFoundAndCarryTheirTags) {
    UserSourceChooser chooser;
    chooser.SetEnabled(SourceNds, true);
    chooser.SetEnabled(SourceBindery, true);
    chooser.Select(SourceNds);
    TSetingsForm form(chooser);
    for (int source = 0; source < UserSourceCount; ++source) {
        QRadioButton* button = form.Buttons[static_cast<std::size_t>(source)];
        EXPECT_EQ(button->property("tag").toInt(), source + 1);
        EXPECT_EQ(button->isEnabled(), source == SourceMenuFile || source >= SourceNds) << source;
        EXPECT_EQ(button->isChecked(), source == SourceNds) << source;
    }
    EXPECT_EQ(form.Buttons[SourceMenuFile]->toolTip(), QString::fromUtf8("Lista użytkowników \"off-line\""));
}

TEST(SourceChooserDialog, SelectingScansDownToAnOfferedSource) {
    UserSourceChooser chooser;
    chooser.SetEnabled(SourceNtDomain, true);
    TSetingsForm form(chooser);
    form.SelectSource(SourceBindery); // NDS and the bindery are not offered
    EXPECT_EQ(chooser.Choice(), SourceNtDomain);
    EXPECT_TRUE(form.Buttons[SourceNtDomain]->isChecked());
    form.SelectSource(SourceLocalBindery); // not offered: down to the menu file
    EXPECT_EQ(chooser.Choice(), SourceMenuFile);
    EXPECT_TRUE(form.Buttons[SourceMenuFile]->isChecked());
}

TEST(SourceChooserDialog, OkKeepsTheClickedSourceAndCancelRestoresTheChoice) {
    UserSourceChooser chooser;
    chooser.SetEnabled(SourceBindery, true);
    chooser.Select(SourceMenuFile);
    TSetingsForm form(chooser);
    for (bool confirm : {false, true}) {
        QTimer::singleShot(0, &form, [&form, confirm] {
            form.Buttons[SourceBindery]->click();
            if (confirm)
                form.accept();
            else
                form.reject();
        });
        const int result = form.exec();
        EXPECT_EQ(result, confirm ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(chooser.Choice(), confirm ? SourceBindery : SourceMenuFile);
        EXPECT_EQ(form.Buttons[SourceBindery]->isChecked(), confirm);
    }
}

} // namespace
} // namespace kelmo::editor::test
