// A packet received on the echo test's ICMP socket, as the network delivers it:
// matched against the request it might answer, as a datagram and as a raw packet.
// Input: one byte of choices, then the packet.
#include "FuzzCheck.h"
#include "platform/IcmpPinger.h"

#include <QtEndian>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1)
        return 0;
    const QByteArray packet(reinterpret_cast<const char *>(data + 1), static_cast<qsizetype>(size - 1));
    const IcmpPinger::Expected expected{qToBigEndian<quint32>(0x7F000001), 0x1234, quint16(data[0])};
    const quint32 from = (data[0] & 0x80) ? expected.address : qToBigEndian<quint32>(0x7F000002);
    for (const bool datagram : {true, false}) {
        const auto reply = IcmpPinger::matchReply(packet, datagram, expected, from);
        if (!reply)
            continue;
        // Only the expected sender's echo replies are taken, and their data is the packet's tail.
        FUZZ_CHECK(from == expected.address);
        FUZZ_CHECK(reply->size() <= packet.size() - 8);
        FUZZ_CHECK(packet.endsWith(*reply));
        const qsizetype icmp = packet.size() - reply->size() - 8;
        FUZZ_CHECK(quint8(packet[icmp]) == 0 && quint8(packet[icmp + 1]) == 0);
        FUZZ_CHECK(qFromBigEndian<quint16>(packet.constData() + icmp + 6) == expected.sequence);
    }
    return 0;
}
