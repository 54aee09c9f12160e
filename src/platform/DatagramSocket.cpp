#include "platform/DatagramSocket.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

std::unique_ptr<DatagramSocket> DatagramSocket::open(QString &error) {
    // Only the module shipped beside the program: never one found on a search path.
    return openFrom(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libcq_udp.so")), error);
}

std::unique_ptr<DatagramSocket> DatagramSocket::openFrom(const QString &modulePath, QString &error) {
    // A loaded module stays loaded until the process ends; loading it again only counts up.
    QLibrary library(modulePath);
    auto *create = library.load()
                       ? reinterpret_cast<CreateDatagramSocket *>(library.resolve("cq_create_datagram_socket"))
                       : nullptr;
    if (!create) {
        error = QStringLiteral("the UDP module cannot be loaded: %1").arg(library.errorString());
        return nullptr;
    }
    return std::unique_ptr<DatagramSocket>(create());
}
