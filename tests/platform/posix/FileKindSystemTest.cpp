#include "platform/FileKind.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// FIFOs, sockets and links, which only POSIX file systems hold; none of them is opened.
TEST(FileKind, NamesPipesSocketsAndFollowsLinks) {
    QTemporaryDir tmp;
    const QDir dir(tmp.path());
    const QString fifo = dir.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString socketPath = dir.filePath(QStringLiteral("socket"));
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(socketPath);
    ASSERT_LT(size_t(encoded.size()), sizeof address.sun_path);
    std::copy(encoded.begin(), encoded.end(), address.sun_path);
    ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
    ASSERT_TRUE(QFile::link(tmp.path(), dir.filePath(QStringLiteral("to-folder"))));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("gone")), dir.filePath(QStringLiteral("dangling"))));

    const struct {
        QString path;
        std::optional<FileKind> kind;
    } cases[] = {
        {fifo, FileKind::Fifo},
        {socketPath, FileKind::Socket},
        {dir.filePath(QStringLiteral("to-folder")), FileKind::Directory},
        {dir.filePath(QStringLiteral("dangling")), std::nullopt},
        {QStringLiteral("/dev/zero"), FileKind::Device},
    };
    for (const auto &c : cases) {
        QString error;
        EXPECT_EQ(fileKind(c.path, error), c.kind) << c.path.toStdString();
        EXPECT_EQ(error.isEmpty(), c.kind.has_value()) << c.path.toStdString() << ": " << error.toStdString();
    }
    ::close(sock);
}

} // namespace
