/*
 * Exercises the server module extension "KELMO:ZARN" on FS1 through extensionRequest: code 20
 * counts subdirectories matching a pattern, code 2 copies a DOS partition file into
 * SYS:SYSTEM\DOSCOPY, and code 3 copies a file back onto the partition. SetUp logs in as
 * Admin.Acme, looks up the extension id and lays out the folders and the STARTUP.NCF that the
 * tests count and copy. Requests are a code byte followed by zero-terminated strings, except code
 * 20, which always takes 514 bytes. Copying is refused to users without supervisor rights, while
 * counting stays open to them.
 */
#include "tests/support/TestNetwork.h"

#include "netware/CompletionCodes.h"
#include "netware/emulation/NetworkAdmin.h"

#include <fstream>
#include <sstream>

using namespace kelmo::netware;
using kelmo::netware::testing::TestNetwork;
namespace fs = std::filesystem;

class ServerModuleTest : public TestNetwork {
protected:
    void SetUp() override {
        TestNetwork::SetUp();
        fs1 = open(loginTo("FS1", "Admin.Acme"));
        // The id found here is used by every request in the tests; ASSERT stops the fixture when
        // the lookup fails.
        ASSERT_EQ(client->lookupExtension(fs1, "KELMO:ZARN", extension), 0);
        const fs::path sys = serverFolder("FS1") / "SYS";
        // Three folders under PUBLIC, two of them starting with A, give the counts expected below;
        // the file under LOGIN is not a folder and must not count.
        fs::create_directories(sys / "PUBLIC" / "A1");
        fs::create_directories(sys / "PUBLIC" / "A2");
        fs::create_directories(sys / "PUBLIC" / "B1");
        writeFile(sys / "LOGIN" / "VELDAR.CFG", "x");
        writeFile(serverFolder("FS1") / "dos-partition" / "NWSERVER" / "STARTUP.NCF", "load ide.dsk\r\n");
    }

    // Builds a request as the code byte followed by each part and a closing zero: strings(2,
    // {"C:\\X"}) gives 2, the four bytes of the path, then 0.
    static std::vector<std::uint8_t> strings(std::uint8_t code, std::initializer_list<std::string> parts) {
        std::vector<std::uint8_t> request{code};
        for (const auto& part : parts) {
            request.insert(request.end(), part.begin(), part.end());
            request.push_back(0);
        }
        return request;
    }

    // Zeros after the pattern also end it, so a pattern must stay under 513 bytes. The four reply
    // bytes are read little-endian into a signed count, so four 0xFF bytes read as -1.
    std::int32_t countSubdirectories(const std::string& pattern) {
        std::vector<std::uint8_t> request(514, 0);
        request[0] = 20;
        std::copy(pattern.begin(), pattern.end(), request.begin() + 1);
        std::vector<std::uint8_t> reply;
        // The last argument is the largest reply accepted, four bytes for the count.
        EXPECT_EQ(client->extensionRequest(fs1, extension, request, reply, 4), 0);
        EXPECT_EQ(reply.size(), 4u);
        return static_cast<std::int32_t>(reply[0] | (reply[1] << 8) | (reply[2] << 16) |
                                         (std::uint32_t{reply[3]} << 24));
    }

    // Reads the whole file in binary so the CR LF line ends come back unchanged.
    static std::string read(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream content;
        content << in.rdbuf();
        return content.str();
    }

    NWConnHandle fs1 = 0;
    std::uint32_t extension = 0;
};

TEST_F(ServerModuleTest, CountsSubdirectories) {
    EXPECT_EQ(countSubdirectories("SYS:PUBLIC\\*"), 3);
    EXPECT_EQ(countSubdirectories("SYS:public\\a*"), 2);
    // Only folders count, so a folder holding only files answers 0.
    EXPECT_EQ(countSubdirectories("SYS:LOGIN\\*"), 0) << "files only";
    EXPECT_EQ(countSubdirectories("SYS:*"), 6);
    // A missing volume answers -1 inside a successful reply, not a failed request.
    EXPECT_EQ(countSubdirectories("NOVOL:\\*"), -1);
    std::vector<std::uint8_t> reply;
    EXPECT_NE(client->extensionRequest(fs1, extension, {20, 'S', 0}, reply, 4), 0) << "always 514 bytes";
}

