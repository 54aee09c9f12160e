/*
 * Runs one TFTP write or read from a fresh UDP socket on loopback, in lock step: a packet goes out
 * only after the one it answers has come in. The first answer shows which port the server uses for
 * this transfer, and later packets have to come from that port. Anything else, or silence past the
 * wait, ends the transfer at once through failed(), which puts the reason into words.
 */
#include "RawTftp.h"

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QUdpSocket>

namespace {

enum Opcode : quint16 { Read = 1, Write = 2, Data = 3, Ack = 4, Error = 5 };
constexpr qsizetype Block_Size = 512;

// Both numbers go out high byte first, as TFTP has them: header(Data, 258) gives the bytes 0 3 1
// 2.
QByteArray header(Opcode opcode, quint16 number) {
    const char bytes[] = {0, char(opcode), char(number >> 8), char(number & 0xFF)};
    return QByteArray(bytes, 4);
}

// A request has no block number, so only the two opcode bytes of the header are kept. The name and
// the mode each end with a zero byte.
QByteArray request(Opcode opcode, const QString &name) {
    QByteArray packet = header(opcode, 0).left(2) + name.toLatin1();
    packet += '\0';
    packet += "octet";
    packet += '\0';
    return packet;
}

// A packet too short for the field gives 0xFFFF, which is no opcode, so an empty packet fails the
// callers' opcode check without a test of its own.
quint16 field(const QByteArray &packet, int at) {
    return packet.size() < at + 2 ? 0xFFFF : quint16((uchar(packet[at]) << 8) | uchar(packet[at + 1]));
}

// The next datagram, and the port it came from; empty after the wait.
QByteArray receive(QUdpSocket &socket, quint16 &from, int waitMs) {
    if (!socket.hasPendingDatagrams() && !socket.waitForReadyRead(waitMs))
        return {};
    const QNetworkDatagram datagram = socket.receiveDatagram();
    from = quint16(datagram.senderPort());
    return datagram.data();
}

RawTftpResult failed(const QByteArray &packet, const QString &expected) {
    RawTftpResult r;
    if (packet.isEmpty())
        r.why = QStringLiteral("no answer where %1 was due").arg(expected);
    else if (field(packet, 0) == Error)
        r.why = QStringLiteral("error %1: %2")
                    .arg(field(packet, 2))
                    .arg(QString::fromLatin1(packet.mid(4).constData())); // up to its zero
    else
        r.why = QStringLiteral("a packet of %1 bytes where %2 was due").arg(packet.size()).arg(expected);
    return r;
}

} // namespace

RawTftpResult rawTftpPut(quint16 port, const QString &name, const QByteArray &bytes, int waitMs) {
    QUdpSocket socket;
    if (!socket.bind(QHostAddress::LocalHost, 0))
        return {false, socket.errorString(), {}};
    socket.writeDatagram(request(Write, name), QHostAddress::LocalHost, port);
    quint16 server = 0;
    QByteArray packet = receive(socket, server, waitMs);
    // One block more than whole blocks fill: a last short (maybe empty) one ends it.
    const qsizetype blocks = bytes.size() / Block_Size + 1;
    // 1300 bytes make 3 blocks, the last with 276 bytes; 1024 bytes make 3 as well, the last one
    // empty.
    for (qsizetype block = 1; block <= blocks; ++block) {
        // The packet in hand answers the previous send. Before block 1 that was the request, which
        // the server acknowledges as block 0.
        if (field(packet, 0) != Ack || field(packet, 2) != quint16(block - 1))
            return failed(packet, QStringLiteral("the acknowledgement of block %1").arg(block - 1));
        socket.writeDatagram(header(Data, quint16(block)) + bytes.mid((block - 1) * Block_Size, Block_Size),
                             QHostAddress::LocalHost, server);
        quint16 from = 0;
        packet = receive(socket, from, waitMs);
        // A packet from another port counts as none, and so does a timeout, which leaves from at
        // 0.
        if (from != server)
            packet.clear();
    }
    if (field(packet, 0) != Ack || field(packet, 2) != quint16(blocks))
        return failed(packet, QStringLiteral("the acknowledgement of block %1").arg(blocks));
    return {true, {}, {}};
}

RawTftpResult rawTftpGet(quint16 port, const QString &name, int waitMs) {
    QUdpSocket socket;
    if (!socket.bind(QHostAddress::LocalHost, 0))
        return {false, socket.errorString(), {}};
    socket.writeDatagram(request(Read, name), QHostAddress::LocalHost, port);
    RawTftpResult r;
    quint16 server = 0;
    // Bounded by the block numbers: past 65535 this client does not go.
    for (int block = 1; block <= 0xFFFF; ++block) {
        quint16 from = 0;
        const QByteArray packet = receive(socket, from, waitMs);
        if (field(packet, 0) != Data || field(packet, 2) != quint16(block) || (block > 1 && from != server))
            return failed(packet, QStringLiteral("block %1").arg(block));
        server = from;
        r.bytes += packet.mid(4);
        socket.writeDatagram(header(Ack, quint16(block)), QHostAddress::LocalHost, server);
        // The last block is acknowledged before this return, so the server does not wait for an
        // answer that never comes.
        if (packet.size() - 4 < Block_Size) {
            r.ok = true;
            return r;
        }
    }
    return failed({}, QStringLiteral("an end within 65535 blocks"));
}
