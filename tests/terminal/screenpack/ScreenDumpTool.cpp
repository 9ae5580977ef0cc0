// Runs the screendump program on recorded streams and checks what it prints and how it exits.

#include "terminal/screenpack/ScreenStream.h"
#include "terminal/screenpack/encoder/SampleScreens.h"
#include "terminal/screenpack/encoder/ScreenEncoder.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Declared for posix_spawn, which hands the test's own environment to the program.
extern char** environ;

namespace kelmo::screenpack {
namespace {

namespace fs = std::filesystem;

class ScreenDumpTool : public ::testing::Test {
protected:
    void SetUp() override {
        // KELMO_TEST_TMP, when set, chooses where each test's directory is made; otherwise the
        // system's temporary directory is used.
        const char* base = std::getenv("KELMO_TEST_TMP");
        fs::path root = base ? fs::path(base) : fs::temp_directory_path();
        fs::create_directories(root);
        std::string pattern = (root / "screendump-XXXXXX").string();
        // mkdtemp replaces the six X's in place with a unique name, which is why it needs the
        // writable buffer that data() gives.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    // Removes the directory together with every stream and output file the test wrote.
    void TearDown() override { fs::remove_all(dir_); }

    fs::path Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        const fs::path path = dir_ / name;
        // The temporary stream closes at the end of this statement, so the file is complete before
        // Run starts the program.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    static std::string Slurp(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Runs the program with the arguments; returns its exit code and fills out and err.
    int Run(const std::vector<std::string>& args, std::string& out, std::string& err) {
        // Both outputs go to files in the test directory, truncated on every call, so each Run
        // reads only its own output.
        const std::string outPath = (dir_ / "stdout").string();
        const std::string errPath = (dir_ / "stderr").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // SCREENDUMP_PATH comes from the build and serves as both the file run and argv[0].
        // storage keeps the strings alive while argv points into them.
        std::vector<std::string> storage = {SCREENDUMP_PATH};
        storage.insert(storage.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& s : storage)
            argv.push_back(s.data());
        // argv must end with a null pointer.
        argv.push_back(nullptr);
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, SCREENDUMP_PATH, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // -1 cannot be an exit code, so it marks a program that could not be started.
        if (spawned != 0)
            return -1;
        int status = 0;
        // Waiting first ensures the child has finished writing both files before they are read.
        waitpid(pid, &status, 0);
        out = Slurp(outPath);
        err = Slurp(errPath);
        // A program ended by a signal also gives -1.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path dir_;
};

// Builds a session with one packet of each kind: packed from a blank image to the editor screen,
// delta for a typed line, and raw for a status mark. The last frame puts the cursor at column 69,
// row 24, and finalImage receives the screen the dump should show.
std::vector<std::uint8_t> StreamOfAllTypes(TScreenImage& finalImage) {
    const TScreenImage editor = EditorScreen();
    TScreenImage typed = editor;
    PutText(typed, 2, 21, "    return łączna;", 0x1E);
    TScreenImage marked = typed;
    PutText(marked, 60, 24, "ZMIENIONY", 0x3F);
    std::vector<std::uint8_t> stream;
    // The packed packet starts from a blank image, as a fresh terminal image does.
    AppendPacket(stream, *EncodePackedPacket(TScreenImage{}, editor, {0, 0, false}));
    AppendPacket(stream, *EncodeDeltaPacket(editor, typed, {20, 21, false}));
    AppendPacket(stream, EncodeRawChange(typed, marked, {69, 24, false}));
    finalImage = marked;
    return stream;
}

TEST_F(ScreenDumpTool, PrintsTheScreenOfAStreamOfAllPacketTypes) {
    TScreenImage expected;
    auto stream = StreamOfAllTypes(expected);
    AppendEndOfSession(stream);
    const auto file = Write("session.bin", stream);
    std::string out, err;
    // With no options, only the screen rows are printed, in the form ScreenRowsUtf8 gives.
    ASSERT_EQ(Run({file.string()}, out, err), 0) << err;
    EXPECT_EQ(out, ScreenRowsUtf8(expected));
    EXPECT_NE(out.find("    return łączna;"), std::string::npos);
    EXPECT_NE(out.find("Plik  Edycja"), std::string::npos);
    EXPECT_TRUE(err.empty());

    ASSERT_EQ(Run({"--attrs", "--cursor", file.string()}, out, err), 0) << err;
    // --attrs adds a blank line and the attributes in hex, and --cursor adds the cursor taken from
    // the last packet's frame.
    EXPECT_EQ(out, ScreenRowsUtf8(expected) + "\n" + ScreenAttributesHex(expected) + "cursor: column 69 row 24\n");
}

TEST_F(ScreenDumpTool, StreamWithoutMarkerEndsAtEndOfFile) {
    TScreenImage expected;
    // Without AppendEndOfSession the file just ends after the raw packet, and that must still
    // count as a whole session.
    const auto file = Write("cut.bin", StreamOfAllTypes(expected));
    std::string out, err;
    ASSERT_EQ(Run({"--cursor", file.string()}, out, err), 0) << err;
    EXPECT_EQ(out, ScreenRowsUtf8(expected) + "cursor: column 69 row 24\n");
}

TEST_F(ScreenDumpTool, RejectsMalformedStreams) {
    TScreenImage expected;
    auto good = StreamOfAllTypes(expected);
    // Each stream begins with its two-byte little-endian length, so {0x09, 0x18} is 0x1809 = 6153,
    // one past the largest packet. The last case drops three bytes from the end of the good
    // stream.
    const std::vector<std::vector<std::uint8_t>> bad = {
        {5, 0, 0, 0, 0},                                         // Length below 6
        {0x09, 0x18},                                            // Length above 6152
        {8, 0, 0x01, 0x0C, 0, 0, 1, 0},                          // raw cell past 3072
        {8, 0, 0x00, 0x80, 0, 0, 0x02, 0xC0},                    // delta run without its value word
        {8, 0, 0x01, 0x40, 0, 0, 1, 2},                          // packed without its code table
        std::vector<std::uint8_t>(good.begin(), good.end() - 3), // the recording stops inside a packet
    };
    for (std::size_t i = 0; i < bad.size(); ++i) {
        const auto file = Write("bad" + std::to_string(i) + ".bin", bad[i]);
        std::string out, err;
        // Each bad stream exits with 1, puts "malformed" on stderr and prints no screen at all,
        // not even a partial one.
        EXPECT_EQ(Run({file.string()}, out, err), 1) << i;
        EXPECT_NE(err.find("malformed"), std::string::npos) << i << ": " << err;
        EXPECT_TRUE(out.empty()) << i;
    }
}

TEST_F(ScreenDumpTool, MissingFileAndBadArguments) {
    std::string out, err;
    // A missing file is a read error with exit code 1, not a usage error.
    EXPECT_EQ(Run({(dir_ / "none.bin").string()}, out, err), 1);
    EXPECT_NE(err.find("cannot read"), std::string::npos);
    // A usage error is one line that points to the help.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{}, std::vector<std::string>{"--colour", "x"}, std::vector<std::string>{"a", "b"}}) {
        // No arguments, an unknown option and two files each exit with code 2.
        EXPECT_EQ(Run(arguments, out, err), 2);
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find("(screendump --help)"), std::string::npos) << err;
    }
    // Only regular files are read: a device is refused at once instead of read without end.
    EXPECT_EQ(Run({"/dev/zero"}, out, err), 1);
    EXPECT_NE(err.find("not a regular file"), std::string::npos) << err;
}

} // namespace
} // namespace kelmo::screenpack
