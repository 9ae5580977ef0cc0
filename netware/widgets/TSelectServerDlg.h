#pragma once
// The dialog in which the user points at a directory on a server: a path box with history and inline
// completion above the server's directory tree. Choosing a node puts its path in the box; the user may
// also type another path. OK answers the box's text (and adds it to the history), Cancel the initial path.

#include "netware/NetWareTypes.h"
#include "netware/widgets/DirectoryLister.h"

#include <QDialog>
#include <memory>

class QDialogButtonBox;

namespace kelmo::netware {

class TKelmoComboBox;
class TNWDisksView;

class TSelectServerDlg : public QDialog {
    Q_OBJECT
public:
    explicit TSelectServerDlg(QWidget* parent = nullptr,
                              std::shared_ptr<DirectoryLister> lister = DefaultDirectoryLister());

    // Shows the dialog for a server and an initial path; answers the chosen path, or the initial one
    // when the user cancels.
    static std::string Execute(NWConnRef ref, const std::string& initialPath, QWidget* parent = nullptr);

    // The steps of Execute without the modal loop: Start, then accept() or reject(), then Result().
    void Start(NWConnRef ref, const std::string& initialPath);
    std::string Result() const;

    TKelmoComboBox* PathBox() const { return pathBox; }
    TNWDisksView* Tree() const { return tree; }
    QDialogButtonBox* Buttons() const { return buttons; }

    void accept() override;

private:
    TKelmoComboBox* pathBox;
    TNWDisksView* tree;
    QDialogButtonBox* buttons;
    std::string initial;
};

} // namespace kelmo::netware
