#pragma once
// The background pass of the disks view: from a snapshot of the view's nodes it lists the start node and
// every open node below it on the server and sends each listing back (NodeListed, queued to the view's
// thread). It never touches a widget; the view applies each listing to the nodes it holds then.

#include "netware/NetWareTypes.h"
#include "netware/widgets/DirectoryLister.h"
#include "netware/widgets/DirectoryRefresh.h"
#include "netware/widgets/TRestartableThread.h"

#include <memory>

Q_DECLARE_METATYPE(kelmo::netware::NodeListing)

namespace kelmo::netware {

class TNWUpdateThread : public TRestartableThread {
    Q_OBJECT
public:
    struct Job {
        NWConnRef ref = 0;
        TreePath start;
        DirSnapshot snapshot; // the start node
        int depth = -1;
    };

    explicit TNWUpdateThread(std::shared_ptr<DirectoryLister> lister, QObject* parent = nullptr);
    ~TNWUpdateThread() override;

    // Sets what the next pass compares; then Restart().
    void SetJob(Job job);
    // The view closed a node: a running pass leaves it (and what lies below it) alone.
    void NoteCollapsed(const TreePath& path);

signals:
    void NodeListed(quint64 pass, const kelmo::netware::NodeListing& listing);

protected:
    void DoWork(quint64 pass) override;

private:
    void compare(NWConnHandle handle, const TreePath& path, const DirSnapshot& snapshot, int depth, bool startNode,
                 quint64 pass);
    bool collapsedMeanwhile(const TreePath& path) const;

    std::shared_ptr<DirectoryLister> lister;
    mutable std::mutex jobMutex;
    Job job;
    std::vector<TreePath> collapsed;
};

} // namespace kelmo::netware
