// Holds a file open the way an editor or a virus scanner may: readable by
// others, but without FILE_SHARE_DELETE, so it can be neither replaced nor
// removed meanwhile. Usage: hold_open <file> <milliseconds>. Writes "held" on
// standard output once the file is open, closes it after the time and exits.
#include <cstdio>
#include <cwchar>
#include <windows.h>

int main() {
    int count = 0;
    wchar_t **argv = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!argv || count != 3)
        return 2;
    const HANDLE file = ::CreateFileW(argv[1], GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 3;
    std::fputs("held\n", stdout);
    std::fflush(stdout);
    ::Sleep(DWORD(std::wcstoul(argv[2], nullptr, 10)));
    ::CloseHandle(file);
    ::LocalFree(argv);
    return 0;
}
