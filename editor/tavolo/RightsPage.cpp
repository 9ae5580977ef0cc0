/*
 * Shows who holds the current label in RightsView and everyone else in the AllObjectsView tree,
 * keeping the two apart by moving objects between them. FillRightsList takes each holder's node
 * out of the tree. Granting moves a tree node into the list and adds the label to the menu's
 * locks. RevokeEntry moves an entry back under its container in the tree and can delete the right.
 * Every rights change goes through ChangeRights so the host can record it, and each host callback
 * may be empty, in which case it is skipped.
 */
#include "editor/tavolo/RightsPage.h"
#include "editor/core/EditorState.h"
#include "editor/core/UserSourceChooser.h"
#include "editor/core/UserSourceOperations.h"
#include "editor/tavolo/DirectoryIcons.h"
#include "editor/tavolo/DirectoryTreeWidget.h"

#include "gui/Cp1250Codec.h"
#include "menu/TMenuFile.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kelmo::editor {

namespace {

// Starting height of the splitter's upper pane (the rights list); the lower pane starts at 260.
constexpr int SecurityPanelPosition = 145;

// Captions of the "Katalog" button by source.
const char* KatalogCaption(int source) {
    // Indexed by source number; a number below zero or from UserSourceCount up falls back to
    // "Menu".
    static constexpr const char* captions[] = {"Menu", "Local", "Domain", "NDS", "Bindery"};
    return source >= 0 && source < UserSourceCount ? captions[source] : "Menu";
}

// Only nodes whose image index is 0 to 3, 8 or 9 can receive a right; CanGrant applies this test.
bool IsGrantableImage(int image) {
    return (image >= 0 && image <= 3) || image == 8 || image == 9;
}

// Counts ancestors: a top-level item has depth 0, its child 1, a grandchild 2.
int Depth(const QTreeWidgetItem* item) {
    int depth = 0;
    for (const QTreeWidgetItem* up = item->parent(); up; up = up->parent())
        ++depth;
    return depth;
}

// Suspends a widget's painting for a scope.
class UpdatesSuspended {
public:
    // The earlier state is remembered, so when suspensions nest only the outermost one turns
    // painting back on.
    explicit UpdatesSuspended(QWidget* w) : widget(w), wasEnabled(w->updatesEnabled()) {
        widget->setUpdatesEnabled(false);
    }
    ~UpdatesSuspended() { widget->setUpdatesEnabled(wasEnabled); }
    UpdatesSuspended(const UpdatesSuspended&) = delete;
    UpdatesSuspended& operator=(const UpdatesSuspended&) = delete;

private:
    QWidget* widget;
    bool wasEnabled;
};

} // namespace

