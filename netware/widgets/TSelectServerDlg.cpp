/*
 * Lays out the path box above the tree and the buttons, and keeps the box following the tree's
 * current node. Start hands the server to the tree and selects the initial path. Result answers
 * the box's text in code page 1250 only after OK, and otherwise the path given to Start.
 */
#include "netware/widgets/TSelectServerDlg.h"

#include "gui/Cp1250Codec.h"
#include "gui/Effects.h"
#include "netware/widgets/TKelmoComboBox.h"
#include "netware/widgets/TNWDisksView.h"

#include <QDialogButtonBox>
#include <QVBoxLayout>

namespace kelmo::netware {

TSelectServerDlg::TSelectServerDlg(QWidget* parent, std::shared_ptr<DirectoryLister> lister)
    : QDialog(parent), pathBox(new TKelmoComboBox(this)), tree(new TNWDisksView(this, std::move(lister))),
      buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this)) {
    setWindowTitle(QStringLiteral("Wskaż ścieżkę do katalogu na serwerze"));
    pathBox->setEditable(true);
    pathBox->setComplete(true);
    pathBox->setHistoryLen(20);
    tree->setFastExpand(true);
    tree->setRootIsDecorated(true);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pathBox);
    layout->addWidget(tree, 1);
    layout->addWidget(buttons);
    resize(360, 420);

    connect(buttons, &QDialogButtonBox::accepted, this, &TSelectServerDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TSelectServerDlg::reject);
    connect(tree, &QTreeWidget::currentItemChanged, this,
            [this] { pathBox->setEditText(gui::fromCp1250(tree->SelectedPath())); });
}

void TSelectServerDlg::Start(NWConnRef ref, const std::string& initialPath) {
    initial = initialPath;
    tree->SetServer(ref);
    tree->SelectPath(initialPath);
    // Taken from SelectedPath rather than initialPath, so the box shows what the tree actually
    // selected.
    pathBox->setEditText(gui::fromCp1250(tree->SelectedPath()));
    tree->setFocus();
}

void TSelectServerDlg::accept() {
    // The path enters the history only on OK, before the dialog closes.
    pathBox->AddToHistory();
    QDialog::accept();
}

std::string TSelectServerDlg::Result() const {
    // Any ending other than accept(), including closing the window, answers the initial path.
    return result() == QDialog::Accepted ? gui::toCp1250(pathBox->currentText()) : initial;
}

std::string TSelectServerDlg::Execute(NWConnRef ref, const std::string& initialPath, QWidget* parent) {
    // Built with the constructor's default lister.
    TSelectServerDlg dialog(parent);
    dialog.Start(ref, initialPath);
    gui::runDialog(dialog);
    return dialog.Result();
}

} // namespace kelmo::netware
