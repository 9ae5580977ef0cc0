/*
 * Drives the server-selection box and its list variant against a test network, with prompts,
 * dialogs and program exit scripted in advance. The box lists only servers that are both attached
 * and logged in. CurrentConnRef selects the first one on demand and emits OnChange. Unless the
 * NOMAP setting is exactly "1", it also maps a drive to the chosen server. With no usable server
 * the box loops on a prompt offering login, retry or abort, and a broken connection is dropped
 * with a warning.
 */
#include "tests/support/TestNetwork.h"

#include "gui/ScriptedEffects.h"
#include "gui/ScriptedPrompt.h"
#include "netware/CompletionCodes.h"
#include "netware/Connections.h"
#include "netware/emulation/DemoNetwork.h"
#include "netware/emulation/NetworkAdmin.h"
#include "netware/widgets/LoginDialog.h"
#include "netware/widgets/TNWConnList.h"
#include "netware/widgets/TNWConnRefBox.h"

#include <QSettings>
#include <QSignalSpy>

using namespace kelmo::netware;
using kelmo::gui::PromptButton;
using kelmo::gui::PromptKind;
using kelmo::gui::ScriptedPromptGuard;
using kelmo::netware::testing::TestNetwork;

namespace {

// Drive numbers as passed to driveStatus and mapDrive; the loops below check drives up to 26.
constexpr int Z = 26, Y = 25, F = 6;

} // namespace

class ServerListTest : public TestNetwork {
protected:
    void SetUp() override {
        TestNetwork::SetUp();
        // System-scope settings of this test only.
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope,
                           QString::fromStdString((dir / "etc").string()));
        // Both formats point at the same folder, so a reader finds the test's values whichever
        // format it opens.
        QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope,
                           QString::fromStdString((dir / "etc").string()));
    }

    // The login dialog, the end of the program and other outside effects, scripted.
    kelmo::gui::ScriptedEffectsGuard effects;

    // The server a drive maps to, or "" for a free drive.
    std::string driveServer(int drive) {
        DriveMapping mapping;
        // A nonzero status from driveStatus counts as a free drive. Otherwise the mapping's
        // connection reference is looked up for its server name.
        if (client->driveStatus(drive, mapping) != 0)
            return {};
        ConnectionInfo info;
        client->connectionInfo(mapping.connRef, info);
        return info.serverName;
    }

    // Item texts in index order, as in the combo-box tests.
    static QStringList items(const QComboBox& box) {
        QStringList list;
        for (int i = 0; i < box.count(); ++i)
            list << box.itemText(i);
        return list;
    }
};

TEST_F(ServerListTest, ListsAttachedAuthenticatedServers) {
    const NWConnRef fs1 = loginTo("FS1", "Admin.Acme");
    loginTo("FS2", "JNOWAK");
    TNWConnRefBox box;
    // Before any scan there is no selection, which SelectedRef reports as NWConnRef(-1).
    EXPECT_EQ(box.SelectedRef(), static_cast<NWConnRef>(-1));
    // RefreshList fills the items but selects none, so currentIndex stays -1 until CurrentConnRef
    // picks one.
    box.RefreshList();
    EXPECT_EQ(items(box), (QStringList{"FS1", "FS2"}));
    EXPECT_EQ(box.currentIndex(), -1);
    // Record gives the connection data behind an item, and nullptr past the end or after Clear.
    ASSERT_NE(box.Record(0), nullptr);
    EXPECT_EQ(box.Record(0)->connRef, fs1);
    EXPECT_EQ(box.Record(0)->treeName.substr(0, 4), "ACME");
    box.Clear();
    EXPECT_EQ(box.count(), 0);
    EXPECT_EQ(box.Record(0), nullptr);
}

TEST_F(ServerListTest, LoginLoopUntilAServerIsListed) {
    ScriptedPromptGuard prompt;
    // A server that is attached but not logged in is not listed, so the box finds nothing and
    // prompts.
    attachTo("FS1"); // attached only: not listed
    int logins = 0;
    effects->answerDialog([&](QDialog&) {
        ++logins;
        loginTo("FS2", "JNOWAK");
        return QDialog::Accepted;
    });
    // Answers are used in queue order. Retry brings a second prompt without any login, and Yes
    // then runs the scripted dialog once. Once FS2 is listed, no third prompt follows, giving two
    // messages and one login.
    prompt->answer(PromptButton::Retry);
    prompt->answer(PromptButton::Yes);
    TNWConnRefBox box;
    box.EnsureConnections();
    EXPECT_EQ(logins, 1);
    EXPECT_EQ(items(box), (QStringList{"FS2"}));
    EXPECT_EQ(box.currentIndex(), -1);
    ASSERT_EQ(prompt->messages.size(), 2u);
    EXPECT_EQ(prompt->messages[0].kind, PromptKind::Error);
    EXPECT_EQ(prompt->messages[0].text,
              "No connections found.\rYou have to be logged in and attached to server\rDo you want to login now ?");
    EXPECT_EQ(prompt->messages[0].buttons, PromptButton::Yes | PromptButton::Retry | PromptButton::Abort);
}

