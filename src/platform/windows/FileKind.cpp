#include "platform/FileKind.h"

#include "platform/windows/WindowsText.h"

#include <QDir>
#include <QFileInfo>
#include <windows.h>

namespace {

// The names Windows keeps for devices in every folder, whatever the extension
// and trailing blanks ("nul.txt" is the null device on all but the newest
// systems). They are told apart by name: opening COM1 would open the port.
bool isDeviceName(const QString &path) {
    QString name = QFileInfo(QDir::fromNativeSeparators(path)).fileName().section(QLatin1Char('.'), 0, 0);
    if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    while (name.endsWith(QLatin1Char(' ')))
        name.chop(1);
    name = name.toUpper();
    for (const char *device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"})
        if (name == QLatin1String(device))
            return true;
    if (name.size() != 4 || !(name.startsWith(QLatin1String("COM")) || name.startsWith(QLatin1String("LPT"))))
        return false;
    const QChar n = name.at(3);
    return (n >= QLatin1Char('1') && n <= QLatin1Char('9')) || n == QChar(0xB9) || n == QChar(0xB2) || n == QChar(0xB3);
}

// The device namespace, "\\.\": named pipes under "pipe\", devices otherwise.
std::optional<FileKind> deviceNamespaceKind(const QString &path) {
    const QString p = QDir::toNativeSeparators(path);
    if (!p.startsWith(QLatin1String("\\\\.\\")))
        return std::nullopt;
    return p.mid(4).startsWith(QLatin1String("pipe\\"), Qt::CaseInsensitive) ? FileKind::Fifo : FileKind::Device;
}

// The same texts as on POSIX where the reasons are the same.
QString reasonText(DWORD code) {
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
        return QStringLiteral("No such file or directory");
    case ERROR_ACCESS_DENIED:
        return QStringLiteral("Permission denied");
    default:
        return windowsErrorText(code);
    }
}

} // namespace

std::optional<FileKind> fileKind(const QString &path, QString &error) {
    if (path.isEmpty()) {
        error = reasonText(ERROR_FILE_NOT_FOUND);
        return std::nullopt;
    }
    if (const auto kind = deviceNamespaceKind(path))
        return kind;
    if (isDeviceName(path))
        return FileKind::Device;
    // No access asked for: the handle only answers questions, it reads nothing.
    const HANDLE handle =
        ::CreateFileW(windowsPath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error = reasonText(::GetLastError());
        return std::nullopt;
    }
    std::optional<FileKind> kind = FileKind::Other;
    BY_HANDLE_FILE_INFORMATION info{};
    switch (::GetFileType(handle)) {
    case FILE_TYPE_DISK:
        if (!::GetFileInformationByHandle(handle, &info)) {
            error = reasonText(::GetLastError());
            kind = std::nullopt;
        } else {
            kind = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? FileKind::Directory : FileKind::Regular;
        }
        break;
    case FILE_TYPE_CHAR:
        kind = FileKind::Device;
        break;
    case FILE_TYPE_PIPE:
        kind = FileKind::Fifo;
        break;
    default:
        break;
    }
    ::CloseHandle(handle);
    return kind;
}
