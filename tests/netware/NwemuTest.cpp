/*
 * Drives the nwemu command-line tool end to end through nwemu::runCommand against the test
 * network's client, and checks exit codes, what reaches standard output and standard error, and
 * the state left behind. Most tests start with "demo" to create servers FS1 and FS2, then run
 * further commands and read their text or JSON output back. As the tests expect it, exit code 0
 * means done, 1 a refusal or failure, and 2 wrong usage. Each run replaces the captured output and
 * errors of the run before, so a check must read them before the next run.
 */
#include "tests/support/TestNetwork.h"

#include "base/CommandLine.h"
#include "netware/CompletionCodes.h"
#include "tools/nwemu/Commands.h"

#include <cstdlib>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <sys/stat.h>

using namespace kelmo::netware;
using kelmo::netware::testing::TestNetwork;

// Fixture whose run helper feeds a command its standard input and keeps what it wrote, so tests
// compare strings instead of watching the console.
class NwemuTest : public TestNetwork {
protected:
    void SetUp() override {
        TestNetwork::SetUp();
        // Removing FS1 and FS2 here lets the first "list" find an empty network and lets "demo"
        // create both anew.
        for (const char* server : {"FS1", "FS2"})
            client->network().removeServer(server);
    }

    // Runs one command with the given standard input; answers its exit code and keeps its output.
    int run(std::vector<std::string> args, const std::string& input = {}) {
        // The overload taking only the client and the arguments works on the process's std::cin,
        // std::cout and std::cerr, so their buffers are swapped for string streams for the length
        // of the call.
        std::istringstream in(input);
        std::ostringstream out, err;
        auto* oldIn = std::cin.rdbuf(in.rdbuf());
        auto* oldOut = std::cout.rdbuf(out.rdbuf());
        auto* oldErr = std::cerr.rdbuf(err.rdbuf());
        const int code = nwemu::runCommand(*client, args);
        // The old buffers go back before returning because in, out and err are locals that die at
        // return; leaving them installed would leave the global streams pointing at destroyed
        // buffers.
        std::cin.rdbuf(oldIn);
        std::cout.rdbuf(oldOut);
        std::cerr.rdbuf(oldErr);
        output = out.str();
        errors = err.str();
        return code;
    }

    // Standard output and standard error of the last run only; each call to run overwrites both.
    std::string output;
    std::string errors;
};

TEST_F(NwemuTest, DemoThenListShowsBothServersAttached) {
    EXPECT_EQ(run({"list"}), 1) << "an empty network is reported as missing";
    // With --password-stdin, demo reads its password as one line of standard input instead of
    // generating one.
    ASSERT_EQ(run({"demo", "--password-stdin"}, "demo-haslo\n"), 0);
    EXPECT_EQ(output.find("demo-haslo"), std::string::npos) << "a chosen password is never echoed";
    ASSERT_EQ(run({"list"}), 0);
    EXPECT_NE(output.find("FS1  logged in as Admin.Acme"), std::string::npos) << output;
    EXPECT_NE(output.find("FS2  logged in as SUPERVISOR"), std::string::npos) << output;
    EXPECT_EQ(run({"demo"}), 1) << "an existing network is kept";
}

// A workstation file that is a FIFO (or any other non-file) is not waited on: the command says what is wrong
// with it and ends; the FIFO is left as it was.
TEST_F(NwemuTest, AWorkstationFileThatIsAFifoIsReportedNotWaitedOn) {
    ASSERT_EQ(run({"demo", "--password-stdin"}, "demo-haslo\n"), 0);
    const std::filesystem::path station = dir / "workstation.json";
    // mkfifo fails when the name exists, so any workstation file is removed first; remove returns
    // false without throwing when there is none, and mkfifo answers 0 only on success.
    std::filesystem::remove(station);
    ASSERT_EQ(::mkfifo(station.c_str(), 0600), 0);
    // A second emulation over the same network folder but with the FIFO as its workstation file,
    // driven through the overload that takes explicit streams instead of the process's.
    emulation::EmulatedNetWare other(dir / "network", station);
    std::istringstream in;
    std::ostringstream out, err;
    EXPECT_NE(nwemu::runCommand(other, {"attach", "FS1"}, in, out, err), 0);
    EXPECT_NE(err.str().find("not a regular file"), std::string::npos) << err.str();
    EXPECT_TRUE(std::filesystem::is_fifo(station));
}

