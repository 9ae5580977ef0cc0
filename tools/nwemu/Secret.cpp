/*
 * Reads passwords for nwemu and makes random ones for the demo. readPassword prompts and hides the
 * typing only for the process's own standard input on a terminal; any other stream is read as one
 * plain line.
 */
#include "tools/nwemu/Secret.h"

#include <iostream>
#include <sodium.h>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

namespace nwemu {

namespace {

// Turns terminal echo off for its lifetime.
class EchoOff {
public:
    // Echo is restored only if turning it off succeeded, so a stream that is not a terminal is
    // left alone.
    EchoOff() {
        if (tcgetattr(STDIN_FILENO, &saved) == 0) {
            termios quiet = saved;
            quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
            active = tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
        }
    }
    ~EchoOff() {
        if (active)
            tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

private:
    termios saved{};
    bool active = false;
};

} // namespace

std::string readPassword(const std::string& prompt, std::istream& in, std::ostream& err) {
    std::string password;
    // A stream other than std::cin, or a pipe, gets no prompt, since there is no one to show it
    // to.
    if (&in == &std::cin && isatty(STDIN_FILENO)) {
        err << prompt << std::flush;
        EchoOff echoOff;
        std::getline(in, password);
        err << "\n";
    } else {
        std::getline(in, password);
    }
    // Input written with CR LF line ends would otherwise keep the CR in the password.
    if (!password.empty() && password.back() == '\r')
        password.pop_back();
    return password;
}

std::string randomPassword() {
    if (sodium_init() < 0)
        throw std::runtime_error("the random source cannot start");
    // Letters and digits that are easily confused, such as l, O, 0 and 1, are left out.
    static const char alphabet[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    std::string password;
    for (int i = 0; i < 12; ++i)
        password += alphabet[randombytes_uniform(sizeof alphabet - 1)];
    return password;
}

} // namespace nwemu
