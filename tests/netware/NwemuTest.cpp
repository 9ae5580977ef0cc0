#include "TestNetwork.h"

#include "netware/CompletionCodes.h"
#include "tools/nwemu/Commands.h"

#include <iostream>
#include <sstream>

using namespace kelmo::netware;
using kelmo::netware::testing::TestNetwork;

class NwemuTest : public TestNetwork {
protected:
    void SetUp() override {
        TestNetwork::SetUp();
        for (const char* server : {"FS1", "FS2"})
            client->network().removeServer(server);
    }

    // Runs one command with the given standard input; answers its exit code and keeps its output.
    int run(std::vector<std::string> args, const std::string& input = {}) {
        std::istringstream in(input);
        std::ostringstream out;
        auto* oldIn = std::cin.rdbuf(in.rdbuf());
        auto* oldOut = std::cout.rdbuf(out.rdbuf());
        const int code = nwemu::runCommand(*client, args);
        std::cin.rdbuf(oldIn);
        std::cout.rdbuf(oldOut);
        output = out.str();
        return code;
    }

    std::string output;
};

TEST_F(NwemuTest, DemoThenListShowsBothServersAttached) {
    EXPECT_EQ(run({"list"}), 1) << "an empty network is reported as missing";
    ASSERT_EQ(run({"demo", "--password-stdin"}, "demo-haslo\n"), 0);
    EXPECT_EQ(output.find("demo-haslo"), std::string::npos) << "a chosen password is never echoed";
    ASSERT_EQ(run({"list"}), 0);
    EXPECT_NE(output.find("FS1  logged in as Admin.Acme"), std::string::npos) << output;
    EXPECT_NE(output.find("FS2  logged in as SUPERVISOR"), std::string::npos) << output;
    EXPECT_EQ(run({"demo"}), 1) << "an existing network is kept";
}

TEST_F(NwemuTest, GeneratedDemoPasswordIsShownOnceAndWorks) {
    ASSERT_EQ(run({"demo"}), 0);
    const std::string marker = "(shown only now): ";
    const auto at = output.find(marker);
    ASSERT_NE(at, std::string::npos);
    const std::string password = output.substr(at + marker.size(), 12);
    NWConnRef ref = 0;
    ASSERT_EQ(client->attachToServer("FS2", ref), 0);
    EXPECT_EQ(client->login(ref, "JNOWAK", password), 0);
}

TEST_F(NwemuTest, AccountsAndPasswordsFromStandardInput) {
    ASSERT_EQ(run({"server", "add", "FS3"}), 0);
    EXPECT_EQ(run({"login", "FS3", "SUPERVISOR"}, "\n"), 1) << "SUPERVISOR has no password yet";
    ASSERT_EQ(run({"user", "password", "FS3", "SUPERVISOR"}, "pw-admina\n"), 0);
    EXPECT_EQ(run({"login", "FS3", "SUPERVISOR"}, "pw-admina\n"), 0);
    ASSERT_EQ(run({"user", "add", "FS3", "ewa"}), 0);
    ASSERT_EQ(run({"user", "password", "FS3", "EWA"}, "pw-ewy\n"), 0);
    EXPECT_EQ(run({"login", "FS3", "EWA"}, "zle\n"), 1);
    EXPECT_EQ(run({"login", "FS3", "EWA"}, "pw-ewy\n"), 0);
    EXPECT_EQ(run({"group", "add", "FS3", "STAFF"}), 0);
    EXPECT_EQ(run({"group", "member", "FS3", "STAFF", "EWA"}), 0);
    EXPECT_EQ(run({"set", "value", "FS3", "Maximum Record Locks", "many"}), 1);
    EXPECT_EQ(run({"container", "add", "FS3", "Acme"}), 1) << "a bindery server has no tree";
    EXPECT_EQ(run({"user", "frobnicate"}), 2);
}

TEST_F(NwemuTest, PolishNamesAndPasswordsMeanWhatTheLoginDialogSends) {
    ASSERT_EQ(run({"server", "add", "FS3"}), 0);
    ASSERT_EQ(run({"user", "add", "FS3", "ŻANETA"}), 0);
    ASSERT_EQ(run({"user", "password", "FS3", "ŻANETA"}, "źdźbło\n"), 0);
    ASSERT_EQ(run({"object", "list", "FS3"}), 0);
    EXPECT_NE(output.find("ŻANETA"), std::string::npos) << output;
    NWConnRef ref = 0;
    ASSERT_EQ(client->attachToServer("FS3", ref), 0);
    // What the dialog hands over: Windows-1250 bytes.
    EXPECT_EQ(client->login(ref,
                            "\xAF"
                            "ANETA",
                            "\x9F"
                            "d\x9F"
                            "b\xB3o"),
              0);
}
