// The rights page, the users-and-rights window and the label box, driven as the user drives them.
#include "tests/editor/EditorTestSupport.h"

#include "editor/core/EditorState.h"
#include "editor/core/UserSourceOperations.h"
#include "editor/tavolo/DirectoryTreeWidget.h"
#include "editor/tavolo/LabelComboBox.h"
#include "editor/tavolo/RightsPage.h"
#include "editor/tavolo/TUsersRightsForm.h"
#include "gui/Cp1250Codec.h"
#include "menu/MenuOptions.h"
#include "menu/TMenuFile.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <functional>
#include <gtest/gtest.h>

namespace kelmo::editor::test {
namespace {

using Names = std::vector<std::string>;

// True only when the name has a lock set and that set contains the label; a name with no entry
// gives false, because GetObjectLocks then returns null.
bool Holds(const menu::TMenuLocks& locks, const char* name, const char* label) {
    const menu::TSortedStrings* labels = locks.GetObjectLocks(name);
    return labels && labels->Contains(label);
}

// The local database source, replaced by a fixed directory: BIND.DAT with the users EWA, JAN and PIOTR (and
// one more when asked) and the groups KADRY and STAFF.
void InstallFixedDirectory(const char* extraUser = nullptr) {
    ActivateUserSource(SourceLocalBindery);
    // The lambda holds extraUser by value, so the pointer is read each time the tree is filled and
    // must outlive every fill; string literals do.
    UserSourceOps.FillUserTree = [extraUser](DirectoryTree& tree) {
        DirectoryNode* root = tree.AddNode(nullptr, "BIND.DAT", ImageDirectoryRoot);
        // The caption goes into the tree as CP1250 bytes through Cp; Branch later compares it with
        // the shown text given as UTF-8.
        DirectoryNode* users = tree.AddNode(root, Cp("Użytkownicy"), ImageUsers);
        for (const char* name : {"PIOTR", "EWA", "JAN"})
            tree.AddNode(users, name, ImageUsers);
        if (extraUser)
            tree.AddNode(users, extraUser, ImageUsers);
        DirectoryNode* groups = tree.AddNode(root, "Grupy", ImageGroup);
        for (const char* name : {"STAFF", "KADRY"})
            tree.AddNode(groups, name, ImageGroup);
        // The names are added unsorted, and the expectations depend on this sort: Grupy comes
        // before Użytkownicy under the root, EWA, JAN, PIOTR among users, and KADRY, STAFF among
        // groups.
        tree.SortChildren(nullptr);
        tree.Expand(root);
    };
}

class RightsEditingTest : public EditorTest {
protected:
    // GHOST is granted ADMIN but is not in the directory, and EWA holds KSIEGI. MarkSaved then
    // makes these grants the saved state, so RightsModified and the counters below reflect only
    // what a test does.
    RightsEditingTest() {
        file->UserLocks->AddAccess("ADMIN", "GHOST"); // not in the directory
        file->UserLocks->AddAccess("KSIEGI", "EWA");
        file->MarkSaved();
        RightsPageHost host;
        host.Menu = [this] { return file.get(); };
        host.CurrentLabel = [this] { return label; };
        host.RepaintMenuTree = [this] { ++repaints; };
        // Each change the page reports is passed on to the users window, which is how
        // BothWindowsAgreeAfterEveryChange sees a page grant there at once.
        host.ObjectRightsChanged = [this](const std::string& name) {
            changed.push_back(name);
            usersForm.ObjectRightsChanged(name);
        };
        // The change runs first, and only then are its text and the count recorded. The count
        // rises once per call, not once per holder: revoking three holders in one step counts 1.
        host.ChangeRights = [this](const QString& text, const std::function<void()>& change) {
            change();
            changeTexts.push_back(text);
            ++modifications;
        };
        page = std::make_unique<TRightsPage>(host);
        UsersRightsHost formHost;
        formHost.Menu = host.Menu;
        // The users window calls back into the page, so the page must already exist when this
        // runs; it was created just above.
        formHost.RefreshRightsIfCurrent = [this](const std::string& l) { page->RefreshRightsIfCurrent(l); };
        formHost.ChangeRights = host.ChangeRights;
        usersForm.SetHost(formHost);
        InstallFixedDirectory();
    }

