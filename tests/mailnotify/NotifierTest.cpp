// The notifier window on the emulated network: checks in a row, "/C", "/N-", an unattached "/S:", the
// mail program's launch, the sound file lookup and the hidden "Debug" entry. Widgets and actions are found by
// their object names; programs start through the scripted effects, except in the test of the real launcher.

#include "gui/ScriptedEffects.h"
#include "gui/ScriptedPrompt.h"
#include "mailnotify/MailboxPath.h"
#include "mailnotify/MessageFile.h"
#include "mailnotify/postvak/LoginStart.h"
#include "mailnotify/postvak/MailFiles.h"
#include "mailnotify/postvak/MailListDelegate.h"
#include "mailnotify/postvak/SessionInstance.h"
#include "mailnotify/postvak/TMainForm.h"
#include "netware/CompletionCodes.h"
#include "netware/widgets/AttachedServerList.h"
#include "tests/support/AccessibilityCheck.h"
#include "tests/support/TestNetwork.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QLocalSocket>
#include <QPushButton>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QThread>
#include <fstream>
#include <sys/stat.h>

namespace kelmo::mailnotify {
namespace {

namespace fs = std::filesystem;
using namespace kelmo::netware;

// Drives TMainForm, the tray notifier, against TestNetwork's emulated server. SetUp logs in to FS2
// and creates the user's RECEIVED folder. deliver writes message files there and markRead renames
// them with a .MSG suffix. Each test then calls FormCreate through start and inspects the window,
// the tray hint, the tray icon index and the message boxes that ScriptedPromptGuard records.
// Checks run when a test calls CheckMailTimerTimer directly or triggers pm_CheckMail, so no timer
// has to fire. Widgets are found by object name through Child, which reports a missing name as a
// test failure but still returns null.
template <class T> T* Child(const QObject& parent, const char* name) {
    T* child = parent.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

void Trigger(const TMainForm& form, const char* action) {
    // QAction::trigger emits triggered, which takes the same path as choosing the entry from a
    // menu.
    Child<QAction>(form, action)->trigger();
}

void Click(const TMainForm& form, const char* button) {
    Child<QPushButton>(form, button)->click();
}

QString Headline(const TMainForm& form) {
    // The headline text is compared in several tests with the message box and tray texts, which
    // must agree with it.
    return Child<QLabel>(form, "InfoLbl")->text();
}

QListWidget* List(const TMainForm& form) {
    return Child<QListWidget>(form, "ListBox1");
}

// A minimal wave file: the header the lookup checks for and no samples.
void WriteWave(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QByteArray bytes("RIFF");
    bytes += QByteArray("\x24\x00\x00\x00", 4) + "WAVEfmt " + QByteArray("\x10\x00\x00\x00\x01\x00\x01\x00", 8) +
             QByteArray("\x22\x56\x00\x00\x44\xAC\x00\x00\x02\x00\x10\x00", 12) + "data" +
             QByteArray("\x00\x00\x00\x00", 4);
    file.write(bytes);
}

// Fixture for the form tests: own is the folder where the form looks for its mail program and
// sound file, and received is the logged-in user's mailbox folder on FS2.
class NotifierTest : public kelmo::netware::testing::TestNetwork {
protected:
    void SetUp() override {
        TestNetwork::SetUp();
        own = QString::fromStdString((dir / "own").string());
        QDir().mkpath(own);
        // A do-nothing exit handler keeps any path that would end the process from ending the test
        // run; one test replaces it to record the exit codes.
        AttachedServerList::exitHandler() = [](int) {};
        const NWConnRef ref = loginTo("FS2", "JNOWAK");
        ConnectionInfo info;
        ASSERT_EQ(client->connectionInfo(ref, info), 0);
        // The mailbox folder name comes from the object id reported for this connection, so
        // messages land where the logged-in form will look for them.
        received = serverFolder("FS2") / "SYS" / "MAIL" / MailboxName(info.loggedInObjectId) / "RECEIVED";
        fs::create_directories(received);
    }

    // Sent and Received get the same time. The returned name is the file DeliverMessage created,
    // which markRead needs later.
    std::string deliver(const std::string& from, const std::string& subject, const std::string& sent,
                        std::vector<std::string> attachments = {}) {
        TOutgoingMail mail;
        mail.From = from;
        mail.To = "JNOWAK";
        mail.Sent = mail.Received = sent;
        mail.Subject = subject;
        mail.Attachments = std::move(attachments);
        return DeliverMessage(received, MessageFileText(mail));
    }
    // Adding .MSG is the suffix IsReadMessageName treats as read, so the next check counts this
    // file as read.
    void markRead(const std::string& name) { fs::rename(received / name, received / (name + ".MSG")); }

    // OwnFolders is set before FormCreate so the program and sound lookups search the test's
    // folder. Pass expected as false for starts that must fail, such as those naming an unattached
    // server.
    std::unique_ptr<TMainForm> start(const std::vector<std::string>& params, bool expected = true) {
        auto form = std::make_unique<TMainForm>();
        form->OwnFolders = QStringList{own};
        EXPECT_EQ(form->FormCreate(params), expected);
        return form;
    }

    QStringList rows(const TMainForm& form) {
        QStringList texts;
        for (int i = 0; i < List(form)->count(); ++i)
            texts << List(form)->item(i)->text();
        return texts;
    }

    // prompt records message boxes instead of showing them and can be given answers. effects
    // records program launches and answers them through startAnswer; it is held in an optional so
    // one test can reset it and use the real launcher.
    gui::ScriptedPromptGuard prompt;
    std::optional<gui::ScriptedEffectsGuard> effects{std::in_place};
    QString own;
    fs::path received;
};

TEST_F(NotifierTest, ChecksInARowAnnounceOnlyWhatIsNew) {
    const std::string first = deliver("MWISNIEWSKA", "Raport", "2026-12-01 09:00:00", {"RAPORT.XLS"});
    deliver("SUPERVISOR", "Kopia", "2026-12-02 09:00:00");
    deliver("SUPERVISOR", "Kopia", "2026-12-02 09:00:00"); // the same summary line, a message of its own
    auto form = start({"/W-"});

    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(Headline(*form), "Masz nowe wiadomości!");
    // Rows are ordered newest first, and the sender is padded to a fixed width so the dash before
    // the subject lines up.
    EXPECT_EQ(rows(*form), (QStringList{"2026-12-02 09:00:00 OD: SUPERVISOR           - Kopia",
                                        "2026-12-02 09:00:00 OD: SUPERVISOR           - Kopia",
                                        "2026-12-01 09:00:00 OD: MWISNIEWSKA          - Raport"}));
    const QListWidgetItem* last = List(*form)->item(2);
    EXPECT_TRUE(last->data(UnreadRole).toBool());
    EXPECT_TRUE(last->data(AttachmentsRole).toBool());
    EXPECT_EQ(last->data(FromRole).toString(), "MWISNIEWSKA");
    EXPECT_FALSE(List(*form)->item(0)->data(AttachmentsRole).toBool());
    // Icon index 1 means unread mail is waiting. The hint counts unread and new separately: 3 and
    // 3 on this first check.
    EXPECT_EQ(form->TrayIconIndex(), 1);
    EXPECT_EQ(form->TrayHint(), "Nieprzeczytane:3 Nowe:3");

    // Button2 hides the window but does not end the program.
    Click(*form, "Button2");
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->Ended());

    // Nothing new: a manual check says so and keeps the unread count.
    Trigger(*form, "pm_CheckMail");
    ASSERT_EQ(prompt->messages.size(), 1u);
    EXPECT_EQ(prompt->messages[0].text, "Nie masz nowych wiadomości!");
    EXPECT_FALSE(form->isVisible());
    // Unread stays 3 while new drops to 0, because the same three files were already seen on the
    // previous check.
    EXPECT_EQ(form->TrayHint(), "Nieprzeczytane:3 Nowe:0");
    EXPECT_EQ(form->TrayIconIndex(), 1);

    // One message read and renamed, one new: only the new one is announced.
    markRead(first);
    deliver("SUPERVISOR", "Nowa", "2026-12-03 09:00:00");
    // After the rename, 2 of the first 3 are still unread and the new one makes 3, so the hint
    // reads 3 unread and 1 new.
    form->CheckMailTimerTimer();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(Headline(*form), "Masz nową wiadomość!");
    EXPECT_EQ(rows(*form), QStringList{"2026-12-03 09:00:00 OD: SUPERVISOR           - Nowa"});
    EXPECT_EQ(form->TrayHint(), "Nieprzeczytane:3 Nowe:1");

    // While the window shows, timed checks are skipped and the list stays as shown.
    deliver("SUPERVISOR", "Jeszcze jedna", "2026-12-04 09:00:00");
    form->CheckMailTimerTimer();
    EXPECT_EQ(List(*form)->count(), 1);
    // Unlike in check-once mode, closing the window does not end the program.
    form->close();
    EXPECT_FALSE(form->Ended());

    // Renaming every file without an extension marks them all read, which brings the icon back to
    // index 0.
    for (const auto& entry : fs::directory_iterator(received))
        if (entry.path().extension().empty())
            markRead(entry.path().filename().string());
    form->CheckMailTimerTimer();
    EXPECT_EQ(form->TrayIconIndex(), 0);
    EXPECT_EQ(form->TrayHint(), "Nieprzeczytane:0 Nowe:0");
    EXPECT_EQ(prompt->messages.size(), 1u) << "timed checks never say that nothing is new";
}

// "Sprawdź pocztę" while the window shows empties the list of what is new; the headline says so too.
TEST_F(NotifierTest, TheHeadlineFollowsWhatTheListShows) {
    deliver("SUPERVISOR", "Kopia", "2026-12-02 09:00:00");
    auto form = start({"/W-"});
    ASSERT_TRUE(form->isVisible());
    EXPECT_EQ(Headline(*form), "Masz nową wiadomość!");
    QString headlineWhileAsked;
    // The hook runs while the message box is up, so it captures the headline at that moment, and
    // the headline must already match the box.
    prompt->onMessage = [&](const gui::MessageRequest&) { headlineWhileAsked = Headline(*form); };
    Trigger(*form, "pm_CheckMail");
    EXPECT_EQ(headlineWhileAsked, "Nie masz nowych wiadomości!") << "the box says what the window shows";
    EXPECT_EQ(List(*form)->count(), 0);
    EXPECT_EQ(Headline(*form), "Nie masz nowych wiadomości!");
    ASSERT_EQ(prompt->messages.size(), 1u);
    EXPECT_EQ(prompt->messages[0].title, "Poczta Elektroniczna");
    // Two new messages give the plural headline; the earlier single one gave the singular form.
    deliver("SUPERVISOR", "Druga", "2026-12-03 09:00:00");
    deliver("SUPERVISOR", "Trzecia", "2026-12-04 09:00:00");
    Trigger(*form, "pm_CheckMail");
    EXPECT_EQ(Headline(*form), "Masz nowe wiadomości!");
}

TEST_F(NotifierTest, CheckOnceEndsAfterACheckWithoutNewMailOrWhenTheWindowCloses) {
    // With /C and nothing new, the form ends during FormCreate and never shows.
    auto idle = start({"/C", "/W-"});
    EXPECT_TRUE(idle->Ended());
    EXPECT_FALSE(idle->isVisible());

    deliver("SUPERVISOR", "Kopia", "2026-12-02 09:00:00");
    // The lower-case /c is accepted as well. With new mail waiting, the program ends only when the
    // window closes, and ProgramEnded is emitted exactly once.
    auto announcing = start({"/c", "/W-"});
    EXPECT_FALSE(announcing->Ended());
    EXPECT_TRUE(announcing->isVisible());
    int ended = 0;
    QObject::connect(announcing.get(), &TMainForm::ProgramEnded, [&ended] { ++ended; });
    Click(*announcing, "Button2");
    EXPECT_TRUE(announcing->Ended());
    EXPECT_EQ(ended, 1);
}

TEST_F(NotifierTest, QuietTimedChecksOnlyChangeTheTrayAndPlayTheSound) {
    WriteWave(own + "/nemail.wav");
    // With /N-, a timed check that finds mail only plays the sound and updates the tray, while a
    // manual check still opens the window and plays the sound.
    auto form = start({"/N-"});
    // The sound file is found at start in own, where WriteWave put a valid wave header.
    EXPECT_EQ(QFileInfo(form->SoundFile()).fileName(), "nemail.wav");
    EXPECT_EQ(form->SoundPlays(), 0);

    deliver("SUPERVISOR", "Kopia", "2026-12-02 09:00:00");
    form->CheckMailTimerTimer();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->SoundPlays(), 1);
    EXPECT_EQ(form->TrayIconIndex(), 1);
    EXPECT_EQ(form->TrayHint(), "Nieprzeczytane:1 Nowe:1");

