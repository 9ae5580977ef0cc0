#pragma once
// The session's questions answered on a terminal: messages go to stderr, the password comes from
// TELARK_PASSWORD or is typed without echo, and nothing is ever confirmed.

#include "terminal/session/TTerminalSession.h"

namespace kelmo::terminal {

class TCliSessionUi : public TSessionUi {
public:
    explicit TCliSessionUi(bool mayAskPassword) : mayAsk(mayAskPassword) {}

    std::optional<std::string> AskPassword() override;
    void ShowMessage(const QString& text, bool isError) override;
    bool Confirm(const QString& text) override;

    bool PasswordAsked() const { return asked; }
    // Messages the session printed so far.
    int MessagesShown() const { return messages; }

private:
    bool mayAsk;
    bool asked = false;
    int messages = 0;
};

// Reads a line from the controlling terminal with echo off; nothing when there is no terminal.
std::optional<std::string> ReadSecretFromTerminal(const char* prompt);

} // namespace kelmo::terminal
