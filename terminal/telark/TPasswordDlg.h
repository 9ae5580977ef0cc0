#pragma once
// Asks for the password the server module requires before a station may be taken over.

#include <QDialog>
#include <string>

class QLineEdit;

namespace kelmo::terminal {

class TPasswordDlg : public QDialog {
    Q_OBJECT
public:
    explicit TPasswordDlg(QWidget* parent = nullptr);

    // The typed password as bytes to send (Windows-1250); the field is emptied.
    std::string TakePassword();

private:
    QLineEdit* Password;
};

} // namespace kelmo::terminal
