#include "platform/Console.h"

#include <unistd.h>

bool isTerminal(StandardStream stream) {
    const int fd = stream == StandardStream::Input    ? STDIN_FILENO
                   : stream == StandardStream::Output ? STDOUT_FILENO
                                                      : STDERR_FILENO;
    return ::isatty(fd) == 1;
}

// Bytes pass unchanged, and a terminal reads them in its own locale, UTF-8 on any current system.
ExactStandardOutput::ExactStandardOutput() = default;
ExactStandardOutput::~ExactStandardOutput() = default;
