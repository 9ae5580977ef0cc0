#pragma once
// The settings of VELDAR.CFG as one table: for each value of TShellSettings its key (cfgtool's JSON key and
// the object name of its control in ortconf), its caption, the page of ortconf that shows it, its kind and,
// for a text, the longest value its setting line can carry. ortconf builds its pages from the table and
// cfgtool its documents, so a setting is named in one place.

#include "config/ShellSettings.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace kelmo::config {

// The pages of ortconf that show the settings, in the order of the parameter tree.
enum class ShellPage { Emulation, Login, Paths, History, Advanced };

enum class ShellFieldKind {
    Choice, // an index into EmulationNames
    Flag,
    Text,
};

struct ShellField {
    std::string_view key;
    std::string_view caption; // UTF-8, as the control shows it
    ShellPage page;
    ShellFieldKind kind;
    int TShellSettings::*choice = nullptr;
    bool TShellSettings::*flag = nullptr;
    std::string TShellSettings::*text = nullptr;
    std::size_t maxLength = 0; // Text: in bytes (Windows-1250 characters)
};

// Every setting of VELDAR.CFG, page by page in the order the pages show them.
const std::array<ShellField, 14>& ShellFields();
// The field of a key; nullptr for none.
const ShellField* FindShellField(std::string_view key);

} // namespace kelmo::config
