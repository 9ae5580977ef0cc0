/*
 * Tests the disk tree in two layers. The pure helpers are DiffChildren, which compares a node's
 * current child names with a new listing, MergeRequests, PathText and PathWithin. TNWDisksView
 * lists folders on a background TRestartableThread, applies the results to the tree, and emits
 * Updated once per finished refresh. TestLister sits between the view and the real client lister:
 * it can hold the worker inside one listing, make a listing throw, and count calls, so a test can
 * change folders or the tree in the middle of a pass. Errors go to the scripted prompt, and settle
 * waits for the background work to end before anything is checked.
 */
#include "tests/support/TestNetwork.h"

#include "gui/ScriptedEffects.h"
#include "gui/ScriptedPrompt.h"
#include "netware/CompletionCodes.h"
#include "netware/NetWareErrors.h"
#include "netware/emulation/NetworkAdmin.h"
#include "netware/widgets/DirectoryRefresh.h"
#include "netware/widgets/TKelmoComboBox.h"
#include "netware/widgets/TNWDisksView.h"
#include "netware/widgets/TRestartableThread.h"
#include "netware/widgets/TSelectServerDlg.h"

#include <QSignalSpy>
#include <QTest>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace kelmo::netware;
using kelmo::gui::PromptButton;
using kelmo::gui::PromptKind;
using kelmo::gui::ScriptedPromptGuard;
using kelmo::netware::testing::TestNetwork;
namespace fs = std::filesystem;

using Kind = ChildrenDiff::Kind;

// A diff has one step per listed name (Keep, Add or Rename) plus the indices of current names that
// are gone. Exact text is matched first and case-insensitive text second, so for current {docs,
// Docs} and listed {Docs}, index 1 is kept and index 0 removed.
TEST(DirectoryRefreshTest, DiffMatchesChildrenByTextThenByCase) {
    const struct {
        const char* what;
        std::vector<std::string> current;
        std::vector<std::string> listed;
        std::vector<Kind> kinds;
        std::vector<std::size_t> removed;
    } cases[] = {
        {"unchanged", {"A", "B"}, {"A", "B"}, {Kind::Keep, Kind::Keep}, {}},
        {"added between", {"A", "C"}, {"A", "B", "C"}, {Kind::Keep, Kind::Add, Kind::Keep}, {}},
        {"removed", {"A", "B", "C"}, {"A", "C"}, {Kind::Keep, Kind::Keep}, {1}},
        {"renamed in case only", {"Docs", "Mail"}, {"DOCS", "Mail"}, {Kind::Rename, Kind::Keep}, {}},
        {"exact text first", {"docs", "Docs"}, {"Docs"}, {Kind::Keep}, {0}},
        {"renamed otherwise is a new folder", {"Old"}, {"New"}, {Kind::Add}, {0}},
        {"Polish letters in case only", {"\xA3\xF3\x64\x9F"}, {"\xA3\xD3\x44\x8F"}, {Kind::Rename}, {}},
        {"from nothing", {}, {"A"}, {Kind::Add}, {}},
        {"to nothing", {"A"}, {}, {}, {0}},
    };
    for (const auto& c : cases) {
        const ChildrenDiff diff = DiffChildren(c.current, c.listed);
        std::vector<Kind> kinds;
        for (const auto& step : diff.steps)
            kinds.push_back(step.kind);
        EXPECT_EQ(kinds, c.kinds) << c.what;
        EXPECT_EQ(diff.removed, c.removed) << c.what;
        // None of these small cases is a large update.
        EXPECT_FALSE(diff.large) << c.what;
    }
    // DOCS matches Docs only case-insensitively, so the step is a rename that keeps current index
    // 1, and x is removed.
    const ChildrenDiff rename = DiffChildren({"x", "Docs"}, {"DOCS"});
    EXPECT_EQ(rename.steps[0].current, 1u) << "the step names the node it keeps";
}

