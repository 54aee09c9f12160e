#include "platform/FolderAccess.h"

#include <QDir>
#include <QTemporaryFile>

bool FolderAccess::canWrite(const QString &folder) {
    if (folder.isEmpty() || !QDir(folder).exists())
        return false;
    // Removed again when it goes out of scope.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".cq-write-test-XXXXXX")));
    return probe.open();
}
