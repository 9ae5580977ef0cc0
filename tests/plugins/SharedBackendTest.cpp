// A process has one NetWare backend: the one its host installed. The real directory plug-in and the real
// netpick library, loaded as the editor and the installer load them, must call into it.
#include "editor/core/EditorState.h"
#include "editor/core/UserSourceOperations.h"
#include "editor/tavolo/UserSourcePlugins.h"
#include "install/kelmo-install/NetpickLibrary.h"
#include "tests/plugins/PluginTestSupport.h"

#include <QWidget>
#include <algorithm>
#include <gtest/gtest.h>
#include <set>

namespace kelmo::plugins::test {
namespace {

namespace nw = kelmo::netware;

// The emulated network, recording the calls that list servers and directory objects.
class RecordingNetWare : public nw::emulation::EmulatedNetWare {
public:
    using EmulatedNetWare::EmulatedNetWare;

    // Records the call by name, then answers exactly as the emulated network does.
    nw::NWCCode scanConnections(std::uint32_t& scanState, nw::NWConnRef& ref) override {
        calls.insert("scanConnections");
        return EmulatedNetWare::scanConnections(scanState, ref);
    }
    nw::NWCCode listSubordinates(nw::NWDSContext context, const std::string& object, bool containersOnly,
                                 std::int32_t& iteration, std::vector<nw::NDSObjectInfo>& objects) override {
        calls.insert("listSubordinates");
        return EmulatedNetWare::listSubordinates(context, object, containersOnly, iteration, objects);
    }

    // A set, so each override only marks that the call happened; count() later answers 1 or 0, not
    // how often.
    std::set<std::string> calls;
};

class SharedBackendTest : public ::testing::Test {
protected:
    // The member network is built before this body runs, so the demo network is already seeded and
    // its client installed. The recorder reads the same Root() folders and replaces that client,
    // and previous holds the seed's client.
    SharedBackendTest() {
        auto recorder = std::make_unique<RecordingNetWare>(DemoNetworkSeed::Root() / "network",
                                                           DemoNetworkSeed::Root() / "workstation.json");
        recording = recorder.get();
        previous = nw::InstallClient(std::move(recorder));
    }
    // Putting the seed's client back before the members are destroyed lets network's destructor
    // then restore the client that was there before the test.
    ~SharedBackendTest() override { nw::InstallClient(std::move(previous)); }

    DemoNetworkSeed network; // seeds the network the recorder reads
    RecordingNetWare* recording = nullptr;
    std::unique_ptr<nw::NetWareClient> previous;
};

TEST_F(SharedBackendTest, TheDirectoryPluginCallsTheHostsBackend) {
    editor::ResetEditorState();
    editor::UserSourcePlugins plugins(PluginFolder());
    editor::InstallUserSourcePlugins(&plugins);
    // Activation loads the real NetWare plug-in from the plug-in folder; if loading fails, the
    // source stays elsewhere, which the next line reports.
    editor::ActivateUserSource(editor::SourceNds);
    ASSERT_EQ(editor::UserSource, editor::SourceNds) << "the NetWare plug-in did not load";
    QTreeWidget widget;
    editor::DirectoryTreeWidget tree(widget);
    editor::UserSourceOps.FillUserTree(tree);
    // Filling the tree must have listed NDS subordinates through the recorder that the host
    // installed.
    EXPECT_EQ(recording->calls.count("listSubordinates"), 1u) << "the plug-in listed the NDS tree elsewhere";
    editor::InstallUserSourcePlugins(nullptr);
    editor::ResetEditorState();
}

TEST_F(SharedBackendTest, NetpickCallsTheHostsBackend) {
    install::NetpickLibrary library(QStringLiteral(NETPICK_PATH));
    // Building the server form must scan the connections through the same installed recorder.
    QWidget* form = library.GetSelectServerForm();
    ASSERT_NE(form, nullptr) << library.errorString().toStdString();
    EXPECT_EQ(recording->calls.count("scanConnections"), 1u) << "netpick listed the servers elsewhere";
    library.FreeForms();
    library.release();
}

} // namespace
} // namespace kelmo::plugins::test
