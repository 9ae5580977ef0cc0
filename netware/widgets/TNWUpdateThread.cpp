/*
 * Runs one refresh pass on the worker thread. DoWork copies the job under the lock, opens its own
 * connection handle and walks the snapshot from the start node down. compare lists a node's
 * children on the server and emits one NodeListing for that node before it descends. It recurses
 * only into children that the snapshot shows expanded, and only within the depth. A collapse the
 * view notes during the pass stops the walk at that path, and every step checks for an abort.
 */
#include "netware/widgets/TNWUpdateThread.h"

#include "base/Cp1250Text.h"
#include "netware/CompletionCodes.h"
#include "netware/NetWareClient.h"
#include "netware/NetWareErrors.h"
#include "netware/ScopedHandles.h"

namespace kelmo::netware {

namespace {

// The pass's own connection handle, closed on every exit.
class ConnectionHandle {
public:
    // The destructor closes the handle only when this open succeeded, so a failed open closes
    // nothing.
    explicit ConnectionHandle(NWConnRef ref) { opened = Client().openConnection(ref, handle) == NW_OK; }
    ~ConnectionHandle() {
        if (opened)
            Client().closeConnection(handle);
    }
    ConnectionHandle(const ConnectionHandle&) = delete;
    ConnectionHandle& operator=(const ConnectionHandle&) = delete;

    bool opened = false;
    NWConnHandle handle = 0;
};

// Searches the snapshot's children in order and answers the first one that SameText matches;
// nullptr means the view holds no node for a name the server reports.
const DirSnapshot* snapshotChild(const DirSnapshot& snapshot, const std::string& name) {
    for (const DirSnapshot& child : snapshot.children)
        if (base::SameText(child.name, name))
            return &child;
    return nullptr;
}

} // namespace

TNWUpdateThread::TNWUpdateThread(std::shared_ptr<DirectoryLister> source, QObject* parent)
    : TRestartableThread(parent), lister(std::move(source)) {
    qRegisterMetaType<kelmo::netware::NodeListing>();
}

TNWUpdateThread::~TNWUpdateThread() {
    // The pass must end while this object's members still stand.
    Stop();
}

void TNWUpdateThread::SetJob(Job next) {
    std::lock_guard lock(jobMutex);
    job = std::move(next);
    // A new job starts with an empty list, so paths noted for the previous job cannot prune the
    // new one.
    collapsed.clear();
}

void TNWUpdateThread::NoteCollapsed(const TreePath& path) {
    std::lock_guard lock(jobMutex);
    collapsed.push_back(path);
}

bool TNWUpdateThread::collapsedMeanwhile(const TreePath& path) const {
    std::lock_guard lock(jobMutex);
    for (const TreePath& closed : collapsed)
        if (PathWithin(path, closed))
            return true;
    return false;
}

void TNWUpdateThread::DoWork(quint64 pass) {
    Job current;
    {
        std::lock_guard lock(jobMutex);
        // The pass works on its own copy, so SetJob may replace the job while the pass is running.
        current = job;
    }
    // One pass sees the server in one state: whether another program changed it is asked once, at the
    // pass's first call, and the next pass sees what changed meanwhile.
    const ScopedReadPass readPass;
    const ConnectionHandle connection(current.ref);
    if (!connection.opened)
        return;
    // startNode is true here, so the start node is listed even when a noted collapse covers it.
    compare(connection.handle, current.start, current.snapshot, current.depth, true, pass);
}

void TNWUpdateThread::compare(NWConnHandle handle, const TreePath& path, const DirSnapshot& snapshot, int depth,
                              bool startNode, quint64 pass) {
    CheckAbort();
    if (!startNode && collapsedMeanwhile(path))
        return;
    std::vector<std::string> names;
    try {
        names = lister->listChildren(handle, PathText(path));
    } catch (const TNWException& failure) {
        // A folder deleted since the snapshot ends only this branch. Any other directory failure
        // ends the whole pass and reaches PassFinished through run().
        if (MeansFolderGone(failure.ErrorCode))
            return; // its parent's listing drops it
        throw;
    }

    NodeListing listing;
    listing.path = path;
    listing.startNode = startNode;
    std::vector<std::pair<std::string, const DirSnapshot*>> openChildren;
    for (const std::string& name : names) {
        CheckAbort();
        const DirSnapshot* child = snapshotChild(snapshot, name);
        // An open child gets no subdirectory probe (nullopt) because its own listing follows. A
        // depth of -1 means no limit. With depth 3, the children are compared at depth 2 and the
        // grandchildren at depth 1, and the walk stops there.
        if (child && child->expanded) {
            listing.children.push_back({name, std::nullopt});
            if (depth < 0 || depth > 1)
                openChildren.emplace_back(name, child);
            continue;
        }
        TreePath childPath = path;
        childPath.push_back(name);
        // A closed or unknown child only needs to show whether it can be expanded, which costs one
        // hasSubdirectories call each.
        listing.children.push_back({name, lister->hasSubdirectories(handle, PathText(childPath))});
    }
    CheckAbort();
    // Emitted before the recursion, so the view receives a parent's listing before its children's.
    emit NodeListed(pass, listing);

    for (const auto& [name, child] : openChildren) {
        TreePath childPath = path;
        childPath.push_back(name);
        compare(handle, childPath, *child, depth < 0 ? -1 : depth - 1, false, pass);
    }
}

} // namespace kelmo::netware