TEST_F(NwemuTest, RightsAreShownGrantedAndRevokedAndListsComeAsJson) {
    ASSERT_EQ(run({"demo", "--password-stdin"}, "demo-haslo\n"), 0);
    ASSERT_EQ(run({"rights", "show", "FS2", "SYS:LOGIN"}), 0);
    EXPECT_EQ(output, "SYS:LOGIN  [ R    F ]  EVERYONE\n");
    ASSERT_EQ(run({"rights", "show", "FS2", "SYS:ETC\\telsrv.cfg", "--user", "JNOWAK"}), 0);
    EXPECT_EQ(output, "JNOWAK at SYS:ETC\\telsrv.cfg: [        ]\n") << "nothing on SYS:ETC";
    // STAFF gets R and F on the folder SYS:ETC; JNOWAK then holds RF on the file below it through
    // membership of STAFF, with no entry of its own.
    ASSERT_EQ(run({"rights", "grant", "FS2", "SYS:ETC", "STAFF", "RF"}), 0) << errors;
    ASSERT_EQ(run({"rights", "show", "FS2", "SYS:ETC\\telsrv.cfg", "--user", "JNOWAK", "--json"}), 0);
    EXPECT_EQ(nlohmann::json::parse(output)["rights"], "RF") << "a member of STAFF";
    // Without a path or user, "rights show --json" prints every trustee entry of the server as an
    // array; the loop looks for the new grant among them.
    ASSERT_EQ(run({"rights", "show", "FS2", "--json"}), 0);
    bool listed = false;
    for (const auto& entry : nlohmann::json::parse(output))
        listed = listed || (entry["path"] == "SYS:ETC" && entry["trustee"] == "STAFF" && entry["rights"] == "RF");
    EXPECT_TRUE(listed) << output;
    // The dump carries the same trustee entries, but names the rights field "letters" instead of
    // "rights".
    ASSERT_EQ(run({"dump", "FS2"}), 0);
    bool dumped = false;
    const auto dump = nlohmann::json::parse(output);
    for (const auto& trustee : dump["trustees"])
        dumped =
            dumped || (trustee["path"] == "SYS:ETC" && trustee["trustee"] == "STAFF" && trustee["letters"] == "RF");
    EXPECT_TRUE(dumped);
    // After revoke, the file falls back to no rights at all, the same as before the grant.
    ASSERT_EQ(run({"rights", "revoke", "FS2", "SYS:ETC", "STAFF"}), 0);
    ASSERT_EQ(run({"rights", "show", "FS2", "SYS:ETC\\telsrv.cfg", "--user", "JNOWAK"}), 0);
    EXPECT_EQ(output, "JNOWAK at SYS:ETC\\telsrv.cfg: [        ]\n");
    // Refusals: an unknown trustee, a path that is not there, letters that are no rights.
    EXPECT_EQ(run({"rights", "grant", "FS2", "SYS:ETC", "NIKT", "R"}), 1);
    EXPECT_EQ(run({"rights", "grant", "FS2", "SYS:NOWHERE", "STAFF", "R"}), 1);
    // A letter that is no right is a usage error, so it exits with ExitUsage rather than the 1 of
    // a refusal.
    EXPECT_EQ(run({"rights", "grant", "FS2", "SYS:ETC", "STAFF", "RX"}), kelmo::base::ExitUsage);
    EXPECT_EQ(run({"rights", "revoke", "FS2", "SYS:ETC", "STAFF"}), 1) << "nothing to revoke";

    // Demo leaves two servers, one connection to each, and FS1 as the preferred server.
    ASSERT_EQ(run({"list", "--json"}), 0);
    const auto network = nlohmann::json::parse(output);
    EXPECT_EQ(network["servers"].size(), 2u);
    EXPECT_EQ(network["connections"].size(), 2u);
    EXPECT_EQ(network["preferredServer"], "FS1");
    // Each of these list commands with --json must print a JSON array; only the shape is checked,
    // not the entries.
    for (const auto& command : std::vector<std::vector<std::string>>{
             {"server", "list", "--json"}, {"object", "list", "FS1", "--json"}, {"set", "list", "FS2", "--json"}}) {
        ASSERT_EQ(run(command), 0) << command[0];
        EXPECT_TRUE(nlohmann::json::parse(output).is_array()) << command[0];
    }
}

