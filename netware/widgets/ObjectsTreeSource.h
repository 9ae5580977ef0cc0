#pragma once
// What the objects tree shows, read from the server without any widget: the users and groups of a
// bindery, and the children of one NDS container filtered by class. Plain C++; TNWObjectsTree turns the
// answers into nodes.

#include "netware/NetWareTypes.h"

#include <bitset>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kelmo::netware {

// A set of image indexes 0 to 255.
using ClassFilter = std::bitset<256>;
// {1 to 6, 8 to 13, 16, 18 to 20, 22, 24}.
ClassFilter DefaultClassFilter();

// Asked for each candidate NDS object: full name, class name, image index; false leaves it out.
using ObjectFilter = std::function<bool(const std::string& fullName, const std::string& className, int index)>;

struct NDSListOptions {
    bool showOnlyContainers = false; // ShowOnlyCx
    bool showOnlyOrgUnits = false;   // ShowOnlyOu, with showOnlyContainers: organizations and units only
    bool showAll = false;            // ignore the class filter
    ClassFilter classFilter = DefaultClassFilter();
    ObjectFilter filter;
};

struct ObjectEntry {
    std::string name; // shown text
    int image = 0;
    bool hasChildren = false; // a container with subordinates: expandable
};

// No directory context could be created for the tree.
class NDSContextUnavailable : public std::runtime_error {
public:
    NDSContextUnavailable() : std::runtime_error("Unable to create NDS context") {}
};

// "SALES.ACME" and ".sales.acme" give "Sales.acme"; "[ROOT]" gives "[Root]": all lower case, then the
// first letter upper case (the second when the text starts with "[").
std::string NormalizeNameCase(std::string name);

// The children of a container of a tree, sorted by text. contextName is the container's typeless full
// name (a leading "." is ignored) or "[Root]". The context is freed and the client's preferred tree put
// back on every exit. Raises NDSContextUnavailable, or std::runtime_error "NetWare: NWDSList code=..." when
// the listing fails.
std::vector<ObjectEntry> ListNDSContainer(const std::string& treeName, const std::string& contextName,
                                          const NDSListOptions& options);

// The names of the bindery objects of one type, as the server stores them, in the server's order. A
// failing scan ends the list with what was read.
std::vector<std::string> ScanBinderyNames(NWConnHandle handle, std::uint16_t type);

} // namespace kelmo::netware