TEST(DirectoryRefreshTest, ManyChangesMakeALargeUpdate) {
    auto names = [](const char* prefix, int count) {
        std::vector<std::string> list;
        for (int i = 0; i < count; ++i)
            list.push_back(prefix + std::to_string(100 + i));
        return list;
    };
    // Eleven additions make a large update and ten do not.
    EXPECT_TRUE(DiffChildren({}, names("N", 11)).large);
    EXPECT_TRUE(DiffChildren(names("N", 11), {}).large);
    EXPECT_FALSE(DiffChildren({}, names("N", 10)).large);
    // Eleven removed plus eleven added is large, while five plus five is not.
    EXPECT_TRUE(DiffChildren(names("A", 11), names("B", 11)).large) << "as many gone as new";
    EXPECT_FALSE(DiffChildren(names("A", 5), names("B", 5)).large);
}

TEST(DirectoryRefreshTest, RequestsMergeToTheirCommonAncestor) {
    const struct {
        // A request is a path and a depth. The merge gives the common ancestor with a depth that
        // still reaches both. For example, SYS:PUBLIC and SYS:SYSTEM at depth 1 merge to SYS at
        // depth 2, and SYS at depth 1 with SYS:PUBLIC\MENU at depth 1 gives SYS at depth 3.
        RefreshRequest a, b, merged;
    } cases[] = {
        {{{"SYS", "PUBLIC"}, 1}, {{"SYS", "PUBLIC"}, 1}, {{"SYS", "PUBLIC"}, 1}},
        {{{"SYS", "PUBLIC"}, 1}, {{"SYS", "SYSTEM"}, 1}, {{"SYS"}, 2}},
        {{{"SYS"}, 1}, {{"SYS", "PUBLIC", "MENU"}, 1}, {{"SYS"}, 3}},
        {{{}, -1}, {{"SYS", "PUBLIC"}, 1}, {{}, -1}},
        {{{"SYS", "PUBLIC"}, -1}, {{"VOL1"}, 1}, {{}, -1}},
    };
    for (const auto& c : cases) {
        // The merge is checked in both orders.
        EXPECT_EQ(MergeRequests(c.a, c.b), c.merged);
        EXPECT_EQ(MergeRequests(c.b, c.a), c.merged);
    }
}

TEST(DirectoryRefreshTest, PathsOfNodes) {
    // The empty path gives "", a volume gets a colon, and folders are joined by backslashes.
    EXPECT_EQ(PathText({}), "");
    EXPECT_EQ(PathText({"SYS"}), "SYS:");
    EXPECT_EQ(PathText({"SYS", "PUBLIC", "MENU"}), "SYS:PUBLIC\\MENU");
    // PathWithin compares without regard to case, and every path is within the empty one.
    EXPECT_TRUE(PathWithin({"SYS", "Docs", "A"}, {"sys", "DOCS"}));
    EXPECT_TRUE(PathWithin({"SYS"}, {}));
    EXPECT_FALSE(PathWithin({"SYS"}, {"SYS", "Docs"}));
    EXPECT_FALSE(PathWithin({"SYS", "Mail"}, {"SYS", "Docs"}));
}

namespace {

// The client's reader with a gate that can hold the background thread inside one listing, a listing
// that can be made to fail, and a record of what was listed.
class TestLister : public DirectoryLister {
public:
    // Records every path before acting on it. It throws for the path set by failAt, and holds only
    // when called off the thread that created the lister, so only the worker can be stopped.
    std::vector<std::string> listChildren(NWConnHandle handle, const std::string& path) override {
        {
            std::unique_lock lock(mutex);
            listed.push_back(path);
            if (failPath && *failPath == path)
                throw TNWException("Error geting file list\rI/O error", IO_ERROR);
            if (holdPath && *holdPath == path && std::this_thread::get_id() != mainThread) {
                // The hold happens once; the next listing of the same path goes straight through.
                holdPath.reset();
                held = true;
                // The wait that follows polls every 5 ms because CurrentPassAbandoned is not
                // signalled through this condition variable, whereas release() does notify it.
                changed.notify_all();
                // Held until released, or until the view abandons the pass (the worker sees that at once).
                while (!changed.wait_for(lock, std::chrono::milliseconds(5),
                                         [this] { return released || TRestartableThread::CurrentPassAbandoned(); })) {
                }
                // A hold that ended without release was ended by abandonment.
                endedByAbandon = !released;
            }
        }
        // Runs after the lock is dropped, so the test thread can call isHeld or release while the
        // real listing is in progress.
        return real.listChildren(handle, path);
    }
    std::optional<bool> hasSubdirectories(NWConnHandle handle, const std::string& path) override {
        return real.hasSubdirectories(handle, path);
    }

