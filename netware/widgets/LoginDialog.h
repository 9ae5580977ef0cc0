#pragma once
// The login dialog of the suite: chooses a server of the network, attaches the workstation and
// authenticates it with the user's name and password.

#include <QDialog>
#include <functional>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;

namespace kelmo::netware {

class TLoginDialog : public QDialog {
    Q_OBJECT
public:
    explicit TLoginDialog(QWidget* parent = nullptr);

    // Attaches to the chosen server and logs in; on failure shows why and keeps the dialog open.
    // The password field is emptied after every attempt.
    bool tryLogin();
    void accept() override;

    QComboBox* serverBox() const { return server; }
    QLineEdit* userEdit() const { return user; }
    QLineEdit* passwordEdit() const { return password; }
    QString errorText() const;

private:
    QComboBox* server;
    QLineEdit* user;
    QLineEdit* password;
    QLabel* error;
};

// Shows the login dialog through gui::runDialog (tests answer it with gui::ScriptedEffectsGuard); false only
// when the dialog reported failure (the user cancelled).
bool ShowLoginDialog();
// The same with the server chosen (to log in to it again).
bool ShowLoginDialog(const std::string& server);

} // namespace kelmo::netware
