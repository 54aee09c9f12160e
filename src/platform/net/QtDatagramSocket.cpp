// The network module's datagram socket, over Qt's network library,
// which only this module links.
#include "platform/DatagramSocket.h"

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QUdpSocket>

namespace {

// An IPv4 address wrapped in IPv6 form comes out as plain dotted text, so that one host has the
// same string in numericAddress and in next.
QString canonical(const QHostAddress &address) {
    bool v4 = false;
    const quint32 ip = address.toIPv4Address(&v4);
    return v4 ? QHostAddress(ip).toString() : address.toString();
}

class QtDatagramSocket final : public DatagramSocket {
public:
    QtDatagramSocket() {
        // The handler is looked up at each signal, so it can be set or replaced after
        // construction.
        QObject::connect(&m_socket, &QUdpSocket::readyRead, [this] {
            if (m_onReadyRead)
                m_onReadyRead();
        });
    }

    bool bind(quint16 port) override {
        return m_socket.bind(QHostAddress::AnyIPv4, port, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint);
    }
    void close() override { m_socket.close(); }
    bool isBound() const override { return m_socket.state() == QAbstractSocket::BoundState; }

    QString numericAddress(const QString &text) const override {
        QHostAddress address;
        // Only parses the text and looks no name up; a host name gives an empty string.
        return address.setAddress(text) ? canonical(address) : QString();
    }

    bool send(const QByteArray &data, const QString &address, quint16 port) override {
        // A failed write returns -1, which no data size equals.
        return m_socket.writeDatagram(data, QHostAddress(address), port) == data.size();
    }

    // Takes one datagram per call. Qt may not signal readyRead again while one is left unread, so
    // a handler should call this until it gives nothing.
    std::optional<Datagram> next() override {
        if (!m_socket.hasPendingDatagrams())
            return std::nullopt;
        const QNetworkDatagram d = m_socket.receiveDatagram();
        return Datagram{d.data(), canonical(d.senderAddress())};
    }

    QString errorString() const override { return m_socket.errorString(); }
    void setOnReadyRead(std::function<void()> handler) override { m_onReadyRead = std::move(handler); }

private:
    QUdpSocket m_socket;
    std::function<void()> m_onReadyRead;
};

} // namespace

// The caller owns the returned object. C linkage keeps the exported name unmangled, so it can be
// found by that name.
extern "C" Q_DECL_EXPORT DatagramSocket *cq_create_datagram_socket() {
    return new QtDatagramSocket;
}
