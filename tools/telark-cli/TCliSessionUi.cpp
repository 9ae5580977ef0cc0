/*
 * Answers the terminal session's questions on the command line: passwords come from the
 * environment or a silent terminal read, messages go to stderr as single lines, and every
 * confirmation is declined.
 */
#include "tools/telark-cli/TCliSessionUi.h"

#include "base/Utf8Text.h"

#include <cstdio>
#include <cstdlib>

#ifndef _WIN32
#include <termios.h>
#include <unistd.h>
#endif

namespace kelmo::terminal {

std::optional<std::string> ReadSecretFromTerminal(const char* prompt) {
#ifdef _WIN32
    (void)prompt;
    return std::nullopt;
#else
    // /dev/tty is the controlling terminal, so the password can be typed even when stdin and
    // stdout are redirected.
    FILE* tty = std::fopen("/dev/tty", "r+");
    if (tty == nullptr)
        return std::nullopt;
    const int fd = fileno(tty);
    termios saved{};
    // When tcgetattr fails the line is still read, but with echo left on.
    const bool haveTermios = tcgetattr(fd, &saved) == 0;
    if (haveTermios) {
        termios silent = saved;
        silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(fd, TCSAFLUSH, &silent);
    }
    std::fputs(prompt, tty);
    std::fflush(tty);
    std::string line;
    // Ends at a newline or end of input; end of input at once gives an empty string, not nothing.
    for (int c = std::fgetc(tty); c != EOF && c != '\n'; c = std::fgetc(tty))
        line.push_back(static_cast<char>(c));
    if (haveTermios)
        tcsetattr(fd, TCSAFLUSH, &saved);
    std::fputs("\n", tty);
    std::fclose(tty);
    return line;
#endif
}

std::optional<std::string> TCliSessionUi::AskPassword() {
    // The environment variable wins even when asking is not allowed, and counts as asked.
    if (const char* fromEnvironment = std::getenv("TELARK_PASSWORD")) {
        asked = true;
        return base::Utf8ToCp1250(fromEnvironment);
    }
    if (!mayAsk)
        return std::nullopt;
    auto typed = ReadSecretFromTerminal("Password: ");
    if (!typed)
        return std::nullopt;
    asked = true;
    std::string password = base::Utf8ToCp1250(*typed);
    // The typed copy is zeroed once the converted password exists.
    std::fill(typed->begin(), typed->end(), '\0');
    return password;
}

void TCliSessionUi::ShowMessage(const QString& text, bool isError) {
    ++messages;
    QString oneLine = text;
    // A carriage return could move the cursor back over the line, so it becomes a space.
    oneLine.replace(QLatin1Char('\r'), QLatin1Char(' '));
    std::fprintf(stderr, "telark-cli: %s%s\n", isError ? "error: " : "", oneLine.toUtf8().constData());
}

bool TCliSessionUi::Confirm(const QString&) {
    return false;
}

} // namespace kelmo::terminal
