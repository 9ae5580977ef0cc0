#pragma once
// "Uprawnienia użytkowników": for one user or group, the labels it holds and those it does not.
// The window exists from the start and keeps its placement; moving labels comes with rights editing.

#include <QWidget>

class QListWidget;
class QToolButton;
class QTreeWidget;

namespace kelmo::editor {

class TUsersRightsForm : public QWidget {
    Q_OBJECT
public:
    explicit TUsersRightsForm(QWidget* parent = nullptr);
    ~TUsersRightsForm() override;

    QTreeWidget* UsersView;
    QListWidget* GivenRights;
    QListWidget* AllRights;
    QToolButton* AddBtn;
    QToolButton* DelBtn;

protected:
    void hideEvent(QHideEvent* event) override;
};

} // namespace kelmo::editor
