/*
 * Builds and runs the NetWare login dialog. The constructor fills the server box from the client's
 * network servers and preselects the preferred one. OK goes through accept to tryLogin, which
 * attaches to the server and then logs in, and the dialog closes only when both succeed. The
 * password is taken out with toCp1250, the field is cleared, and that copy is overwritten on each
 * path. ShowLoginDialog runs the dialog through gui::runDialog and turns its result into a bool.
 */
#include "netware/widgets/LoginDialog.h"

#include "gui/Cp1250Codec.h"
#include "gui/Effects.h"
#include "gui/Prompt.h"
#include "netware/NetWareClient.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kelmo::netware {

using kelmo::gui::fromCp1250;
using kelmo::gui::toCp1250;

namespace {

// Returns 0 when the dialog is accepted and 1 otherwise. A given server text replaces the
// preselection the constructor made.
int runLoginDialog(const std::string& server) {
    TLoginDialog dialog(kelmo::gui::promptParent());
    dialog.setObjectName(QStringLiteral("LoginDialog"));
    if (!server.empty())
        dialog.serverBox()->setCurrentText(fromCp1250(server));
    return kelmo::gui::runDialog(dialog) == QDialog::Accepted ? 0 : 1;
}

// Overwrites the bytes of a password copy before it is released.
void wipe(std::string& secret) {
    // Writing through a volatile pointer keeps the zeroing from being dropped as stores to memory
    // that is about to be discarded.
    volatile char* bytes = secret.data();
    for (std::size_t i = 0; i < secret.size(); ++i)
        bytes[i] = 0;
    secret.clear();
}

} // namespace

TLoginDialog::TLoginDialog(QWidget* parent)
    : QDialog(parent), server(new QComboBox(this)), user(new QLineEdit(this)), password(new QLineEdit(this)),
      error(new QLabel(this)) {
    setWindowTitle(QString::fromUtf8("Logowanie do sieci NetWare"));
    server->setEditable(true);
    std::vector<std::string> names;
    Client().networkServers(names);
    for (const auto& name : names)
        server->addItem(fromCp1250(name));
    std::string preferred;
    // A nonzero result leaves the box on its first listed server, if there is one.
    if (Client().preferredServer(preferred) == 0)
        server->setCurrentText(fromCp1250(preferred));
    password->setEchoMode(QLineEdit::Password);
    error->setStyleSheet("color: darkred");
    error->setWordWrap(true);

    auto* form = new QFormLayout;
    form->addRow(QString::fromUtf8("&Serwer:"), server);
    form->addRow(QString::fromUtf8("&Użytkownik:"), user);
    form->addRow(QString::fromUtf8("&Hasło:"), password);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &TLoginDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TLoginDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(error);
    layout->addWidget(buttons);
    user->setFocus();
}

QString TLoginDialog::errorText() const {
    return error->text();
}

bool TLoginDialog::tryLogin() {
    // The field is cleared before attaching, so it is empty after every attempt, whether the
    // attempt fails or succeeds.
    std::string secret = toCp1250(password->text());
    password->clear();
    NWConnRef ref = 0;
    // The same trimmed text is sent to the server and shown in the error message.
    NWCCode code = Client().attachToServer(toCp1250(server->currentText().trimmed()), ref);
    if (code != 0) {
        wipe(secret);
        error->setText(QString::fromUtf8("Serwer %1 nie odpowiada.").arg(server->currentText().trimmed()));
        return false;
    }
    code = Client().login(ref, toCp1250(user->text().trimmed()), secret);
    // Wiping before the result is checked covers both the failure and the success path.
    wipe(secret);
    if (code != 0) {
        error->setText(QString::fromUtf8("Nieprawidłowa nazwa użytkownika lub hasło."));
        password->setFocus();
        return false;
    }
    error->clear();
    return true;
}

void TLoginDialog::accept() {
    // On failure the dialog stays open and shows the message that tryLogin set.
    if (tryLogin())
        QDialog::accept();
}

bool ShowLoginDialog() {
    return ShowLoginDialog(std::string());
}

bool ShowLoginDialog(const std::string& server) {
    try {
        return runLoginDialog(server) == 0;
    } catch (const std::exception& e) {
        kelmo::gui::showError(QString::fromUtf8(e.what()));
        return true;
    }
}

} // namespace kelmo::netware
