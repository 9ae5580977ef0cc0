#pragma once
// "O programie...": the product name and the entries of the program's version information.

#include <QDialog>

class QTreeWidget;

namespace kelmo::editor {

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);
    QTreeWidget* VersionList() const { return list; }

private:
    QTreeWidget* list;
};

} // namespace kelmo::editor
