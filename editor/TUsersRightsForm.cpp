/*
 * Builds a tool window for user rights: a header-less tree of users on the left and, on the right,
 * a vertical splitter holding the given and the remaining rights lists, each under a caption, with
 * a toolbar of "+" and "-" buttons above. Both buttons start disabled and both lists allow
 * extended selection. The window's placement is restored under UserRightsGroup when it is built
 * and stored there each time it is hidden.
 */
#include "editor/TUsersRightsForm.h"
#include "editor/TavoloSettings.h"

#include <QLabel>
#include <QListWidget>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kelmo::editor {

namespace {
// Zero margins keep the caption flush with its content, and stretch 1 gives the content all spare
// height so the caption keeps one line.
QWidget* Titled(const QString& title, QWidget* content) {
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(title));
    layout->addWidget(content, 1);
    return box;
}
} // namespace

TUsersRightsForm::TUsersRightsForm(QWidget* parent) : QWidget(parent, Qt::Tool) {
    setObjectName("UsersRightsForm");
    setWindowTitle(QString::fromUtf8("Uprawnienia użytkowników"));
    UsersView = new QTreeWidget;
    UsersView->setObjectName("UsersView");
    UsersView->setHeaderHidden(true);
    GivenRights = new QListWidget;
    GivenRights->setObjectName("GivenRights");
    GivenRights->setSelectionMode(QAbstractItemView::ExtendedSelection);
    AllRights = new QListWidget;
    AllRights->setObjectName("AllRights");
    AllRights->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Only the remaining rights are kept sorted; the given rights keep their insertion order.
    AllRights->setSortingEnabled(true);

    auto* tools = new QToolBar;
    AddBtn = new QToolButton;
    AddBtn->setText("+");
    AddBtn->setToolTip("Dodaj uprawnienie");
    AddBtn->setEnabled(false);
    DelBtn = new QToolButton;
    DelBtn->setText("-");
    DelBtn->setToolTip(QString::fromUtf8("Usuń uprawnienie"));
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
    // Runs after resize, so a placement restored here overrides the 440 by 340 default.
    RestorePlacement(*this, UserRightsGroup);
}

TUsersRightsForm::~TUsersRightsForm() = default;

void TUsersRightsForm::hideEvent(QHideEvent* event) {
    StorePlacement(*this, UserRightsGroup);
    QWidget::hideEvent(event);
}

} // namespace kelmo::editor