    // Sets a new hold and clears the previous hold's flags.
    void holdAt(const std::string& path) {
        std::lock_guard lock(mutex);
        holdPath = path;
        held = false;
        released = false;
    }
    bool isHeld() {
        std::lock_guard lock(mutex);
        return held;
    }
    void release() {
        std::lock_guard lock(mutex);
        released = true;
        changed.notify_all();
    }
    void failAt(std::optional<std::string> path) {
        std::lock_guard lock(mutex);
        failPath = std::move(path);
    }
    std::size_t count(const std::string& path) {
        std::lock_guard lock(mutex);
        return static_cast<std::size_t>(std::count(listed.begin(), listed.end(), path));
    }
    // Whether the held listing ended because its pass was abandoned, not released.
    bool heldUntilAbandoned() {
        std::lock_guard lock(mutex);
        return endedByAbandon;
    }
    std::size_t total() {
        std::lock_guard lock(mutex);
        return listed.size();
    }

private:
    ClientDirectoryLister real;
    std::mutex mutex;
    std::condition_variable changed;
    std::optional<std::string> holdPath;
    std::optional<std::string> failPath;
    bool held = false;
    bool released = false;
    bool endedByAbandon = false;
    std::vector<std::string> listed;
    // Set when the lister is built, which happens in SetUp on the test thread.
    std::thread::id mainThread = std::this_thread::get_id();
};

// With a null parent it lists the top-level items.
QStringList texts(const QTreeWidgetItem* parent, const QTreeWidget& tree) {
    QStringList list;
    const int count = parent ? parent->childCount() : tree.topLevelItemCount();
    for (int i = 0; i < count; ++i)
        list << (parent ? parent->child(i) : tree.topLevelItem(i))->text(0);
    return list;
}

} // namespace

// Builds a nested folder tree on FS1's SYS and keeps the lister shared, so a test can steer and
// count the view's listings.
class DisksViewTest : public TestNetwork {
protected:
    void SetUp() override {
        TestNetwork::SetUp();
        sys = serverFolder("FS1") / "SYS";
        for (const char* folder : {"Docs/Reports/2025", "Docs/Letters", "Mail", "PUBLIC/MENU", "Empty"})
            fs::create_directories(sys / folder);
        fs1 = loginTo("FS1", "Admin.Acme");
        // Each test gets a new lister, so call counts and holds start empty.
        lister = std::make_shared<TestLister>();
    }

    std::unique_ptr<TNWDisksView> makeView() {
        auto view = std::make_unique<TNWDisksView>(nullptr, lister);
        // Setting the server fills the top level with the volumes.
        view->SetServer(fs1);
        return view;
    }
    // Waits until the background passes have ended.
    static void settle(TNWDisksView& view) {
        // Waits up to 20 seconds for the background passes to end, then processes the events they
        // posted, so their results are in the tree before any check.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !view.Refreshing(); }, 20000));
        QCoreApplication::processEvents();
    }
    static void open(TNWDisksView& view, const TreePath& path) {
        QTreeWidgetItem* node = view.FindNode(path);
        ASSERT_NE(node, nullptr) << PathText(path);
        // Expanding a node starts its listing, and settle waits for it.
        node->setExpanded(true);
        settle(view);
    }

    // Records every message box and gives the answer a test chose.
    ScriptedPromptGuard prompt;
    fs::path sys;
    NWConnRef fs1 = 0;
    std::shared_ptr<TestLister> lister;
};