TEST_F(ServerListTest, AbortEndsTheProgramWithCode2) {
    ScriptedPromptGuard prompt;
    // Abort asks the scripted effects to end the program with code 2, and no login dialog is
    // offered.
    prompt->answer(PromptButton::Abort);
    TNWConnRefBox box;
    box.EnsureConnections();
    EXPECT_EQ(effects->exitCodes, std::vector<int>{2});
    EXPECT_TRUE(effects->dialogTitles.empty()) << "no login offered";
    // The next prompt, raised by CurrentConnRef, gets None as if it had been dismissed. The box
    // then returns 0 and requests exit code 2 a second time.
    prompt->answer(PromptButton::None); // the box closed
    EXPECT_EQ(box.CurrentConnRef(), 0u) << "nothing to answer once the program was told to end";
    EXPECT_EQ(effects->exitCodes, (std::vector<int>{2, 2}));
}

TEST_F(ServerListTest, CurrentConnRefSelectsTheFirstServerAndMapsADrive) {
    const NWConnRef fs1 = loginTo("FS1", "Admin.Acme");
    const NWConnRef fs2 = loginTo("FS2", "JNOWAK");
    TNWConnRefBox box;
    QSignalSpy changes(&box, &TNWConnRefBox::OnChange);
    // The first call on an unselected box picks index 0, emits OnChange once and maps drive Z to
    // that server.
    EXPECT_EQ(box.CurrentConnRef(), fs1);
    EXPECT_EQ(box.currentText(), "FS1");
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(box.MappedDrive(), Z);
    EXPECT_EQ(driveServer(Z), "FS1");
    EXPECT_EQ(box.CurrentConnRef(), fs1) << "asking again changes nothing";
    EXPECT_EQ(changes.count(), 1);

    // A new index moves the box's own drive to the new server and emits OnChange again, instead of
    // taking another letter.
    box.setCurrentIndex(1);
    EXPECT_EQ(box.SelectedRef(), fs2);
    EXPECT_EQ(box.MappedDrive(), Z) << "the list's own letter moves to the new server";
    EXPECT_EQ(driveServer(Z), "FS2");
    EXPECT_EQ(changes.count(), 2);
}

TEST_F(ServerListTest, ChoosingTheSelectedServerAgainRunsTheChange) {
    loginTo("FS1", "Admin.Acme");
    loginTo("FS2", "JNOWAK");
    TNWConnRefBox box;
    QSignalSpy changes(&box, &TNWConnRefBox::OnChange);
    box.CurrentConnRef();
    ASSERT_EQ(changes.count(), 1);

    // A new choice: the index changes, then the box reports the activation; one change handling.
    box.showPopup();
    box.hidePopup();
    box.setCurrentIndex(1);
    emit box.activated(1);
    EXPECT_EQ(changes.count(), 2);

    // The same server chosen again from the drop-down part.
    box.showPopup();
    box.hidePopup();
    // Activating the index that is already selected still raises OnChange, from 2 to 3, though the
    // index stays 1.
    emit box.activated(1);
    EXPECT_EQ(changes.count(), 3);
    EXPECT_EQ(box.SelectedIndex(), 1);
}

TEST_F(ServerListTest, AServerWithADriveGetsNoNewMapping) {
    const NWConnRef fs1 = loginTo("FS1", "Admin.Acme");
    const NWConnHandle handle = open(fs1);
    // Drive F is mapped to FS1 before the box exists. The box then maps nothing new, and
    // MappedDrive reports 0.
    ASSERT_EQ(client->mapDrive(F, handle, "SYS:PUBLIC"), 0);
    client->closeConnection(handle);
    TNWConnRefBox box;
    EXPECT_EQ(box.CurrentConnRef(), fs1);
    EXPECT_EQ(box.MappedDrive(), 0);
    // Every drive from 4 to 26 is checked, so no second letter could have been taken for FS1.
    for (int drive = 4; drive <= 26; ++drive)
        EXPECT_EQ(driveServer(drive), drive == F ? "FS1" : "") << drive;
}

