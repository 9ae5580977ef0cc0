// What every reader of a menu format does with a path that is not an ordinary file of a plausible size: a FIFO
// is refused without waiting for a writer, a folder is refused, a file larger than its format can hold is
// refused before it is read. Each reader gets the same cases.

#include "base/FileBytes.h"
#include "menu/LocalBindery.h"
#include "menu/MenuFileLimits.h"
#include "menu/TBindery.h"
#include "menu/TMenuFile.h"
#include "menu/TextMenuReader.h"
#include "tests/support/MenuTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

#ifndef _WIN32
#include <sys/stat.h>
#endif

using namespace kelmo::menu;
using namespace kelmo::menu::test;
namespace fs = std::filesystem;

namespace {

struct Reader {
    const char* name;
    std::size_t limit;
    std::function<void(const std::string& path)> read;
};

const Reader Readers[] = {
    {"binary menu", MaxMenuFileBytes, [](const std::string& path) { TMenuFile::Load(path); }},
    {"text menu", MaxTextMenuBytes, [](const std::string& path) { LoadTextMenu(path); }},
    {"rights text", MaxRightsTextBytes,
     [](const std::string& path) {
         auto file = TMenuFile::CreateEmpty();
         ReadRightsText(*file, path);
     }},
    {"user database", MaxBinderyFileBytes,
     [](const std::string& path) {
         TBindery bindery;
         bindery.Load(path);
     }},
};

// The file error a reader gave for the path, naming it; no error when it read the file, whether its content
// was good or not.
std::error_code ErrorOf(const Reader& reader, const std::string& path) {
    try {
        reader.read(path);
    } catch (const std::system_error& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << reader.name << ": " << e.what();
        return e.code();
    } catch (const std::exception&) { // the content's fault
    }
    return {};
}

// A file of `bytes` bytes that takes no room on the disk past its first line.
void MakeSparseFile(const std::string& path, std::uintmax_t bytes, std::string_view firstLine = "") {
    WriteBytes(path, firstLine);
    fs::resize_file(path, bytes);
}

class MenuReadersFileTest : public ::testing::Test {
protected:
    MenuGlobalsGuard globals;
    TempDir dir;
};

} // namespace

#ifndef _WIN32
TEST_F(MenuReadersFileTest, AFifoIsRefusedWithoutWaitingForAWriter) {
    const std::string fifo = dir.File("VELDAR.MNU");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const Reader& reader : Readers)
        EXPECT_EQ(ErrorOf(reader, fifo), kelmo::base::FileReadError::NotRegularFile) << reader.name;
}
#endif

TEST_F(MenuReadersFileTest, AFolderIsRefused) {
    const std::string folder = dir.File("VELDAR.MNU");
    fs::create_directory(folder);
    for (const Reader& reader : Readers)
        EXPECT_TRUE(ErrorOf(reader, folder)) << reader.name;
}

TEST_F(MenuReadersFileTest, AFileLargerThanItsFormatIsRefusedBeforeItIsRead) {
    const std::string huge = dir.File("huge");
    MakeSparseFile(huge, std::uintmax_t{20} << 30); // 20 GB
    for (const Reader& reader : Readers)
        EXPECT_EQ(ErrorOf(reader, huge), kelmo::base::FileReadError::TooLarge) << reader.name;
    for (const Reader& reader : Readers) {
        MakeSparseFile(huge, reader.limit + 1);
        EXPECT_EQ(ErrorOf(reader, huge), kelmo::base::FileReadError::TooLarge) << reader.name;
    }
}

TEST_F(MenuReadersFileTest, AFileAtTheLimitIsRead) {
    // A damaged file for every format, but read, so the failure is the format's, not the size's. Its first
    // line ends the text menu at its first token.
    const std::string full = dir.File("full");
    for (const Reader& reader : Readers) {
        MakeSparseFile(full, reader.limit, "?\r\n");
        EXPECT_FALSE(ErrorOf(reader, full)) << reader.name;
    }
}

#ifndef _WIN32
TEST_F(MenuReadersFileTest, TheEditorsUserDatabaseListingOfAFifoIsEmpty) {
    const std::string fifo = dir.File("BIND.DAT");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string previous = LocalBinderyFileName();
    SetLocalBinderyFileName(fifo);
    const TBinderyNames names = ListLocalBinderyUsersAndGroups();
    SetLocalBinderyFileName(previous);
    EXPECT_TRUE(names.Users.empty());
    EXPECT_TRUE(names.Groups.empty());
}
#endif