    deliver("SUPERVISOR", "Druga", "2026-12-03 09:00:00");
    Trigger(*form, "pm_CheckMail");
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->SoundPlays(), 2);
}

TEST_F(NotifierTest, AnUnattachedServerEndsTheProgram) {
    // FormCreate returns false and only the message box is shown. The server name is echoed as it
    // was given, including its letter case.
    auto form = start({"/S:FS9", "/W-"}, false);
    ASSERT_EQ(prompt->messages.size(), 1u);
    EXPECT_EQ(prompt->messages[0].text, "Server FS9 nie jest przyłączony");
    EXPECT_FALSE(form->isVisible());

    // A server attached but not logged in is not in the list either.
    attachTo("FS1");
    start({"/S:fs1", "/W-"}, false);
    EXPECT_EQ(prompt->messages.back().text, "Server fs1 nie jest przyłączony");
}

TEST_F(NotifierTest, WithoutAnyServerTheLoginIsOfferedAndGivingUpEnds) {
    // With FS2 logged out, no server is logged in. Answering Abort to the login offer runs the
    // exit handler with code 2.
    ASSERT_EQ(client->logout(attachTo("FS2")), 0);
    std::vector<int> exitCodes;
    AttachedServerList::exitHandler() = [&exitCodes](int code) { exitCodes.push_back(code); };
    prompt->answer(gui::PromptButton::Abort);
    auto form = start({"/W-"}, false);
    ASSERT_EQ(prompt->messages.size(), 1u);
    EXPECT_TRUE(prompt->messages[0].text.startsWith("No connections found."));
    EXPECT_EQ(exitCodes, std::vector<int>{2});
    EXPECT_FALSE(form->isVisible());
}

