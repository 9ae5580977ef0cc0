#pragma once
// The download directory as the server module lists it: the directory, then one line a file. A line is
// read as blank-separated words: 1 the name, 2 the size, 4 and 5 the creation date and time, 6 and 7 the
// owner (word 3 is the module's own). Lines with "<DIR>" are folders and are skipped; a line that is empty
// after trimming ends the listing.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelmo::terminal {

struct TListingRow {
    std::string name;
    std::string size;
    std::string created;
    std::string owner;
    bool operator==(const TListingRow&) const = default;
};

enum class TListingLineKind { End, Skipped, Row };

struct TListingLine {
    TListingLineKind kind = TListingLineKind::End;
    TListingRow row; // for Row
};

TListingLine ParseListingLine(std::string_view line);

struct TDirectoryListing {
    std::string directory;
    std::vector<TListingRow> rows;
};

} // namespace kelmo::terminal
