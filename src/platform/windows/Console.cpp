#include "platform/Console.h"

#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace {

HANDLE handleOf(StandardStream stream) {
    return ::GetStdHandle(stream == StandardStream::Input    ? STD_INPUT_HANDLE
                          : stream == StandardStream::Output ? STD_OUTPUT_HANDLE
                                                             : STD_ERROR_HANDLE);
}

} // namespace

bool isTerminal(StandardStream stream) {
    // Only a console has a console mode; a file, a pipe and a mintty window do not.
    DWORD mode = 0;
    return ::GetConsoleMode(handleOf(stream), &mode) != 0;
}

ExactStandardOutput::ExactStandardOutput() {
    // Text mode would turn every LF into CR LF, and scripts comparing the
    // output of both systems would see different bytes.
    std::fflush(stdout);
    std::fflush(stderr);
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
    if (isTerminal(StandardStream::Output) || isTerminal(StandardStream::Error)) {
        const UINT before = ::GetConsoleOutputCP();
        if (before != CP_UTF8 && ::SetConsoleOutputCP(CP_UTF8))
            m_consoleCodePage = before;
    }
}

ExactStandardOutput::~ExactStandardOutput() {
    std::fflush(stdout);
    std::fflush(stderr);
    if (m_consoleCodePage != 0)
        ::SetConsoleOutputCP(m_consoleCodePage);
}
