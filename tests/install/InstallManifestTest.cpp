/*
 * Tests the installation manifest's JSON form. A full manifest reads back field by field, and a
 * first-format manifest reads without file facts. Malformed or unknown input raises ManifestError.
 * Merging an older manifest into a newer one keeps both installations' entries for the
 * uninstallation.
 */
#include "install/engine/InstallManifest.h"

#include <gtest/gtest.h>

namespace kelmo::install {
namespace {

TEST(InstallManifest, ReadsBackWhatItWrites) {
    InstallManifest manifest;
    manifest.product = "Kelmo Ortana";
    // A destination with a space and a non-ASCII letter has to survive the round trip.
    manifest.destination = "/opt/kelmo ż";
    manifest.server = "FS1";
    manifest.scope = InstallScope::System;
    manifest.components = {"programs", "server"};
    manifest.servers = {"FS1"};
    // A single empty menu folder name is kept as given.
    manifest.menuFolders = {""};
    // Each file has either a local path or a server path, with the other left empty, and facts
    // made by FactsOf.
    manifest.files = {{"/opt/kelmo ż/bin/tavolo", "", FactsOf("ELF")},
                      {"", R"(\\FS1\SYS\PUBLIC\KELMO\VELDAR.MNU)", FactsOf("menu")}};
    manifest.directories = {"/opt/kelmo ż", "/opt/kelmo ż/bin"};
    manifest.serverDirectories = {R"(\\FS1\SYS\PUBLIC\KELMO)"};
    // Each setting holds section, key, the value written and the value before installation, which
    // is null where there was none.
    manifest.settings = {{"Ortana", "Server", "FS1", "FS2"}, {"Install", "Path", "/opt/kelmo ż", std::nullopt}};
    // After the server come the context before installation and the one installed.
    manifest.binderyContext = ManifestBinderyContext{"FS1", "Sales.Acme;Acme", "Acme;"};
    const InstallManifest back = InstallManifest::fromJson(manifest.toJson());
    EXPECT_EQ(back.destination, manifest.destination);
    EXPECT_EQ(back.scope, InstallScope::System);
    EXPECT_EQ(back.components, manifest.components);
    EXPECT_EQ(back.servers, manifest.servers);
    EXPECT_EQ(back.menuFolders, manifest.menuFolders);
    ASSERT_EQ(back.files.size(), 2u);
    EXPECT_EQ(back.files[0].facts, FactsOf("ELF"));
    EXPECT_EQ(back.files[1].serverPath, manifest.files[1].serverPath);
    EXPECT_EQ(back.files[1].facts, FactsOf("menu"));
    EXPECT_EQ(back.directories, manifest.directories);
    EXPECT_EQ(back.serverDirectories, manifest.serverDirectories);
    ASSERT_EQ(back.settings.size(), 2u);
    EXPECT_EQ(back.settings[0].value, "FS1");
    EXPECT_EQ(back.settings[0].previous, "FS2");
    EXPECT_EQ(back.settings[1].previous, std::nullopt);
    ASSERT_TRUE(back.binderyContext.has_value());
    EXPECT_EQ(back.binderyContext->previous, "Sales.Acme;Acme");
    EXPECT_EQ(back.binderyContext->installed, "Acme;");
}

TEST(InstallManifest, AManifestOfTheFirstFormatIsReadWithoutFileFacts) {
    const InstallManifest manifest = InstallManifest::fromJson(
        R"({"format": 1, "destination": "/opt/kelmo", "files": [{"path": "/opt/kelmo/bin/tavolo"}]})");
    ASSERT_EQ(manifest.files.size(), 1u);
    // A format 1 file carries only a path, so its facts are unknown.
    EXPECT_FALSE(manifest.files[0].facts.known());
}

TEST(InstallManifest, RefusesWhatIsNotAManifest) {
    // Refused here: empty or truncated text, a non-object, format 4, a missing format, a bad
    // scope, an empty component or directory, a file that is not an object or has a non-string
    // path, a format 2 file with a size but no hash, a negative size, a non-hex hash, and a
    // bindery context with only its previous value.
    const char* inputs[] = {
        "",
        "[]",
        "{\"format\": 4}",
        "{\"format\": 3, \"scope\": \"everybody\"}",
        "{\"format\": 3, \"components\": [\"\"]}",
        "{\"format\": 3, \"servers\": [1]}",
        "{\"files\": []}",
        "{\"format\": 1, \"files\": {}}",
        "{\"format\": 1, \"files\": [{}]}",
        "{\"format\": 1, \"files\": [\"/etc/passwd\"]}",
        "{\"format\": 1, \"files\": [{\"path\": 5}]}",
        "{\"format\": 1, \"directories\": [\"\"]}",
        "{\"format\": 1, \"settings\": [{\"key\": \"Server\"}]}",
        "{\"format\": 1, \"product\": [1]",
        "{\"format\": 2, \"files\": [{\"path\": \"/p/a\", \"size\": 3}]}",
        "{\"format\": 2, \"files\": [{\"path\": \"/p/a\", \"size\": -3, \"sha256\": \"00\"}]}",
        "{\"format\": 2, \"files\": [{\"path\": \"/p/a\", \"size\": 3, \"sha256\": \"not hex\"}]}",
        "{\"format\": 2, \"binderyContext\": {\"previous\": \"A;\"}}",
    };
    for (const char* input : inputs)
        EXPECT_THROW(InstallManifest::fromJson(input), ManifestError) << input;
}

TEST(InstallManifest, MergeKeepsOlderEntriesOnceAndOlderFoldersFirst) {
    InstallManifest older;
    older.files = {{"/p/bin/a", "", FactsOf("old a")}, {"/p/bin/old", "", FactsOf("old")}};
    older.directories = {"/p", "/p/bin"};
    older.settings = {{"Install", "Path", "/p", "/before"}, {"Install", "Old", "x", std::nullopt}};
    older.binderyContext = ManifestBinderyContext{"FS1", "Before;", "First;"};
    older.components = {"programs", "tools"};
    older.servers = {"FS1"};
    InstallManifest newer;
    newer.files = {{"/p/bin/a", "", FactsOf("new a")}};
    newer.directories = {"/p/share"};
    newer.settings = {{"Install", "Path", "/p", "/p"}};
    newer.binderyContext = ManifestBinderyContext{"FS1", "First;", "Second;"};
    newer.components = {"programs"};
    newer.servers = {"FS2"};
    // Older entries not already present are added. For a file in both, the newer facts win, but a
    // setting's and the bindery context's previous value come from the older manifest.
    newer.merge(older);
    // What either installation installed stays planned for the uninstallation.
    EXPECT_EQ(newer.components, (std::vector<std::string>{"programs", "tools"}));
    // Newer servers come first, then older ones not yet listed.
    EXPECT_EQ(newer.servers, (std::vector<std::string>{"FS2", "FS1"}));
    ASSERT_EQ(newer.files.size(), 2u);
    EXPECT_EQ(newer.files[0].facts, FactsOf("new a"));
    EXPECT_EQ(newer.files[1].path, "/p/bin/old");
    // Older folders come first, so /p is listed before /p/share.
    EXPECT_EQ(newer.directories, (std::vector<std::string>{"/p", "/p/bin", "/p/share"}));
    ASSERT_EQ(newer.settings.size(), 2u);
    // The value from before any installation is the one an uninstallation puts back.
    EXPECT_EQ(newer.settings[0].previous, "/before");
    EXPECT_EQ(newer.binderyContext->previous, "Before;");
    // The installed context is the newer one; only previous goes back to the oldest.
    EXPECT_EQ(newer.binderyContext->installed, "Second;");
}

} // namespace
} // namespace kelmo::install