TEST_F(DisksViewTest, VolumesAndFoldersOpenWithTheirPlaceholders) {
    emulation::NetworkAdmin(client->network()).addVolume("FS1", "VOL1", false);
    // Both expand modes must build the same tree.
    for (const bool fastExpand : {true, false}) {
        auto view = std::make_unique<TNWDisksView>(nullptr, lister);
        view->setFastExpand(fastExpand);
        view->SetServer(fs1);
        EXPECT_EQ(texts(nullptr, *view), (QStringList{"SYS", "VOL1"}));
        EXPECT_EQ(view->SelectedPath(), "SYS:");
        // SYS holds a placeholder child before it is listed, while the empty volume has no child
        // at all.
        EXPECT_TRUE(TNWDisksView::HoldsPlaceholder(view->topLevelItem(0)));
        EXPECT_EQ(view->topLevelItem(1)->childCount(), 0) << "an empty volume";

        open(*view, {"SYS"});
        const QStringList children = texts(view->topLevelItem(0), *view);
        EXPECT_TRUE(children.contains("Docs") && children.contains("Empty") && children.contains("PUBLIC"));
        EXPECT_LT(children.indexOf("Docs"), children.indexOf("Empty")) << "sorted";
        EXPECT_TRUE(TNWDisksView::HoldsPlaceholder(view->FindNode({"SYS", "Docs"})));
        EXPECT_EQ(view->FindNode({"SYS", "Empty"})->childCount(), 0);
        // FindNode matches without regard to case, while NodePath gives the host's case.
        EXPECT_EQ(view->NodePath(view->FindNode({"SYS", "docs"})), "SYS:Docs");
    }
    EXPECT_TRUE(prompt->messages.empty());
}

TEST_F(DisksViewTest, BackgroundPassAppliesAddsDeletesAndCaseOnlyRenames) {
    auto view = makeView();
    open(*view, {"SYS"});
    open(*view, {"SYS", "Docs"});
    QTreeWidgetItem* docs = view->FindNode({"SYS", "Docs"});
    QTreeWidgetItem* reports = view->FindNode({"SYS", "Docs", "Reports"});
    // The selected folder is one of those deleted below.
    view->setCurrentItem(view->FindNode({"SYS", "Mail"}));

    fs::rename(sys / "Docs", sys / "DOCS");
    fs::create_directories(sys / "DOCS" / "Archive");
    fs::create_directories(sys / "Empty" / "Now");
    fs::remove_all(sys / "Mail");
    fs::remove_all(sys / "DOCS" / "Letters");
    fs::create_directories(sys / "Added");

    QSignalSpy updated(view.get(), &TNWDisksView::Updated);
    view->Refresh();
    settle(*view);
    // All of these changes arrive in one pass with one Updated signal.
    EXPECT_EQ(updated.count(), 1);

    // The same node object survives the case-only rename, still expanded, with its children nodes
    // kept.
    EXPECT_EQ(view->FindNode({"SYS", "Docs"}), docs) << "a case-only rename keeps the node";
    EXPECT_EQ(docs->text(0), "DOCS");
    EXPECT_TRUE(docs->isExpanded());
    EXPECT_EQ(view->FindNode({"SYS", "DOCS", "Reports"}), reports);
    EXPECT_EQ(texts(docs, *view), (QStringList{"Archive", "Reports"}));
    const QStringList top = texts(view->topLevelItem(0), *view);
    EXPECT_TRUE(top.contains("Added"));
    EXPECT_FALSE(top.contains("Mail"));
    EXPECT_LT(top.indexOf("Added"), top.indexOf("DOCS")) << "new folders take their sorted place";
    // Empty was never opened, so gaining a child only gives it a placeholder.
    EXPECT_TRUE(TNWDisksView::HoldsPlaceholder(view->FindNode({"SYS", "Empty"}))) << "a closed folder got a child";
    EXPECT_TRUE(prompt->messages.empty());
}

