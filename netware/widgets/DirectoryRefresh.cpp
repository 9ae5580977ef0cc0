/*
 * Pure functions behind the disks view's background refresh. DiffChildren matches a node's current
 * child texts to a fresh listing, and PathWithin and MergeRequests decide how pending requests
 * overlap and combine. PathText turns a tree path into NetWare path text. Nothing here holds
 * state, and the case-insensitive comparisons go through base::SameText.
 */
#include "netware/widgets/DirectoryRefresh.h"

#include "base/Cp1250Text.h"
#include "netware/widgets/DirectoryLister.h"

#include <algorithm>

namespace kelmo::netware {

namespace {

// Marks "no match"; the largest size_t can never be a real index into the children.
constexpr std::size_t None = static_cast<std::size_t>(-1);

std::size_t distance(std::size_t a, std::size_t b) {
    return a > b ? a - b : b - a;
}

// The first unused current child that matches a name, exactly or else without regard to case.
std::size_t match(const std::vector<std::string>& current, const std::vector<bool>& used, const std::string& name) {
    // The exact pass runs over all children before any case-insensitive pass. With current {"a",
    // "A"} and listed "A", index 1 is therefore kept instead of "a" being renamed.
    for (std::size_t i = 0; i < current.size(); ++i)
        if (!used[i] && current[i] == name)
            return i;
    for (std::size_t i = 0; i < current.size(); ++i)
        if (!used[i] && base::SameText(current[i], name))
            return i;
    return None;
}

} // namespace

ChildrenDiff DiffChildren(const std::vector<std::string>& current, const std::vector<std::string>& listed) {
    ChildrenDiff diff;
    std::vector<bool> used(current.size(), false);
    std::size_t added = 0;
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const std::size_t found = match(current, used, listed[i]);
        if (found == None) {
            diff.steps.push_back({ChildrenDiff::Kind::Add, i, 0});
            ++added;
            continue;
        }
        // Marking the match used stops two listed names from claiming the same current child.
        used[found] = true;
        const auto kind = current[found] == listed[i] ? ChildrenDiff::Kind::Keep : ChildrenDiff::Kind::Rename;
        diff.steps.push_back({kind, i, found});
    }
    for (std::size_t i = 0; i < current.size(); ++i)
        if (!used[i])
            diff.removed.push_back(i);
    // For example, 5 current and 20 listed children give a distance of 15, which is over the
    // threshold of 10, so the whole node is repainted at once.
    diff.large = distance(current.size(), listed.size()) > LargeUpdateThreshold || added > LargeUpdateThreshold ||
                 diff.removed.size() > LargeUpdateThreshold;
    return diff;
}

bool PathWithin(const TreePath& path, const TreePath& ancestor) {
    if (path.size() < ancestor.size())
        return false;
    for (std::size_t i = 0; i < ancestor.size(); ++i)
        if (!base::SameText(path[i], ancestor[i]))
            return false;
    return true;
}

RefreshRequest MergeRequests(const RefreshRequest& a, const RefreshRequest& b) {
    RefreshRequest merged;
    std::size_t common = 0;
    // Counts the leading texts both starts share; with {"SYS", "PUBLIC", "MENU"} and {"sys",
    // "LOGIN"} the count is 1.
    while (common < a.start.size() && common < b.start.size() && base::SameText(a.start[common], b.start[common]))
        ++common;
    merged.start.assign(a.start.begin(), a.start.begin() + static_cast<std::ptrdiff_t>(common));
    const auto reach = [&](const RefreshRequest& r) -> int {
        if (r.depth < 0)
            return -1;
        // Re-expresses a depth from the common ancestor. With the example above at depths 1 and 2,
        // the reaches are 1 + 2 = 3 and 2 + 1 = 3, so the merged request is {"SYS"} at depth 3.
        return r.depth + static_cast<int>(r.start.size() - common);
    };
    const int ra = reach(a);
    const int rb = reach(b);
    // Any unlimited side makes the merge unlimited.
    merged.depth = ra < 0 || rb < 0 ? -1 : std::max(ra, rb);
    return merged;
}

std::string PathText(const TreePath& path) {
    if (path.empty())
        return {};
    // Only the volume takes a colon; the deeper texts are appended through ChildPath, so {"SYS",
    // "PUBLIC", "MENU"} gives "SYS:PUBLIC\MENU".
    std::string text = path.front() + ":";
    for (std::size_t i = 1; i < path.size(); ++i)
        text = ChildPath(text, path[i]);
    return text;
}

} // namespace kelmo::netware