TEST_F(NotifierTest, StartsTheMailProgramWithoutArguments) {
    const QString program = own + "/melvaw";
    // An empty file named melvaw in own is enough for the lookup to choose it.
    QFile(program).open(QIODevice::WriteOnly);
    deliver("SUPERVISOR", "Kopia", "2026-12-02 09:00:00");
    auto form = start({"/W-"});
    EXPECT_EQ(form->MailProgram(), program);
    Click(*form, "RunMailBtn");
    EXPECT_FALSE(form->isVisible());
    const auto& started = (*effects)->started;
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].program, program);
    EXPECT_TRUE(started[0].arguments.isEmpty());
    // The launch goes through the scripted effects with no arguments and own as the working
    // directory.
    EXPECT_EQ(started[0].workingDirectory, own);
    EXPECT_TRUE(prompt->messages.empty());

    // /m: names the program directly, and the program's folder becomes the working directory.
    auto given = start({"/m:/opt/Poczta/Melvaw", "/W-"});
    Trigger(*given, "pm_RunMail");
    EXPECT_EQ(started.back().program, "/opt/Poczta/Melvaw");
    EXPECT_EQ(started.back().workingDirectory, "/opt/Poczta");

    (*effects)->startAnswer = false;
    Click(*given, "RunMailBtn");
    ASSERT_EQ(prompt->messages.size(), 1u);
    EXPECT_EQ(prompt->messages[0].text, "Nie można uruchomić programu poczty");
}

