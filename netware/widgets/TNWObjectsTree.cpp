/*
 * Shows a server's users and groups, either as a flat bindery list or as an NDS tree listed level
 * by level as its containers open. Fill opens a connection and picks the mode; each NDS container
 * with children gets a "!" placeholder that expandPlaceholder swaps for its listing. FullName
 * turns a node into a dotted name, SelectByName walks such names back down, opening containers as
 * it goes, and CheckedNames collects the names of the checked nodes.
 */
#include "netware/widgets/TNWObjectsTree.h"

#include "base/Cp1250Text.h"
#include "gui/Cp1250Codec.h"
#include "gui/Prompt.h"
#include "gui/WaitCursor.h"
#include "netware/CompletionCodes.h"
#include "netware/Connections.h"
#include "netware/NDSHelpers.h"
#include "netware/NetWareClient.h"
#include "netware/widgets/NWObjectImages.h"
#include "netware/widgets/WidgetGuards.h"

#include <QHeaderView>

namespace kelmo::netware {

namespace {

// Holds each node's ObjectImage value, which also marks the placeholders and the root nodes.
constexpr int ImageRole = Qt::UserRole;
const char* const PlaceholderText = "!";

std::string textOf(const QTreeWidgetItem* node) {
    return gui::toCp1250(node->text(0));
}

// Qt returns nullptr past the last child, which ends findNDSNode's walk along a level.
QTreeWidgetItem* nextSibling(QTreeWidgetItem* node) {
    QTreeWidgetItem* parent = node->parent();
    QTreeWidget* tree = node->treeWidget();
    if (parent)
        return parent->child(parent->indexOfChild(node) + 1);
    return tree->topLevelItem(tree->indexOfTopLevelItem(node) + 1);
}

// "SALES.ACME" into "ACME" (top-most) and "SALES" (rest).
void splitLast(const std::string& name, std::string& top, std::string& rest) {
    // "OU1.SALES.ACME" gives "ACME" and "OU1.SALES"; a name without a dot leaves rest empty.
    const auto dot = name.rfind('.');
    if (dot == std::string::npos) {
        top = name;
        rest.clear();
    } else {
        top = name.substr(dot + 1);
        rest = name.substr(0, dot);
    }
}

void showFailure(const std::exception& failure) {
    gui::showError(gui::fromCp1250(failure.what()));
}

} // namespace

TNWObjectsTree::TNWObjectsTree(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(true);
    setUniformRowHeights(true);
    connect(this, &QTreeWidget::itemExpanded, this, &TNWObjectsTree::expandPlaceholder);
}

TNWObjectsTree::~TNWObjectsTree() {
    closeHandle();
}

void TNWObjectsTree::setShowAll(bool on) {
    if (showAll == on)
        return;
    showAll = on;
    // A change refills the whole tree from the server.
    if (handleOpen)
        Fill(connRef);
}

void TNWObjectsTree::closeHandle() {
    if (handleOpen)
        Client().closeConnection(handle);
    handleOpen = false;
    handle = 0;
}

void TNWObjectsTree::Fill(NWConnRef ref) {
    const gui::WaitCursor wait;
    connRef = ref;
    // The tree name is read before the old handle closes, and it is kept even when the open below
    // fails.
    treeName = GetTreeName(ref);
    closeHandle();
    clear();
    if (Client().openConnection(ref, handle) != NW_OK)
        return;
    handleOpen = true;
    nds = IsNDSConnectionHandle(handle);
    try {
        // forceBindery lists bindery objects even on an NDS connection.
        if (!nds || forceBindery)
            fillBindery();
        else
            fillNDS();
    } catch (const std::exception& failure) {
        // Listing errors other than NDSContextUnavailable end here; the nodes added before the
        // error stay.
        showFailure(failure);
    }
}

void TNWObjectsTree::fillBindery() {
    const UpdateBracket bracket(this);
    std::string server;
    // A failing server-name query leaves the tree empty.
    if (Client().handleText(handle, ConnInfoItem::ServerName, server) != NW_OK)
        return;
    // Users come before groups, each kind only when the filter holds it.
    if (filterSet.test(ObjectImage::User))
        for (const std::string& name : ScanBinderyNames(handle, OT_USER))
            addNode(nullptr, name, ObjectImage::User);
    if (filterSet.test(ObjectImage::Group))
        for (const std::string& name : ScanBinderyNames(handle, OT_GROUP))
            addNode(nullptr, name, ObjectImage::Group);
}

void TNWObjectsTree::fillNDS() {
    const UpdateBracket bracket(this);
    QTreeWidgetItem* parent = nullptr;
    if (showTree)
        parent = addNode(nullptr, treeName, ObjectImage::TreeNode);
    // With only containers shown, "[Root]" becomes the parent of the listed containers; otherwise
    // the special entries are their siblings.
    if (!showOnlyCx) {
        if (showRootCx) {
            addNode(parent, "[Root]", ObjectImage::Root);
            addNode(parent, "[Public]", ObjectImage::Root);
        }
        if (showSupervisor)
            addNode(parent, "[Supervisor]", ObjectImage::User);
    } else if (showRootCx) {
        parent = addNode(parent, "[Root]", ObjectImage::Root);
    }
    // The listing starts at the "[Root]" context whichever layout is shown.
    listChildren(parent, "[Root]");
    // Opens the chain from the listing's parent up to the top, so the first level shows.
    for (QTreeWidgetItem* node = parent; node; node = node->parent())
        node->setExpanded(true);
}

NDSListOptions TNWObjectsTree::listOptions() const {
    NDSListOptions options;
    options.showOnlyContainers = showOnlyCx;
    options.showOnlyOrgUnits = showOnlyOu;
    options.showAll = showAll;
    options.classFilter = filterSet;
    options.filter = OnFilter;
    return options;
}

bool TNWObjectsTree::listChildren(QTreeWidgetItem* parent, const std::string& contextName) {
    std::vector<ObjectEntry> entries;
    try {
        entries = ListNDSContainer(treeName, contextName, listOptions());
    } catch (const NDSContextUnavailable& failure) {
        gui::showError(QString::fromUtf8(failure.what()));
        return false;
    }
    const UpdateBracket bracket(this, entries.size() > 1);
    for (const ObjectEntry& entry : entries) {
        QTreeWidgetItem* node = addNode(parent, entry.name, entry.image);
        // Only entries reported to have children get the placeholder, so the others show no expand
        // mark.
        if (entry.hasChildren) {
            auto* placeholder = new QTreeWidgetItem(node, {QString::fromLatin1(PlaceholderText)});
            placeholder->setData(0, ImageRole, ObjectImage::Placeholder);
        }
    }
    return true;
}

QTreeWidgetItem* TNWObjectsTree::addNode(QTreeWidgetItem* parent, const std::string& text, int image) {
    auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    node->setText(0, gui::fromCp1250(text));
    node->setIcon(0, NWObjectIcon(image));
    node->setData(0, ImageRole, image);
    // The tree's own node and the placeholders, which are made without addNode, get no check box.
    if (checkBoxes && image != ObjectImage::TreeNode) {
        node->setFlags(node->flags() | Qt::ItemIsUserCheckable);
        node->setCheckState(0, Qt::Unchecked);
    }
    return node;
}

bool TNWObjectsTree::holdsPlaceholder(const QTreeWidgetItem* node) {
    return node->childCount() > 0 && ImageIndex(node->child(0)) == ObjectImage::Placeholder;
}

int TNWObjectsTree::ImageIndex(const QTreeWidgetItem* node) {
    return node->data(0, ImageRole).toInt();
}

void TNWObjectsTree::expandPlaceholder(QTreeWidgetItem* node) {
    if (!holdsPlaceholder(node))
        return;
    const gui::WaitCursor wait;
    const UpdateBracket bracket(this);
    // The placeholder goes before the listing so that the listed children are the only ones; on
    // failure it is put back.
    qDeleteAll(node->takeChildren());
    bool listed = false;
    try {
        listed = listChildren(node, FullName(node));
    } catch (const std::exception& failure) {
        showFailure(failure);
    }
    if (!listed) {
        // Left as it was, so that opening the node again tries again.
        auto* placeholder = new QTreeWidgetItem(node, {QString::fromLatin1(PlaceholderText)});
        placeholder->setData(0, ImageRole, ObjectImage::Placeholder);
        node->setExpanded(false);
    }
}

// Bindery names are the node text. NDS names run leaf first: "SALES" under a top-level "ACME"
// gives ".SALES.ACME", and a top-level "[Root]" or tree node adds nothing.
std::string TNWObjectsTree::FullName(const QTreeWidgetItem* node) const {
    if (!node)
        return {};
    if (!IsNDS())
        return textOf(node);
    if (node->parent())
        return "." + textOf(node) + FullName(node->parent());
    const int image = ImageIndex(node);
    if (image == ObjectImage::Root || image == ObjectImage::TreeNode)
        return {};
    return "." + textOf(node);
}

QTreeWidgetItem* TNWObjectsTree::findBinderyNode(const std::string& upperName) const {
    // Only top-level items are searched, matched in upper case.
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (base::UpperCase(textOf(topLevelItem(i))) == upperName)
            return topLevelItem(i);
    return nullptr;
}

QTreeWidgetItem* TNWObjectsTree::findNDSNode(const std::string& upperName) {
    std::string top;
    std::string rest;
    splitLast(upperName, top, rest);
    // Starts at the first top-level item and matches the name from its top-most part down: for
    // "SALES.ACME" it finds "ACME" on the first level, then "SALES" among its children.
    QTreeWidgetItem* node = topLevelItem(0);
    while (node) {
        const int image = ImageIndex(node);
        // The tree's own node and a "[Root]" that holds the containers stand above the names.
        if (image == ObjectImage::TreeNode || (image == ObjectImage::Root && node->childCount() > 0)) {
            // Opening runs expandPlaceholder at once, so child(0) is already a listed node, unless
            // the listing failed and the placeholder came back.
            node->setExpanded(true);
            node = node->child(0);
            continue;
        }
        if (base::UpperCase(textOf(node)) != top) {
            node = nextSibling(node);
            continue;
        }
        if (!rest.empty() && node->childCount() > 0) {
            node->setExpanded(true);
            node = node->child(0);
            splitLast(rest, top, rest);
            continue;
        }
        // A match with parts left over but no children is no match.
        return rest.empty() ? node : nullptr;
    }
    return nullptr;
}

QTreeWidgetItem* TNWObjectsTree::SelectByName(const std::string& name) {
    std::string upperName = base::UpperCase(name);
    // A leading dot is dropped: ".SALES.ACME" is searched as "SALES.ACME".
    if (!upperName.empty() && upperName.front() == '.')
        upperName.erase(0, 1);
    QTreeWidgetItem* found = IsNDS() ? findNDSNode(upperName) : findBinderyNode(upperName);
    if (found) {
        setCurrentItem(found);
        scrollToItem(found);
    }
    return found;
}

// Checks a node without moving the selection: the item that was current before the search is made
// current again, or none when there was none.
QTreeWidgetItem* TNWObjectsTree::CheckByName(const std::string& name) {
    QTreeWidgetItem* previous = currentItem();
    QTreeWidgetItem* found = SelectByName(name);
    if (found && (found->flags() & Qt::ItemIsUserCheckable))
        found->setCheckState(0, Qt::Checked);
    if (found && previous != found) {
        if (previous)
            setCurrentItem(previous);
        else {
            setCurrentItem(nullptr);
            clearSelection();
        }
    }
    return found;
}

std::vector<std::string> TNWObjectsTree::CheckedNames() const {
    std::vector<std::string> names;
    // Walks every item, collapsed ones included; placeholders are never checkable.
    for (QTreeWidgetItemIterator it(const_cast<TNWObjectsTree*>(this)); *it; ++it)
        if (((*it)->flags() & Qt::ItemIsUserCheckable) && (*it)->checkState(0) == Qt::Checked)
            names.push_back(FullName(*it));
    return names;
}

void TNWObjectsTree::focusOutEvent(QFocusEvent* event) {
    QTreeWidget::focusOutEvent(event);
    // Losing focus is reported as OnCancel.
    emit OnCancel();
}

} // namespace kelmo::netware
