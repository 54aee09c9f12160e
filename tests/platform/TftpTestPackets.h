#pragma once

// What the TFTP client tests build alike: the server's address and port as the
// played sockets see them, the packets a transfer sends, and the results a
// played send gives.
#include "platform/TftpPacket.h"
#include "platform/UdpPort.h"

#include <QByteArray>
#include <QString>

namespace TftpTestPackets {

inline constexpr quint32 Loopback = 0x7F000001;
inline constexpr quint16 Server_Port = 69;

inline QByteArray dataPacket(quint16 block, const QByteArray &payload) {
    QByteArray packet(TftpPacket::Header_Size, Qt::Uninitialized);
    TftpPacket::dataHeader(packet.data(), block);
    return packet + payload;
}

inline QByteArray writeRequest(qint64 size, long blockSize = 1428) {
    return TftpPacket::request(
        TftpPacket::WriteRequest, "bank.bin",
        {{"blksize", QByteArray::number(qint64(blockSize))}, {"tsize", QByteArray::number(size)}});
}

// A send refused for the moment, a lost packet to the client.
inline UdpSendResult lostWith(const char *text) {
    return {UdpSendResult::Kind::Transient, QString::fromLatin1(text)};
}
// A send refused for good.
inline UdpSendResult failedWith(const char *text) {
    return {UdpSendResult::Kind::Failed, QString::fromLatin1(text)};
}

} // namespace TftpTestPackets