TRightsPage::TRightsPage(RightsPageHost pageHost, QWidget* parent) : QWidget(parent), host(std::move(pageHost)) {
    setObjectName("RightsPage");
    RightsView = new QListWidget;
    RightsView->setObjectName("RightsView");
    RightsView->setAccessibleName(QString::fromUtf8("Uprawnienia do wykonywania pozycji menu"));
    RightsView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    RightsView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    RightsView->setContextMenuPolicy(Qt::CustomContextMenu);

    AllObjectsView = new QTreeWidget;
    AllObjectsView->setObjectName("AllObjectsView");
    AllObjectsView->setAccessibleName(QString::fromUtf8("Pozostali użytkownicy i grupy"));
    AllObjectsView->setHeaderHidden(true);
    AllObjectsView->setRootIsDecorated(false);
    AllObjectsView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    AllObjectsView->setSortingEnabled(false);
    AllObjectsView->setContextMenuPolicy(Qt::CustomContextMenu);
    // tree is the page's handle for finding, adding, removing and sorting directory nodes in
    // AllObjectsView; the page owns it.
    tree = std::make_unique<DirectoryTreeWidget>(*AllObjectsView);

    RightsPopup = new QMenu(this);
    Skasuj = RightsPopup->addAction("Skasuj");
    Skasuj->setObjectName("Skasuj");
    Skasuj->setShortcut(QKeySequence(Qt::Key_Delete));
    Czysc1 = RightsPopup->addAction(QString::fromUtf8("Czyść"));
    Czysc1->setObjectName("Czysc1");
    Czysc1->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Delete));
    // With WidgetShortcut, Del and Alt+Del act only while RightsView has focus, and adding the
    // actions to RightsView is what makes their shortcuts work there.
    for (QAction* action : {Skasuj, Czysc1}) {
        action->setShortcutContext(Qt::WidgetShortcut);
        RightsView->addAction(action);
    }
    // "Skasuj" revokes the selected entries, exactly as activating an entry does.
    connect(Skasuj, &QAction::triggered, this, &TRightsPage::RightsViewDblClick);
    connect(Czysc1, &QAction::triggered, this, &TRightsPage::Czysc1Click);
    connect(RightsView, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { RightsPopup->popup(RightsView->viewport()->mapToGlobal(pos)); });
    // Activation is a double click or Enter, so that granting and revoking work from the keyboard too.
    connect(RightsView, &QListWidget::itemActivated, this, &TRightsPage::RightsViewDblClick);
    connect(RightsView, &QListWidget::itemSelectionChanged, this, &TRightsPage::RightsViewChange);

    DirectoryPopup = new QMenu(this);
    UsersSource2 = DirectoryPopup->addAction(QString::fromUtf8("Katalog użytkowników..."));
    UsersSource2->setObjectName("UsersSource2");
    // An empty host callback makes the entry do nothing.
    connect(UsersSource2, &QAction::triggered, this, [this] {
        if (host.ChooseSource)
            host.ChooseSource();
    });
    connect(AllObjectsView, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { DirectoryPopup->popup(AllObjectsView->viewport()->mapToGlobal(pos)); });
    connect(AllObjectsView, &QTreeWidget::itemActivated, this, &TRightsPage::AllObjectsViewDblClick);

    KatalogMenu = new QMenu(this);
    static constexpr const char* entries[] = {"Menu", "BIND.DAT", "Windows NT Domain", "NetWare NDS",
                                              "NetWare Bindery"};
    auto* group = new QActionGroup(this);
    // Entry i carries source number i in its data and sits at index i of SourceEntries, so
    // SyncSourceControls can index by source. The exclusive action group keeps one entry checked.
    for (int source = 0; source < UserSourceCount; ++source) {
        QAction* entry = KatalogMenu->addAction(entries[source]);
        entry->setObjectName(QString("SourceEntry%1").arg(source));
        entry->setCheckable(true);
        entry->setData(source);
        group->addAction(entry);
        SourceEntries.push_back(entry);
        connect(entry, &QAction::triggered, this, [this, source] {
            if (host.SourceEntryChosen)
                host.SourceEntryChosen(source);
        });
    }
    KatalogBtn = new QToolButton;
    KatalogBtn->setObjectName("KatalogBtn");
    KatalogBtn->setToolTip(QString::fromUtf8("Katalog użytkowników"));
    KatalogBtn->setAccessibleName(KatalogBtn->toolTip());
    KatalogBtn->setMenu(KatalogMenu);
    KatalogBtn->setPopupMode(QToolButton::InstantPopup);
    KatalogBtn->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    auto* upper = new QWidget;
    auto* upperLayout = new QVBoxLayout(upper);
    upperLayout->setContentsMargins(0, 0, 0, 0);
    upperLayout->addWidget(new QLabel("     Uprawnienia do wykonywania pozycji menu"));
    upperLayout->addWidget(RightsView, 1);
    auto* lower = new QWidget;
    auto* heading = new QHBoxLayout;
    heading->addWidget(new QLabel(QString::fromUtf8("    Pozostali użytkownicy i grupy...")), 1);
    heading->addWidget(KatalogBtn);
    auto* lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    lowerLayout->addLayout(heading);
    lowerLayout->addWidget(AllObjectsView, 1);
    SecurityPanel = new QSplitter(Qt::Vertical);
    SecurityPanel->setObjectName("SecurityPanel");
    SecurityPanel->addWidget(upper);
    SecurityPanel->addWidget(lower);
    SecurityPanel->setSizes({SecurityPanelPosition, 260});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(SecurityPanel);
    RightsViewChange();
}

