#pragma once
// Asks for the password the server module requires before a station may be taken over.

#include <QDialog>

class QLineEdit;

namespace kelmo::terminal {

class TPasswordDlg : public QDialog {
    Q_OBJECT
public:
    explicit TPasswordDlg(QWidget* parent = nullptr);
    QLineEdit* Password;
};

} // namespace kelmo::terminal
