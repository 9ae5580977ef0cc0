/*
 * Reads NDS containers and bindery objects for the objects tree. ListNDSContainer creates a
 * directory context for the tree and sets it to typeless, non-canonical names at the requested
 * container. It then reads NWDSList batches until the iteration ends, keeps each object the
 * options accept together with its image index, and sorts the result by text. Shown names pass
 * through NormalizeNameCase, which uses a lower-case table built by inverting base::UpperChar.
 * ScanBinderyNames walks one object type with a wildcard scan.
 */
#include "netware/widgets/ObjectsTreeSource.h"

#include "base/Cp1250Text.h"
#include "netware/CompletionCodes.h"
#include "netware/NDSHelpers.h"
#include "netware/NetWareClient.h"
#include "netware/NetWareErrors.h"

#include <algorithm>
#include <array>
#include <optional>

namespace kelmo::netware {

namespace {

bool isRoot(const std::string& contextName) {
    return base::SameText(contextName, "[Root]");
}

// Windows-1250 lower case, the inverse of the menu core's upper case.
const std::array<char, 256>& lowerTable() {
    // Built once on first use: the table starts as the identity, then each code whose upper case
    // differs maps that upper code back to itself. When two codes share an upper case, the higher
    // code wins because it is written last.
    static const std::array<char, 256> table = [] {
        std::array<char, 256> lower{};
        for (int code = 0; code < 256; ++code)
            lower[static_cast<std::size_t>(code)] = static_cast<char>(code);
        for (int code = 0; code < 256; ++code) {
            const char c = static_cast<char>(code);
            const char upper = base::UpperChar(c);
            if (upper != c)
                lower[static_cast<unsigned char>(upper)] = c;
        }
        return lower;
    }();
    return table;
}

std::string lowerCase(std::string text) {
    const auto& table = lowerTable();
    for (char& c : text)
        c = table[static_cast<unsigned char>(c)];
    return text;
}

// The image of an object, or nullopt when the options leave it out.
std::optional<int> acceptedImage(const NDSObjectInfo& object, const std::string& contextName,
                                 const NDSListOptions& options) {
    const int index = ClassIndex(object.baseClass);
    // Container-only mode ignores showAll, the class filter and the filter callback entirely.
    if (options.showOnlyContainers) {
        if ((object.flags & DS_CONTAINER_ENTRY) == 0)
            return std::nullopt;
        // Here showOnlyOrgUnits narrows the result further only inside container-only mode.
        if (options.showOnlyOrgUnits && index != ObjectImage::Organization && index != ObjectImage::OrganizationalUnit)
            return std::nullopt;
        return index;
    }
    // An index outside 0 to 255 cannot be tested in the bitset, so it is left out unless showAll
    // is set.
    if (!options.showAll && (index < 0 || index > 255 || !options.classFilter.test(static_cast<std::size_t>(index))))
        return std::nullopt;
    if (options.filter) {
        // At the root the object's own name is its full name; otherwise "SALES" listed in "Acme"
        // gives "SALES.Acme".
        const std::string fullName = isRoot(contextName) ? object.name : object.name + "." + contextName;
        if (!options.filter(fullName, object.baseClass, index))
            return std::nullopt;
    }
    return index;
}

std::string listedContainer(const std::string& contextName) {
    return isRoot(contextName) ? std::string() : contextName;
}

// Whether a container has a container below it: a tree of containers only opens where there is one.
bool holdsContainers(NWDSContext context, std::string fullName) {
    // A trailing dot is dropped and a leading one added: at the root the caller passes "SALES.",
    // which becomes ".SALES".
    if (!fullName.empty() && fullName.back() == '.')
        fullName.pop_back();
    // Only one batch is read: a non-empty first batch is enough to answer the question.
    std::int32_t iteration = NO_MORE_ITERATIONS;
    std::vector<NDSObjectInfo> batch;
    if (Client().listSubordinates(context, "." + fullName, true, iteration, batch) != NW_OK)
        return true; // let opening it tell
    return !batch.empty();
}

} // namespace

ClassFilter DefaultClassFilter() {
    ClassFilter filter;
    // This leaves out indexes 0, 7, 14, 15, 17, 21, 23 and everything from 25 up.
    for (int index : {1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 16, 18, 19, 20, 22, 24})
        filter.set(static_cast<std::size_t>(index));
    return filter;
}

std::string NormalizeNameCase(std::string name) {
    name = lowerCase(std::move(name));
    // Skipping a leading "[" turns "[root]" into "[Root]" rather than leaving the bracket as the
    // capitalised character.
    const std::size_t first = !name.empty() && name.front() == '[' ? 1 : 0;
    if (first < name.size())
        name[first] = base::UpperChar(name[first]);
    return name;
}

std::vector<ObjectEntry> ListNDSContainer(const std::string& treeName, const std::string& contextName,
                                          const NDSListOptions& options) {
    NWDSContext handle = 0;
    if (CreateDirectoryContextFor(treeName, handle) != 0)
        throw NDSContextUnavailable();
    // The guard takes the handle as soon as it exists, so the CheckCall throws below still release
    // the context.
    const ContextGuard context(handle);
    NetWareClient& client = Client();

    std::string name = contextName;
    if (!name.empty() && name.front() == '.')
        name.erase(0, 1);
    // Both ".acme" and "ACME" become "Acme"; an empty name or "[Root]" in any case becomes
    // "[Root]".
    name = isRoot(name) || name.empty() ? std::string("[Root]") : NormalizeNameCase(name);

    std::uint32_t flags = 0;
    CheckCall("NWDSSetContext", client.setNameContext(context.get(), "[Root]"));
    CheckCall("NWDSGetContext", client.contextFlags(context.get(), flags));
    // The flags are read, changed and written back, so flags other than typeless names and
    // canonicalisation keep their values.
    CheckCall("NWDSSetContext",
              client.setContextFlags(context.get(), (flags | DCV_TYPELESS_NAMES) & ~DCV_CANONICALIZE_NAMES));
    CheckCall("NWDSSetContext", client.setNameContext(context.get(), name));

    // showOnlyOrgUnits on its own also asks the server for containers only, although acceptedImage
    // then applies the class filter to them.
    const bool containersOnly = options.showOnlyContainers || options.showOnlyOrgUnits;
    std::vector<ObjectEntry> entries;
    std::int32_t iteration = NO_MORE_ITERATIONS;
    // Anything other than the root is named from the root with a leading dot: "Acme" gives
    // ".Acme".
    const std::string listed = isRoot(name) ? name : "." + name;
    do {
        const std::int32_t before = iteration;
        std::vector<NDSObjectInfo> batch;
        CheckCall("NWDSList", client.listSubordinates(context.get(), listed, containersOnly, iteration, batch));
        for (const NDSObjectInfo& object : batch) {
            const auto image = acceptedImage(object, name, options);
            if (!image)
                continue;
            const bool container = (object.flags & DS_CONTAINER_ENTRY) != 0;
            bool expandable = container && object.subordinateCount > 0;
            // In container-only mode, a container with subordinates is checked for container
            // children too, which costs one extra listing for each such object.
            if (expandable && containersOnly)
                expandable = holdsContainers(context.get(), object.name + "." + listedContainer(name));
            entries.push_back({NormalizeNameCase(object.name), *image, expandable});
        }
        if (iteration != NO_MORE_ITERATIONS && iteration == before)
            break; // an iteration that stops advancing would never end
    } while (iteration != NO_MORE_ITERATIONS);

    // A stable sort keeps the server's order among names that CompareText treats as equal.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const ObjectEntry& a, const ObjectEntry& b) { return base::CompareText(a.name, b.name) < 0; });
    return entries;
}

std::vector<std::string> ScanBinderyNames(NWConnHandle handle, std::uint16_t type) {
    std::vector<std::string> names;
    NWObjectId last = NoObjectId;
    BinderyObject object;
    // last starts at NoObjectId and is passed to every call. The loop stops at the first result
    // other than NW_OK, so both the end of the list and an error end it.
    while (Client().scanObject(handle, "*", type, last, object) == NW_OK)
        names.push_back(object.name);
    return names;
}

} // namespace kelmo::netware