void TRightsPage::ShowSecurityPanel(bool shown) {
    SecurityPanel->setVisible(shown);
}

int TRightsPage::DirectoryNodeCount() const {
    return tree->NodeCount();
}

void TRightsPage::SetDirectoryUpdatesEnabled(bool enabled) {
    AllObjectsView->setUpdatesEnabled(enabled);
}

// Hides every source the chooser does not enable and checks only the chosen one. The button then
// takes the chosen source's caption and image.
void TRightsPage::SyncSourceControls(const UserSourceChooser& chooser) {
    for (int source = 0; source < UserSourceCount; ++source) {
        SourceEntries[source]->setVisible(chooser.IsEnabled(source));
        SourceEntries[source]->setChecked(chooser.Choice() == source);
    }
    KatalogBtn->setText(KatalogCaption(chooser.Choice()));
    KatalogBtn->setIcon(SourceImage(chooser.Choice()));
}

TRightsPage::~TRightsPage() = default;

std::string TRightsPage::LabelShown() const {
    return host.CurrentLabel ? host.CurrentLabel() : std::string();
}

void TRightsPage::Clear() {
    RightsView->clear();
    AllObjectsView->clear();
    RightsViewChange();
}

// Fills from the menu file when UserSource is the menu file source, else from the user source
// operations.
void TRightsPage::FillDirectoryTree(const menu::TMenuFile* file) {
    if (!file)
        file = host.Menu ? host.Menu() : nullptr;
    auto fill = [&] {
        if (UserSource == SourceMenuFile) {
            if (file)
                FillMenuFileTree(*tree, *file);
        } else {
            UserSourceOps.FillUserTree(*tree);
        }
    };
    fill();
    // Fewer than two nodes, for example an empty source with 0, clears the tree. It then switches
    // to the local bindery if BindDatExists(), else to the menu file, and fills once more; the
    // second result is not checked.
    if (tree->NodeCount() < 2) {
        tree->Clear();
        ActivateUserSource(BindDatExists() ? SourceLocalBindery : SourceMenuFile);
        fill();
    }
    // Every node shows the image of its kind, also when selected.
    for (QTreeWidgetItemIterator it(AllObjectsView); *it; ++it)
        (*it)->setIcon(0, DirectoryImage((*it)->data(0, DirectoryTreeWidget::ImageRole).toInt()));
}

// The entry keeps its image index under KindRole and its Windows 1250 name as raw bytes under
// NameRole. Revocation therefore has the exact name and kind without relying on the decoded text
// shown.
QListWidgetItem* TRightsPage::AddEntry(const std::string& name, int image) {
    auto* entry = new QListWidgetItem(DirectoryImage(image), gui::fromCp1250(name), RightsView);
    entry->setData(KindRole, image);
    entry->setData(NameRole, QByteArray::fromStdString(name));
    return entry;
}

