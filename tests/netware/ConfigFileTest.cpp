/*
 * Tests the configuration-file updater. RewriteSetLines is tested as a plain text function, and
 * UpdateConfigFile end to end against FS1, whose AUTOEXEC.NCF is reset in SetUp. UpdateConfigFile
 * takes a connection, a file path, a Set parameter name, a flag for the server's local disk and a
 * value; it returns false and fills a failure text when it cannot update. FailingWrites swaps in
 * an emulated backend whose writes to one path return IO_ERROR, to show what survives a failed
 * write.
 */
#include "tests/support/TestNetwork.h"

#include "netware/CompletionCodes.h"
#include "netware/ConfigFile.h"
#include "netware/emulation/NetworkAdmin.h"

#include <fstream>
#include <sstream>

using namespace kelmo::netware;
using kelmo::netware::testing::TestNetwork;
namespace fs = std::filesystem;

TEST(RewriteSetLinesTest, ReplacesEveryMatchingLineOrAppendsOne) {
    const std::string name = "Set Bindery Context";
    const struct {
        const char* before;
        const char* after;
    } cases[] = {
        {"mount all\r\n", "mount all\r\nSet Bindery Context = X\r\n"},
        {"mount all", "mount all\r\nSet Bindery Context = X\r\n"},
        {"", "Set Bindery Context = X\r\n"},
        {"load a\nmount all\n", "load a\nmount all\nSet Bindery Context = X\n"},
        {"Set Bindery Context = Old\r\nmount all\r\n", "Set Bindery Context = X\r\nmount all\r\n"},
        {"  SET bindery  context=Old\r\nx\r\nset BINDERY CONTEXT  =  Older\r\n",
         "Set Bindery Context = X\r\nx\r\nSet Bindery Context = X\r\n"},
        {"\tSet Bindery Context\t= Old\n", "Set Bindery Context = X\n"},
        {"# Set Bindery Context = Old\r\n; Set Bindery Context = Old\r\n",
         "# Set Bindery Context = Old\r\n; Set Bindery Context = Old\r\nSet Bindery Context = X\r\n"},
        {"Set Bindery Context Extra = Old\r\n", "Set Bindery Context Extra = Old\r\nSet Bindery Context = X\r\n"},
        {"Set Bindery Contexts = Old\r\n", "Set Bindery Contexts = Old\r\nSet Bindery Context = X\r\n"},
        {"Set Bindery Context\r\n", "Set Bindery Context\r\nSet Bindery Context = X\r\n"},
    };
    // Matching ignores case, leading whitespace and spacing around '='. Every matching line is
    // replaced by the canonical form, and the file's line ending is kept, CRLF when the file shows
    // none. With no match, a line is appended, after ending an unterminated last line. Commented
    // lines, longer names and a bare name without '=' never match.
    for (const auto& c : cases)
        EXPECT_EQ(RewriteSetLines(c.before, name, "X"), c.after) << c.before;
}

namespace {

// Every write to the named file fails, as on a full or failing disk.
class FailingWrites : public kelmo::netware::emulation::EmulatedNetWare {
public:
    FailingWrites(const fs::path& network, const fs::path& workstation, std::string failing)
        : EmulatedNetWare(network, workstation), failingPath(std::move(failing)) {}
    // Only the named path fails; every other write, including the backup, goes to the normal
    // emulation.
    NWCCode writeFile(const std::string& path, const std::string& content) override {
        return path == failingPath ? IO_ERROR : EmulatedNetWare::writeFile(path, content);
    }

private:
    std::string failingPath;
};

} // namespace

class ConfigFileTest : public TestNetwork {
protected:
    void SetUp() override {
        TestNetwork::SetUp();
        fs1 = loginTo("FS1", "Admin.Acme");
        // Every test starts from the same file, so the checks can compare against original.
        writeFile(autoexec(), original);
    }

    fs::path autoexec() const { return serverFolder("FS1") / "SYS" / "SYSTEM" / "AUTOEXEC.NCF"; }

    static std::string read(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream content;
        content << in.rdbuf();
        return content.str();
    }

    // local picks a parameter to match the file: a buffer setting for the server's local startup
    // file, and the bindery context for the volume file.
    bool update(const std::string& path, const std::string& value, std::string& failure, bool local = false) {
        return UpdateConfigFile(fs1, path, local ? "Set Maximum Packet Receive Buffers" : "Set Bindery Context", local,
                                value, failure);
    }