TEST_F(NotifierTest, AMissingMailProgramCannotBeStarted) {
    const QByteArray savedPath = qgetenv("PATH");
    // PATH is narrowed to own, which holds no mail program, only around FormCreate. An empty
    // MailProgram after PATH is restored shows the lookup happens at start.
    qputenv("PATH", own.toLocal8Bit());
    auto form = start({"/W-"});
    qputenv("PATH", savedPath);
    EXPECT_EQ(form->MailProgram(), "");
    Trigger(*form, "pm_RunMail");
    EXPECT_TRUE((*effects)->started.empty());
    ASSERT_EQ(prompt->messages.size(), 1u);
    EXPECT_EQ(prompt->messages[0].text, "Nie można uruchomić programu poczty");
}

// The real launcher: a program that is not there fails, one that is there runs, both without a shell.
TEST_F(NotifierTest, TheRealLauncherStartsPrograms) {
    // Without the scripted effects, the form launches programs for real.
    effects.reset();
    auto missing = start({"/M:" + (dir / "own" / "nie-ma-takiego").string(), "/W-"});
    Trigger(*missing, "pm_RunMail");
    ASSERT_EQ(prompt->messages.size(), 1u);
    EXPECT_EQ(prompt->messages[0].text, "Nie można uruchomić programu poczty");

    const QString marker = own + "/started";
    // The space in the name checks that the path reaches the launcher whole.
    const QString script = own + "/mail program";
    {
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The script writes its working directory to a relative file, so the marker appears in own
        // only if the program ran with own as its directory.
        file.write("#!/bin/sh\npwd > started\n");
    }
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    auto real = start({"/M:" + script.toStdString(), "/W-"});
    Trigger(*real, "pm_RunMail");
    // Still only the message from the missing program, which shows the second launch succeeded.
    EXPECT_EQ(prompt->messages.size(), 1u);
    QElapsedTimer waited;
    waited.start();
    // The started program runs independently of the test, so the marker is polled for up to 20
    // seconds.
    while (!QFile::exists(marker) && waited.elapsed() < 20000)
        QThread::msleep(20);
    ASSERT_TRUE(QFile::exists(marker));
}