// An empty label only empties the list. Otherwise the user locks and then the group locks are
// read. A holder found in the tree takes that node's image and the node is removed; a holder the
// directory lacks is listed with ImageNotFound. Earlier holders must already be back in the tree,
// as RefreshRightsIfCurrent ensures, since clearing the list does not return them.
void TRightsPage::FillRightsList(const std::string& label) {
    RightsView->clear();
    if (label.empty()) {
        RightsViewChange();
        return;
    }
    // An empty tree is filled first so that holders can be matched against its nodes.
    if (AllObjectsView->topLevelItemCount() == 0)
        FillDirectoryTree();
    menu::TMenuFile* file = host.Menu ? host.Menu() : nullptr;
    if (file) {
        UpdatesSuspended suspended(RightsView);
        struct Source {
            const menu::TMenuLocks* locks;
            int kind;
        };
        // A lock list that is null is skipped; the second element is the kind passed to
        // FindObjectNode for that list.
        for (const Source source : {Source{file->UserLocks.get(), ImageUser}, Source{file->GroupLocks.get(), 3}}) {
            if (!source.locks)
                continue;
            const std::unique_ptr<menu::TSortedStrings> holders = source.locks->GetRights(label);
            for (const std::string& name : *holders) {
                DirectoryNode* node = UserSourceOps.FindObjectNode(*tree, name, source.kind);
                if (node) {
                    AddEntry(name, tree->Image(node));
                    tree->RemoveNode(node);
                } else {
                    AddEntry(name, ImageNotFound);
                }
            }
        }
    }
    RightsViewChange();
}

// Name and kind are read first because the entry is deleted at the end. With changeRights the
// label leaves the locks. dropEmpty is the host's RightsInMenuFile answer, and false without that
// callback.
void TRightsPage::RevokeEntry(QListWidgetItem* entry, bool changeRights) {
    const std::string name = entry->data(NameRole).toByteArray().toStdString();
    const int kind = entry->data(KindRole).toInt();
    menu::TMenuFile* file = host.Menu ? host.Menu() : nullptr;
    if (changeRights && file) {
        const std::string label = LabelShown();
        // An object the directory does not know may be in either list; a known one only in the list of its kind.
        const bool dropEmpty = host.RightsInMenuFile && host.RightsInMenuFile();
        if (IsUserImage(kind) || kind == ImageNotFound)
            file->UserLocks->DelAccess(label, name, dropEmpty);
        if (!IsUserImage(kind))
            file->GroupLocks->DelAccess(label, name, dropEmpty);
    }
    // A known entry goes back under the node of its context: it gets its short name and keeps its
    // full object name, and then the container is re-sorted. An ImageNotFound entry, or one whose
    // context node is not in the tree, just disappears.
    if (kind != ImageNotFound) {
        if (DirectoryNode* container =
                UserSourceOps.FindObjectNode(*tree, UserSourceOps.GetObjectContext(name), kind)) {
            DirectoryNode* node = tree->AddNode(container, UserSourceOps.GetObjectShortName(name), kind);
            tree->SetObjectName(node, name);
            DirectoryTreeWidget::Item(node)->setIcon(0, DirectoryImage(kind));
            tree->SortChildren(container);
        }
    }
    delete entry;
}

// Sorts only the children of the first top-level item, ascending by column 0.
void TRightsPage::SortTopChildren() {
    if (QTreeWidgetItem* top = AllObjectsView->topLevelItem(0))
        top->sortChildren(0, Qt::AscendingOrder);
}

// Entries are returned from the last to the first, leaving the rights lists unchanged. The inner
// block ends the painting suspension of both views before the actions are updated.
void TRightsPage::ReturnRightsList() {
    {
        UpdatesSuspended suspendedList(RightsView);
        UpdatesSuspended suspendedTree(AllObjectsView);
        while (RightsView->count() > 0)
            RevokeEntry(RightsView->item(RightsView->count() - 1), false);
        SortTopChildren();
    }
    RightsViewChange();
}

// Does nothing unless the label box shows this label. Otherwise the holders return to the tree
// before the list is rebuilt, which keeps the two views disjoint.
void TRightsPage::RefreshRightsIfCurrent(const std::string& label) {
    if (LabelShown() != label)
        return;
    ReturnRightsList();
    FillRightsList(label);
}

// The node must be a selected leaf with a grantable image. Except with the NDS source it must also
// lie at depth 2 or more, for example a child of a child of a top-level item.
bool TRightsPage::CanGrant() const {
    const QTreeWidgetItem* node = AllObjectsView->currentItem();
    if (!node || !node->isSelected() || node->childCount() > 0)
        return false;
    if (!IsGrantableImage(node->data(0, DirectoryTreeWidget::ImageRole).toInt()))
        return false;
    return UserSource == SourceNds || Depth(node) >= 2;
}