TEST_F(NwemuTest, GeneratedDemoPasswordIsShownOnceAndWorks) {
    // A password given by the environment is used instead of a generated one; this test wants none.
    const char* given = std::getenv("KELMO_DEMO_PASSWORD");
    // The value is copied into a std::string because the pointer getenv gave may not outlive
    // unsetenv.
    const std::string saved = given ? given : "";
    ::unsetenv("KELMO_DEMO_PASSWORD");
    const int code = run({"demo"});
    // Restored only if it was set before, so a run without the variable does not leave an empty
    // one behind.
    if (given)
        ::setenv("KELMO_DEMO_PASSWORD", saved.c_str(), 1);
    ASSERT_EQ(code, 0);
    const std::string marker = "(shown only now): ";
    const auto at = output.find(marker);
    ASSERT_NE(at, std::string::npos);
    // The password is taken as the 12 characters after the marker, so this check depends on a
    // generated password of that length.
    const std::string password = output.substr(at + marker.size(), 12);
    NWConnRef ref = 0;
    // Logging in as JNOWAK on FS2 with the shown text proves it is the password that was stored.
    ASSERT_EQ(client->attachToServer("FS2", ref), 0);
    EXPECT_EQ(client->login(ref, "JNOWAK", password), 0);
}

TEST_F(NwemuTest, AccountsAndPasswordsFromStandardInput) {
    ASSERT_EQ(run({"server", "add", "FS3"}), 0);
    // The empty line is the password read from standard input; a new server's SUPERVISOR cannot
    // log in with it.
    EXPECT_EQ(run({"login", "FS3", "SUPERVISOR"}, "\n"), 1) << "SUPERVISOR has no password yet";
    ASSERT_EQ(run({"user", "password", "FS3", "SUPERVISOR"}, "pw-admina\n"), 0);
    EXPECT_EQ(run({"login", "FS3", "SUPERVISOR"}, "pw-admina\n"), 0);
    // The user is added as "ewa" and afterwards addressed as "EWA", so names match whatever their
    // case.
    ASSERT_EQ(run({"user", "add", "FS3", "ewa"}), 0);
    ASSERT_EQ(run({"user", "password", "FS3", "EWA"}, "pw-ewy\n"), 0);
    EXPECT_EQ(run({"login", "FS3", "EWA"}, "zle\n"), 1);
    EXPECT_EQ(run({"login", "FS3", "EWA"}, "pw-ewy\n"), 0);
    EXPECT_EQ(run({"group", "add", "FS3", "STAFF"}), 0);
    EXPECT_EQ(run({"group", "member", "FS3", "STAFF", "EWA"}), 0);
    // "many" is no value for the parameter, so set value exits 1 rather than 2.
    EXPECT_EQ(run({"set", "value", "FS3", "Maximum Record Locks", "many"}), 1);
    EXPECT_EQ(run({"container", "add", "FS3", "Acme"}), 1) << "a bindery server has no tree";
    EXPECT_EQ(run({"user", "frobnicate"}), 2);
}

