#pragma once
// The largest file each menu format is read from. Every reader takes regular files only (a FIFO, a device or a
// folder is refused without blocking) and refuses a larger file before reading it, so that a damaged or
// hostile file ends in a message instead of filling the memory.

#include <cstddef>

namespace kelmo::menu {

// A binary menu file: 200 items a menu of at most four strings each, and a rights section of 32,767 objects.
// The largest menus in use are a few megabytes with the rights of 10,000 users.
inline constexpr std::size_t MaxMenuFileBytes = std::size_t{64} << 20;
// A text menu holds the same menus as text.
inline constexpr std::size_t MaxTextMenuBytes = std::size_t{64} << 20;
// The text rights file of a text menu: a line per label for thousands of objects.
inline constexpr std::size_t MaxRightsTextBytes = std::size_t{64} << 20;
// The local user database: its object and property counts are 16 bits wide.
inline constexpr std::size_t MaxBinderyFileBytes = std::size_t{64} << 20;

} // namespace kelmo::menu