// Grants in this order: the entry is added, the label goes into the user or group locks inside one
// recorded ChangeRights step, and then the node leaves the tree.
void TRightsPage::AllObjectsViewDblClick() {
    menu::TMenuFile* file = host.Menu ? host.Menu() : nullptr;
    const std::string label = LabelShown();
    if (!file || label.empty() || !CanGrant())
        return;
    QTreeWidgetItem* item = AllObjectsView->currentItem();
    DirectoryNode* node = DirectoryTreeWidget::Node(item);
    const int image = tree->Image(node);
    const std::string name = UserSourceOps.GetNodeObjectName(*tree, node);
    // A node without an object name grants nothing.
    if (name.empty())
        return;
    AddEntry(name, image);
    ChangeRights(QString::fromUtf8("Nadanie uprawnienia"),
                 [&] { (IsUserImage(image) ? *file->UserLocks : *file->GroupLocks).AddAccess(label, name); });
    tree->RemoveNode(node);
    // A count of 1 means this grant made the label's first holder, the one case where the menu
    // tree's images can change.
    if (RightsView->count() == 1 && host.RepaintMenuTree)
        host.RepaintMenuTree();
    if (host.ObjectRightsChanged)
        host.ObjectRightsChanged(name);
    RightsViewChange();
}

// Revokes every selected entry inside one ChangeRights step. The selection is read again after
// each RevokeEntry because deleting an entry changes it. Only the first selected name is passed to
// ObjectRightsChanged, and RepaintMenuTree runs only if the list ends empty.
void TRightsPage::RightsViewDblClick() {
    QList<QListWidgetItem*> selected = RightsView->selectedItems();
    if (selected.isEmpty())
        return;
    const std::string first = selected.front()->data(NameRole).toByteArray().toStdString();
    ChangeRights(QString::fromUtf8("Odebranie uprawnienia"), [&] {
        UpdatesSuspended suspendedList(RightsView);
        UpdatesSuspended suspendedTree(AllObjectsView);
        while (!(selected = RightsView->selectedItems()).isEmpty())
            RevokeEntry(selected.front(), true);
        SortTopChildren();
    });
    if (RightsView->count() == 0 && host.RepaintMenuTree)
        host.RepaintMenuTree();
    if (host.ObjectRightsChanged)
        host.ObjectRightsChanged(first);
    RightsViewChange();
}

// Revokes every entry from the last one and collects the names, so that each former holder is
// reported after the change. RepaintMenuTree always runs because the label then has no holder.
void TRightsPage::Czysc1Click() {
    if (RightsView->count() == 0)
        return;
    std::vector<std::string> names;
    ChangeRights(QString::fromUtf8("Odebranie wszystkich uprawnień"), [&] {
        UpdatesSuspended suspendedList(RightsView);
        UpdatesSuspended suspendedTree(AllObjectsView);
        while (RightsView->count() > 0) {
            QListWidgetItem* last = RightsView->item(RightsView->count() - 1);
            names.push_back(last->data(NameRole).toByteArray().toStdString());
            RevokeEntry(last, true);
        }
        SortTopChildren();
    });
    if (host.ObjectRightsChanged)
        for (const std::string& name : names)
            host.ObjectRightsChanged(name);
    if (host.RepaintMenuTree)
        host.RepaintMenuTree();
    RightsViewChange();
}

// Without a host ChangeRights callback the change runs at once and is not recorded.
void TRightsPage::ChangeRights(const QString& text, const std::function<void()>& change) {
    if (host.ChangeRights)
        host.ChangeRights(text, change);
    else
        change();
}

// "Skasuj" needs a selected entry, while "Czyść" needs any entry at all.
void TRightsPage::RightsViewChange() {
    Skasuj->setEnabled(!RightsView->selectedItems().isEmpty());
    Czysc1->setEnabled(RightsView->count() > 0);
}

} // namespace kelmo::editor