TEST_F(NwemuTest, PolishNamesAndPasswordsMeanWhatTheLoginDialogSends) {
    ASSERT_EQ(run({"server", "add", "FS3"}), 0);
    // Name and password go in as UTF-8, the name on the command line and the password on standard
    // input.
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

// --help, through the explicit-stream overload, must write the full usage, including the set add
// line, to out and nothing at all to err.
TEST_F(NwemuTest, HelpGoesToStandardOutput) {
    std::ostringstream out, err;
    std::istringstream in;
    EXPECT_EQ(nwemu::runCommand(*client, {"--help"}, in, out, err), 0);
    EXPECT_NE(out.str().find("nwemu set add SERVER NAME TYPE VALUE"), std::string::npos) << out.str();
    EXPECT_EQ(err.str(), "");
}

TEST_F(NwemuTest, WrongUsageExits2WithOneLineOnStandardError) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{},
                                                 {"user", "frobnicate"},
                                                 {"user", "add"},
                                                 {"server", "add", "X", "--nds"},
                                                 {"map", "QQ", "FS1", "SYS:"},
                                                 {"mail", "post"}}) {
        // Each of these calls exits 2: no arguments, an unknown subcommand, a missing argument,
        // --nds without its value, a drive that is no letter, and an unknown mail subcommand.
        EXPECT_EQ(run(args), 2) << ::testing::PrintToString(args);
        EXPECT_EQ(output, "");
        // Exactly one newline on standard error means the message is one line.
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
        // rfind with start position 0 can only match at the front, so this checks that the message
        // begins with "nwemu: ".
        EXPECT_EQ(errors.rfind("nwemu: ", 0), 0u) << errors;
        EXPECT_NE(errors.find("(nwemu --help)"), std::string::npos) << errors;
    }
}

TEST_F(NwemuTest, SetParametersOfEveryTypeCanBeAdded) {
    ASSERT_EQ(run({"server", "add", "FS3"}), 0);
    // Each row is one set add call, its expected exit code and the line set list must show for it
    // afterwards; the type may also be given by number, and the row with 3 is listed as blockshift
    // with 8 blocks of 512 bytes.
    const struct {
        std::vector<std::string> args;
        int exit;
        const char* listed; // what set list shows afterwards, or nullptr
    } cases[] = {
        {{"set", "add", "FS3", "Kelmo Count", "number", "12"}, 0, "Kelmo Count = 12  (number)"},
        {{"set", "add", "FS3", "Kelmo Switch", "onoff", "on"}, 0, "Kelmo Switch = ON  (onoff)"},
        {{"set", "add", "FS3", "Kelmo Wait", "ticks", "5400"}, 0, "Kelmo Wait = 5400 ticks  (ticks)"},
        {{"set", "add", "FS3", "Kelmo Blocks", "3", "8"}, 0, "Kelmo Blocks = 8 blocks of 512 bytes  (blockshift)"},
        {{"set", "add", "FS3", "Kelmo Offset", "timeoffset", "-3600"}, 0, "Kelmo Offset = -3600 s  (timeoffset)"},
        {{"set", "add", "FS3", "Kelmo Name", "string", "Sales.Acme", "--category", "Time"},
         0,
         "Kelmo Name = \"Sales.Acme\"  (string)"},
        {{"set", "add", "FS3", "Kelmo Go", "trigger", "OFF"}, 0, "Kelmo Go = OFF  (trigger)"},
        {{"set", "add", "FS3", "Kelmo Go", "trigger", "ON"}, 1, nullptr},
        {{"set", "add", "FS3", "Kelmo Bad", "number", "-1"}, 1, nullptr},
        {{"set", "add", "FS3", "Kelmo Bad", "onoff", "maybe"}, 1, nullptr},
        {{"set", "add", "FS3", "Kelmo Bad", "string", "a\nload evil"}, 1, nullptr},
        {{"set", "add", "FS3", "Kelmo Bad", "number", "1", "--category", "Nowhere"}, 1, nullptr},
        {{"set", "add", "FS3", "Kelmo Bad", "colour", "red"}, 2, nullptr},
        {{"set", "add", "FS9", "Kelmo Count", "number", "1"}, 1, nullptr},
    };
    // Rows run in order, so the second "Kelmo Go" add finds the first already there and exits 1;
    // an unknown type such as colour is a usage error and exits 2.
    for (const auto& c : cases)
        EXPECT_EQ(run(c.args), c.exit) << c.args[3] << " " << c.args[4];
    ASSERT_EQ(run({"set", "list", "FS3"}), 0);
    // Only accepted rows carry a listed line, and each must appear somewhere in the one listing
    // taken after all adds.
    for (const auto& c : cases) {
        if (c.listed) {
            EXPECT_NE(output.find(c.listed), std::string::npos) << c.listed << "\n" << output;
        }
    }
    // No refused row left an entry behind, whatever its reason.
    EXPECT_EQ(output.find("Kelmo Bad"), std::string::npos);
}

