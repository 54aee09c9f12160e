#include "platform/DatagramSocket.h"

#include "platform/Module.h"

#include <QDir>

std::unique_ptr<DatagramSocket> DatagramSocket::open(QString &error) {
    // Only the module shipped beside the program: never one found on a search path.
    return openFrom(QDir(executableFolder()).filePath(moduleFileName(QStringLiteral("cq_udp"))), error);
}

std::unique_ptr<DatagramSocket> DatagramSocket::openFrom(const QString &modulePath, QString &error) {
    // A loaded module stays loaded until the process ends; loading it again only counts up.
    QString reason;
    auto *create =
        reinterpret_cast<CreateDatagramSocket *>(loadModuleFunction(modulePath, "cq_create_datagram_socket", reason));
    if (!create) {
        error = QStringLiteral("the UDP module cannot be loaded: %1").arg(reason);
        return nullptr;
    }
    return std::unique_ptr<DatagramSocket>(create());
}