TEST_F(ServerModuleTest, CopiesDosPartitionFilesOutAndBack) {
    std::vector<std::uint8_t> reply;
    // The reply is the NetWare path of the copy with a closing zero, in at most 201 bytes.
    ASSERT_EQ(client->extensionRequest(fs1, extension, strings(2, {"C:\\NWSERVER\\STARTUP.NCF"}), reply, 201), 0);
    ASSERT_FALSE(reply.empty());
    EXPECT_EQ(reply.back(), 0);
    const std::string copy(reply.begin(), reply.end() - 1);
    EXPECT_EQ(copy, "SYS:SYSTEM\\DOSCOPY\\STARTUP.NCF");

    std::string host;
    ASSERT_EQ(client->localPath("\\\\FS1\\SYS\\SYSTEM\\DOSCOPY\\STARTUP.NCF", host), 0);
    EXPECT_EQ(read(host), "load ide.dsk\r\n");
    // Changing the copy through its host file gives code 3 something new to write back.
    writeFile(host, "load ide.dsk\r\nload kelmo\r\n");

    // Code 3 takes the partition path first and the source second, given here in UNC form; its
    // reply is a single zero byte.
    ASSERT_EQ(client->extensionRequest(
                  fs1, extension,
                  strings(3, {"C:\\NWSERVER\\STARTUP.NCF", "\\\\FS1\\SYS\\SYSTEM\\DOSCOPY\\STARTUP.NCF"}), reply, 1),
              0);
    EXPECT_EQ(reply, (std::vector<std::uint8_t>{0}));
    EXPECT_EQ(read(serverFolder("FS1") / "dos-partition" / "NWSERVER" / "STARTUP.NCF"),
              "load ide.dsk\r\nload kelmo\r\n");

    // Refused: a partition path that climbs out with "..", a partition file that is not there, and
    // a source on another server.
    EXPECT_NE(client->extensionRequest(fs1, extension, strings(2, {"C:\\..\\..\\server.json"}), reply, 201), 0);
    EXPECT_NE(client->extensionRequest(fs1, extension, strings(2, {"C:\\NWSERVER\\MISSING.NCF"}), reply, 201), 0);
    EXPECT_NE(client->extensionRequest(fs1, extension, strings(3, {"C:\\X", "\\\\FS2\\SYS\\LOGIN\\X"}), reply, 1), 0)
        << "the module reaches only its own server";
}

TEST_F(ServerModuleTest, MissingModuleHasNoExtension) {
    // NetworkAdmin unloads the module on FS1; afterwards the lookup fails and the id found in
    // SetUp answers no request.
    kelmo::netware::emulation::NetworkAdmin(client->network()).setModuleLoaded("FS1", false);
    std::uint32_t id = 0;
    EXPECT_NE(client->lookupExtension(fs1, "KELMO:ZARN", id), 0);
    std::vector<std::uint8_t> reply;
    EXPECT_NE(client->extensionRequest(fs1, extension, {20}, reply, 4), 0);
    // FS2 answers no lookup for the extension either.
    const NWConnHandle fs2 = open(loginTo("FS2", "JNOWAK"));
    EXPECT_NE(client->lookupExtension(fs2, "KELMO:ZARN", id), 0);
}

TEST_F(ServerModuleTest, OnlySupervisorsCopyServerFiles) {
    const NWConnHandle user = open(loginTo("FS1", "JKowalski.Sales.Acme"));
    std::vector<std::uint8_t> reply;
    // A user without supervisor rights is denied both copy directions, and the partition file
    // keeps its content.
    EXPECT_EQ(client->extensionRequest(user, extension, strings(2, {"C:\\NWSERVER\\STARTUP.NCF"}), reply, 201),
              ACCESS_DENIED);
    writeFile(serverFolder("FS1") / "SYS" / "LOGIN" / "EVIL.NCF", "load evil\r\n");
    EXPECT_EQ(client->extensionRequest(user, extension,
                                       strings(3, {"C:\\NWSERVER\\STARTUP.NCF", "SYS:LOGIN\\EVIL.NCF"}), reply, 1),
              ACCESS_DENIED);
    EXPECT_EQ(read(serverFolder("FS1") / "dos-partition" / "NWSERVER" / "STARTUP.NCF"), "load ide.dsk\r\n");

    // The same 514-byte counting request as countSubdirectories, sent on the user's connection;
    // the reply 3 is the little-endian count.
    std::vector<std::uint8_t> request(514, 0);
    request[0] = 20;
    const std::string pattern = "SYS:PUBLIC\\*";
    std::copy(pattern.begin(), pattern.end(), request.begin() + 1);
    EXPECT_EQ(client->extensionRequest(user, extension, request, reply, 4), 0) << "counting stays open to users";
    EXPECT_EQ(reply, (std::vector<std::uint8_t>{3, 0, 0, 0}));
}
