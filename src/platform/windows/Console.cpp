#include "platform/Console.h"

#include <cstdio>
#include <fcntl.h>
#include <initializer_list>
#include <io.h>
#include <windows.h>

namespace {

constexpr size_t Console_Buffer = 16384;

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
    for (FILE *stream : {stdout, stderr}) {
        std::fflush(stream);
        // A window program started without standard streams has none to set
        // (the universal C run-time gives -2, and would end the program on it).
        if (const int fd = ::_fileno(stream); fd >= 0)
            ::_setmode(fd, _O_BINARY);
    }
    const bool consoleOut = isTerminal(StandardStream::Output), consoleErr = isTerminal(StandardStream::Error);
    if (!consoleOut && !consoleErr)
        return;
    const UINT before = ::GetConsoleOutputCP();
    if (before != CP_UTF8 && ::SetConsoleOutputCP(CP_UTF8))
        m_consoleCodePage = before;
    // Unbuffered, the C run-time may hand a console one byte at a time, and a
    // letter of several UTF-8 bytes then shows as that many wrong ones. Buffered,
    // what was written goes out whole at each flush; the programs flush every
    // line they want seen at once.
    if (consoleOut)
        std::setvbuf(stdout, nullptr, _IOFBF, Console_Buffer);
    if (consoleErr)
        std::setvbuf(stderr, nullptr, _IOFBF, Console_Buffer);
}

ExactStandardOutput::~ExactStandardOutput() {
    std::fflush(stdout);
    std::fflush(stderr);
    if (m_consoleCodePage != 0)
        ::SetConsoleOutputCP(m_consoleCodePage);
}
