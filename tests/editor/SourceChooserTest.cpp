// The source chooser dialog over the window's chooser state.
#include "tests/editor/EditorTestSupport.h"

#include "editor/tavolo/TSetingsForm.h"
#include "gui/ScriptedEffects.h"

#include <QRadioButton>
#include <gtest/gtest.h>

namespace kelmo::editor::test {
namespace {

// The radio buttons by source number.
QRadioButton* Button(const TSetingsForm& form, int source) {
    // The index is the source number, so source must lie from 0 to 4, in the order of these names.
    static constexpr const char* names[] = {"rbMenu", "rbLocal", "rbNT", "rbNDS", "rbBindery"};
    return Find<QRadioButton>(form, names[source]);
}

TEST(SourceChooserDialog, ButtonsShowWhatTheProbeFoundAndCarryTheirTags) {
    UserSourceChooser chooser;
    chooser.SetEnabled(SourceNds, true);
    chooser.SetEnabled(SourceBindery, true);
    chooser.Select(SourceNds);
    TSetingsForm form(chooser);
    for (int source = 0; source < UserSourceCount; ++source) {
        QRadioButton* button = Button(form, source);
        // Each button's tag is its source number plus one.
        EXPECT_EQ(button->property("tag").toInt(), source + 1);
        // The menu file is always offered, and here NDS and the bindery are offered because they
        // were enabled.
        EXPECT_EQ(button->isEnabled(), source == SourceMenuFile || source >= SourceNds) << source;
        EXPECT_EQ(button->isChecked(), source == SourceNds) << source;
    }
    EXPECT_EQ(Button(form, SourceMenuFile)->toolTip(), QString::fromUtf8("Lista użytkowników \"off-line\""));
}

TEST(SourceChooserDialog, SelectingScansDownToAnOfferedSource) {
    UserSourceChooser chooser;
    chooser.SetEnabled(SourceNtDomain, true);
    TSetingsForm form(chooser);
    // The scan goes down from the bindery past NDS, which is not offered, and stops at the NT
    // domain.
    form.SelectSource(SourceBindery); // NDS and the bindery are not offered
    EXPECT_EQ(chooser.Choice(), SourceNtDomain);
    EXPECT_TRUE(Button(form, SourceNtDomain)->isChecked());
    // The local bindery is not offered, so the next source down is the menu file.
    form.SelectSource(SourceLocalBindery); // not offered: down to the menu file
    EXPECT_EQ(chooser.Choice(), SourceMenuFile);
    EXPECT_TRUE(Button(form, SourceMenuFile)->isChecked());
}

TEST(SourceChooserDialog, OkKeepsTheClickedSourceAndCancelRestoresTheChoice) {
    UserSourceChooser chooser;
    chooser.SetEnabled(SourceBindery, true);
    chooser.Select(SourceMenuFile);
    TSetingsForm form(chooser);
    gui::ScriptedEffectsGuard effects;
    for (bool confirm : {false, true}) {
        // The answer clicks the bindery inside Run. On reject the choice and the checked button
        // return to the menu file; on accept both keep the bindery.
        effects->answerDialog([confirm](QDialog& dialog) {
            Button(static_cast<TSetingsForm&>(dialog), SourceBindery)->click();
            return confirm ? QDialog::Accepted : QDialog::Rejected;
        });
        EXPECT_EQ(form.Run(), confirm);
        EXPECT_EQ(chooser.Choice(), confirm ? SourceBindery : SourceMenuFile);
        EXPECT_EQ(Button(form, SourceBindery)->isChecked(), confirm);
    }
}

} // namespace
} // namespace kelmo::editor::test
