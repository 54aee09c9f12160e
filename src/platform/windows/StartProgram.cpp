// Starting the updater on Windows: CreateProcessW with the parameters as given,
// since the child's own C run-time splits its command line (the caller quotes
// paths with blanks), then one wait up to the limit.
#include "platform/StartProgram.h"

#include "base/CqError.h"
#include "platform/windows/WindowsText.h"

#include <QDir>
#include <QFileInfo>
#include <windows.h>

namespace {

// Both handles of a started process, closed however the wait ends; closing
// them does not end the process.
struct ProcessHandles {
    PROCESS_INFORMATION info{};
    ~ProcessHandles() {
        if (info.hThread)
            ::CloseHandle(info.hThread);
        if (info.hProcess)
            ::CloseHandle(info.hProcess);
    }
};

} // namespace

void StartProgram::startAndWait(const QString &program, const QString &parameters) {
    m_lastProcessId = -1;
    const std::wstring application = windowsPath(program);
    // The program's own name comes first, quoted, as a shell would give it.
    std::wstring commandLine =
        (QLatin1Char('"') + QDir::toNativeSeparators(program) + QStringLiteral("\" ") + parameters).toStdWString();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    ProcessHandles process;
    // No handle of the configurator is inherited. CREATE_NO_WINDOW keeps a
    // console program from flashing a console; a window program shows its
    // windows as usual. Its own process group keeps a Ctrl+C aimed at a console
    // that started the configurator away from it.
    const DWORD flags = CREATE_NO_WINDOW | CREATE_NEW_PROCESS_GROUP;
    if (!::CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, FALSE, flags, nullptr, nullptr,
                          &startup, &process.info)) {
        const DWORD error = ::GetLastError();
        throw CqError(startFailureText(program, windowsErrorText(error, QFileInfo(program).fileName())));
    }
    m_lastProcessId = qint64(process.info.dwProcessId);
    // One wait up to the limit: it ends as the program does, without polling.
    // A program still running then is left to run on.
    ::WaitForSingleObject(process.info.hProcess, DWORD(qMax(0, m_waitLimitMs)));
}
