/*
 * Builds a fresh emulated NetWare network for each test in its own temporary folder. It installs
 * that network as the process's client while the test runs, and TearDown puts the former client
 * back. The helpers attach, log in and open connections with the shared test password. They report
 * failures through non-fatal expectations, so a test goes on with whatever reference came back.
 */
#include "tests/support/TestNetwork.h"

#include "netware/emulation/NetworkAdmin.h"
#include "netware/emulation/PasswordHash.h"

#include <cstdlib>
#include <fstream>

namespace kelmo::netware::testing {

namespace fs = std::filesystem;
using namespace emulation;

void TestNetwork::SetUp() {
    const char* base = std::getenv("KELMO_TEST_TMP");
    fs::path parent = base && *base ? fs::path(base) : fs::temp_directory_path();
    fs::create_directories(parent);
    std::string pattern = (parent / "nwtest-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    // Set before the passwords below are hashed.
    setPasswordHashCost(HashCost::Minimal);

    auto emulated = std::make_unique<EmulatedNetWare>(dir / "network", dir / "workstation.json");
    client = emulated.get();
    previous = InstallClient(std::move(emulated));

    NetworkAdmin admin(client->network());
    admin.addServer("FS1", "ACME");
    admin.addContainer("FS1", "Acme", "");
    admin.addContainer("FS1", "Sales.Acme", "");
    admin.addUser("FS1", "Admin.Acme", true);
    admin.addUser("FS1", "JKowalski.Sales.Acme", false);
    // The context list is given in order, Sales.Acme before Acme.
    admin.setParameter("FS1", "Bindery Context", "Sales.Acme;Acme");
    admin.setModuleLoaded("FS1", true);
    admin.setPassword("FS1", "Admin.Acme", TestPassword);
    admin.setPassword("FS1", "JKowalski.Sales.Acme", TestPassword);
    // An empty tree name makes FS2 the bindery server.
    admin.addServer("FS2", "");
    admin.addUser("FS2", "JNOWAK", false);
    admin.setPassword("FS2", "SUPERVISOR", TestPassword);
    admin.setPassword("FS2", "JNOWAK", TestPassword);
}

void TestNetwork::TearDown() {
    // Reinstalling the former client releases the emulated one before its folder is removed.
    InstallClient(std::move(previous));
    std::error_code error;
    fs::remove_all(dir, error);
}

NWConnRef TestNetwork::attachTo(const std::string& server) {
    NWConnRef ref = 0;
    EXPECT_EQ(client->attachToServer(server, ref), 0);
    return ref;
}

NWConnRef TestNetwork::loginTo(const std::string& server, const std::string& user) {
    const NWConnRef ref = attachTo(server);
    EXPECT_EQ(client->login(ref, user, TestPassword), 0);
    return ref;
}

NWConnHandle TestNetwork::open(NWConnRef ref) {
    NWConnHandle handle = 0;
    EXPECT_EQ(client->openConnection(ref, handle), 0);
    return handle;
}

fs::path TestNetwork::serverFolder(const std::string& server) const {
    return dir / "network" / server;
}

void TestNetwork::writeFile(const fs::path& file, const std::string& content) const {
    fs::create_directories(file.parent_path());
    // Missing parent folders are created first.
    std::ofstream(file, std::ios::binary) << content;
}

} // namespace kelmo::netware::testing
