/*
 * Drives the login dialog against the emulated test network provided by TestNetwork. The first
 * test works the dialog's fields and tryLogin directly. The second goes through ShowLoginDialog,
 * with ScriptedEffects standing in for the modal run and ScriptedPrompt catching messages, so the
 * accepted, cancelled and throwing paths can each be checked. Success is judged by asking the
 * client, not the dialog, whether the connection is authenticated.
 */
#include "tests/support/TestNetwork.h"

#include "gui/ScriptedEffects.h"
#include "gui/ScriptedPrompt.h"
#include "netware/widgets/LoginDialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <stdexcept>

using namespace kelmo::netware;
using kelmo::gui::ScriptedPromptGuard;
using kelmo::netware::testing::TestNetwork;

class LoginDialogTest : public TestNetwork {
protected:
    // Attaches to the server by name and reads its authentication state; it is true only when the
    // query returns 0 and the state is non-zero.
    bool authenticated(const std::string& server) {
        NWConnRef ref = 0;
        client->attachToServer(server, ref);
        std::uint32_t state = 0;
        return client->connectionNumber(ref, ConnInfoItem::AuthenticationState, state) == 0 && state != 0;
    }
};

TEST_F(LoginDialogTest, LogsInOnlyWithTheRightPassword) {
    TLoginDialog dialog;
    EXPECT_EQ(dialog.serverBox()->count(), 2);
    // The name is typed in lower case, yet the checks below ask about "FS2", so the dialog has to
    // match server names without regard to case.
    dialog.serverBox()->setCurrentText("fs2");
    dialog.userEdit()->setText("jnowak");
    dialog.passwordEdit()->setText("zle");
    EXPECT_FALSE(dialog.tryLogin());
    EXPECT_FALSE(dialog.errorText().isEmpty());
    EXPECT_TRUE(dialog.passwordEdit()->text().isEmpty()) << "the password never stays in the field";
    EXPECT_FALSE(authenticated("FS2"));

    dialog.passwordEdit()->setText(kelmo::netware::testing::TestPassword);
    EXPECT_TRUE(dialog.tryLogin());
    EXPECT_TRUE(authenticated("FS2"));

    dialog.serverBox()->setCurrentText("FS9");
    EXPECT_FALSE(dialog.tryLogin());
}

TEST_F(LoginDialogTest, ResultFollowsTheDialog) {
    ScriptedPromptGuard prompt;
    kelmo::gui::ScriptedEffectsGuard effects;
    // The real dialog, filled in and accepted as a user would.
    effects->answerDialog([](QDialog& dialog) {
        auto& login = dynamic_cast<TLoginDialog&>(dialog);
        login.serverBox()->setCurrentText("FS2");
        login.userEdit()->setText("JNOWAK");
        login.passwordEdit()->setText(kelmo::netware::testing::TestPassword);
        login.accept();
        return login.result();
    });
    EXPECT_TRUE(ShowLoginDialog());
    EXPECT_TRUE(authenticated("FS2"));
    effects->answerDialog([](QDialog&) { return int(QDialog::Rejected); });
    EXPECT_FALSE(ShowLoginDialog()) << "cancelled";
    // The callback throws instead of returning a result, and ShowLoginDialog has to turn that into
    // exactly one prompt message.
    effects->answerDialog([](QDialog&) -> int { throw std::runtime_error("no network"); });
    EXPECT_TRUE(ShowLoginDialog()) << "an exception is shown and the result stays true";
    ASSERT_EQ(prompt->messages.size(), 1u);
    EXPECT_EQ(prompt->messages[0].text, "no network");
    EXPECT_EQ(effects->dialogTitles, (std::vector<QString>(3, "LoginDialog")));
}
