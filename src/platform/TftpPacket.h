#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

// The packets of TFTP (RFC 1350) with options (RFC 2347, 2348, 2349): built for
// the client, and read from whatever arrives, which may be anything.
namespace TftpPacket {

enum Opcode : quint16 {
    ReadRequest = 1,
    WriteRequest = 2,
    Data = 3,
    Ack = 4,
    Error = 5,
    OptionAck = 6,
};

// The error codes of RFC 1350 and 2347.
enum ErrorCode : quint16 {
    NotDefined = 0,
    FileNotFound = 1,
    AccessViolation = 2,
    DiskFull = 3,
    IllegalOperation = 4,
    UnknownTransferId = 5,
    FileExists = 6,
    NoSuchUser = 7,
    OptionRefused = 8,
};

using Options = std::vector<std::pair<QByteArray, QByteArray>>;

// One received packet. For Data, the payload points into the bytes it was read
// from and lives as long as they do.
struct Packet {
    Opcode opcode = Data;
    quint16 block = 0;          // Data, Ack
    const char *data = nullptr; // Data
    qsizetype size = 0;         // Data
    quint16 errorCode = 0;      // Error
    QByteArray errorText;       // Error, up to its terminating zero (or the end where it lacks one)
    Options options;            // OptionAck: names in lower case, values as sent
};

// The packet in bytes, or nothing when they are not a packet a client may
// receive (requests, unknown opcodes, truncated fields, unterminated options).
std::optional<Packet> parse(const char *bytes, qsizetype size);

QByteArray request(Opcode opcode, const QByteArray &fileName, const Options &options);
QByteArray ack(quint16 block);
QByteArray error(ErrorCode code, const QByteArray &text);
// A data packet's header; the payload follows it.
void dataHeader(char *into, quint16 block);
constexpr int Header_Size = 4;

// What a server's option acknowledgement settles.
struct Agreed {
    long blockSize = 512;
    qint64 transferSize = -1; // -1 when the server did not say
};
// The options agreed, or the reason they cannot be used: a block size outside
// 8..asked, a value that is not a number, an option that was not asked for, or
// one answered twice.
std::optional<Agreed> agree(const Options &answered, const Options &asked, QString &why);

// The words of an error code, for a server that sends none of its own.
QString errorCodeText(quint16 code);

} // namespace TftpPacket