// Each type takes its own range and no more: a time offset is a signed 32-bit number of seconds, so 4294967295 is
// refused rather than shown as -1 s; a refusal names the range, and the value set before stays.
TEST_F(NwemuTest, SetValuesAreCheckedAgainstTheirTypesRange) {
    ASSERT_EQ(run({"demo", "--password-stdin"}, "demo-haslo\n"), 0);
    // Each row sets one demo parameter on FS2 in order; rows for the same name build on each
    // other, so a refused value must leave the last accepted one in place.
    const struct {
        const char* name;
        std::string value;
        int exit;
        const char* said; // on stderr, or nullptr
    } cases[] = {
        {"Daylight Savings Time Offset", "-2147483648", 0, nullptr},
        {"Daylight Savings Time Offset", "4294967295", 1, "a time offset takes -2147483648 to 2147483647 seconds"},
        {"Daylight Savings Time Offset", "2147483648", 1, "a time offset takes -2147483648 to 2147483647 seconds"},
        {"Daylight Savings Time Offset", "99999999999999999999", 1, "-2147483648 to 2147483647 seconds"},
        {"Maximum Packet Receive Buffers", "2147483647", 0, nullptr},
        {"Maximum Packet Receive Buffers", "2147483648", 1, "a number takes 0 to 2147483647, not 2147483648"},
        {"Dirty Disk Cache Delay Time", "-1", 1, "a tick count takes 0 to 2147483647 ticks, not -1"},
        {"Volume Low Warning Threshold", "4294967295", 1, "a block count takes 0 to 2147483647 blocks of 512 bytes"},
        {"Volume Low Warning Threshold", "many", 1, "takes a number: a block count takes 0 to 2147483647"},
        {"Time Zone", "CET\x7F", 1, "no control characters (0x00 to 0x1F, 0x7F): 0x7F at position 4"},
        {"Time Zone", "\x1B[2J", 1, "0x1B at position 1"},
        {"Time Zone", std::string(256, 'Z'), 1, "at most 255 characters, not 256"},
        {"Time Zone", std::string(255, 'Z'), 0, nullptr},
    };
    // Positions in the messages count from 1: the 0x7F after "CET" is reported at position 4, and
    // the escape that starts a text at position 1.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " = " + c.value);
        EXPECT_EQ(run({"set", "value", "FS2", c.name, c.value}), c.exit);
        if (c.said) {
            EXPECT_NE(errors.find(c.said), std::string::npos) << errors;
        }
        // Even where a row expects no message, a refused value must never put a raw escape byte on
        // standard error.
        EXPECT_EQ(errors.find('\x1B'), std::string::npos) << "the refused value is not echoed raw";
    }
    // The accepted extremes stay, and where every row for a name was refused the demo's own value
    // remains, 66 ticks and 256 blocks here.
    ASSERT_EQ(run({"set", "list", "FS2"}), 0);
    EXPECT_NE(output.find("Daylight Savings Time Offset = -2147483648 s"), std::string::npos) << output;
    EXPECT_NE(output.find("Maximum Packet Receive Buffers = 2147483647  (number)"), std::string::npos) << output;
    EXPECT_NE(output.find("Dirty Disk Cache Delay Time = 66 ticks"), std::string::npos) << output;
    EXPECT_NE(output.find("Volume Low Warning Threshold = 256 blocks"), std::string::npos) << output;
    EXPECT_NE(output.find("Time Zone = \"" + std::string(255, 'Z') + "\""), std::string::npos) << output;

    // set add checks the same ranges and control characters as set value, in the parameter name
    // too; none of the three may appear in the listing.
    EXPECT_EQ(run({"set", "add", "FS2", "Kelmo Offset", "timeoffset", "4294967295"}), 1);
    EXPECT_EQ(run({"set", "add", "FS2", "Kelmo Text", "string", "A\x7F"}), 1);
    EXPECT_EQ(run({"set", "add", "FS2", "Kelmo\x7FName", "number", "1"}), 1);
    ASSERT_EQ(run({"set", "list", "FS2"}), 0);
    EXPECT_EQ(output.find("Kelmo"), std::string::npos) << output;
}

