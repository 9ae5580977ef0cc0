// The menu editor's window with the real NetWare plug-in over the demo network: rights given to NDS users and
// kept in the menu file, and rights kept in the bindery.
#include "tests/editor/EditorTestSupport.h"
#include "tests/plugins/PluginTestSupport.h"

#include "editor/core/EditorState.h"
#include "editor/core/UserSourceOperations.h"
#include "editor/tavolo/RightsPage.h"
#include "editor/tavolo/TSetingsDlg.h"
#include "editor/tavolo/UserSourcePlugins.h"
#include "gui/Cp1250Codec.h"
#include "gui/ScriptedEffects.h"
#include "menu/MenuOptions.h"
#include "menu/TMenuFile.h"
#include "plugins/netware/BinderyLocks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QListWidget>
#include <QRadioButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

namespace kelmo::plugins::test {
namespace {

using namespace kelmo::editor;
using editor::test::Activate;
using editor::test::Find;
using editor::test::MenuTree;
using Names = std::vector<std::string>;

class EditorWithNetWareTest : public editor::test::EditorTest {
protected:
    EditorWithNetWareTest() { SetUserSourcePluginFolder(PluginFolder()); }

    // Selects the menu item titled so (UTF-8), which shows its label's holders.
    void SelectItem(TMainForm& form, const char* title) {
        for (QTreeWidgetItemIterator it(MenuTree(form)); *it; ++it)
            if ((*it)->text(0) == QString::fromUtf8(title)) {
                MenuTree(form)->setCurrentItem(*it);
                return;
            }
        FAIL() << "no item " << title;
    }
    static QTreeWidgetItem* DirectoryNode(TMainForm& form, const QStringList& path) {
        QTreeWidgetItem* node = nullptr;
        for (const QString& text : path) {
            QTreeWidgetItem* next = nullptr;
            const int count =
                node ? node->childCount() : Find<QTreeWidget>(form, "AllObjectsView")->topLevelItemCount();
            for (int i = 0; i < count && !next; ++i) {
                QTreeWidgetItem* child =
                    node ? node->child(i) : Find<QTreeWidget>(form, "AllObjectsView")->topLevelItem(i);
                if (child->text(0) == text)
                    next = child;
            }
            if (!next)
                return nullptr;
            node = next;
        }
        return node;
    }
    static Names Holders(TMainForm& form) {
        Names names;
        for (int i = 0; i < Find<QListWidget>(form, "RightsView")->count(); ++i)
            names.push_back(gui::toCp1250(Find<QListWidget>(form, "RightsView")->item(i)->text()));
        return names;
    }
    void Grant(TMainForm& form, const QStringList& path) {
        QTreeWidgetItem* node = DirectoryNode(form, path);
        ASSERT_NE(node, nullptr) << path.join("/").toStdString();
        Find<QTreeWidget>(form, "AllObjectsView")->setCurrentItem(node);
        Activate(*Find<QTreeWidget>(form, "AllObjectsView"));
    }