TEST_F(NotifierTest, IntervalAndTheHiddenDebugEntry) {
    auto form = start({"/t:30", "/W-"});
    // /t:30 is in seconds, so the interval is 30000 ms; /T:0 below falls back to 60000.
    EXPECT_EQ(form->CheckInterval(), 30000);
    // The Debug1 entry is hidden but still works when triggered, reporting the interval and the
    // enabled state.
    EXPECT_FALSE(Child<QAction>(*form, "Debug1")->isVisible());
    Trigger(*form, "Debug1");
    ASSERT_EQ(prompt->messages.size(), 1u);
    EXPECT_EQ(prompt->messages[0].text, "CheckMail.Interval=30000\r\nEnabled =1");
    EXPECT_EQ(start({"/T:0", "/W-"})->CheckInterval(), 60000);
}

// A click on the tray icon opens the window with every unread message: the list can be seen again after "Anuluj",
// and what it showed is not announced again by the next check.
TEST_F(NotifierTest, AClickOnTheTrayIconShowsTheUnreadMessagesAgain) {
    deliver("MWISNIEWSKA", "Raport", "2026-12-01 09:00:00");
    const std::string read = deliver("SUPERVISOR", "Kopia", "2026-12-02 09:00:00");
    WriteWave(own + "/NEMAIL.WAV");
    auto form = start({});
    auto* tray = form->findChild<QSystemTrayIcon*>();
    ASSERT_NE(tray, nullptr);
    ASSERT_TRUE(form->isVisible());
    Click(*form, "Button2");
    ASSERT_FALSE(form->isVisible());

    emit tray->activated(QSystemTrayIcon::Context); // the menu's, not the window's
    EXPECT_FALSE(form->isVisible());
    emit tray->activated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(rows(*form), (QStringList{"2026-12-02 09:00:00 OD: SUPERVISOR           - Kopia",
                                        "2026-12-01 09:00:00 OD: MWISNIEWSKA          - Raport"}));
    // When opened from the tray, the headline counts unread messages instead of announcing new
    // ones.
    EXPECT_EQ(Headline(*form), "Nieprzeczytane wiadomości: 2");
    Click(*form, "Button2");

    // Read in the mail program, and a new one arrived: the click shows the folder as it is now.
    markRead(read);
    deliver("SUPERVISOR", "Nowa", "2026-12-03 09:00:00");
    // After one rename and one new delivery, the folder holds 2 unread files. Both count as new
    // because the click re-read the folder.
    emit tray->activated(QSystemTrayIcon::DoubleClick);
    EXPECT_EQ(rows(*form), (QStringList{"2026-12-03 09:00:00 OD: SUPERVISOR           - Nowa",
                                        "2026-12-01 09:00:00 OD: MWISNIEWSKA          - Raport"}));
    EXPECT_EQ(form->TrayHint(), "Nieprzeczytane:2 Nowe:2");
    Click(*form, "Button2");
    const int plays = form->SoundPlays();
    // The next check finds only files the click already showed, so it neither opens the window nor
    // plays the sound.
    form->CheckMailTimerTimer();
    EXPECT_FALSE(form->isVisible()) << "what the click showed is not new any more";
    EXPECT_EQ(form->SoundPlays(), plays);

    for (const auto& entry : fs::directory_iterator(received))
        if (entry.path().extension().empty())
            markRead(entry.path().filename().string());
    emit tray->activated(QSystemTrayIcon::Trigger);
    EXPECT_EQ(List(*form)->count(), 0);
    // With nothing unread, the click shows an empty list with its own headline and no message box.
    EXPECT_EQ(Headline(*form), "Nie masz nieprzeczytanych wiadomości.");
    EXPECT_TRUE(prompt->messages.empty());
}