    const std::string original = "file server name FS1\r\nSet Bindery Context = Acme\r\nmount all\r\n";
    const std::string uncPath = "\\\\FS1\\SYS\\SYSTEM\\AUTOEXEC.NCF";
    NWConnRef fs1 = 0;
};

TEST_F(ConfigFileTest, KeepsTheOldContentAsBackup) {
    writeFile(serverFolder("FS1") / "SYS" / "SYSTEM" / "AUTOEXEC.BAK", "an older backup");
    std::string failure;
    ASSERT_TRUE(update(uncPath, "Sales.Acme;Acme", failure)) << failure;
    EXPECT_EQ(failure, "");
    EXPECT_EQ(read(autoexec()), "file server name FS1\r\nSet Bindery Context = Sales.Acme;Acme\r\nmount all\r\n");
    // The old content replaces any existing .BAK instead of being kept beside it.
    EXPECT_EQ(read(serverFolder("FS1") / "SYS" / "SYSTEM" / "AUTOEXEC.BAK"), original);
}

TEST_F(ConfigFileTest, AFailedWriteKeepsTheOriginalAndIsReported) {
    // Built on the same network folder and workstation file as the fixture. It is installed only
    // for the one update call, then the previous client goes back.
    auto previousClient =
        InstallClient(std::make_unique<FailingWrites>(dir / "network", dir / "workstation.json", uncPath));
    std::string failure;
    EXPECT_FALSE(update(uncPath, "Sales.Acme", failure));
    InstallClient(std::move(previousClient));
    EXPECT_EQ(failure.substr(0, 21), "Unable to update file") << failure;
    EXPECT_EQ(read(autoexec()), original);
    // The backup was still written, so it holds the original too.
    EXPECT_EQ(read(serverFolder("FS1") / "SYS" / "SYSTEM" / "AUTOEXEC.BAK"), original);
}

TEST_F(ConfigFileTest, RefusesValuesThatWouldAddCommandsAndMissingFiles) {
    std::string failure;
    // Values with line breaks or the other listed bytes are refused before anything is written, so
    // no backup appears either.
    for (const char* value : {"Acme\r\nload evil", "Acme\nunload x", "Acme\x1B", "\x7F"}) {
        EXPECT_FALSE(update(uncPath, value, failure)) << value;
        EXPECT_NE(failure, "");
    }
    EXPECT_EQ(read(autoexec()), original);
    EXPECT_FALSE(fs::exists(serverFolder("FS1") / "SYS" / "SYSTEM" / "AUTOEXEC.BAK"));
    // A missing file reports the same prefix as a failed write; an unknown server is refused as
    // well.
    EXPECT_FALSE(update("\\\\FS1\\SYS\\SYSTEM\\MISSING.NCF", "Acme", failure));
    EXPECT_EQ(failure.substr(0, 21), "Unable to update file");
    EXPECT_FALSE(update("\\\\FS9\\SYS\\SYSTEM\\AUTOEXEC.NCF", "Acme", failure));
}

TEST_F(ConfigFileTest, LocalFilesGoThroughTheServerModule) {
    const fs::path startup = serverFolder("FS1") / "dos-partition" / "NWSERVER" / "STARTUP.NCF";
    writeFile(startup, "load ide.dsk\r\nset maximum packet receive buffers = 100\r\n");
    std::string failure;
    // With local true, a C: path names a file on the server's DOS partition, kept here under
    // dos-partition. The lower-case line matches, and it is rewritten in canonical form.
    ASSERT_TRUE(update("C:\\NWSERVER\\STARTUP.NCF", "200", failure, true)) << failure;
    EXPECT_EQ(read(startup), "load ide.dsk\r\nSet Maximum Packet Receive Buffers = 200\r\n");

    // With the server module unloaded the local file cannot be reached, so the update fails and
    // the file keeps the earlier value.
    kelmo::netware::emulation::NetworkAdmin(client->network()).setModuleLoaded("FS1", false);
    EXPECT_FALSE(update("C:\\NWSERVER\\STARTUP.NCF", "300", failure, true));
    EXPECT_NE(failure, "");
    EXPECT_EQ(read(startup), "load ide.dsk\r\nSet Maximum Packet Receive Buffers = 200\r\n");
}