TEST_F(DisksViewTest, ManyNewFoldersArriveInOnePass) {
    auto view = makeView();
    open(*view, {"SYS"});
    for (int i = 0; i < 25; ++i)
        fs::create_directories(sys / "Docs" / ("Many" + std::to_string(100 + i)));
    open(*view, {"SYS", "Docs"});
    view->Refresh();
    settle(*view);
    // 25 new folders plus Letters and Reports make 27.
    EXPECT_EQ(view->FindNode({"SYS", "Docs"})->childCount(), 27);
    // After a large update, the view's updates are enabled again.
    EXPECT_TRUE(view->updatesEnabled());
}

TEST_F(DisksViewTest, FolderClosedDuringASlowPassIsLeftAlone) {
    auto view = makeView();
    open(*view, {"SYS"});
    open(*view, {"SYS", "Docs"});
    open(*view, {"SYS", "Docs", "Reports"});
    fs::create_directories(sys / "Docs" / "Later");
    fs::create_directories(sys / "Docs" / "Reports" / "2026");
    // Counted before the pass, so only later listings of Reports change the figure.
    const std::size_t reportListings = lister->count("SYS:Docs\\Reports");

    lister->holdAt("SYS:Docs");
    view->Refresh();
    ASSERT_TRUE(QTest::qWaitFor([&] { return lister->isHeld(); }, 20000));
    // Docs is closed while the worker is held inside its listing.
    view->FindNode({"SYS", "Docs"})->setExpanded(false);
    lister->release();
    settle(*view);

    EXPECT_EQ(texts(view->FindNode({"SYS", "Docs"}), *view), (QStringList{"Letters", "Reports"}))
        << "the listing of a closed folder is not applied";
    EXPECT_EQ(lister->count("SYS:Docs\\Reports"), reportListings) << "nothing below it is listed any more";
    EXPECT_TRUE(prompt->messages.empty());
}

TEST_F(DisksViewTest, RefreshDuringASlowPassRunsOnceMoreAfterIt) {
    auto view = makeView();
    open(*view, {"SYS"});
    open(*view, {"SYS", "Docs"});
    QSignalSpy updated(view.get(), &TNWDisksView::Updated);

    lister->holdAt("SYS:Docs");
    // A one-level refresh of Docs, which the hold stops inside.
    view->Refresh(view->FindNode({"SYS", "Docs"}), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return lister->isHeld(); }, 20000));
    fs::create_directories(sys / "Docs" / "Fresh");
    fs::create_directories(sys / "Second");
    // The second refresh covers the whole tree, so the folders made during the hold are picked up
    // by the pass that runs after.
    view->Refresh(); // waits for the held pass, which is abandoned
    EXPECT_TRUE(view->Refreshing());
    lister->release();
    settle(*view);

    // The abandoned pass emits nothing; only the final pass does.
    EXPECT_EQ(updated.count(), 1) << "one notice after the last pass";
    EXPECT_TRUE(texts(view->FindNode({"SYS", "Docs"}), *view).contains("Fresh"));
    EXPECT_TRUE(texts(view->topLevelItem(0), *view).contains("Second"));
}

TEST_F(DisksViewTest, ClearingStopsTheWorkerAndDropsItsResults) {
    auto view = makeView();
    open(*view, {"SYS"});
    // SYS: is held, so the worker stays inside the first listing of the pass.
    lister->holdAt("SYS:");
    view->Refresh();
    ASSERT_TRUE(QTest::qWaitFor([&] { return lister->isHeld(); }, 20000));
    QSignalSpy updated(view.get(), &TNWDisksView::Updated);
    // The held listing ends only when the clearing abandons its pass: clearing waits for it.
    view->SetServer(TNWDisksView::NoServer);
    EXPECT_TRUE(lister->heldUntilAbandoned()) << "the worker was inside the listing when the clearing began";
    EXPECT_FALSE(view->Refreshing());
    // Found by object name, so the test can check the worker thread itself.
    auto* worker = view->findChild<TRestartableThread*>("DisksViewWorker");
    ASSERT_NE(worker, nullptr);
    EXPECT_TRUE(worker->isFinished()) << "joined";
    // Anything the stopped pass posted is delivered now and must be dropped.
    QCoreApplication::sendPostedEvents(); // whatever the stopped pass sent arrives now
    EXPECT_EQ(view->topLevelItemCount(), 0) << "no listing of the stopped pass lands";
    EXPECT_EQ(updated.count(), 0);

    // After the clearing, the view can be given its server again, and it starts from the volume
    // list.
    view->SetServer(fs1);
    EXPECT_EQ(texts(nullptr, *view), QStringList{"SYS"});
}