    // ReturnRightsList puts the holders of the previous label back into the directory before
    // FillRightsList removes the holders of the new one. label is set in between so that
    // CurrentLabel gives the new label while the list fills. For example, ADMIN then KSIEGI
    // returns JAN and takes out EWA.
    void Show(const std::string& shown) {
        page->ReturnRightsList();
        label = shown;
        page->FillRightsList(shown);
    }
    Names Holders() const {
        // Entries are turned back into CP1250 bytes so they compare with the byte strings the
        // locks hold.
        Names names;
        for (int i = 0; i < Find<QListWidget>(*page, "RightsView")->count(); ++i)
            names.push_back(gui::toCp1250(Find<QListWidget>(*page, "RightsView")->item(i)->text()));
        return names;
    }
    QTreeWidgetItem* Branch(const char* caption) const {
        // Only the children of the first top-level item are searched. nullptr comes back when
        // there is no root or no branch with that caption.
        QTreeWidgetItem* root = Find<QTreeWidget>(*page, "AllObjectsView")->topLevelItem(0);
        for (int i = 0; root && i < root->childCount(); ++i)
            if (root->child(i)->text(0) == QString::fromUtf8(caption))
                return root->child(i);
        return nullptr;
    }
    Names Texts(const char* caption) const {
        // A missing branch gives an empty list, so a comparison fails instead of dereferencing
        // null.
        Names names;
        if (QTreeWidgetItem* branch = Branch(caption))
            for (int i = 0; i < branch->childCount(); ++i)
                names.push_back(branch->child(i)->text(0).toStdString());
        return names;
    }
    void Grant(const char* caption, const char* name) {
        QTreeWidgetItem* branch = Branch(caption);
        // ASSERT_NE in a void helper ends only this helper. The test goes on and its later
        // expectations report the fault.
        ASSERT_NE(branch, nullptr);
        // If no child has that name, the current item stays as it was, and the double-click acts
        // on whatever is already current.
        for (int i = 0; i < branch->childCount(); ++i)
            if (branch->child(i)->text(0) == name)
                Find<QTreeWidget>(*page, "AllObjectsView")->setCurrentItem(branch->child(i));
        page->AllObjectsViewDblClick();
    }
    // Selects the entries of these names (of one kind when kind is not -1).
    void SelectEntries(const Names& names, int kind = -1) {
        // The selection is cleared first so that entries chosen earlier do not join this revoke.
        Find<QListWidget>(*page, "RightsView")->clearSelection();
        for (int i = 0; i < Find<QListWidget>(*page, "RightsView")->count(); ++i) {
            QListWidgetItem* entry = Find<QListWidget>(*page, "RightsView")->item(i);
            // With kind -1, every entry of a matching name is selected; a user STAFF and a group
            // STAFF would both be taken.
            for (const std::string& name : names)
                if (entry->text().toStdString() == name &&
                    (kind < 0 || entry->data(TRightsPage::KindRole).toInt() == kind))
                    entry->setSelected(true);
        }
    }
    int KindOf(const std::string& name) const {
        // The first entry of that name decides the result, and -1 means there is no such entry.
        // With a user and a group of one name, only the earlier entry is seen.
        for (int i = 0; i < Find<QListWidget>(*page, "RightsView")->count(); ++i)
            if (Find<QListWidget>(*page, "RightsView")->item(i)->text().toStdString() == name)
                return Find<QListWidget>(*page, "RightsView")->item(i)->data(TRightsPage::KindRole).toInt();
        return -1;
    }

