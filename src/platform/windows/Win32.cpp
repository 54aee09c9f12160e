/*
 * Turns system error codes into readable text and Qt paths into wide strings that the Windows file
 * calls accept.
 */
#include "platform/windows/Win32.h"

#include <QDir>
#include <QFileInfo>
#include <windows.h>

QString systemMessage(unsigned long code) {
    wchar_t *text = nullptr;
    const DWORD length =
        ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, code, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    // The text is copied before LocalFree releases the buffer that FormatMessageW allocated.
    const QString message =
        length ? QString::fromWCharArray(text, int(length)).trimmed() : QStringLiteral("error %1").arg(code);
    ::LocalFree(text);
    return message;
}

std::wstring widePath(const QString &path) {
    const QString native = QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    // Room for a file name of 12 characters left, as CreateDirectoryW wants.
    if (native.size() < MAX_PATH - 12 || native.startsWith(QLatin1String("\\\\?\\")) ||
        native.startsWith(QLatin1String("\\\\.\\")))
        return native.toStdWString();
    // A share needs the UNC form, so mid(2) drops its two leading backslashes: \\server\share\a
    // becomes \\?\UNC\server\share\a.
    if (native.startsWith(QLatin1String("\\\\")))
        return (QLatin1String("\\\\?\\UNC\\") + native.mid(2)).toStdWString();
    return (QLatin1String("\\\\?\\") + native).toStdWString();
}
