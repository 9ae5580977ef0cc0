/*
 * Implements the tool window that edits which menu labels a user or group holds. SetUserTree
 * deep-copies the directory tree into UsersView; selecting a leaf rebuilds the two lists in
 * ShowObjectRights from the menu supplied by the host, moving each held label out of AllRights
 * into GivenRights. Buttons, double clicks and activation all end in MoveSelected, which changes
 * the menu's user or group lock lists through the host's ChangeRights, asks the host to refresh
 * pages showing those labels, then rebuilds the lists. Every host callback may be empty and is
 * checked before use. Placement is restored at construction and stored on each hide.
 */
#include "editor/tavolo/TUsersRightsForm.h"
#include "editor/core/UserSourceOperations.h"
#include "editor/tavolo/DirectoryIcons.h"
#include "editor/tavolo/DirectoryTreeWidget.h"
#include "editor/tavolo/TavoloSettings.h"

#include "base/Cp1250Text.h"
#include "gui/Cp1250Codec.h"
#include "gui/WaitCursor.h"
#include "menu/TMenuFile.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace kelmo::editor {

namespace {
// Wraps content in a widget with a label above it; the lists are shown and hidden through this
// wrapper (their parentWidget).
QWidget* Titled(const QString& title, QWidget* content) {
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(title));
    layout->addWidget(content, 1);
    return box;
}

// Recursive deep copy: each child gets a new DirectoryItem under the copy, so the whole subtree is
// rebuilt, keeping text, icon, image role and object-name role.
void CopyNode(const QTreeWidgetItem* from, QTreeWidgetItem* to) {
    to->setText(0, from->text(0));
    to->setIcon(0, from->icon(0));
    for (int role : {DirectoryTreeWidget::ImageRole, DirectoryTreeWidget::ObjectNameRole})
        to->setData(0, role, from->data(0, role));
    for (int i = 0; i < from->childCount(); ++i)
        CopyNode(from->child(i), new DirectoryItem(to));
}
} // namespace

TUsersRightsForm::TUsersRightsForm(QWidget* parent) : QWidget(parent, Qt::Tool) {
    setObjectName("UsersRightsForm");
    setWindowTitle(QString::fromUtf8("Uprawnienia użytkowników"));
    UsersView = new QTreeWidget;
    UsersView->setObjectName("UsersView");
    UsersView->setAccessibleName(QString::fromUtf8("Użytkownicy i grupy"));
    UsersView->setHeaderHidden(true);
    UsersView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GivenRights = new QListWidget;
    GivenRights->setObjectName("GivenRights");
    GivenRights->setAccessibleName("Przydzielone uprawnienia");
    GivenRights->setSelectionMode(QAbstractItemView::ExtendedSelection);
    AllRights = new QListWidget;
    AllRights->setObjectName("AllRights");
    AllRights->setAccessibleName(QString::fromUtf8("Pozostałe uprawnienia"));
    AllRights->setSelectionMode(QAbstractItemView::ExtendedSelection);
    AllRights->setSortingEnabled(true);

    auto* tools = new QToolBar;
    AddBtn = new QToolButton;
    AddBtn->setObjectName("AddBtn");
    AddBtn->setText("+");
    AddBtn->setToolTip("Dodaj uprawnienie");
    AddBtn->setAccessibleName(AddBtn->toolTip());
    AddBtn->setEnabled(false);
    DelBtn = new QToolButton;
    DelBtn->setObjectName("DelBtn");
    DelBtn->setText("-");
    DelBtn->setToolTip(QString::fromUtf8("Usuń uprawnienie"));
    DelBtn->setAccessibleName(DelBtn->toolTip());
    DelBtn->setEnabled(false);
    tools->addWidget(AddBtn);
    tools->addWidget(DelBtn);

    auto* rights = new QSplitter(Qt::Vertical);
    rights->addWidget(Titled("Przydzielone uprawnienia", GivenRights));
    rights->addWidget(Titled(QString::fromUtf8("Pozostałe uprawnienia..."), AllRights));
    rights->setSizes({139, 200});
    auto* main = new QSplitter(Qt::Horizontal);
    main->addWidget(UsersView);
    main->addWidget(rights);
    main->setSizes({202, 220});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(tools);
    layout->addWidget(main, 1);
    resize(440, 340);
    // A stored placement marks the window as placed, so ShowBeside does not move it on first show.
    placed = TavoloSettings::RestorePlacement(*this, TavoloKey::UserRightsPlacement);

    connect(UsersView, &QTreeWidget::currentItemChanged, this, &TUsersRightsForm::ShowObjectRights);
    connect(AllRights, &QListWidget::itemActivated, this, &TUsersRightsForm::AllRightsDblClick);
    connect(GivenRights, &QListWidget::itemActivated, this, &TUsersRightsForm::GivenRightsDblClick);
    // The buttons run the same handlers as double clicks; both act on the current selection, not
    // on the clicked item.
    connect(AddBtn, &QToolButton::clicked, this, &TUsersRightsForm::AllRightsDblClick);
    connect(DelBtn, &QToolButton::clicked, this, &TUsersRightsForm::GivenRightsDblClick);
    connect(AllRights, &QListWidget::itemSelectionChanged, this, &TUsersRightsForm::UpdateButtons);
    connect(GivenRights, &QListWidget::itemSelectionChanged, this, &TUsersRightsForm::UpdateButtons);
    // Both lists are watched for losing focus; see eventFilter.
    AllRights->installEventFilter(this);
    GivenRights->installEventFilter(this);
}