    // Its items carry the labels ADMIN and KSIEGI; JAN and the group STAFF hold ADMIN.
    std::unique_ptr<menu::TMenuFile> file = SampleMenu();
    // The label CurrentLabel reports to the page; Show sets it.
    std::string label;
    // The number of RepaintMenuTree calls.
    int repaints = 0;
    // The number of ChangeRights calls, one per user action.
    int modifications = 0;
    std::vector<QString> changeTexts;
    // The names reported through ObjectRightsChanged, in the order they were reported.
    Names changed;
    TUsersRightsForm usersForm;
    // Declared last, so it is destroyed first, while usersForm, which its host callbacks reach,
    // still exists.
    std::unique_ptr<TRightsPage> page;
};

TEST_F(RightsEditingTest, HoldersLeaveTheDirectoryAndUnknownOnesAreMarked) {
    Show("ADMIN");
    // GHOST stays listed even though no directory node matches it; its kind marks it as unknown.
    EXPECT_EQ(Holders(), (Names{"GHOST", "JAN", "STAFF"}));
    EXPECT_EQ(KindOf("GHOST"), ImageNotFound);
    EXPECT_EQ(KindOf("JAN"), ImageUsers);
    EXPECT_EQ(KindOf("STAFF"), ImageGroup);
    // JAN and STAFF hold ADMIN, so they are missing from their branches while the list shows them.
    EXPECT_EQ(Texts("Użytkownicy"), (Names{"EWA", "PIOTR"}));
    EXPECT_EQ(Texts("Grupy"), (Names{"KADRY"}));
    EXPECT_FALSE(Find<QAction>(*page, "Skasuj")->isEnabled());
    EXPECT_TRUE(Find<QAction>(*page, "Czysc1")->isEnabled());
}

TEST_F(RightsEditingTest, GrantingUsersAndGroupsChangesTheirListAndMarksTheMenu) {
    // Each Grant below is one ChangeRights call, so two grants give modifications 2. The group
    // KADRY goes only into GroupLocks.
    Show("KSIEGI");
    ASSERT_EQ(Holders(), (Names{"EWA"}));
    Grant("Użytkownicy", "PIOTR");
    Grant("Grupy", "KADRY");
    EXPECT_TRUE(Holds(*file->UserLocks, "PIOTR", "KSIEGI"));
    EXPECT_TRUE(Holds(*file->GroupLocks, "KADRY", "KSIEGI"));
    EXPECT_EQ(file->UserLocks->GetObjectLocks("KADRY"), nullptr);
    EXPECT_EQ(Texts("Użytkownicy"), (Names{"JAN"}));
    EXPECT_EQ(Texts("Grupy"), (Names{"STAFF"}));
    EXPECT_EQ(changed, (Names{"PIOTR", "KADRY"}));
    EXPECT_EQ(modifications, 2);

    // Branches and the root are no objects.
    Find<QTreeWidget>(*page, "AllObjectsView")->setCurrentItem(Branch("Grupy"));
    // A branch caption or the root is not a grantable object, even when it is the current item.
    EXPECT_FALSE(page->CanGrant());
    Find<QTreeWidget>(*page, "AllObjectsView")
        ->setCurrentItem(Find<QTreeWidget>(*page, "AllObjectsView")->topLevelItem(0));
    EXPECT_FALSE(page->CanGrant());
}

TEST_F(RightsEditingTest, TheFirstHolderRepaintsTheMenuTree) {
    Show("NOWA");
    ASSERT_TRUE(Holders().empty());
    // Only the grant that takes the list from empty to one holder repaints the menu tree; the
    // second grant leaves repaints at 1.
    Grant("Użytkownicy", "EWA");
    Grant("Użytkownicy", "JAN");
    EXPECT_EQ(repaints, 1);
}

TEST_F(RightsEditingTest, RevokingSeveralReturnsEachToItsContainerSorted) {
    Show("ADMIN");
    // All three are revoked in one double-click: one modification, and one repaint when the list
    // becomes empty. JAN and STAFF go back sorted into their branches; GHOST has no node to return
    // to.
    SelectEntries({"JAN", "STAFF", "GHOST"});
    page->RightsViewDblClick();
    EXPECT_TRUE(Holders().empty());
    EXPECT_EQ(Texts("Użytkownicy"), (Names{"EWA", "JAN", "PIOTR"}));
    EXPECT_EQ(Texts("Grupy"), (Names{"KADRY", "STAFF"}));
    EXPECT_FALSE(Holds(*file->UserLocks, "JAN", "ADMIN"));
    // No group holds ADMIN any more.
    EXPECT_FALSE(file->GroupLocks->IsAccessible("ADMIN"));
    // The unknown entry is taken from both lists, and no node comes back for it.
    EXPECT_FALSE(Holds(*file->UserLocks, "GHOST", "ADMIN"));
    EXPECT_EQ(changed, (Names{"GHOST"}));
    EXPECT_EQ(repaints, 1);
    EXPECT_EQ(modifications, 1);
}

TEST_F(RightsEditingTest, RevokingAGroupLeavesAUserOfTheSameNameAlone) {
    InstallFixedDirectory("STAFF"); // a bindery may hold a user and a group of one name
    file->UserLocks->AddAccess("ADMIN", "STAFF");
    Show("ADMIN");
    // The user STAFF and the group STAFF are two separate entries of one name.
    ASSERT_EQ(Holders(), (Names{"GHOST", "JAN", "STAFF", "STAFF"}));
    // Limiting the selection to the group kind leaves the user entry unselected.
    SelectEntries({"STAFF"}, ImageGroup);
    page->RightsViewDblClick();
    EXPECT_EQ(Holders(), (Names{"GHOST", "JAN", "STAFF"}));
    EXPECT_EQ(KindOf("STAFF"), ImageUsers);
    EXPECT_TRUE(Holds(*file->UserLocks, "STAFF", "ADMIN"));
    EXPECT_FALSE(Holds(*file->GroupLocks, "STAFF", "ADMIN"));
    EXPECT_EQ(Texts("Grupy"), (Names{"KADRY", "STAFF"}));
}

TEST_F(RightsEditingTest, ClearingRevokesEveryHolder) {
    Show("ADMIN");
    // The revoked holders are reported in reverse list order (STAFF, JAN, GHOST), yet the whole
    // clear counts as one modification.
    page->Czysc1Click();
    EXPECT_TRUE(Holders().empty());
    EXPECT_EQ(changed, (Names{"STAFF", "JAN", "GHOST"}));
    EXPECT_FALSE(file->IsLabelGranted("ADMIN"));
    EXPECT_EQ(Texts("Użytkownicy"), (Names{"EWA", "JAN", "PIOTR"}));
    EXPECT_EQ(modifications, 1);
}

TEST_F(RightsEditingTest, ShowingAnotherLabelChangesNoRights) {
    Show("ADMIN");
    // A copy of the user locks, compared whole after the switch, to prove that showing KSIEGI
    // wrote nothing.
    const menu::TMenuLocks users = *file->UserLocks;
    Show("KSIEGI");
    EXPECT_EQ(Holders(), (Names{"EWA"}));
    EXPECT_EQ(Texts("Użytkownicy"), (Names{"JAN", "PIOTR"}));
    EXPECT_EQ(Texts("Grupy"), (Names{"KADRY", "STAFF"}));
    EXPECT_EQ(*file->UserLocks, users);
    EXPECT_EQ(modifications, 0);
    EXPECT_FALSE(file->RightsModified());
}

TEST_F(RightsEditingTest, ASourceWithoutObjectsFallsBackToTheMenuFile) {
    // An empty fill and a program directory without BIND.DAT make the page fall back to the menu
    // file as its source.
    UserSourceOps.FillUserTree = [](DirectoryTree&) {};
    const std::string programDirectory = ProgramDirectory;
    ProgramDirectory = dir.Path().string(); // no BIND.DAT there
    Show("ADMIN");
    // Restored at once, so a failing expectation below cannot leave other tests with this
    // directory.
    ProgramDirectory = programDirectory;
    EXPECT_EQ(UserSource, SourceMenuFile);
    EXPECT_EQ(Find<QTreeWidget>(*page, "AllObjectsView")->topLevelItem(0)->text(0), "VELDAR.MNU");
    EXPECT_EQ(Holders(), (Names{"GHOST", "JAN", "STAFF"}));
    // Under the menu-file source, GHOST is reported as a user rather than as not found.
    EXPECT_EQ(KindOf("GHOST"), ImageUsers);
}

TEST_F(RightsEditingTest, BothWindowsAgreeAfterEveryChange) {
    Show("ADMIN");
    usersForm.SetUserTree(*Find<QTreeWidget>(*page, "AllObjectsView"));
    usersForm.show();
    // Child 1 is Użytkownicy, because sorting puts Grupy first.
    QTreeWidgetItem* users = Find<QTreeWidget>(usersForm, "UsersView")->topLevelItem(0)->child(1);
    ASSERT_EQ(gui::toCp1250(users->text(0)), Cp("Użytkownicy"));
    QTreeWidgetItem* ewa = nullptr;
    for (int i = 0; i < users->childCount(); ++i)
        if (users->child(i)->text(0) == "EWA")
            ewa = users->child(i);
    ASSERT_NE(ewa, nullptr);
    Find<QTreeWidget>(usersForm, "UsersView")->setCurrentItem(ewa);
    auto given = [&] {
        Names labels;
        for (int i = 0; i < Find<QListWidget>(usersForm, "GivenRights")->count(); ++i)
            labels.push_back(Find<QListWidget>(usersForm, "GivenRights")->item(i)->text().toStdString());
        return labels;
    };
    EXPECT_EQ(given(), (Names{"KSIEGI"}));

    // Granted on the page: the window shows it at once.
    Grant("Użytkownicy", "EWA");
    // The page's grant reached the window through ObjectRightsChanged, with no call on the window
    // itself.
    EXPECT_EQ(given(), (Names{"ADMIN", "KSIEGI"}));

    // Taken away in the window: the page shows EWA back in the directory.
    Find<QListWidget>(usersForm, "GivenRights")->findItems("ADMIN", Qt::MatchExactly).front()->setSelected(true);
    EXPECT_TRUE(Find<QToolButton>(usersForm, "DelBtn")->isEnabled());
    // The window revokes through ChangeRights and then asks the page to refresh, because ADMIN is
    // the label the page shows; EWA therefore returns to the directory.
    usersForm.GivenRightsDblClick();
    EXPECT_EQ(given(), (Names{"KSIEGI"}));
    EXPECT_EQ(Holders(), (Names{"GHOST", "JAN", "STAFF"}));
    EXPECT_EQ(Texts("Użytkownicy"), (Names{"EWA", "PIOTR"}));

    // A user without labels: nothing given, every label of the menu offered.
    file->UserLocks->DelAccess("KSIEGI", "EWA", true);
    usersForm.ShowObjectRights();
    EXPECT_TRUE(given().empty());
    EXPECT_EQ(Find<QListWidget>(usersForm, "AllRights")->count(), static_cast<int>(file->GetLabels().Count()));
}

// The cases trace the filter. Letters are raised to upper case, space becomes '_', and '_' is
// accepted even first. A digit is refused first but accepted after a letter. '-' and '*' are
// refused. Backspace always passes, even at the limit. The 12th character is accepted, and a 13th
// is refused.
TEST(LabelKeyFilter, TypedCharacters) {
    struct Case {
        const char* before;
        char typed;
        char expected; // 0: refused
    };
    const Case cases[] = {
        {"", 'a', 'A'},
        {"A", ' ', '_'},
        {"", '_', '_'},
        {"", '1', 0},
        {"A", '1', '1'},
        {"A", '-', 0},
        {"", '\b', '\b'},
        {"ABCDEFGHIJKL", 'M', 0},
        {"ABCDEFGHIJK", 'L', 'L'},
        {"ABCDEFGHIJKL", '\b', '\b'},
        {"A", 'z', 'Z'},
        {"A", '*', 0},
    };
    for (const Case& c : cases) {
        const QChar result = FilterLabelKey(QString(c.before), QChar(c.typed));
        // A null result means refused and is compared as 0, matching the cases whose expected
        // value is 0.
        EXPECT_EQ(result.isNull() ? 0 : result.unicode(), static_cast<unsigned char>(c.expected))
            << c.before << " + " << c.typed;
    }
    // A non-ASCII letter is refused.
    EXPECT_TRUE(FilterLabelKey("", QChar(0x0105)).isNull()); // a Polish letter is no label character
}

TEST(LabelKeyFilter, TypedAndPastedTextInTheBox) {
    TLabelComboBox box;
    QStringList edits;
    QObject::connect(&box, &TLabelComboBox::LabelEdited, [&](const QString& text) { edits << text; });
    auto type = [&](const QString& keys) {
        for (QChar c : keys) {
            // The key code is unknown, so only the event's text carries the typed character into
            // the filter.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(box.lineEdit(), &press);
        }
    };
    type("a b");
    EXPECT_EQ(box.currentText(), "A_B");
    EXPECT_EQ(edits.back(), "A_B");
    box.lineEdit()->clear();
    // The leading '1' is refused, the letters are raised, and the 13th character, 'M', is refused,
    // which leaves ABCDEFGHIJKL.
    type("1abcdefghijklm");
    EXPECT_EQ(box.currentText(), "ABCDEFGHIJKL");
    box.lineEdit()->clear();
    QGuiApplication::clipboard()->setText("1x-y z2345678901234");
    // Pasted text goes through the same filter. '1' is dropped, x becomes X, '-' is dropped, y
    // becomes Y, space becomes '_', then Z and the digits 2 through 9 fill the 12 places:
    // XY_Z23456789.
    box.lineEdit()->paste();
    EXPECT_EQ(box.currentText(), "XY_Z23456789");
    // The program may show any label a file holds, and doing so is no edit of the user's.
    edits.clear();
    // setEditText bypasses the filter and emits no LabelEdited, so any text a file holds can be
    // shown.
    box.setEditText("*");
    EXPECT_EQ(box.currentText(), "*");
    EXPECT_TRUE(edits.isEmpty());
}

} // namespace
} // namespace kelmo::editor::test

