#pragma once
// The data a background refresh of the disks view works on, without any widget: the snapshot of the
// nodes the view holds when a pass starts, what a pass found for one node, the comparison of a node's
// children with a listing, and how two refresh requests merge.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace kelmo::netware {

// A node of the view as the pass starts: its text, whether it is open, its children.
struct DirSnapshot {
    std::string name;
    bool expanded = false;
    std::vector<DirSnapshot> children;
};

// A node (by the texts from its volume down; empty: the volume level) and what its listing holds.
using TreePath = std::vector<std::string>;

struct ListedChild {
    std::string name;
    // Whether it holds subdirectories; nullopt for an open child, which the pass lists on its own, and
    // when the answer could not be read (the child keeps what it has).
    std::optional<bool> hasSubdirectories;
};

struct NodeListing {
    TreePath path;
    bool startNode = false; // the node the pass started from: applied even when it is closed
    std::vector<ListedChild> children;
};

// How the current children of a node become those of a listing. Children are matched by exact text
// first, then without regard to case (a case-only rename keeps the node and changes its text).
struct ChildrenDiff {
    enum class Kind { Keep, Rename, Add };
    struct Step {
        Kind kind = Kind::Add;
        std::size_t listed = 0;  // index in the listing
        std::size_t current = 0; // index among the current children (Keep, Rename)
    };
    std::vector<Step> steps;          // one per listed name, in listing order
    std::vector<std::size_t> removed; // current children that are gone, ascending
    bool large = false;               // many adds or removals: one repaint for the whole node
};

// More than this many added or removed children make a node's update large.
inline constexpr std::size_t LargeUpdateThreshold = 10;

ChildrenDiff DiffChildren(const std::vector<std::string>& current, const std::vector<std::string>& listed);

// A refresh: the node it starts from and how many levels below it are listed (-1: every open level;
// 1: the node's children only).
struct RefreshRequest {
    TreePath start;
    int depth = -1;
    bool operator==(const RefreshRequest&) const = default;
};

// One request that covers both: from their common ancestor, as deep as the deeper needs.
RefreshRequest MergeRequests(const RefreshRequest& a, const RefreshRequest& b);

// Whether a path is the other one or lies below it (texts compared without regard to case).
bool PathWithin(const TreePath& path, const TreePath& ancestor);

// The NetWare path of a node: {} gives "" (the volume level), {"SYS"} "SYS:", {"SYS", "PUBLIC"} "SYS:PUBLIC".
std::string PathText(const TreePath& path);

} // namespace kelmo::netware