TUsersRightsForm::~TUsersRightsForm() = default;

void TUsersRightsForm::SetHost(UsersRightsHost windowHost) {
    host = std::move(windowHost);
}

void TUsersRightsForm::ShowBeside(const QWidget& mainWindow) {
    if (!placed) {
        // Right of the main window when there is room on its screen, else over its right edge; never off it.
        const QRect main = mainWindow.frameGeometry();
        // Falls back to the primary screen, and to the main window's own rectangle when no screen
        // is known.
        const QScreen* screen = mainWindow.screen() ? mainWindow.screen() : QGuiApplication::primaryScreen();
        const QRect area = screen ? screen->availableGeometry() : main;
        QPoint corner(main.right() + 1, main.top());
        // Example: main window right edge 999 and width 440 gives x 1000; on a screen ending at
        // 1279, 1440 overflows, so x becomes 999 − 440 = 559, over the main window's right edge.
        if (corner.x() + width() > area.right())
            corner.setX(main.right() - width());
        // The upper bound is never below the area's left or top edge, so a window larger than the
        // screen is pinned to that edge instead of making the clamp range empty.
        corner.setX(std::clamp(corner.x(), area.left(), std::max(area.left(), area.right() - width())));
        corner.setY(std::clamp(corner.y(), area.top(), std::max(area.top(), area.bottom() - height())));
        move(corner);
        placed = true;
    }
    show();
}

void TUsersRightsForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The first top-level node is expanded each time the window appears.
    if (QTreeWidgetItem* top = UsersView->topLevelItem(0))
        top->setExpanded(true);
    if (host.SetMenuChecked)
        host.SetMenuChecked(true);
}

void TUsersRightsForm::hideEvent(QHideEvent* event) {
    // Placement is stored on every hide, so the next run and the next ShowBeside reuse it.
    TavoloSettings::StorePlacement(*this, TavoloKey::UserRightsPlacement);
    if (host.SetMenuChecked)
        host.SetMenuChecked(false);
    QWidget::hideEvent(event);
}

bool TUsersRightsForm::eventFilter(QObject* watched, QEvent* event) {
    // Leaving a list clears its selection, so that the buttons tell which way a move would go.
    if (event->type() == QEvent::FocusOut && (watched == AllRights || watched == GivenRights))
        static_cast<QListWidget*>(watched)->clearSelection();
    // The event is never consumed; the lists still handle their own focus-out.
    return QWidget::eventFilter(watched, event);
}

void TUsersRightsForm::SetUserTree(const QTreeWidget& source) {
    UsersView->clear();
    // An empty source still calls ShowObjectRights so that the lists are hidden and the buttons
    // disabled.
    if (source.topLevelItemCount() == 0) {
        ShowObjectRights();
        return;
    }
    {
        // The wait cursor and disabled updates last only for the copy; the scope ends before the
        // lists are rebuilt.
        const gui::WaitCursor wait;
        UsersView->setUpdatesEnabled(false);
        for (int i = 0; i < source.topLevelItemCount(); ++i)
            CopyNode(source.topLevelItem(i), new DirectoryItem(UsersView));
        // Safe to index here: the source had at least one top-level item, so the copy has one too.
        UsersView->topLevelItem(0)->setExpanded(true);
        UsersView->setUpdatesEnabled(true);
    }
    ShowObjectRights();
}

