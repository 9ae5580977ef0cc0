/*
 * Tests the prompt layer two ways. Scripted prompts and effects, installed by guards, answer from
 * queues and record what was asked. The real QtPrompt and QtEffects are driven through live modal
 * widgets. Each real-box test queues a zero-delay timer before the modal call, so the timer runs
 * inside the box's own event loop, reads what the box shows and answers it, and the modal call
 * then returns that answer. Further tests cover the wait cursor, widening windows to their titles,
 * and an exit asked for before the event loop runs.
 */
#include "gui/QtPrompt.h"
#include "gui/ScriptedEffects.h"
#include "gui/ScriptedPrompt.h"
#include "gui/TitleWidth.h"
#include "gui/WaitCursor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace kelmo::gui;

TEST(ScriptedPrompt, AnswersFromQueueThenFallsBackToDefaultAndRecords) {
    // While the guard is in scope, ask() goes to a scripted prompt; the earlier prompt is restored
    // when the guard leaves.
    ScriptedPromptGuard scripted;
    scripted->answer(PromptButton::No);
    EXPECT_EQ(ask(PromptKind::Question, "Zapisać?", PromptButton::Yes | PromptButton::No | PromptButton::Cancel),
              PromptButton::No);
    // The queue is empty now, so the given default Yes is the answer.
    EXPECT_EQ(ask(PromptKind::Question, "Jeszcze raz?", PromptButton::Yes | PromptButton::No, PromptButton::Yes),
              PromptButton::Yes);
    // With neither a queued answer nor a default, the answer here is Cancel.
    EXPECT_EQ(ask(PromptKind::Question, "Bez domyślnego", PromptButton::Yes | PromptButton::Cancel),
              PromptButton::Cancel);
    // Every question is recorded, whether it was answered from the queue or not.
    ASSERT_EQ(scripted->messages.size(), 3u);
    EXPECT_EQ(scripted->messages[0].text, "Zapisać?");
}

TEST(ScriptedPrompt, FileDialogCancelledUnlessScriptedAndGuardRestoresPrevious) {
    Prompt* before = &prompt();
    {
        ScriptedPromptGuard scripted;
        // An unscripted file dialog counts as cancelled and gives no answer.
        EXPECT_FALSE(prompt().file(FileRequest{}).has_value());
        // A queued file answer comes back with its extras readable by key.
        scripted->answerFile(FileAnswer{{"/tmp/a.mnu"}, 1, {{"rights", true}}});
        auto answer = prompt().file(FileRequest{});
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(answer->file(), "/tmp/a.mnu");
        EXPECT_EQ(answer->extras.value("rights").toBool(), true);
    }
    // After the guard's scope, the global prompt is the same object as before.
    EXPECT_EQ(&prompt(), before);
}

// The real message box through the real prompt: what the user sees and what each way of answering gives.
namespace {

// What the test saw on the open box: its text, each button caption, and the default button's
// caption, which is empty when there is none.
struct BoxSeen {
    QString text;
    QStringList buttons;
    QString defaultButton;
};

// Asks through QtPrompt; `act` runs on the open box (found as the active modal widget) and answers it.
PromptButton AskTheRealBox(const MessageRequest& request, const std::function<void(QMessageBox&)>& act, BoxSeen& seen) {
    QtPrompt real;
    // The zero-delay timer fires after real.message has entered its modal loop, so the box is the
    // active modal widget by then.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            ADD_FAILURE() << "no message box is open";
            return;
        }
        seen.text = box->text();
        for (QAbstractButton* button : box->buttons())
            seen.buttons << button->text();
        if (box->defaultButton() != nullptr)
            seen.defaultButton = box->defaultButton()->text();
        act(*box);
    });
    // Blocks in the box's modal loop until act closes it.
    return real.message(request);
}

void PressKey(QMessageBox& box, Qt::Key key) {
    // Keys go to the focused button when there is one, as a user's keypress would.
    QWidget* target = box.focusWidget() != nullptr ? box.focusWidget() : &box;
    QTest::keyClick(target, key);
}

} // namespace

