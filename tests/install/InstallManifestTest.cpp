#include "install/engine/InstallManifest.h"

#include <gtest/gtest.h>

namespace kelmo::install {
namespace {

TEST(InstallManifest, ReadsBackWhatItWrites) {
    InstallManifest manifest;
    manifest.product = "Kelmo Ortana";
    manifest.destination = "/opt/kelmo ż";
    manifest.server = "FS1";
    manifest.files = {{"/opt/kelmo ż/bin/tavolo", ""},
                      {"/net/FS1/SYS/PUBLIC/KELMO/VELDAR.MNU", R"(\\FS1\SYS\PUBLIC\KELMO\VELDAR.MNU)"}};
    manifest.directories = {"/opt/kelmo ż", "/opt/kelmo ż/bin"};
    manifest.settings = {{"Install", "Server", "FS1"}};
    const InstallManifest back = InstallManifest::fromJson(manifest.toJson());
    EXPECT_EQ(back.destination, manifest.destination);
    ASSERT_EQ(back.files.size(), 2u);
    EXPECT_EQ(back.files[1].serverPath, manifest.files[1].serverPath);
    EXPECT_EQ(back.directories, manifest.directories);
    ASSERT_EQ(back.settings.size(), 1u);
    EXPECT_EQ(back.settings[0].value, "FS1");
}

TEST(InstallManifest, RefusesWhatIsNotAManifest) {
    const char* inputs[] = {
        "",
        "[]",
        "{\"format\": 2}",
        "{\"files\": []}",
        "{\"format\": 1, \"files\": {}}",
        "{\"format\": 1, \"files\": [{}]}",
        "{\"format\": 1, \"files\": [\"/etc/passwd\"]}",
        "{\"format\": 1, \"files\": [{\"path\": 5}]}",
        "{\"format\": 1, \"directories\": [\"\"]}",
        "{\"format\": 1, \"settings\": [{\"key\": \"Server\"}]}",
        "{\"format\": 1, \"product\": [1]",
    };
    for (const char* input : inputs)
        EXPECT_THROW(InstallManifest::fromJson(input), ManifestError) << input;
}

TEST(InstallManifest, MergeKeepsOlderEntriesOnceAndOlderFoldersFirst) {
    InstallManifest older;
    older.files = {{"/p/bin/a", ""}, {"/p/bin/old", ""}};
    older.directories = {"/p", "/p/bin"};
    older.settings = {{"Install", "Path", "/p"}, {"Install", "Old", "x"}};
    InstallManifest newer;
    newer.files = {{"/p/bin/a", ""}};
    newer.directories = {"/p/share"};
    newer.settings = {{"Install", "Path", "/p"}};
    newer.merge(older);
    ASSERT_EQ(newer.files.size(), 2u);
    EXPECT_EQ(newer.files[1].path, "/p/bin/old");
    EXPECT_EQ(newer.directories, (std::vector<std::string>{"/p", "/p/bin", "/p/share"}));
    EXPECT_EQ(newer.settings.size(), 2u);
}

} // namespace
} // namespace kelmo::install
