/*
 * Fills the tree on demand on the GUI thread and keeps it current through the worker thread.
 * fillNode lists a node at once; Refresh turns a node into a RefreshRequest, and startPass hands
 * the worker a snapshot of what is shown and records the pass number that Restart returns. The
 * worker's NodeListed and PassFinished arrive queued: nodeListed applies each listing as a diff,
 * and passFinished starts a request that waited meanwhile or emits Updated. Placeholder "..."
 * children mark folders not yet listed, and requests and listings name nodes by their path of
 * texts.
 */
#include "netware/widgets/TNWDisksView.h"

#include "base/Cp1250Text.h"
#include "gui/Cp1250Codec.h"
#include "gui/Prompt.h"
#include "gui/WaitCursor.h"
#include "netware/CompletionCodes.h"
#include "netware/NetWareClient.h"
#include "netware/NetWareErrors.h"
#include "netware/NetWarePaths.h"
#include "netware/ServerPath.h"
#include "netware/widgets/NWObjectImages.h"
#include "netware/widgets/TNWUpdateThread.h"
#include "netware/widgets/WidgetGuards.h"

namespace kelmo::netware {

namespace {

// Column 0 of each item holds its NodeKind under this role.
constexpr int KindRole = Qt::UserRole;
enum NodeKind { VolumeNode = 0, FolderNode = 1, PlaceholderNode = 2 };
const char* const PlaceholderText = "...";

// Item texts are compared and passed on as code page 1250 strings.
std::string textOf(const QTreeWidgetItem* node) {
    return gui::toCp1250(node->text(0));
}

// "\\FS1\SYS\PUBLIC", "FS1/SYS:PUBLIC" and "SYS:PUBLIC" as the volume and the folders below it, upper case;
// nullopt when the text names no place on a server.
std::optional<std::vector<std::string>> pathWords(const std::string& path) {
    const auto place = ServerPath::Parse(path);
    if (!place)
        return std::nullopt;
    std::vector<std::string> words{place->Volume()};
    for (const auto& component : place->Components())
        words.push_back(base::UpperCase(component));
    return words;
}

} // namespace

TNWDisksView::TNWDisksView(QWidget* parent, std::shared_ptr<DirectoryLister> source)
    : QTreeWidget(parent), lister(std::move(source)), worker(std::make_unique<TNWUpdateThread>(lister)) {
    // A child so that tests find it by name; the view still ends it first, in its destructor.
    worker->setParent(this);
    worker->setObjectName(QStringLiteral("DisksViewWorker"));
    setHeaderHidden(true);
    setColumnCount(1);
    setUniformRowHeights(true);
    // Queued: the worker emits from its own thread, and the slots must touch the items on this
    // one.
    connect(worker.get(), &TNWUpdateThread::NodeListed, this, &TNWDisksView::nodeListed, Qt::QueuedConnection);
    connect(worker.get(), &TNWUpdateThread::PassFinished, this, &TNWDisksView::passFinished, Qt::QueuedConnection);
    connect(this, &QTreeWidget::itemExpanded, this, &TNWDisksView::nodeExpanded);
    connect(this, &QTreeWidget::itemCollapsed, this, &TNWDisksView::nodeCollapsed);
}

TNWDisksView::~TNWDisksView() {
    stopBackground();
    closeHandle();
}

void TNWDisksView::stopBackground() {
    worker->Stop();
    passActive = false;
    pending.reset();
    currentPass = 0; // listings still queued from the stopped pass are dropped
}

void TNWDisksView::closeHandle() {
    if (handleOpen)
        Client().closeConnection(handle);
    handleOpen = false;
}

void TNWDisksView::SetServer(NWConnRef ref) {
    // The worker stops before the items go, so no pass is left working on the old server's tree.
    stopBackground();
    clear();
    closeHandle();
    connRef = ref;
    backgroundStopped = false;
    if (ref == NoServer)
        return;
    const gui::WaitCursor wait;
    // On failure connRef is set but handleOpen stays false, so Refresh and fillNode do nothing.
    if (Client().openConnection(ref, handle) != NW_OK)
        return;
    handleOpen = true;
    fillNode(nullptr, true);
    if (topLevelItemCount() > 0)
        setCurrentItem(topLevelItem(0));
}

void TNWDisksView::Refresh(QTreeWidgetItem* node, int depth) {
    if (connRef == NoServer || !handleOpen || backgroundStopped)
        return;
    // The request keeps the node's path, not the item, since the item may be deleted before the
    // pass runs.
    const RefreshRequest request{pathOf(node), depth};
    if (passActive) {
        // The running pass is abandoned; the one that follows covers what both asked for.
        pending = MergeRequests(pending.value_or(activeRequest), request);
        // The aborted pass still ends in passFinished, which then starts the pending request.
        worker->AbortPass();
        return;
    }
    startPass(request);
}

void TNWDisksView::startPass(const RefreshRequest& request) {
    QTreeWidgetItem* start = FindNode(request.start);
    RefreshRequest actual = request;
    if (!start && !request.start.empty())
        actual = RefreshRequest{}; // the node is gone: its volume level is what to refresh
    TNWUpdateThread::Job job;
    job.ref = connRef;
    job.start = actual.start;
    // The snapshot holds the start node's name and the children of every open level below it.
    job.snapshot = snapshotOf(start);
    job.depth = actual.depth;
    worker->SetJob(std::move(job));
    activeRequest = actual;
    passActive = true;
    // Only messages carrying this number are applied; those of earlier passes are dropped in
    // nodeListed and passFinished.
    currentPass = worker->Restart();
}

void TNWDisksView::nodeListed(quint64 pass, const NodeListing& listing) {
    if (!passActive || pass != currentPass)
        return;
    QTreeWidgetItem* node = FindNode(listing.path);
    // An empty path stands for the top level; any other path whose node is gone is ignored.
    if (!listing.path.empty() && !node)
        return;
    // A closed node is updated only when it is the pass's start node.
    if (node && !listing.startNode && !node->isExpanded())
        return; // closed meanwhile: its children stay as they are

    std::vector<QTreeWidgetItem*> current = realChildren(node);
    std::vector<std::string> currentNames;
    for (const QTreeWidgetItem* child : current)
        currentNames.push_back(textOf(child));
    std::vector<std::string> listedNames;
    for (const ListedChild& child : listing.children)
        listedNames.push_back(child.name);
    // steps and removed index currentNames and listedNames, so current and listing.children are
    // read with the same indices.
    const ChildrenDiff diff = DiffChildren(currentNames, listedNames);

    const UpdateBracket bracket(this, diff.large);
    // The real children replace the placeholder.
    if (node && HoldsPlaceholder(node))
        delete node->takeChild(0);
    // Removals run before the steps, and an added node is inserted at its index in the listing.
    for (const std::size_t gone : diff.removed)
        delete current[gone];
    for (const ChildrenDiff::Step& step : diff.steps) {
        const ListedChild& listed = listing.children[step.listed];
        if (step.kind == ChildrenDiff::Kind::Add) {
            QTreeWidgetItem* added = addNode(node, static_cast<int>(step.listed), listed.name);
            // addPlaceholder asks the lister again, on this thread, before adding the "..." child.
            if (listed.hasSubdirectories.value_or(false))
                addPlaceholder(added);
            continue;
        }
        QTreeWidgetItem* kept = current[step.current];
        if (step.kind == ChildrenDiff::Kind::Rename)
            kept->setText(0, gui::fromCp1250(listed.name));
        // Open nodes get their children from their own listing; for closed ones only the
        // placeholder follows the listing, and an unknown value changes nothing.
        if (!kept->isExpanded() && listed.hasSubdirectories)
            recheckPlaceholder(kept, *listed.hasSubdirectories);
    }
}

void TNWDisksView::passFinished(quint64 pass, bool aborted, const QString& failureKind, const QString& failure) {
    if (!passActive || pass != currentPass)
        return;
    // An aborted pass, or one without failure text, is no error.
    if (!aborted && !failure.isEmpty()) {
        // Refresh requests made while the box is open wait as pending ones.
        const QString text = QStringLiteral("Unexpected exception found in background thread. (%1)\r%2\r"
                                            "You may abort the thread, however, functionality of application "
                                            "may be affected")
                                 .arg(failureKind, failure);
        const auto answer =
            gui::ask(gui::PromptKind::Error, text, gui::PromptButton::Abort | gui::PromptButton::Ignore);
        if (answer == gui::PromptButton::Abort) {
            // Only the background refresh stops; the view and the program go on.
            stopBackground();
            // Refresh returns at once from now on, until SetServer clears this.
            backgroundStopped = true;
            return;
        }
    }
    passActive = false;
    // A request that waited is started before Updated, so Updated is emitted only when nothing
    // waits.
    if (pending) {
        const RefreshRequest next = *pending;
        pending.reset();
        startPass(next);
        return;
    }
    emit Updated();
}

bool TNWDisksView::fillNode(QTreeWidgetItem* node, bool withPlaceholders) {
    if (!handleOpen)
        return false;
    const gui::WaitCursor wait;
    std::vector<std::string> names;
    try {
        // Listed before anything is deleted, so a failing listing leaves the node's children as
        // they were.
        names = lister->listChildren(handle, node ? NodePath(node) : std::string());
    } catch (const std::exception& failure) {
        gui::showError(gui::fromCp1250(failure.what()));
        return false;
    }
    const UpdateBracket bracket(this, names.size() > LargeUpdateThreshold);
    if (node)
        qDeleteAll(node->takeChildren());
    else
        clear();
    for (std::size_t i = 0; i < names.size(); ++i) {
        QTreeWidgetItem* child = addNode(node, static_cast<int>(i), names[i]);
        if (withPlaceholders)
            addPlaceholder(child);
    }
    return true;
}

void TNWDisksView::nodeExpanded(QTreeWidgetItem* node) {
    if (node->data(0, KindRole).toInt() == FolderNode)
        node->setIcon(0, NWDiskIcon(DiskImage::OpenFolder));
    // With FastExpand on, the children get no placeholders here; the depth-1 background pass
    // started below marks them instead. Off, addPlaceholder queries each child before the folder
    // shows.
    if (HoldsPlaceholder(node) && !fillNode(node, !fastExpand)) {
        node->setExpanded(false); // the placeholder stays, so opening it again tries again
        return;
    }
    // SelectPath sets selectingPath and runs a single Refresh when done, instead of one per opened
    // level.
    if (fastExpand && !selectingPath)
        Refresh(node, 1);
}

void TNWDisksView::nodeCollapsed(QTreeWidgetItem* node) {
    if (node->data(0, KindRole).toInt() == FolderNode)
        node->setIcon(0, NWDiskIcon(DiskImage::ClosedFolder));
    if (passActive)
        worker->NoteCollapsed(pathOf(node));
}

QTreeWidgetItem* TNWDisksView::addNode(QTreeWidgetItem* parent, int index, const std::string& text) {
    auto* node = new QTreeWidgetItem(QStringList{gui::fromCp1250(text)});
    // Top-level nodes are volumes, all deeper ones folders.
    const NodeKind kind = parent ? FolderNode : VolumeNode;
    node->setData(0, KindRole, kind);
    node->setIcon(0, NWDiskIcon(kind == VolumeNode ? DiskImage::Volume : DiskImage::ClosedFolder));
    if (parent)
        parent->insertChild(index, node);
    else
        insertTopLevelItem(index, node);
    return node;
}

void TNWDisksView::addPlaceholder(QTreeWidgetItem* node) {
    // A node that already has children keeps them without a query.
    if (node->childCount() > 0)
        return;
    const std::optional<bool> has = lister->hasSubdirectories(handle, NodePath(node));
    // An unknown answer (nullopt) counts as no subdirectories.
    if (has.value_or(false)) {
        auto* placeholder = new QTreeWidgetItem(node, {QString::fromLatin1(PlaceholderText)});
        placeholder->setData(0, KindRole, PlaceholderNode);
    }
}

void TNWDisksView::recheckPlaceholder(QTreeWidgetItem* node, bool hasSubdirectories) {
    // Adds a placeholder to a childless node, or closes a node that has no subdirectories and
    // drops every child it holds.
    if (hasSubdirectories && node->childCount() == 0) {
        auto* placeholder = new QTreeWidgetItem(node, {QString::fromLatin1(PlaceholderText)});
        placeholder->setData(0, KindRole, PlaceholderNode);
    } else if (!hasSubdirectories && node->childCount() > 0) {
        node->setExpanded(false);
        qDeleteAll(node->takeChildren());
    }
}

bool TNWDisksView::HoldsPlaceholder(const QTreeWidgetItem* node) {
    return node->childCount() == 1 && node->child(0)->data(0, KindRole).toInt() == PlaceholderNode;
}

bool TNWDisksView::SelectPath(const std::string& path) {
    const auto pathFound = pathWords(path);
    if (!pathFound)
        return false;
    const std::vector<std::string>& words = *pathFound;
    QTreeWidgetItem* node = nullptr;
    selectingPath = true;
    for (const std::string& word : words) {
        // A level is listed, without placeholders, only when it is empty or holds just the
        // placeholder; a failed listing leaves nothing to match, and the method returns false.
        if (node && (node->childCount() == 0 || HoldsPlaceholder(node)))
            fillNode(node, false);
        QTreeWidgetItem* found = nullptr;
        for (int i = 0; i < childCountOf(node) && !found; ++i)
            if (base::UpperCase(textOf(childOf(node, i))) == word)
                found = childOf(node, i);
        if (!found) {
            selectingPath = false;
            return false;
        }
        node = found;
    }
    // Opened while selectingPath is still set, so nodeExpanded starts no refresh; each level was
    // filled above, so none holds a placeholder.
    for (QTreeWidgetItem* parent = node->parent(); parent; parent = parent->parent())
        parent->setExpanded(true);
    selectingPath = false;
    setCurrentItem(node);
    scrollToItem(node);
    // One full refresh covers every level the path opened.
    Refresh();
    return true;
}

std::string TNWDisksView::SelectedPath() const {
    const QTreeWidgetItem* node = currentItem();
    // A selected placeholder gives "", as no selection does.
    return node && node->data(0, KindRole).toInt() != PlaceholderNode ? NodePath(node) : std::string();
}

std::string TNWDisksView::NodePath(const QTreeWidgetItem* node) const {
    return PathText(pathOf(node));
}

TreePath TNWDisksView::pathOf(const QTreeWidgetItem* node) const {
    TreePath path;
    for (; node; node = node->parent())
        path.insert(path.begin(), textOf(node));
    return path;
}

// An empty path returns nullptr, the same value as a missing node; startPass tells the two apart
// by the path.
QTreeWidgetItem* TNWDisksView::FindNode(const TreePath& path) const {
    QTreeWidgetItem* node = nullptr;
    for (const std::string& name : path) {
        QTreeWidgetItem* found = nullptr;
        for (int i = 0; i < childCountOf(node) && !found; ++i) {
            QTreeWidgetItem* child = childOf(node, i);
            if (child->data(0, KindRole).toInt() != PlaceholderNode && base::SameText(textOf(child), name))
                found = child;
        }
        if (!found)
            return nullptr;
        node = found;
    }
    return node;
}

DirSnapshot TNWDisksView::snapshotOf(const QTreeWidgetItem* node) const {
    DirSnapshot snapshot;
    snapshot.name = node ? textOf(node) : std::string();
    // The top level counts as open, so its volumes are always listed; a closed node carries its
    // name only.
    snapshot.expanded = node ? node->isExpanded() : true;
    if (snapshot.expanded || !node)
        for (QTreeWidgetItem* child : realChildren(const_cast<QTreeWidgetItem*>(node)))
            snapshot.children.push_back(snapshotOf(child));
    return snapshot;
}

std::vector<QTreeWidgetItem*> TNWDisksView::realChildren(QTreeWidgetItem* node) const {
    std::vector<QTreeWidgetItem*> children;
    for (int i = 0; i < childCountOf(node); ++i) {
        QTreeWidgetItem* child = childOf(node, i);
        if (child->data(0, KindRole).toInt() != PlaceholderNode)
            children.push_back(child);
    }
    return children;
}

// nullptr stands for the tree's invisible root, whose children are the top-level items.
int TNWDisksView::childCountOf(QTreeWidgetItem* node) const {
    return node ? node->childCount() : topLevelItemCount();
}

QTreeWidgetItem* TNWDisksView::childOf(QTreeWidgetItem* node, int index) const {
    return node ? node->child(index) : topLevelItem(index);
}

void TNWDisksView::focusOutEvent(QFocusEvent* event) {
    QTreeWidget::focusOutEvent(event);
    emit OnKillFocus();
}

} // namespace kelmo::netware