TEST_F(NwemuTest, DemoServersCarryEveryParameterTypeAndTheDosPartition) {
    ASSERT_EQ(run({"demo", "--password-stdin"}, "demo-haslo\n"), 0);
    for (const char* server : {"FS1", "FS2"}) {
        ASSERT_EQ(run({"set", "list", server}), 0);
        // A listing line ends with its type in parentheses, so searching for "(number" and the
        // rest finds each type at least once per server.
        for (const char* type : {"(number", "(onoff", "(ticks", "(blockshift", "(timeoffset", "(string", "(trigger"})
            EXPECT_NE(output.find(type), std::string::npos) << server << " " << type;
    }
    ASSERT_EQ(run({"list"}), 0);
    EXPECT_NE(output.find("DOSFAT_C"), std::string::npos) << output;
    std::string host;
    // The UNC path on DOSFAT_C resolves to a host file whose grandparent folder, one above
    // NWSERVER, is named dos-partition.
    ASSERT_EQ(client->localPath("\\\\FS1\\DOSFAT_C\\NWSERVER\\STARTUP.NCF", host), 0);
    EXPECT_EQ(std::filesystem::path(host).parent_path().parent_path().filename(), "dos-partition");
    ASSERT_EQ(run({"object", "list", "FS2"}), 0);
    EXPECT_NE(output.find("JNOWAK  user  id 0"), std::string::npos) << output;
    EXPECT_NE(output.find("mail SYS:MAIL\\"), std::string::npos) << output;
    ASSERT_EQ(run({"server", "add", "FS3"}), 0);
    // --dos-partition adds DOSFAT_C next to SYS on a server made with server add, as the list line
    // after it shows.
    EXPECT_EQ(run({"volume", "add", "FS3", "--dos-partition"}), 0);
    ASSERT_EQ(run({"list"}), 0);
    EXPECT_NE(output.find("FS3  bindery, volumes SYS DOSFAT_C"), std::string::npos) << output;
}

TEST_F(NwemuTest, DumpShowsTheStateWithoutPasswordHashes) {
    ASSERT_EQ(run({"demo", "--password-stdin"}, "demo-haslo\n"), 0);
    ASSERT_EQ(run({"dump", "FS2"}), 0);
    const auto json = nlohmann::json::parse(output);
    EXPECT_EQ(json["name"], "FS2");
    bool sawUser = false;
    for (const auto& object : json["objects"]) {
        // No object in the dump carries a password field.
        EXPECT_FALSE(object.contains("password")) << object.dump();
        sawUser = sawUser || object["name"] == "JNOWAK";
    }
    EXPECT_TRUE(sawUser);
    // "$argon2" starts Argon2 hashes in their usual encoded form; its absence anywhere in the text
    // means no hash reached the output.
    EXPECT_EQ(output.find("$argon2"), std::string::npos);
    // A server that does not exist gives exit 1.
    EXPECT_EQ(run({"dump", "FS9"}), 1);
}

