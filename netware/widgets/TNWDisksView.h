#pragma once
// The directory tree of one server: its volumes at the top, their folders below. The user's openings are
// filled at once on this thread; the rest is kept up to date by a background pass (TNWUpdateThread) that
// lists what the view shows and sends the listings back, and the view changes only the difference: new
// folders are added, vanished ones deleted, a folder renamed only in case keeps its node.
//
// Use: SetServer(connection reference) fills the volumes; SelectPath opens the tree down to a path;
// SelectedPath / NodePath give NetWare paths ("SYS:PUBLIC\MENU"); Refresh() brings the shown nodes up to
// date in the background and Updated() tells when that is done. A listing that fails keeps the nodes it
// had; a failed background pass is reported once and waits for the next refresh.

#include "netware/NetWareTypes.h"
#include "netware/widgets/DirectoryLister.h"
#include "netware/widgets/DirectoryRefresh.h"

#include <QTreeWidget>
#include <memory>
#include <optional>

namespace kelmo::netware {

class TNWUpdateThread;

class TNWDisksView : public QTreeWidget {
    Q_OBJECT
    Q_PROPERTY(bool FastExpand READ FastExpand WRITE setFastExpand)

public:
    static constexpr NWConnRef NoServer = static_cast<NWConnRef>(-1);

    explicit TNWDisksView(QWidget* parent = nullptr,
                          std::shared_ptr<DirectoryLister> lister = DefaultDirectoryLister());
    // Stops and joins the background thread first.
    ~TNWDisksView() override;

    // On: an opened folder shows its children at once and a background pass marks which of them can be
    // opened. Off: each child is checked before the folder opens.
    bool FastExpand() const { return fastExpand; }
    void setFastExpand(bool on) { fastExpand = on; }

    // NoServer empties the view. Otherwise the view lists the server's volumes (on this thread) and
    // selects the first one. Any background pass of the previous server is stopped and joined first.
    void SetServer(NWConnRef ref);
    NWConnRef ServerRef() const { return connRef; }
    // Brings a node (nullptr: the whole view) up to date in the background; depth: how many levels below
    // it are listed (-1: every open level). During a pass the request waits for the pass to end.
    void Refresh(QTreeWidgetItem* node = nullptr, int depth = -1);
    // Opens the tree down to a NetWare, server ("FS1/SYS:PUBLIC") or UNC path and selects it; false when a
    // part is not found (nothing is selected then). A full refresh follows.
    bool SelectPath(const std::string& path);
    // The NetWare path of the selected node, or "" when none is selected.
    std::string SelectedPath() const;
    // A volume node: "SYS:"; a folder: its parent's path joined with its text.
    std::string NodePath(const QTreeWidgetItem* node) const;
    // The node of a path ({"SYS", "PUBLIC"}), texts compared without regard to case; nullptr when absent.
    QTreeWidgetItem* FindNode(const TreePath& path) const;
    // Whether a background pass runs or waits to run.
    bool Refreshing() const { return passActive; }
    // The user abandoned a failed background refresh: no more passes until the next SetServer.
    bool BackgroundStopped() const { return backgroundStopped; }
    // Whether a node holds only the "..." child that stands for folders not yet listed.
    static bool HoldsPlaceholder(const QTreeWidgetItem* node);

signals:
    // A background refresh ended and no other is waiting.
    void Updated();
    void OnKillFocus();

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void stopBackground();
    void closeHandle();
    void startPass(const RefreshRequest& request);
    void nodeListed(quint64 pass, const NodeListing& listing);
    void passFinished(quint64 pass, bool aborted, const QString& failureKind, const QString& failure);
    // Lists a node's children on this thread; false when the listing failed (reported, nodes kept).
    bool fillNode(QTreeWidgetItem* node, bool withPlaceholders);
    void nodeExpanded(QTreeWidgetItem* node);
    void nodeCollapsed(QTreeWidgetItem* node);
    QTreeWidgetItem* addNode(QTreeWidgetItem* parent, int index, const std::string& text);
    void addPlaceholder(QTreeWidgetItem* node);
    void recheckPlaceholder(QTreeWidgetItem* node, bool hasSubdirectories);
    TreePath pathOf(const QTreeWidgetItem* node) const;
    DirSnapshot snapshotOf(const QTreeWidgetItem* node) const;
    std::vector<QTreeWidgetItem*> realChildren(QTreeWidgetItem* node) const;
    int childCountOf(QTreeWidgetItem* node) const;
    QTreeWidgetItem* childOf(QTreeWidgetItem* node, int index) const;

    std::shared_ptr<DirectoryLister> lister;
    std::unique_ptr<TNWUpdateThread> worker;
    NWConnRef connRef = NoServer;
    NWConnHandle handle = 0;
    bool handleOpen = false;
    bool fastExpand = true;
    bool passActive = false;
    bool backgroundStopped = false;
    bool selectingPath = false;
    quint64 currentPass = 0;
    RefreshRequest activeRequest;
    std::optional<RefreshRequest> pending;
};

} // namespace kelmo::netware