std::string TUsersRightsForm::SelectedObjectName() const {
    QTreeWidgetItem* node = UsersView->currentItem();
    // Only leaf nodes name an object; a node with children, no selection or no installed operation
    // gives an empty name.
    if (!node || node->childCount() > 0 || !UserSourceOps.GetNodeObjectName)
        return {};
    // The operation works on the DirectoryTree abstraction, so the view is wrapped in an adapter
    // for this one call.
    DirectoryTreeWidget tree(*UsersView);
    return UserSourceOps.GetNodeObjectName(tree, DirectoryTreeWidget::Node(node));
}

menu::TMenuLocks* TUsersRightsForm::SelectedLocks() const {
    QTreeWidgetItem* node = UsersView->currentItem();
    menu::TMenuFile* file = host.Menu ? host.Menu() : nullptr;
    if (!node || !file)
        return nullptr;
    // The node's image decides the kind: a user image selects the menu's user locks, any other
    // image its group locks.
    const bool user = IsUserImage(node->data(0, DirectoryTreeWidget::ImageRole).toInt());
    return user ? file->UserLocks.get() : file->GroupLocks.get();
}

void TUsersRightsForm::ShowObjectRights() {
    QTreeWidgetItem* node = UsersView->currentItem();
    const bool leaf = node && node->childCount() == 0;
    // A group node or no selection hides both titled lists rather than showing them empty.
    GivenRights->parentWidget()->setVisible(leaf);
    AllRights->parentWidget()->setVisible(leaf);
    GivenRights->clear();
    AllRights->clear();
    menu::TMenuFile* file = host.Menu ? host.Menu() : nullptr;
    if (leaf && file) {
        // Every label of the menu starts in AllRights, converted from Windows 1250 for display.
        for (const std::string& label : file->GetLabels())
            AllRights->addItem(gui::fromCp1250(label));
        menu::TMenuLocks* locks = SelectedLocks();
        if (const menu::TSortedStrings* held = locks ? locks->GetObjectLocks(SelectedObjectName()) : nullptr) {
            for (const std::string& label : *held) {
                const QList<QListWidgetItem*> found = AllRights->findItems(gui::fromCp1250(label), Qt::MatchExactly);
                // A held label the menu no longer has is skipped, so it never shows in either
                // list.
                if (found.isEmpty())
                    continue;
                // The item is taken out of AllRights and moved, so a label appears in exactly one
                // of the two lists.
                GivenRights->addItem(AllRights->takeItem(AllRights->row(found.front())));
            }
        }
    }
    UpdateButtons();
}

void TUsersRightsForm::MoveSelected(QListWidget* from, bool grant) {
    menu::TMenuLocks* locks = SelectedLocks();
    const std::string name = SelectedObjectName();
    if (!locks || name.empty())
        return;
    const QList<QListWidgetItem*> selected = from->selectedItems();
    if (selected.isEmpty())
        return;
    // Labels are copied out as Windows 1250 text before any change, because ShowObjectRights later
    // clears both lists and deletes their items.
    std::vector<std::string> labels;
    for (QListWidgetItem* item : selected)
        labels.push_back(gui::toCp1250(item->text()));
    // With rights kept in the menu file, removing the last label drops the object from the list;
    // otherwise it stays listed with no labels.
    const bool dropEmpty = host.RightsInMenuFile && host.RightsInMenuFile();
    auto change = [&] {
        for (const std::string& label : labels) {
            if (grant)
                locks->AddAccess(label, name);
            else
                locks->DelAccess(label, name, dropEmpty);
        }
    };
    const QString text = QString::fromUtf8(grant ? "Nadanie uprawnień" : "Odebranie uprawnień");
    // With a host the change is recorded under the text; without one it is applied directly.
    if (host.ChangeRights)
        host.ChangeRights(text, change);
    else
        change();
    // Each moved label is reported, so a rights page showing any of them reloads its holders.
    for (const std::string& label : labels)
        if (host.RefreshRightsIfCurrent)
            host.RefreshRightsIfCurrent(label);
    ShowObjectRights();
}

void TUsersRightsForm::AllRightsDblClick() {
    MoveSelected(AllRights, true);
}

void TUsersRightsForm::GivenRightsDblClick() {
    MoveSelected(GivenRights, false);
}

void TUsersRightsForm::ObjectRightsChanged(const std::string& objectName) {
    // Object names are compared with base::SameText; a hidden window is not rebuilt.
    if (isVisible() && base::SameText(SelectedObjectName(), objectName))
        ShowObjectRights();
}

// A button is enabled only while its source list has a selection; focus-out clears it, which
// disables the button again.
void TUsersRightsForm::UpdateButtons() {
    AddBtn->setEnabled(!AllRights->selectedItems().isEmpty());
    DelBtn->setEnabled(!GivenRights->selectedItems().isEmpty());
}

} // namespace kelmo::editor