// One notifier per session: a second start hands its options to the first over the session's socket and
// ends; the first takes them and opens its window.
TEST_F(NotifierTest, ASecondStartHandsItsOptionsToTheFirst) {
    deliver("SUPERVISOR", "Kopia", "2026-12-02 09:00:00");
    auto form = start({"/W-", "/T:60"});
    Click(*form, "Button2");
    const QString socket = QString::fromStdString((dir / "postvak-session").string());
    // first claims the socket before anyone else. Option lists it receives are converted and
    // passed to the form's TakeOptions.
    SessionInstance first(socket);
    ASSERT_TRUE(first.Claim({"/W-"}));
    QObject::connect(&first, &SessionInstance::HandedOver, form.get(), [&form](const QStringList& handed) {
        std::vector<std::string> params;
        for (const QString& param : handed)
            params.push_back(param.toStdString());
        form->TakeOptions(params);
    });
    QSignalSpy handed(&first, &SessionInstance::HandedOver);

    SessionInstance second(socket);
    // A later instance's Claim returns false after it sends its options, which the first receives
    // as HandedOver.
    EXPECT_FALSE(second.Claim({"/t:30", "/s:fs2"}));
    ASSERT_TRUE(handed.wait(10000));
    EXPECT_EQ(handed.at(0).at(0).toStringList(), (QStringList{"/t:30", "/s:fs2"}));
    // The handed-over /t:30 changes the running form's interval and opens its window on the same
    // server.
    EXPECT_EQ(form->CheckInterval(), 30000);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(rows(*form), QStringList{"2026-12-02 09:00:00 OD: SUPERVISOR           - Kopia"});
    EXPECT_TRUE(prompt->messages.empty()) << "the server it watches";

    // Another server is not switched to; the window says which one it watches.
    SessionInstance third(socket);
    // A /S: naming a different server is not followed; one message box names both the watched
    // server and the requested one.
    EXPECT_FALSE(third.Claim({"/S:FS1"}));
    ASSERT_TRUE(handed.wait(10000));
    ASSERT_EQ(prompt->messages.size(), 1u);
    EXPECT_EQ(prompt->messages[0].text, "Postvak już działa i sprawdza pocztę na serwerze FS2, nie na FS1.");

    // More than a command line can be is not listened to.
    QLocalSocket flood;
    flood.connectToServer(socket);
    ASSERT_TRUE(flood.waitForConnected(10000));
    // A write larger than MaxHandedOverBytes is dropped, so HandedOver stays at its two earlier
    // emissions.
    flood.write(QByteArray(SessionInstance::MaxHandedOverBytes + 1024, 'x'));
    flood.flush();
    flood.disconnectFromServer();
    EXPECT_FALSE(handed.wait(500));
    EXPECT_EQ(handed.size(), 2);
}

TEST(SessionInstance, ASocketLeftBehindByAnEndedNotifierIsTakenOver) {
    // A plain file left at the socket path does not block the first Claim, and a second instance
    // on the same path still defers to the first.
    const QString path = QDir::tempPath() + "/postvak-left-" + QString::number(QCoreApplication::applicationPid());
    QFile left(path);
    ASSERT_TRUE(left.open(QIODevice::WriteOnly));
    left.close();
    {
        SessionInstance instance(path);
        EXPECT_TRUE(instance.Claim({}));
        SessionInstance another(path);
        EXPECT_FALSE(another.Claim({}));
    }
    QFile::remove(path);
}

