/*
 * A dialog with a masked field for the server's password. TakePassword hands back what was typed
 * as Windows-1250 bytes and empties the field.
 */
#include "terminal/telark/TPasswordDlg.h"

#include "gui/Cp1250Codec.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kelmo::terminal {

TPasswordDlg::TPasswordDlg(QWidget* parent) : QDialog(parent), Password(new QLineEdit(this)) {
    setWindowTitle(QStringLiteral("Wprowadzanie hasła"));
    setObjectName(QStringLiteral("TPasswordDlg"));
    Password->setObjectName(QStringLiteral("Password"));
    Password->setEchoMode(QLineEdit::Password);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    auto* prompt = new QLabel(QStringLiteral("Serwer wymaga podania hasła dostępu:"), this);
    prompt->setBuddy(Password);
    layout->addWidget(prompt);
    layout->addWidget(Password);
    layout->addWidget(new QLabel(QStringLiteral("UWAGA: rozróżniane są małe i duże litery !"), this));
    layout->addWidget(buttons);
    // Typing can start at once when the dialog opens.
    Password->setFocus();
}

std::string TPasswordDlg::TakePassword() {
    std::string password = gui::toCp1250(Password->text());
    // Emptying the field after reading it means a reused dialog starts empty and the password does
    // not stay in the widget.
    Password->clear();
    return password;
}

} // namespace kelmo::terminal
