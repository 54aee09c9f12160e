/*
 * Sorts what a path names by the mode bits stat() reports, so nothing is opened and a symbolic
 * link counts as its target.
 */
#include "platform/FileKind.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

std::optional<FileKind> fileKind(const QString &path, QString &error) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        // A dangling link ends here too, with the text for ENOENT.
        error = QString::fromLocal8Bit(std::strerror(errno));
        return std::nullopt;
    }
    if (S_ISREG(st.st_mode))
        return FileKind::Regular;
    if (S_ISDIR(st.st_mode))
        return FileKind::Directory;
    if (S_ISFIFO(st.st_mode))
        return FileKind::Fifo;
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return FileKind::Device;
    if (S_ISSOCK(st.st_mode))
        return FileKind::Socket;
    return FileKind::Other;
}
