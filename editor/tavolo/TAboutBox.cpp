/*
 * Builds the about dialog as one fixed layout. A heading holds an icon taken from the menu tree
 * images, the product name and the suite version. Below it is a two-column list with one row per
 * entry of VersionEntries, and a single OK button that accepts the dialog.
 */
#include "editor/tavolo/TAboutBox.h"
#include "editor/tavolo/MenuTreeIcons.h"
#include "editor/tavolo/VersionInfo.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kelmo::editor {

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
    setObjectName("AboutBox");
    setWindowTitle("O programie...");
    auto* icon = new QLabel(this);
    icon->setPixmap(MenuTreeImage(6).scaled(32, 32));
    auto* name = new QLabel(ProductName, this);
    name->setObjectName("ProductName");
    QFont font = name->font();
    font.setBold(true);
    // Four points larger than the label's default size, so 9 pt becomes 13 pt.
    font.setPointSize(font.pointSize() + 4);
    name->setFont(font);
    auto* version = new QLabel(QString::fromUtf8("Wersja ") + SuiteVersionText(), this);
    version->setObjectName("VersionLabel");
    auto* names = new QVBoxLayout;
    names->addWidget(name);
    names->addWidget(version);
    auto* heading = new QHBoxLayout;
    heading->addWidget(icon);
    heading->addLayout(names, 1);

    list = new QTreeWidget(this);
    list->setObjectName("VersionList");
    list->setColumnCount(2);
    list->setHeaderLabels({"Resource", "Value"});
    list->setRootIsDecorated(false);
    // Each row holds the resource name and then its value; the first column widens to its longest
    // name.
    for (const auto& [resource, value] : VersionEntries())
        new QTreeWidgetItem(list, {resource, value});
    list->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton("OK", QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(heading);
    layout->addWidget(list, 1);
    layout->addWidget(buttons);
    resize(420, 300);
}

} // namespace kelmo::editor
