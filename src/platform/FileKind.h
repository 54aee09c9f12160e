#pragma once

#include <QString>
#include <optional>

enum class FileKind { Regular, Directory, Fifo, Device, Socket, Other };

// What path names, asked of the file system alone: nothing is opened for
// reading, since opening a pipe or a device would wait for a writer or read
// without end. Nothing, with the reason in error ("No such file or directory"
// for a path that names nothing), when the file system cannot say.
std::optional<FileKind> fileKind(const QString &path, QString &error);
