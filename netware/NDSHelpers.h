#pragma once
// NDS helpers shared by the objects tree and the programs that show directory objects: the process's
// preferred tree, directory contexts for a chosen tree, typeless names and the image index of a class.
// Plain C++; nothing here needs Qt.

#include "netware/NetWareTypes.h"

#include <string>
#include <string_view>

namespace kelmo::netware {

// Image indexes of the objects tree besides those of the class table.
namespace ObjectImage {
inline constexpr int None = 0;
inline constexpr int Root = 1; // "[Root]" and "[Public]"
inline constexpr int Organization = 2;
inline constexpr int OrganizationalUnit = 3;
inline constexpr int Group = 4;
inline constexpr int User = 5; // users and "[Supervisor]"
inline constexpr int TreeNode = 16;
inline constexpr int Placeholder = -1; // the child that marks a container not yet expanded
} // namespace ObjectImage

// The preferred tree the application chose (from the selected server's connection); empty: none.
std::string PreferredTreeName();
void SetPreferredTreeName(const std::string& treeName);

// Declares the preferred tree (when one is set) and creates a context; answers the client's result.
NWCCode CreateDirectoryContext(NWDSContext& context);
// As above for a given tree; the client's preferred tree is put back to PreferredTreeName() afterwards.
NWCCode CreateDirectoryContextFor(const std::string& treeName, NWDSContext& context);

// "OU=Sales.O=Acme" gives "Sales.Acme"; a name the client cannot convert comes back unchanged. A context
// that cannot be created raises TNDSException naming "CreateContextHandle".
std::string RemoveTypes(const std::string& name);

// The image index of an NDS base class: the first row of the class table whose text occurs in the
// class name wins; no match gives 0.
int ClassIndex(std::string_view className);

// Frees a context on every exit path.
class ContextGuard {
public:
    explicit ContextGuard(NWDSContext context) : handle(context) {}
    ~ContextGuard();
    ContextGuard(const ContextGuard&) = delete;
    ContextGuard& operator=(const ContextGuard&) = delete;
    NWDSContext get() const { return handle; }

private:
    NWDSContext handle;
};

} // namespace kelmo::netware
