// A stand-in for a program the configurator starts, on both systems: writes the
// arguments it was given to arguments.txt beside itself, one per line in UTF-8,
// then sleeps for as many milliseconds as sleep-ms.txt beside it says (none
// without that file). The tests copy it to where the program is expected.
// No Qt and, on Windows, no run-time DLLs (linked statically), so a copy runs
// from any folder.
#include <chrono>
#include <cstdio>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// The folder the program lies in and each argument after its own name, in UTF-8.
struct Call {
    std::string folder;
    std::vector<std::string> arguments;
};

#ifdef _WIN32
std::string utf8(const wchar_t *text) {
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string bytes(size_t(size > 0 ? size : 1), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes.data(), size, nullptr, nullptr);
    bytes.resize(bytes.size() - 1);
    return bytes;
}

// main's argv is in the ANSI code page: the wide command line, split as the C
// run-time splits it, keeps every letter.
Call call(int, char **) {
    Call c;
    wchar_t own[32768];
    const DWORD length = ::GetModuleFileNameW(nullptr, own, DWORD(std::size(own)));
    const std::wstring self(own, length);
    c.folder = utf8(self.substr(0, self.find_last_of(L"\\/")).c_str());
    int count = 0;
    wchar_t **argv = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    for (int i = 1; argv && i < count; ++i)
        c.arguments.push_back(utf8(argv[i]));
    ::LocalFree(argv);
    return c;
}

std::FILE *openBeside(const Call &c, const char *name, const wchar_t *mode) {
    const std::string path = c.folder + "\\" + name;
    std::wstring wide(path.size() + 1, L'\0');
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, wide.data(), int(wide.size()));
    wide.resize(size_t(n > 0 ? n - 1 : 0));
    return ::_wfopen(wide.c_str(), mode);
}
#else
Call call(int argc, char **argv) {
    Call c;
    const std::string self = argv[0];
    const size_t slash = self.find_last_of('/');
    c.folder = slash == std::string::npos ? std::string(".") : self.substr(0, slash);
    for (int i = 1; i < argc; ++i)
        c.arguments.push_back(argv[i]);
    return c;
}

std::FILE *openBeside(const Call &c, const char *name, const wchar_t *mode) {
    return std::fopen((c.folder + "/" + name).c_str(), mode[0] == L'w' ? "wb" : "rb");
}
#endif

} // namespace

int main(int argc, char **argv) {
    const Call c = call(argc, argv);
    std::FILE *record = openBeside(c, "arguments.txt", L"wb");
    if (!record)
        return 2;
    for (const std::string &argument : c.arguments) {
        std::fwrite(argument.data(), 1, argument.size(), record);
        std::fputc('\n', record);
    }
    std::fclose(record);
    if (std::FILE *sleep = openBeside(c, "sleep-ms.txt", L"rb")) {
        long ms = 0;
        if (std::fscanf(sleep, "%ld", &ms) != 1)
            ms = 0;
        std::fclose(sleep);
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
    return 0;
}