TEST_F(NwemuTest, ControlCharactersInNamesAreRefusedAndShownEscaped) {
    // A newline or an escape sequence in a server name is refused, and neither leaves a server
    // behind.
    EXPECT_EQ(run({"server", "add", "N\nL"}), 1);
    EXPECT_EQ(run({"server", "add", "E\x1B[2J"}), 1);
    EXPECT_TRUE(client->network().serverNames().empty()) << "no folder with a control character in its name";
    ASSERT_EQ(run({"server", "add", "FS3"}), 0);
    // User, group and tree names with control characters are refused the same way.
    EXPECT_EQ(run({"user", "add", "FS3", "EVIL\x1B]0;title\x07"}), 1);
    EXPECT_EQ(run({"group", "add", "FS3", "TAB\tGROUP"}), 1);
    EXPECT_EQ(run({"server", "add", "FS4", "--nds", "TR\x7F"}), 1);

    // A name that came in some other way (a state file put there by hand) is shown escaped.
    client->network().update("FS3", [](kelmo::netware::emulation::ServerState& state) {
        kelmo::netware::emulation::ServerObject user;
        user.id = state.allocateId();
        user.name = "EVIL\x1B[2J\x9B";
        user.type = OT_USER;
        state.objects.push_back(user);
        return 0;
    });
    ASSERT_EQ(run({"object", "list", "FS3"}), 0);
    // The listing holds no raw ESC; the escape byte is written as \x1B and the rest of the name
    // follows as stored.
    EXPECT_EQ(output.find('\x1B'), std::string::npos) << output;
    EXPECT_NE(output.find("EVIL\\x1B[2J"), std::string::npos) << output;
}

TEST_F(NwemuTest, ListReportsADamagedServerAndListsTheOthers) {
    ASSERT_EQ(run({"server", "add", "FS3"}), 0);
    ASSERT_EQ(run({"server", "add", "FS4"}), 0);
    const std::filesystem::path database = serverFolder("FS3") / "server.db";
    // Files with the -wal and -shm suffixes beside the database are removed so only the
    // overwritten file is left; remove on a missing file returns false without throwing.
    for (const char* suffix : {"-wal", "-shm"})
        std::filesystem::remove(database.string() + suffix);
    writeFile(database, "this is no database");
    // One unreadable server makes list exit 1, but the other servers are still listed.
    EXPECT_EQ(run({"list"}), 1);
    EXPECT_NE(output.find("FS3  cannot be read"), std::string::npos) << output;
    EXPECT_NE(output.find("FS4  bindery"), std::string::npos) << output;
    EXPECT_NE(errors.find(database.string()), std::string::npos) << "the damaged file is named: " << errors;
}

TEST_F(NwemuTest, DriveErrorsSayWhatTheCodeMeans) {
    ASSERT_EQ(run({"server", "add", "FS3"}), 0);
    ASSERT_EQ(run({"user", "password", "FS3", "SUPERVISOR"}, "pw\n"), 0);
    ASSERT_EQ(run({"login", "FS3", "SUPERVISOR"}, "pw\n"), 0);
    // K is not mapped yet, so unmap exits 1 and the message gives both the meaning and the
    // completion code.
    EXPECT_EQ(run({"unmap", "K"}), 1);
    EXPECT_NE(errors.find("the drive is not mapped (8878)"), std::string::npos) << errors;
    ASSERT_EQ(run({"map", "K", "FS3", "SYS:PUBLIC"}), 0);
    // Mapping K again is refused even though the folder differs.
    EXPECT_EQ(run({"map", "K", "FS3", "SYS:LOGIN"}), 1);
    EXPECT_NE(errors.find("the drive is mapped already"), std::string::npos) << errors;
    EXPECT_EQ(run({"map", "L", "FS3", "SYS:NOWHERE"}), 1);
    EXPECT_NE(errors.find("no such folder on the server"), std::string::npos) << errors;
    EXPECT_EQ(run({"unmap", "K"}), 0);
}