namespace kelmo::editor::test {
namespace {

// The label box and the rights page inside the main window, with the menu file as the directory.
class RightsInWindowTest : public EditorTest {
protected:
    TMainForm& Open() {
        auto sample = SampleMenu();
        // EWA holds KSIEGI, so switching an item to KSIEGI has a holder to show.
        sample->UserLocks->AddAccess("KSIEGI", "EWA");
        const QString path = WriteSample("veldar.mnu", std::move(sample));
        TMainForm& form = StartWindow();
        form.OpenMenuFile(path);
        return form;
    }
    static void Select(TMainForm& form, const char* title) {
        // The loop does not stop at a match, so when several nodes share the title, the last one
        // becomes current.
        for (QTreeWidgetItemIterator it(MenuTree(form)); *it; ++it)
            if ((*it)->text(0) == QString::fromUtf8(title))
                MenuTree(form)->setCurrentItem(*it);
    }
    // What typing a label into the box does: the box's editor reports the text as the user's edit.
    static void TypeLabel(TMainForm& form, const char* label) {
        QLineEdit* editor = Find<QComboBox>(form, "LabelComboBox")->lineEdit();
        // setText emits no textEdited, so the signal a user's typing would send is emitted by
        // hand.
        editor->setText(label);
        emit editor->textEdited(label);
    }
    static std::vector<std::string> Holders(TMainForm& form) {
        std::vector<std::string> names;
        for (int i = 0; i < Find<QListWidget>(form, "RightsView")->count(); ++i)
            names.push_back(gui::toCp1250(Find<QListWidget>(form, "RightsView")->item(i)->text()));
        return names;
    }
};

TEST_F(RightsInWindowTest, ChangingTheLabelShowsTheOtherHoldersAndMarksTheMenu) {
    TMainForm& form = Open();
    ASSERT_EQ(UserSource, SourceMenuFile); // no plug-in and no BIND.DAT: the menu file lists the objects
    Select(form, "Edytor tekstów");
    EXPECT_EQ(Holders(form), (std::vector<std::string>{"JAN", "STAFF"}));
    EXPECT_FALSE(form.IsModified());

    TypeLabel(form, "KSIEGI");
    EXPECT_EQ(form.CurrentMenu()->Menu(0).Item(0).Label, "KSIEGI");
    EXPECT_EQ(Holders(form), (std::vector<std::string>{"EWA"}));
    // The holders of ADMIN are back in the directory; no right changed, yet the new label is an edit.
    EXPECT_EQ(Find<QTreeWidget>(form, "AllObjectsView")->findItems("JAN", Qt::MatchExactly | Qt::MatchRecursive).size(),
              1);
    EXPECT_EQ(
        Find<QTreeWidget>(form, "AllObjectsView")->findItems("STAFF", Qt::MatchExactly | Qt::MatchRecursive).size(), 1);
    EXPECT_TRUE(form.CurrentMenu()->UserLocks->GetObjectLocks("JAN")->Contains("ADMIN"));
    // The locks are unchanged, yet the form counts the new label as an edit.
    EXPECT_TRUE(form.IsModified());
    EXPECT_EQ(Find<QTabWidget>(form, "PropertiesPageControl")->currentWidget(), Find<QWidget>(form, "RightsPage"));

    // No label: the rights page goes away.
    TypeLabel(form, "");
    // With an empty label, the rights tab is hidden and another page becomes current.
    EXPECT_FALSE(Find<QTabWidget>(form, "PropertiesPageControl")
                     ->isTabVisible(
                         Find<QTabWidget>(form, "PropertiesPageControl")->indexOf(Find<QWidget>(form, "RightsPage"))));
    EXPECT_NE(Find<QTabWidget>(form, "PropertiesPageControl")->currentWidget(), Find<QWidget>(form, "RightsPage"));
    EXPECT_TRUE(Holders(form).empty());
}

TEST_F(RightsInWindowTest, GrantingInTheWindowRepaintsNoLongerUnheldItems) {
    TMainForm& form = Open();
    Select(form, "Księgowość");
    TypeLabel(form, "NOWA");
    ASSERT_TRUE(Holders(form).empty());
    EXPECT_EQ(form.NodeImage(MenuTree(form)->currentItem()), 5); // a label nobody holds
    const QList<QTreeWidgetItem*> jan =
        Find<QTreeWidget>(form, "AllObjectsView")->findItems("JAN", Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(jan.size(), 1);
    Find<QTreeWidget>(form, "AllObjectsView")->setCurrentItem(jan.front());
    // Activating JAN grants the new label, and the item's node image changes away from the value
    // it has while nobody holds the label.
    Activate(*Find<QTreeWidget>(form, "AllObjectsView"));
    EXPECT_EQ(Holders(form), (std::vector<std::string>{"JAN"}));
    EXPECT_EQ(form.NodeImage(MenuTree(form)->currentItem()), 2);
    EXPECT_TRUE(form.CurrentMenu()->UserLocks->GetObjectLocks("JAN")->Contains("NOWA"));
}

TEST_F(RightsInWindowTest, ALabelBoxLeftEmptyNeverOpensTheBatchPage) {
    struct Case {
        const char* what;
        const char* label;                  // the item's label before
        std::function<void(QWidget*)> type; // keys typed into the control that has the focus
        const char* pageAfter;
    };
    const std::vector<Case> cases = {
        // Refused before it reaches the box: nothing changes.
        {"a refused first character", "", [](QWidget* focused) { QTest::keyClick(focused, Qt::Key_1); }, "RightsPage"},
        // No label, no rights page: "Właściwości" takes its place.
        {"the label cleared", "ADMIN",
         [](QWidget* focused) {
             QTest::keyClick(focused, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClick(focused, Qt::Key_Backspace);
         },
         "ItemPage"},
    };
    for (const Case& c : cases) {
        auto sample = SampleMenu();
        // A command whose batch file does not exist: its page would ask whether to create it.
        sample->Menu(0).Item(1).Command.SetText("NDIR /SORT SIZE");
        sample->Menu(0).Item(1).Label = c.label;
        TMainForm& form = StartWindow();
        form.OpenMenuFile(WriteSample("veldar.mnu", std::move(sample)));
        Select(form, "Księgowość");
        ASSERT_TRUE(TabShown(form, "BatchPage")) << c.what;
        auto* box = Find<QComboBox>(form, "LabelComboBox");
        ASSERT_TRUE(FocusOn(form, "LabelComboBox")) << c.what;
        ASSERT_EQ(ActivePage(form), Find<QWidget>(form, "RightsPage")) << c.what;
        // The messages are cleared so that only messages caused by the typing below are counted.
        scripted->messages.clear();
        c.type(QApplication::focusWidget());
        EXPECT_EQ(box->currentText(), "") << c.what;
        EXPECT_EQ(form.CurrentMenu()->Menu(0).Item(1).Label, "") << c.what;
        EXPECT_EQ(ActivePage(form), Find<QWidget>(form, c.pageAfter)) << c.what;
        EXPECT_EQ(TabShown(form, "RightsPage"), std::string(c.pageAfter) == "RightsPage") << c.what;
        EXPECT_TRUE(scripted->messages.empty()) << c.what;
        // The next keys go where the user typed them, not into a question.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_K);
        EXPECT_EQ(box->currentText(), "K") << c.what;
        EXPECT_TRUE(scripted->messages.empty()) << c.what;
    }
}

TEST_F(RightsInWindowTest, UsersAndGroupsAreSortedAsAReaderExpects) {
    auto sample = SampleMenu();
    for (const char* name : {"EWA", "jolanta", "ZOFIA", "admin", "Łukasz", "Lucyna"})
        sample->UserLocks->AddAccess("KSIEGI", Cp(name));
    TMainForm& form = StartWindow();
    form.OpenMenuFile(WriteSample("veldar.mnu", std::move(sample)));
    auto names = [](const QTreeWidget* tree) {
        QStringList texts;
        const QTreeWidgetItem* root = tree->topLevelItem(0);
        const QTreeWidgetItem* users = root ? root->child(1) : nullptr;
        for (int i = 0; users && i < users->childCount(); ++i)
            texts << users->child(i)->text(0);
        return texts;
    };
    // Case is ignored, and Ł sorts after Lucyna. SUPERVISOR comes from the sample menu itself.
    const QStringList expected = {"admin",      "EWA",  "JAN", "jolanta", "Lucyna", QString::fromUtf8("Łukasz"),
                                  "SUPERVISOR", "ZOFIA"};
    EXPECT_EQ(names(Find<QTreeWidget>(form, "AllObjectsView")), expected);
    // The users window gets the same order as the page's directory.
    Trigger(form, "MnuUserRights");
    EXPECT_EQ(names(Find<QTreeWidget>(form, "UsersView")), expected);
}

TEST_F(RightsInWindowTest, TheUsersAndRightsEntryOnlyShowsItsWindow) {
    TMainForm& form = Open();
    form.show();
    auto* users = Find<QWidget>(form, "UsersRightsForm");
    // A second trigger keeps the window shown and the entry checked; it does not toggle the window
    // off.
    for (int click = 0; click < 2; ++click) {
        Trigger(form, "MnuUserRights");
        EXPECT_TRUE(users->isVisible()) << click;
        EXPECT_TRUE(Find<QAction>(form, "MnuUserRights")->isChecked()) << click;
    }
    users->close();
    // Closing the window by itself unchecks the entry.
    EXPECT_FALSE(Find<QAction>(form, "MnuUserRights")->isChecked());
}

} // namespace
} // namespace kelmo::editor::test
