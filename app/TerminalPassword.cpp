#include "app/TerminalPassword.h"

#include <cstdio>
#include <string>

#include <termios.h>
#include <unistd.h>

namespace app {

const char* const kPasswordVariable = "BRINDLEMARK_PASSWORD";

namespace {

// One line from the terminal with echo off; the terminal's mode is put back whatever happens.
std::optional<QString> readHidden(const QString& prompt) {
    termios saved{};
    const bool isTerminal = tcgetattr(STDIN_FILENO, &saved) == 0;
    // Echo goes off before the prompt shows, so nothing typed after it is ever shown; what
    // was typed before it is dropped.
    if (isTerminal) {
        termios hidden = saved;
        hidden.c_lflag &= ~tcflag_t(ECHO);
        hidden.c_lflag |= ECHONL;
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &hidden);
    }
    const QByteArray shown = prompt.toLocal8Bit();
    std::fwrite(shown.constData(), 1, size_t(shown.size()), stderr);
    std::fflush(stderr);
    std::string line;
    bool ended = false;
    for (int c = std::fgetc(stdin); c != EOF; c = std::fgetc(stdin)) {
        if (c == '\n') {
            ended = true;
            break;
        }
        line.push_back(char(c));
    }
    if (isTerminal)
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    if (!ended && line.empty())
        return std::nullopt;
    const QString password = QString::fromLocal8Bit(line.data(), qsizetype(line.size()));
    std::fill(line.begin(), line.end(), '\0');
    return password;
}

} // namespace

std::optional<QString> directoryPassword(const QString& prompt) {
    if (qEnvironmentVariableIsSet(kPasswordVariable))
        return qEnvironmentVariable(kPasswordVariable);
    if (isatty(STDIN_FILENO))
        return readHidden(prompt);
    return std::nullopt;
}

} // namespace app
