/*
 * Checks that the NetWare client backend is whatever the program installs: with none installed,
 * Client() throws instead of creating one, and after InstallEmulatedNetWare the client is the
 * emulation, rooted at the folder KELMO_NETWORK names. NetworkVariable sets that variable for the
 * test's scope and restores or removes it when destroyed.
 */
#include "netware/emulation/Backend.h"
#include "netware/NetWareClient.h"
#include "netware/emulation/EmulatedNetWare.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace kelmo::netware;
namespace fs = std::filesystem;

namespace {

// Points KELMO_NETWORK somewhere for the test and puts back what was there.
class NetworkVariable {
public:
    explicit NetworkVariable(const fs::path& root) {
        if (const char* old = std::getenv("KELMO_NETWORK"))
            previous = old;
        ::setenv("KELMO_NETWORK", root.c_str(), 1);
    }
    ~NetworkVariable() {
        if (previous)
            ::setenv("KELMO_NETWORK", previous->c_str(), 1);
        else
            ::unsetenv("KELMO_NETWORK");
    }
    NetworkVariable(const NetworkVariable&) = delete;
    NetworkVariable& operator=(const NetworkVariable&) = delete;

private:
    // Empty when the variable was unset at construction, which tells the destructor to unset it
    // rather than restore it.
    std::optional<std::string> previous;
};

} // namespace

TEST(BackendTest, OnlyTheBackendAProgramInstallsServes) {
    const NetworkVariable variable("/nonexistent/kelmo-backend-test");
    // InstallClient hands back the backend it replaces; it is kept and reinstalled at the end so
    // later tests see the same client.
    auto previous = InstallClient(nullptr);
    EXPECT_THROW(Client(), std::logic_error) << "no backend is made behind the program's back";

    emulation::InstallEmulatedNetWare();
    auto* emulated = dynamic_cast<emulation::EmulatedNetWare*>(&Client());
    ASSERT_NE(emulated, nullptr);
    EXPECT_EQ(emulated->network().root(), "/nonexistent/kelmo-backend-test");
    InstallClient(std::move(previous));
}
