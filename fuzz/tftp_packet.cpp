// A datagram the TFTP server sends the updater: read as a packet, and when it
// answers options, settled against what a write asks.
#include "FuzzCheck.h"
#include "platform/TftpPacket.h"

#include <cstdint>

namespace {

using namespace TftpPacket;

quint16 wordAt(const QByteArray &bytes, qsizetype at) {
    return quint16(quint8(bytes[at]) << 8 | quint8(bytes[at + 1]));
}

// The option answer is every name and value of the datagram, in order.
void checkOptions(const QByteArray &datagram, const Options &options) {
    FUZZ_CHECK(!options.empty());
    qsizetype at = 2;
    const auto endsString = [&](qsizetype length) {
        at += length;
        FUZZ_CHECK(at < datagram.size() && datagram[at] == '\0');
        ++at;
    };
    for (const auto &[name, value] : options) {
        FUZZ_CHECK(name == name.toLower());
        FUZZ_CHECK(datagram.mid(at, name.size()).toLower() == name);
        endsString(name.size());
        FUZZ_CHECK(datagram.mid(at, value.size()) == value);
        endsString(value.size());
    }
    FUZZ_CHECK(at == datagram.size());
}

// A block size outside what was asked, or an option not asked, is never agreed.
void checkAgreement(const Options &answered, const Options &asked) {
    QString why;
    const std::optional<Agreed> agreed = agree(answered, asked, why);
    if (!agreed) {
        FUZZ_CHECK(!why.isEmpty());
        return;
    }
    FUZZ_CHECK(agreed->blockSize >= 8 && agreed->blockSize <= 1428);
    FUZZ_CHECK(agreed->transferSize >= -1);
    for (const auto &option : answered) {
        FUZZ_CHECK(option.first == "blksize" || option.first == "tsize");
    }
}

// A built error packet reads back as the code and the text up to its first zero.
void checkErrorRoundTrip(const QByteArray &input) {
    if (input.size() < 2)
        return;
    const quint16 code = wordAt(input, 0);
    const QByteArray text = input.mid(2);
    const auto back = parse(error(ErrorCode(code), text).constData(), text.size() + Header_Size + 1);
    FUZZ_CHECK(back && back->opcode == Error && back->errorCode == code);
    const qsizetype zero = text.indexOf('\0');
    FUZZ_CHECK(back->errorText == text.left(zero < 0 ? text.size() : zero));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const auto *bytes = reinterpret_cast<const char *>(data);
    const QByteArray datagram = QByteArray::fromRawData(bytes, static_cast<qsizetype>(size));
    checkErrorRoundTrip(datagram);
    const std::optional<Packet> p = parse(bytes, datagram.size());
    if (!p)
        return 0;
    // Only what a server may send a client is taken, and as the opcode says:
    // never a request, never an opcode past the option answer.
    FUZZ_CHECK(datagram.size() >= 2 && p->opcode == wordAt(datagram, 0));
    FUZZ_CHECK(p->opcode >= Data && p->opcode <= OptionAck);
    switch (p->opcode) {
    case Data: {
        // The payload is the rest of the datagram itself, after a header as the client builds it.
        FUZZ_CHECK(datagram.size() >= Header_Size && p->block == wordAt(datagram, 2));
        FUZZ_CHECK(p->data == bytes + Header_Size && p->size == datagram.size() - Header_Size);
        char header[Header_Size];
        dataHeader(header, p->block);
        FUZZ_CHECK(datagram.startsWith(QByteArrayView(header, Header_Size)));
        break;
    }
    case Ack:
        FUZZ_CHECK(datagram.size() == Header_Size && p->block == wordAt(datagram, 2));
        FUZZ_CHECK(ack(p->block) == datagram);
        break;
    case Error:
        FUZZ_CHECK(datagram.size() >= Header_Size);
        FUZZ_CHECK(p->errorCode == wordAt(datagram, 2) && !p->errorText.contains('\0'));
        FUZZ_CHECK(datagram.mid(Header_Size).startsWith(p->errorText));
        FUZZ_CHECK(datagram.size() == Header_Size + p->errorText.size() ||
                   datagram[Header_Size + p->errorText.size()] == '\0');
        break;
    case OptionAck:
        checkOptions(datagram, p->options);
        checkAgreement(p->options, {{"blksize", "1428"}, {"tsize", QByteArray::number(qint64(size))}});
        break;
    default:
        break;
    }
    return 0;
}