TEST_F(DisksViewTest, AFailedListingKeepsItsNodesAndIsReportedOnce) {
    const struct {
        PromptButton answer;
        bool stopped;
    } cases[] = {{PromptButton::Ignore, false}, {PromptButton::Abort, true}};
    for (const auto& c : cases) {
        auto view = makeView();
        open(*view, {"SYS"});
        open(*view, {"SYS", "Docs"});
        fs::create_directories(sys / "Docs" / "Unseen");
        fs::create_directories(sys / "Seen");
        // The listing of Docs throws, while SYS is listed before it in the same pass, so Seen is
        // applied and Unseen is not.
        lister->failAt("SYS:Docs");
        prompt->messages.clear();
        prompt->answer(c.answer);
        view->Refresh();
        settle(*view);

        ASSERT_EQ(prompt->messages.size(), 1u);
        const auto& box = prompt->messages[0];
        EXPECT_EQ(box.kind, PromptKind::Error);
        // The error box offers exactly Abort and Ignore.
        EXPECT_EQ(box.buttons, PromptButton::Abort | PromptButton::Ignore);
        EXPECT_TRUE(box.text.startsWith("Unexpected exception found in background thread. (TNWException)\r"
                                        "Error geting file list"))
            << box.text.toStdString();
        EXPECT_EQ(texts(view->FindNode({"SYS", "Docs"}), *view), (QStringList{"Letters", "Reports"}));
        EXPECT_TRUE(texts(view->topLevelItem(0), *view).contains("Seen")) << "what was listed before stands";

        const std::size_t calls = lister->total();
        auto* worker = view->findChild<TRestartableThread*>("DisksViewWorker");
        ASSERT_NE(worker, nullptr);
        QCoreApplication::sendPostedEvents();
        // After the error, posted events are delivered and the call count is taken again, to show
        // no pass starts by itself.
        EXPECT_FALSE(worker->PassRunning()) << "a failed pass is not started again by itself";
        EXPECT_EQ(lister->total(), calls);
        EXPECT_EQ(view->BackgroundStopped(), c.stopped);

        lister->failAt(std::nullopt);
        view->Refresh();
        settle(*view);
        // With Ignore the next refresh runs and shows Unseen; with Abort the background refresh
        // stays off.
        EXPECT_EQ(texts(view->FindNode({"SYS", "Docs"}), *view).contains("Unseen"), !c.stopped)
            << "Ignore: the next refresh runs; Abort: the background refresh is off";
        fs::create_directories(sys / "Docs" / "Reports" / "Opened");
        // Opening a folder still lists it in both cases.
        open(*view, {"SYS", "Docs", "Reports"});
        EXPECT_TRUE(texts(view->FindNode({"SYS", "Docs", "Reports"}), *view).contains("Opened"))
            << "opening a folder still works";
        // The folders are removed so that the second case starts from the same tree.
        fs::remove_all(sys / "Docs" / "Unseen");
        fs::remove_all(sys / "Docs" / "Reports" / "Opened");
        fs::remove_all(sys / "Seen");
    }
}

