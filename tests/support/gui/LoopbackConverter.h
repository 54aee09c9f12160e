#pragma once
// A converter for the Advanced Functions window on loopback only. The window
// binds UDP port 10000 on every address and is pointed at 127.0.0.1 through
// the parameter file; the converter binds 127.0.0.1:10000 itself, the closer
// match, so it takes the window's requests, and answers to 127.0.0.2:10000,
// which only the window's socket holds. Nothing ever leaves the machine.
//
// The converter sits at 127.0.0.1 because Wine binds a datagram socket to any
// other loopback address as the wildcard: at 127.0.0.2 it would take the
// window's own port and the replies with it.
#include "ModalHelper.h"

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QUdpSocket>

namespace LoopbackConverter {

inline const QHostAddress kConverter(QStringLiteral("127.0.0.1"));
inline const QHostAddress kWindow(QStringLiteral("127.0.0.2"));
inline const QHostAddress kStranger(QStringLiteral("127.0.0.3"));
constexpr quint16 kPort = 10000;
inline const auto kShared = QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint;

// Whether what socket sends carries the address it was bound to: under Wine a
// socket bound to 127.0.0.3 sends from 127.0.0.1, the converter's address, so
// the window cannot tell it from the converter.
inline bool sendsFrom(QUdpSocket &socket, const QHostAddress &address) {
    QUdpSocket probe;
    if (!probe.bind(QHostAddress::LocalHost, 0) ||
        socket.writeDatagram(QByteArray("?"), QHostAddress::LocalHost, probe.localPort()) != 1 ||
        !waitFor([&] { return probe.hasPendingDatagrams(); }, 3000))
        return false;
    return probe.receiveDatagram().senderAddress().isEqual(address, QHostAddress::ConvertV4MappedToIPv4);
}

inline const char *const kNoOtherSender =
    "Wine: a socket bound to 127.0.0.3 sends from 127.0.0.1, the converter's own address";

} // namespace LoopbackConverter
