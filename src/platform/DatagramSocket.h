#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

// A UDP socket bound to one port on every IPv4 address of the machine, that
// sends to and hears from numeric addresses only (a name lookup would block
// the window on the network).
//
// It lives in a module beside the program, loaded when the first socket is
// opened: only the hidden Advanced Functions panel needs UDP, and linking the
// network library into the program made every start measurably slower.
class DatagramSocket {
public:
    struct Datagram {
        QByteArray data;
        QString sender; // in the form numericAddress() gives
    };

    virtual ~DatagramSocket() = default;

    // Shared, so a second program or tool on the same machine can listen as well.
    virtual bool bind(quint16 port) = 0;
    virtual void close() = 0;
    virtual bool isBound() const = 0;
    // The address in one canonical text form, IPv4-mapped IPv6 as plain IPv4;
    // empty when the text is not a numeric address.
    virtual QString numericAddress(const QString &text) const = 0;
    // Sends the whole datagram to an address given by numericAddress().
    virtual bool send(const QByteArray &data, const QString &address, quint16 port) = 0;
    // The next datagram received, if any.
    virtual std::optional<Datagram> next() = 0;
    virtual QString errorString() const = 0;
    // Called on the thread that opened the socket whenever datagrams arrive.
    virtual void setOnReadyRead(std::function<void()> handler) = 0;

    // Opens a socket from the module in the program's folder; null with the
    // reason in error when the module cannot be loaded.
    static std::unique_ptr<DatagramSocket> open(QString &error);
    // The same from the module at modulePath.
    static std::unique_ptr<DatagramSocket> openFrom(const QString &modulePath, QString &error);
};

// The network module's entry point for it, cq_create_datagram_socket.
using CreateDatagramSocket = DatagramSocket *();