TEST_F(DisksViewTest, SelectPathOpensTheTreeDownToAPath) {
    const struct {
        const char* path;
        const char* selected; // "" when nothing is found
    } cases[] = {
        {"SYS:Docs\\Reports", "SYS:Docs\\Reports"},
        {"sys:docs\\reports\\2025", "SYS:Docs\\Reports\\2025"},
        {"FS1/SYS:PUBLIC\\MENU", "SYS:PUBLIC\\MENU"},
        {"\\\\FS1\\SYS\\Docs", "SYS:Docs"},
        {"SYS:", "SYS:"},
        {"NOVOL:Docs", ""},
        {"SYS:Docs\\Nowhere", ""},
    };
    for (const auto& c : cases) {
        auto view = makeView();
        // The selection is cleared, so a failed SelectPath leaves SelectedPath empty rather than
        // the initial SYS:.
        view->setCurrentItem(nullptr);
        const bool found = view->SelectPath(c.path);
        // A case finds its path exactly when its expected selection is not empty.
        EXPECT_EQ(found, *c.selected != '\0') << c.path;
        EXPECT_EQ(view->SelectedPath(), c.selected) << c.path;
        settle(*view);
        if (!found) {
            // A failed search leaves the top level as it was.
            EXPECT_EQ(texts(nullptr, *view), QStringList{"SYS"}) << c.path;
        }
    }
    EXPECT_TRUE(prompt->messages.empty());
}

TEST_F(DisksViewTest, SelectServerDialogAnswersTheChosenOrTheInitialPath) {
    const struct {
        bool accept;
        const char* typed; // nullptr: the user only picks a node
        const char* answer;
    } cases[] = {
        {false, nullptr, "sys:docs\\reports"},
        {true, nullptr, "SYS:Docs\\Letters"},
        {true, "SYS:ANYWHERE", "SYS:ANYWHERE"},
    };
    for (const auto& c : cases) {
        TSelectServerDlg dialog(nullptr, lister);
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("Wskaż ścieżkę do katalogu na serwerze"));
        dialog.Start(fs1, "sys:docs\\reports");
        // Start shows the initial path in the host's case.
        EXPECT_EQ(dialog.PathBox()->currentText(), "SYS:Docs\\Reports");
        dialog.Tree()->setCurrentItem(dialog.Tree()->FindNode({"SYS", "Docs", "Letters"}));
        EXPECT_EQ(dialog.PathBox()->currentText(), "SYS:Docs\\Letters");
        if (c.typed)
            dialog.PathBox()->setEditText(c.typed);
        if (c.accept)
            dialog.accept();
        else
            dialog.reject();
        // Reject answers the initial path exactly as given, while accept answers the path box's
        // text.
        EXPECT_EQ(dialog.Result(), c.answer);
        if (c.accept) {
            // An accepted answer is put first in the path box's history.
            EXPECT_EQ(dialog.PathBox()->itemText(0).toStdString(), c.answer) << "kept in the history";
        }
    }
}

TEST_F(DisksViewTest, SelectServerDialogRunsThroughTheEffectsSeam) {
    // The guard replaces showing a dialog with a callback that acts as the user.
    kelmo::gui::ScriptedEffectsGuard effects;
    // The user picks a folder and presses OK; then another time presses Cancel (or closes the dialog).
    effects->answerDialog([](QDialog& dialog) {
        auto& select = dynamic_cast<TSelectServerDlg&>(dialog);
        select.Tree()->setCurrentItem(select.Tree()->FindNode({"SYS", "Docs", "Letters"}));
        select.accept();
        // Returns the dialog's own result code, which Execute reads as the answer to the shown
        // dialog.
        return select.result();
    });
    EXPECT_EQ(TSelectServerDlg::Execute(fs1, "SYS:Docs\\Reports"), "SYS:Docs\\Letters");
    effects->answerDialog([](QDialog&) { return int(QDialog::Rejected); });
    // A rejected dialog answers the initial path.
    EXPECT_EQ(TSelectServerDlg::Execute(fs1, "SYS:Docs\\Reports"), "SYS:Docs\\Reports");
    // Each dialog shown is recorded by its title, so the two calls leave two entries.
    EXPECT_EQ(effects->dialogTitles,
              (std::vector<QString>(2, QString::fromUtf8("Wskaż ścieżkę do katalogu na serwerze"))));
}
