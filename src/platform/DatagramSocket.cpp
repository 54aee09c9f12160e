/*
 * Gets a UDP socket from a separately loaded module: looks up the factory function by its exported
 * name, calls it and hands the new object to the caller, who owns it.
 */
#include "platform/DatagramSocket.h"

#include "platform/NetModule.h"

std::unique_ptr<DatagramSocket> DatagramSocket::open(QString &error) {
    return openFrom(netModulePath(), error);
}

std::unique_ptr<DatagramSocket> DatagramSocket::openFrom(const QString &modulePath, QString &error) {
    QString reason;
    auto *create = netModuleFunction<CreateDatagramSocket>(modulePath, "cq_create_datagram_socket", reason);
    if (!create) {
        error = QStringLiteral("the UDP module cannot be loaded: %1").arg(reason);
        return nullptr;
    }
    return std::unique_ptr<DatagramSocket>(create());
}