TEST(QtPromptWithTheRealBox, EscAndTheCloseButtonAnswerCancelWhateverTheButtons) {
    const PromptButtons yesNo = PromptButton::Yes | PromptButton::No;
    const PromptButtons yesNoCancel = yesNo | PromptButton::Cancel;
    struct Case {
        const char* what;
        PromptButtons buttons;
        std::function<void(QMessageBox&)> act;
    };
    // Every case offers Yes as the default, yet Cancel is expected even where no Cancel button is
    // shown.
    const Case cases[] = {
        {"Esc on Yes/No/Cancel", yesNoCancel, [](QMessageBox& box) { PressKey(box, Qt::Key_Escape); }},
        {"Esc on Yes/No", yesNo, [](QMessageBox& box) { PressKey(box, Qt::Key_Escape); }},
        {"close button on Yes/No", yesNo, [](QMessageBox& box) { box.close(); }},
        {"Esc on Ok", PromptButton::Ok, [](QMessageBox& box) { PressKey(box, Qt::Key_Escape); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoxSeen seen;
        EXPECT_EQ(AskTheRealBox({PromptKind::Question, "Tytuł", "Zapisać?", c.buttons, PromptButton::Yes}, c.act, seen),
                  PromptButton::Cancel);
    }
}

TEST(QtPromptWithTheRealBox, ShowsTheButtonsAskedTheDefaultAndLineBreaks) {
    BoxSeen seen;
    const PromptButton answer = AskTheRealBox(
        {PromptKind::Question, "Tytuł", "Pierwsza linia\rdruga\r\ntrzecia", PromptButton::Yes | PromptButton::No,
         PromptButton::No},
        [](QMessageBox& box) { PressKey(box, Qt::Key_Return); }, seen);
    EXPECT_EQ(answer, PromptButton::No) << "Enter takes the default button";
    // A lone \r and a \r\n both become \n, so the box shows three lines.
    EXPECT_EQ(seen.text, "Pierwsza linia\ndruga\ntrzecia");
    EXPECT_EQ(seen.buttons.size(), 2);
    // Only that a default button is set is checked, not its caption.
    EXPECT_FALSE(seen.defaultButton.isEmpty());

    BoxSeen clicked;
    // An empty title is accepted, and a click on the No button answers No.
    EXPECT_EQ(AskTheRealBox(
                  {PromptKind::Warning, "", "Uwaga", PromptButton::Yes | PromptButton::No, PromptButton::Yes},
                  [](QMessageBox& box) { box.button(QMessageBox::No)->click(); }, clicked),
              PromptButton::No);
}

TEST(QtPromptWithTheRealBox, TheWaitCursorIsLiftedWhileTheBoxIsOpen) {
    // Stays alive for the whole test, keeping an override cursor set.
    const WaitCursor wait;
    Qt::CursorShape during = Qt::WaitCursor;
    BoxSeen seen;
    AskTheRealBox(
        {PromptKind::Information, "", "Gotowe", PromptButton::Ok, PromptButton::None},
        [&](QMessageBox& box) {
            // Read inside the box's loop, where the override cursor is expected to be an arrow.
            during = QGuiApplication::overrideCursor()->shape();
            PressKey(box, Qt::Key_Return);
        },
        seen);
    EXPECT_EQ(during, Qt::ArrowCursor);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    // Once the box closes, the wait cursor is back, because wait is still in scope.
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
}

TEST(ScriptedEffects, RecordDialogsProgramsAndExitsWithoutRunningThem) {
    QDialog dialog;
    dialog.setObjectName("SettingsDlg");
    // Declared after the dialog, so the guard goes out of scope before the dialog does.
    ScriptedEffectsGuard scripted;
    // The queued answer runs on the dialog itself, so it can change the dialog before returning
    // the result.
    scripted->answerDialog([](QDialog& d) {
        d.setWindowTitle("filled");
        return int(QDialog::Accepted);
    });
    EXPECT_EQ(runDialog(dialog), QDialog::Accepted);
    EXPECT_EQ(dialog.windowTitle(), "filled");
    EXPECT_EQ(runDialog(dialog), QDialog::Rejected) << "unscripted dialogs are rejected";
    // The start is recorded and reported as successful without anything being run.
    EXPECT_TRUE(startProgram("melvaw", {"/S"}, "/tmp"));
    // Recorded by the scripted effects rather than ending the test process.
    exitProcess(2);
    ASSERT_EQ(scripted->started.size(), 1u);
    EXPECT_EQ(scripted->started[0].program, "melvaw");
    EXPECT_EQ(scripted->exitCodes, std::vector<int>{2});
    // Both runDialog calls record a title, the unscripted one too.
    EXPECT_EQ(scripted->dialogTitles.size(), 2u);
}

// A window manager cuts a title wider than the window ("Konfiguracj… lmo Ortana"): a short message and a
// dialog of narrow fields are widened to their titles, through the real box and the real dialog runner.
TEST(TitleWidth, MessageBoxesAndDialogsAreAsWideAsTheirTitles) {
    const QString boxTitle = QStringLiteral("Konfiguracja Kelmo Ortana");
    int boxWidth = 0;
    BoxSeen seen;
    AskTheRealBox(
        {PromptKind::Error, boxTitle, QStringLiteral("Błąd"), PromptButton::Ok, PromptButton::None},
        [&](QMessageBox& box) {
            boxWidth = box.width();
            PressKey(box, Qt::Key_Return);
        },
        seen);
    // WidthForTitle gives the width a title needs; the short message's box must be at least that
    // wide.
    EXPECT_GE(boxWidth, WidthForTitle(boxTitle));

    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Logowanie do sieci NetWare"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* field = new QLineEdit(&dialog);
    // A field capped at 125 pixels keeps the layout narrower than the title needs.
    field->setMaximumWidth(125);
    layout->addWidget(field);
    int dialogWidth = 0;
    QTimer::singleShot(0, [&] {
        if (QWidget* shown = QApplication::activeModalWidget()) {
            dialogWidth = shown->width();
            shown->close();
        }
    });
    // Runs the dialog modally; the timer above reads its width and closes it.
    QtEffects().runDialog(dialog);
    EXPECT_GE(dialogWidth, WidthForTitle(dialog.windowTitle()));

    // A window wider than its title keeps its width.
    QDialog wide;
    wide.setWindowTitle(QStringLiteral("X"));
    wide.setMinimumWidth(900);
    // An X title needs far less than 900, so the minimum width stays.
    WidenToTitle(wide);
    EXPECT_EQ(wide.minimumWidth(), 900);
}

// An exit asked for before the event loop runs (a failure while the first window is made) is not forgotten:
// main can return it, and a loop that starts all the same ends with it at once.
TEST(QtEffects, AnExitAskedForBeforeTheEventLoopRunsIsKept) {
    // No event loop runs yet, so the exit code is kept for earlyExitCode.
    QtEffects().exitProcess(2);
    EXPECT_EQ(earlyExitCode(), std::optional<int>(2));
    // Should the exit be lost, this ends the loop instead.
    QTimer lost;
    lost.setSingleShot(true);
    QObject::connect(&lost, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    // Thirty seconds, so exec returns 99 only if the kept exit was lost.
    lost.start(30000);
    // The loop ends at once with the kept code 2.
    EXPECT_EQ(QApplication::exec(), 2);
}