TEST_F(NotifierTest, EveryFocusableControlOfTheWindowHasANameAndARole) {
    deliver("SUPERVISOR", "Kopia", "2026-12-02 09:00:00");
    auto form = start({"/W-"});
    ASSERT_TRUE(form->isVisible());
    // The list takes focus when the window opens. UnnamedFocusableControls returns one line for
    // each focusable widget that lacks a name or a role.
    EXPECT_EQ(form->focusWidget(), List(*form));
    const QStringList unnamed = kelmo::testing::UnnamedFocusableControls(form.get());
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join('\n').toStdString();
}

TEST(MailFiles, FindsTheSoundFile) {
    // The lookup tries the option's file first, then NEMAIL.WAV, then NEWMAIL.WAV. It matches
    // names in any letter case and skips files without a wave header as well as FIFOs.
    const QString base = QDir::tempPath() + "/postvak-sound-" + QString::number(QCoreApplication::applicationPid());
    struct Case {
        const char* what;
        QStringList waves;  // files holding a wave header
        QStringList others; // files that are not waves
        std::optional<QString> option;
        QString expected;  // file name found, empty for none
        QStringList fifos; // FIFOs, which are never opened
    };
    const Case cases[] = {
        {"the default name in any case", {"Nemail.Wav"}, {}, std::nullopt, "Nemail.Wav", {}},
        {"the fallback when the default is no wave", {"NEWMAIL.WAV"}, {"NEMAIL.WAV"}, std::nullopt, "NEWMAIL.WAV", {}},
        {"the fallback when the default is missing", {"newmail.wav"}, {}, std::nullopt, "newmail.wav", {}},
        {"the option's file, its name in any case",
         {"Dzwonek.WAV", "NEMAIL.WAV"},
         {},
         QString("dzwonek.wav"),
         "Dzwonek.WAV",
         {}},
        {"a missing option's file falls back", {"NEWMAIL.WAV"}, {}, QString("brak.wav"), "NEWMAIL.WAV", {}},
        {"nothing to play", {}, {"NEWMAIL.WAV"}, std::nullopt, "", {}},
        {"a FIFO is passed over without waiting", {"NEWMAIL.WAV"}, {}, std::nullopt, "NEWMAIL.WAV", {"NEMAIL.WAV"}},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own numbered folder so that files from one case cannot affect the
        // next.
        const QString folder = base + "/" + QString::number(number++);
        QDir().mkpath(folder);
        for (const QString& name : c.waves)
            WriteWave(folder + "/" + name);
        for (const QString& name : c.fifos)
            ASSERT_EQ(::mkfifo(QFile::encodeName(folder + "/" + name).constData(), 0644), 0);
        for (const QString& name : c.others) {
            QFile file(folder + "/" + name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("not a wave at all");
        }
        std::optional<QString> option;
        if (c.option)
            option = folder + "/" + *c.option;
        // The option is passed as a full path. The first search folder does not exist and must be
        // skipped.
        const QString found = FindSoundFile(option, {folder + "/missing", folder});
        EXPECT_EQ(found.isEmpty() ? QString() : QFileInfo(found).fileName(), c.expected);
    }
    QDir(base).removeRecursively();
}

// The server is watched by name: logged out it is said to be so (never "no mail"), nothing announced before is
// announced again after a new login, and a detach and a new attach (a new reference) is followed.
TEST_F(NotifierTest, TheServerIsFollowedByNameThroughALogoutAndANewAttachment) {
    deliver("SUPERVISOR", "Pierwsza", "2026-12-01 09:00:00");
    auto form = start({"/W-"});
    EXPECT_EQ(rows(*form), QStringList{"2026-12-01 09:00:00 OD: SUPERVISOR           - Pierwsza"});
    Click(*form, "Button2");

    // Another program logs the workstation out (nwemu logout FS2).
    emulation::EmulatedNetWare other(dir / "network", dir / "workstation.json");
    NWConnRef ref = 0;
    ASSERT_EQ(other.attachToServer("FS2", ref), NW_OK);
    ASSERT_EQ(other.logout(ref), NW_OK);
    deliver("SUPERVISOR", "Druga", "2026-12-02 09:00:00");
    Trigger(*form, "pm_CheckMail");
    // A logged-out server is reported in one message box, and the same text fills the tray hint
    // and the headline, with the icon at 0.
    EXPECT_EQ(form->ServerState(), TMailServerState::LoggedOut);
    ASSERT_EQ(prompt->messages.size(), 1u);
    EXPECT_EQ(prompt->messages[0].text, form->UnreachableText());
    EXPECT_TRUE(form->UnreachableText().contains("Nie jesteś zalogowany do serwera FS2"))
        << form->UnreachableText().toStdString();
    EXPECT_EQ(form->TrayHint(), form->UnreachableText());
    EXPECT_EQ(Headline(*form), form->UnreachableText());
    EXPECT_EQ(form->TrayIconIndex(), 0);

    // Logged in again: only what came meanwhile is new.
    ASSERT_EQ(other.login(ref, "JNOWAK", kelmo::netware::testing::TestPassword), NW_OK);
    form->CheckMailTimerTimer();
    // Only the message delivered during the logout is new; the one shown before it is not
    // announced again.
    EXPECT_EQ(rows(*form), QStringList{"2026-12-02 09:00:00 OD: SUPERVISOR           - Druga"});
    // Both delivered files are unread, but only one is new.
    EXPECT_EQ(form->TrayHint(), "Nieprzeczytane:2 Nowe:1");
    Click(*form, "Button2");

    // Detached and attached again under a new reference: followed, and the next message is announced.
    ASSERT_EQ(other.detach(ref), NW_OK);
    form->CheckMailTimerTimer();
    EXPECT_EQ(form->ServerState(), TMailServerState::NotAttached);
    EXPECT_TRUE(form->TrayHint().contains("nie jest przyłączona do serwera FS2")) << form->TrayHint().toStdString();
    NWConnRef again = 0;
    ASSERT_EQ(other.attachToServer("FS2", again), NW_OK);
    EXPECT_NE(again, ref);
    ASSERT_EQ(other.login(again, "JNOWAK", kelmo::netware::testing::TestPassword), NW_OK);
    deliver("SUPERVISOR", "Trzecia", "2026-12-03 09:00:00");
    form->CheckMailTimerTimer();
    EXPECT_EQ(form->ServerState(), TMailServerState::Ready);
    EXPECT_EQ(rows(*form), QStringList{"2026-12-03 09:00:00 OD: SUPERVISOR           - Trzecia"});
    EXPECT_EQ(form->TrayIconIndex(), 1);
}

// Nothing starts the notifier at log-in but the user's own choice in its tray menu: an entry in the user's
// autostart folder that starts this program, made and removed again by the same menu entry.
TEST_F(NotifierTest, StartingAtLogInIsTheUsersChoiceInTheTrayMenu) {
    const QByteArray config = qgetenv("XDG_CONFIG_HOME");
    // XDG_CONFIG_HOME moves the autostart folder into the test directory and is restored at the
    // end.
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((dir / "config").string()));
    const auto form = start({"/S:FS2", "/N-"});
    auto* atLogin = Child<QAction>(*form, "pm_StartAtLogin");
    EXPECT_FALSE(atLogin->isChecked());
    const QString entry = QString::fromStdString((dir / "config" / "autostart" / "kelmo-postvak.desktop").string());
    EXPECT_EQ(LoginStartFile(), entry);
    atLogin->trigger();
    EXPECT_TRUE(atLogin->isChecked());
    QFile file(entry);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // Exec wraps the program path in quotes, while TryExec gives it bare.
    EXPECT_TRUE(text.contains("Exec=\"" + QCoreApplication::applicationFilePath() + "\"\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("TryExec=" + QCoreApplication::applicationFilePath() + "\n")) << text.toStdString();
    // Triggering the same entry again removes the file and clears the check mark.
    atLogin->trigger();
    EXPECT_FALSE(atLogin->isChecked());
    EXPECT_FALSE(QFileInfo::exists(entry));
    qputenv("XDG_CONFIG_HOME", config);
}

} // namespace
} // namespace kelmo::mailnotify