TEST_F(ServerListTest, NomapTurnsDriveMappingOff) {
    {
        // The block ends the QSettings object's life so its value is written out before the box
        // reads the setting.
        QSettings settings(QSettings::SystemScope, "Kelmo", "Rendal");
        settings.setValue("NOMAP", "1");
    }
    loginTo("FS1", "Admin.Acme");
    loginTo("FS2", "JNOWAK");
    TNWConnRefBox box;
    EXPECT_TRUE(box.NoMap());
    box.CurrentConnRef();
    box.setCurrentIndex(1);
    for (int drive = 1; drive <= 26; ++drive)
        EXPECT_EQ(driveServer(drive), "") << drive;

    {
        QSettings settings(QSettings::SystemScope, "Kelmo", "Rendal");
        settings.setValue("NOMAP", "yes");
    }
    // A fresh box reads the changed value, and "yes" leaves mapping on.
    EXPECT_FALSE(TNWConnRefBox().NoMap()) << "only \"1\" turns mapping off";
}

TEST_F(ServerListTest, BrokenConnectionWarnsAndMovesToTheNextServer) {
    ScriptedPromptGuard prompt;
    const NWConnRef fs1 = loginTo("FS1", "Admin.Acme");
    const NWConnRef fs2 = loginTo("FS2", "JNOWAK");
    TNWConnRefBox box;
    EXPECT_EQ(box.CurrentConnRef(), fs1);
    // FS1 is logged out behind the box's back. The next CurrentConnRef warns once, drops FS1 from
    // the list and selects FS2.
    client->logout(fs1);
    EXPECT_EQ(box.CurrentConnRef(), fs2);
    ASSERT_EQ(prompt->messages.size(), 1u);
    EXPECT_EQ(prompt->messages[0].kind, PromptKind::Warning);
    EXPECT_EQ(prompt->messages[0].text, "Connection to server FS1 broken !");
    EXPECT_EQ(items(box), (QStringList{"FS2"}));
}

TEST_F(ServerListTest, ItemsClearedDirectlyAreRescanned) {
    const NWConnRef fs1 = loginTo("FS1", "Admin.Acme");
    TNWConnRefBox box;
    EXPECT_EQ(box.CurrentConnRef(), fs1);
    // The plain QComboBox clear empties the items. The next CurrentConnRef finds none and rescans
    // rather than answering from an empty list.
    box.clear();
    EXPECT_EQ(box.CurrentConnRef(), fs1);
    EXPECT_EQ(items(box), (QStringList{"FS1"}));
}

TEST_F(ServerListTest, DisabledListNamesNoServer) {
    loginTo("FS1", "Admin.Acme");
    TNWConnRefBox box;
    box.setEnabled(false);
    // A disabled box answers 0 even though a logged-in server exists.
    EXPECT_EQ(box.CurrentConnRef(), 0u);
}

TEST_F(ServerListTest, MailListMapsTheHighestFreeLetterAndKeepsIt) {
    const NWConnRef fs1 = loginTo("FS1", "Admin.Acme");
    const NWConnRef fs2 = loginTo("FS2", "JNOWAK");
    // The list variant keeps each server's earlier letter and gives a new server the next lower
    // free one. FS1 gets Z and FS2 gets Y. Going back to FS1 maps nothing below Y.
    TNWConnList list;
    EXPECT_EQ(list.CurrentConnRef(), fs1);
    EXPECT_EQ(driveServer(Z), "FS1");
    list.setCurrentIndex(1);
    EXPECT_EQ(list.CurrentConnRef(), fs2);
    EXPECT_EQ(driveServer(Z), "FS1") << "the earlier letter is kept";
    EXPECT_EQ(driveServer(Y), "FS2");
    list.setCurrentIndex(0);
    EXPECT_EQ(driveServer(Y - 1), "") << "FS1 has a drive already";
}

TEST_F(ServerListTest, DemoNetworkListsBothServers) {
    for (const char* server : {"FS1", "FS2"})
        client->network().removeServer(server);
    // Both servers and the workstation file are removed first, so the listed servers come from
    // seedDemoNetwork alone.
    std::filesystem::remove(dir / "workstation.json");
    kelmo::netware::emulation::seedDemoNetwork(*client, "demo-haslo");
    TNWConnRefBox box;
    box.EnsureConnections();
    EXPECT_EQ(items(box), (QStringList{"FS1", "FS2"}));
    // The demo's first server is reached over an NDS connection and the second is not.
    EXPECT_TRUE(IsNDSConnection(box.Record(0)->connRef));
    EXPECT_FALSE(IsNDSConnection(box.Record(1)->connRef));
}
