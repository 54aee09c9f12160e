#pragma once

// The program's standard streams.

enum class StandardStream { Input, Output, Error };

// Whether the stream is an interactive terminal (a console window on Windows)
// rather than a file or a pipe.
bool isTerminal(StandardStream stream);

// While it lives, standard output and error carry the program's bytes exactly
// as it writes them, the same on every system: UTF-8 text, lines ended by LF,
// no translation on the way. A console shows them as UTF-8; its own code page
// is put back when the object ends.
class ExactStandardOutput {
public:
    ExactStandardOutput();
    ~ExactStandardOutput();
    ExactStandardOutput(const ExactStandardOutput &) = delete;
    ExactStandardOutput &operator=(const ExactStandardOutput &) = delete;

private:
    // The console's code page before, 0 when none was changed (never on POSIX).
    [[maybe_unused]] unsigned m_consoleCodePage = 0;
};