    DemoNetworkSeed network;
};

TEST_F(EditorWithNetWareTest, NdsUserGivenALabelKeepsItAcrossSaveAndReopen) {
    const QString path = WriteSample("veldar.mnu");
    TMainForm& form = StartWindow();
    ASSERT_EQ(UserSource, SourceNds);
    form.OpenMenuFile(path);
    SelectItem(form, "Edytor tekstów");
    // JAN and STAFF of the menu file are not in the tree.
    EXPECT_EQ(Holders(form), (Names{"JAN", "STAFF"}));
    ASSERT_NE(DirectoryNode(form, {"ACME", "Acme", "Sales", "JKowalski"}), nullptr);
    Grant(form, {"ACME", "Acme", "Sales", "JKowalski"});
    EXPECT_EQ(Holders(form), (Names{"JAN", "STAFF", "JKowalski.Sales.Acme"}));
    EXPECT_EQ(DirectoryNode(form, {"ACME", "Acme", "Sales", "JKowalski"}), nullptr);
    EXPECT_TRUE(form.IsModified());
    ASSERT_TRUE(form.Zachowaj1Click());

    form.OpenMenuFile(path);
    SelectItem(form, "Edytor tekstów");
    EXPECT_EQ(Holders(form), (Names{"JAN", "JKowalski.Sales.Acme", "STAFF"}));
    EXPECT_EQ(Find<QListWidget>(form, "RightsView")->item(1)->data(TRightsPage::KindRole).toInt(), ImageUser);
    EXPECT_EQ(DirectoryNode(form, {"ACME", "Acme", "Sales", "JKowalski"}), nullptr);

    // Revoked, the user goes back to Sales.
    Find<QListWidget>(form, "RightsView")->item(1)->setSelected(true);
    Activate(*Find<QListWidget>(form, "RightsView"));
    EXPECT_NE(DirectoryNode(form, {"ACME", "Acme", "Sales", "JKowalski"}), nullptr);
}

TEST_F(EditorWithNetWareTest, RightsKeptInTheBinderyAreStoredOnSaveAndFailuresKeepTheMenuModified) {
    network.LoginOnly("FS2", "SUPERVISOR");
    // A scrambled menu: plain ones keep their rights in the file whatever the setting says.
    auto sample = editor::test::SampleMenu();
    sample->HasHeader = false;
    const QString path = WriteSample("veldar.mnu", std::move(sample), menu::hmScrambled);
    TMainForm& form = StartWindow();
    ASSERT_EQ(UserSource, SourceBindery);
    Find<QCheckBox>(*settings, "AllwaysSaveRightsInFile")->setChecked(false);
    form.OpenMenuFile(path);
    SelectItem(form, "Edytor tekstów");
    Grant(form, {"FS2", QString::fromUtf8("Użytkownicy"), "JNOWAK"});
    ASSERT_TRUE(form.Zachowaj1Click());
    EXPECT_FALSE(form.RightsInMenuFile());
    EXPECT_FALSE(form.IsModified());

    menu::TMenuLocks users;
    menu::TMenuLocks groups;
    BinderyRights.Load(users, groups);
    ASSERT_NE(users.GetObjectLocks("JNOWAK"), nullptr);
    EXPECT_TRUE(users.GetObjectLocks("JNOWAK")->Contains("ADMIN"));

    // Read back from the bindery when the menu is opened again.
    form.OpenMenuFile(path);
    SelectItem(form, "Edytor tekstów");
    const Names holders = Holders(form);
    EXPECT_NE(std::find(holders.begin(), holders.end(), "JNOWAK"), holders.end());

    // Without supervisor rights the bindery refuses: the save reports it and the menu stays modified.
    network.LoginOnly("FS2", "JNOWAK");
    Grant(form, {"FS2", QString::fromUtf8("Użytkownicy"), "MWISNIEWSKA"});
    scripted->messages.clear();
    EXPECT_FALSE(form.Zachowaj1Click());
    EXPECT_TRUE(form.IsModified());
    ASSERT_FALSE(scripted->messages.empty());
    EXPECT_TRUE(scripted->messages.back().text.contains("bindery")) << scripted->messages.back().text.toStdString();
}

// With FS1 (preferred) and FS2 both logged in, the bindery source shows the server the user picks in the
// source chooser, and keeps it for the next run; its rights in the bindery go to that server as well.
TEST_F(EditorWithNetWareTest, TheBinderySourceShowsTheServerTheUserPicks) {
    gui::ScriptedEffectsGuard effects;
    auto pick = [&](const char* server) {
        effects->answerDialog([server](QDialog& dialog) {
            Find<QRadioButton>(dialog, "rbBindery")->click();
            auto* servers = Find<QComboBox>(dialog, "BinderyServer");
            EXPECT_TRUE(servers->isEnabled());
            EXPECT_EQ(servers->count(), 2) << "the servers the workstation is logged in to";
            servers->setCurrentIndex(servers->findText(server));
            return QDialog::Accepted;
        });
    };
    auto shownServer = [](TMainForm& form) {
        QTreeWidget* directory = Find<QTreeWidget>(form, "AllObjectsView");
        return directory->topLevelItemCount() > 0 ? directory->topLevelItem(0)->text(0) : QString();
    };
    const QString path = WriteSample("veldar.mnu");
    {
        TMainForm& form = StartWindow();
        form.OpenMenuFile(path);
        SelectItem(form, "Edytor tekstów");
        for (const char* server : {"FS2", "FS1", "FS2"}) {
            pick(server);
            editor::test::Trigger(form, "UsersSource1");
            EXPECT_EQ(UserSource, SourceBindery) << server;
            EXPECT_EQ(shownServer(form), server);
        }
        ASSERT_NE(DirectoryNode(form, {"FS2", QString::fromUtf8("Użytkownicy"), "JNOWAK"}), nullptr);
        // The rights kept in the bindery are FS2's too.
        menu::TMenuLocks users;
        menu::TMenuLocks groups;
        users.AddAccess("ADMIN", "JNOWAK");
        BinderyRights.Store(users, groups);
    }
    CloseWindow();
    TMainForm& again = StartWindow();
    again.FormShow({path});
    EXPECT_EQ(UserSource, SourceBindery);
    EXPECT_EQ(shownServer(again), "FS2");
    // FS2's bindery holds the rights, FS1's does not.
    for (const char* server : {"FS1", "FS2"}) {
        netware::NWConnRef ref = 0;
        ASSERT_EQ(network.client->attachToServer(server, ref), 0);
        netware::NWConnHandle handle = 0;
        ASSERT_EQ(network.client->openConnection(ref, handle), 0);
        netware::PropertySegment data{};
        bool more = false;
        std::uint8_t flags = 0;
        const netware::NWCCode code = network.client->readPropertyValue(handle, RightsObjectName, RightsObjectType,
                                                                        RightsPropertyName, 1, data, more, flags);
        EXPECT_EQ(code == 0, std::string(server) == "FS2") << server;
        network.client->closeConnection(handle);
    }
}

} // namespace
} // namespace kelmo::plugins::test
