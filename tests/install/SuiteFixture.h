#pragma once
// A built suite to install from, made of small stand-in files at every place of the suite's file list,
// with desktop entries as the package has them.

#include "install/engine/SuitePlan.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace kelmo::install::testing {

// The menu-file type as the package has it.
inline constexpr const char* SuiteMimeType =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
    "  <mime-type type=\"application/x-kelmo-menu\"><comment>VELDAR menu file</comment>"
    "<glob pattern=\"*.mnu\"/></mime-type>\n"
    "</mime-info>\n";

inline void WriteSuiteFile(const std::filesystem::path& file, const std::string& content) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
}

// Every file of the list at its source, its content naming it; programs executable.
inline SuiteSource MakeSuite(const std::filesystem::path& root) {
    const SuiteSource source{root};
    const InstallPlan plan = SuitePlan(source, "/unused");
    for (const FileGroup& group : plan.groups)
        for (const FileItem& file : group.files)
            WriteSuiteFile(file.source, "bytes of " + file.source.filename().string());
    for (const FileItem& file : plan.group("programs")->files)
        if (file.source.parent_path() == source.programs())
            std::filesystem::permissions(file.source, std::filesystem::perms::owner_all);
    WriteSuiteFile(plan.mimePackage.source, SuiteMimeType);
    for (const DesktopEntry& entry : plan.desktopEntries)
        WriteSuiteFile(entry.entrySource, "[Desktop Entry]\nType=Application\nName=kelmo-" + entry.id +
                                              "\nExec=" + entry.id + " %f\nIcon=kelmo-" + entry.id +
                                              "\nCategories=System;\nMimeType=application/x-kelmo-menu;\n");
    return source;
}

} // namespace kelmo::install::testing
