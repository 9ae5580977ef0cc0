#pragma once
// A private emulated network for one test: a temporary folder holding the network root and the
// workstation file, an emulated client installed as Client(), and two servers:
// FS1 (NDS tree ACME; Acme, Sales.Acme; Admin.Acme supervisor, JKowalski.Sales.Acme; bindery context
// Sales.Acme;Acme; server module loaded) and FS2 (bindery; SUPERVISOR, JNOWAK).

#include "netware/emulation/EmulatedNetWare.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace kelmo::netware::testing {

inline constexpr const char* TestPassword = "tajne-haslo";

class TestNetwork : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Attaches and logs in; answers the connection reference.
    NWConnRef loginTo(const std::string& server, const std::string& user);
    NWConnRef attachTo(const std::string& server);
    NWConnHandle open(NWConnRef ref);
    std::filesystem::path serverFolder(const std::string& server) const;
    void writeFile(const std::filesystem::path& file, const std::string& content) const;

    std::filesystem::path dir;
    emulation::EmulatedNetWare* client = nullptr; // owned by the installed client
    std::unique_ptr<NetWareClient> previous;
};

} // namespace kelmo::netware::testing
