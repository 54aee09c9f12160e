#include "platform/windows/WindowsText.h"

#include <QDir>
#include <QFileInfo>
#include <windows.h>

QString windowsErrorText(unsigned long code, const QString &insert) {
    wchar_t *buffer = nullptr;
    const DWORD length =
        ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, code, 0, reinterpret_cast<wchar_t *>(&buffer), 0, nullptr);
    QString text = length > 0 ? QString::fromWCharArray(buffer, int(length)).trimmed() : QString();
    ::LocalFree(buffer);
    if (text.isEmpty())
        return QStringLiteral("Windows error %1").arg(code);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    if (!insert.isEmpty())
        text.replace(QLatin1String("%1"), insert);
    return text;
}

std::wstring windowsPath(const QString &path) {
    QString native = QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    // MAX_PATH counts the closing zero; a folder may take 12 characters less
    // (room for an 8.3 name), which the prefix lifts as well.
    // A device path (\\.\) is never lengthened.
    if (native.size() >= MAX_PATH - 12 && !native.startsWith(QLatin1String("\\\\?\\")) &&
        !native.startsWith(QLatin1String("\\\\.\\"))) {
        if (native.startsWith(QLatin1String("\\\\")))
            native = QLatin1String("\\\\?\\UNC\\") + native.mid(2);
        else
            native.prepend(QLatin1String("\\\\?\\"));
    }
    return native.toStdWString();
}
