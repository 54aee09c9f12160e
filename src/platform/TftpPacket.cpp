/*
 * Turns received bytes into a checked Packet, builds the packets a client sends, and settles the
 * options a server granted. No state is kept between calls. What parse reads from an OptionAck is
 * meant for agree, together with the option list that was given to request, because the answer is
 * judged against what was asked. Failure is an empty optional, and only agree adds a reason in
 * words.
 */
#include "platform/TftpPacket.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace TftpPacket {

namespace {

// Network byte order, high byte first: 0x01 0xff gives 511. Without the quint8 casts a signed char
// of 0xff would widen to -1 and overwrite the high byte. The caller makes sure that two bytes are
// there.
quint16 word(const char *at) {
    return quint16(quint16(quint8(at[0])) << 8 | quint8(at[1]));
}

void putWord(char *into, quint16 value) {
    into[0] = char(value >> 8);
    into[1] = char(value & 0xff);
}

// Zero-terminated strings from at to end; nothing when the last one is not terminated.
std::optional<std::vector<QByteArray>> strings(const char *at, const char *end) {
    std::vector<QByteArray> list;
    while (at < end) {
        const auto *zero = static_cast<const char *>(std::memchr(at, 0, size_t(end - at)));
        if (!zero)
            return std::nullopt;
        // An empty string between two zeros is kept as an entry, so that names and values stay
        // paired.
        list.emplace_back(at, qsizetype(zero - at));
        at = zero + 1;
    }
    return list;
}

// A decimal number of at most 18 digits, so that it cannot overflow.
std::optional<qint64> number(const QByteArray &text) {
    if (text.isEmpty() || text.size() > 18)
        return std::nullopt;
    qint64 value = 0;
    for (const char c : text) {
        // A sign or a space is refused too, so a result is never negative and cannot be confused
        // with the -1 of an unstated transfer size.
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

std::optional<Packet> parse(const char *bytes, qsizetype size) {
    if (!bytes || size < 2)
        return std::nullopt;
    Packet p;
    const quint16 opcode = word(bytes);
    const char *end = bytes + size;
    switch (opcode) {
    case Data:
    case Ack:
        // A data packet of the header alone is valid: it ends a transfer whose length is a
        // multiple of the block size. An acknowledgement must be exactly four bytes.
        if (size < Header_Size || (opcode == Ack && size != Header_Size))
            return std::nullopt;
        p.opcode = Opcode(opcode);
        p.block = word(bytes + 2);
        p.data = bytes + Header_Size;
        p.size = opcode == Data ? size - Header_Size : 0;
        return p;
    case Error: {
        if (size < Header_Size)
            return std::nullopt;
        p.opcode = Error;
        p.errorCode = word(bytes + 2);
        // The message ends at its zero, or at the end of a packet that lacks one:
        // a refusal is taken as one however carelessly it is written.
        const char *text = bytes + Header_Size;
        // With no bytes after the header the search covers nothing and the text stays empty.
        const auto *zero = static_cast<const char *>(std::memchr(text, 0, size_t(end - text)));
        p.errorText = QByteArray(text, qsizetype((zero ? zero : end) - text));
        return p;
    }
    case OptionAck: {
        const auto list = strings(bytes + 2, end);
        // An odd count means a name without its value: "blksize", "1428", "tsize" is refused as a
        // whole.
        if (!list || list->empty() || list->size() % 2 != 0)
            return std::nullopt;
        p.opcode = OptionAck;
        // Option names are case-insensitive on the wire, but agree compares them exactly, so the
        // names asked for must be in lower case as well.
        for (size_t i = 0; i < list->size(); i += 2)
            p.options.emplace_back((*list)[i].toLower(), (*list)[i + 1]);
        return p;
    }
    default:
        return std::nullopt;
    }
}

// The file name and the options must hold no zero byte, since a zero ends each field. The
// terminators are appended as single characters because an empty C string would add nothing.
QByteArray request(Opcode opcode, const QByteArray &fileName, const Options &options) {
    QByteArray packet(2, Qt::Uninitialized);
    putWord(packet.data(), opcode);
    packet.append(fileName).append('\0').append("octet").append('\0');
    for (const auto &[name, value] : options)
        packet.append(name).append('\0').append(value).append('\0');
    return packet;
}

QByteArray ack(quint16 block) {
    QByteArray packet(Header_Size, Qt::Uninitialized);
    putWord(packet.data(), Ack);
    putWord(packet.data() + 2, block);
    return packet;
}

QByteArray error(ErrorCode code, const QByteArray &text) {
    QByteArray packet(Header_Size, Qt::Uninitialized);
    putWord(packet.data(), Error);
    putWord(packet.data() + 2, code);
    return packet.append(text).append('\0');
}

// Writes four bytes in place, so a payload can already lie behind them in the same buffer.
void dataHeader(char *into, quint16 block) {
    putWord(into, Data);
    putWord(into + 2, block);
}

// An option the server leaves out keeps its default, so an empty answer gives blocks of 512 bytes
// and no transfer size. The reason is set only on refusal.
std::optional<Agreed> agree(const Options &answered, const Options &asked, QString &why) {
    Agreed agreed;
    for (auto option = answered.begin(); option != answered.end(); ++option) {
        // Named, not bound: clang 14 cannot capture a structured binding in a lambda.
        const QByteArray &name = option->first;
        // The search below stops before the current option, so an option never matches itself,
        // only an earlier one.
        const QByteArray &value = option->second;
        // Two values of one option leave open which one the server holds to.
        if (std::any_of(answered.begin(), option, [&](const auto &o) { return o.first == name; })) {
            why = QStringLiteral("the server answered option %1 twice").arg(QString::fromLatin1(name.left(40)));
            return std::nullopt;
        }
        const auto wanted = std::find_if(asked.begin(), asked.end(), [&](const auto &o) { return o.first == name; });
        if (wanted == asked.end()) {
            why = QStringLiteral("the server answered an option that was not asked for: ") +
                  QString::fromLatin1(name.left(40));
            return std::nullopt;
        }
        const std::optional<qint64> n = number(value);
        if (!n) {
            why = QStringLiteral("the server answered option %1 with a value that is not a number")
                      .arg(QString::fromLatin1(name));
            return std::nullopt;
        }
        // With 1428 asked, 1024 is accepted while 7 and 1429 are refused. If the asked value is
        // itself no number, the upper bound becomes 0 and every answer is refused.
        if (name == "blksize") {
            // A server may lower the block size, never raise it.
            if (*n < 8 || *n > number(wanted->second).value_or(0)) {
                why = QStringLiteral("the server answered a block size of %1 bytes").arg(*n);
                return std::nullopt;
            }
            agreed.blockSize = long(*n);
        } else if (name == "tsize") {
            agreed.transferSize = *n;
        }
    }
    return agreed;
}

QString errorCodeText(quint16 code) {
    static const char *const texts[] = {"not defined",
                                        "file not found",
                                        "access violation",
                                        "disk full or allocation exceeded",
                                        "illegal TFTP operation",
                                        "unknown transfer id",
                                        "file already exists",
                                        "no such user",
                                        "option negotiation refused"};
    // The texts are indexed by code, so their order must follow ErrorCode; 8 is the last with
    // words, and 9 gives "error code 9".
    if (code < std::size(texts))
        return QLatin1String(texts[code]);
    return QStringLiteral("error code %1").arg(code);
}

} // namespace TftpPacket
