/*
 * Checks the ICMP echo from its bytes up to a real round trip: the layout of data and packet, the
 * strict reading of addresses, and the results for a bad address, a loopback reply and a refused
 * socket. Which sockets a process may open depends on the system, so canOpen probes first and the
 * tests that need a socket skip what cannot be shown.
 */
#include "platform/IcmpPinger.h"

#include <QElapsedTimer>
#include <QtEndian>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Kind = IcmpPinger::SocketKind;

bool canOpen(int type) {
    // On Linux a raw socket needs a privilege, while an ICMP datagram socket depends on the user's
    // group, so one kind may open where the other fails.
    const int fd = ::socket(AF_INET, type, IPPROTO_ICMP);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

TEST(IcmpPinger, EchoDataIsTimeStampThenAddressZeroFilled) {
    const QByteArray data = IcmpPinger::echoData(0x01020304, QStringLiteral("127.10.20.205"));
    ASSERT_EQ(data.size(), 1028);
    EXPECT_EQ(qFromLittleEndian<quint32>(data.constData()), 0x01020304u);
    EXPECT_EQ(data.mid(4, 13), "127.10.20.205");
    // The time stamp takes 4 bytes and this address 13, so the zeros begin at offset 17 and fill
    // the remaining 1028 - 17 = 1011 bytes.
    EXPECT_EQ(data.mid(17), QByteArray(1011, '\0'));

    const QByteArray packet = IcmpPinger::echoRequest(0x1234, 7, data);
    ASSERT_EQ(packet.size(), 8 + 1028);
    EXPECT_EQ(quint8(packet[0]), 8);
    EXPECT_EQ(quint8(packet[1]), 0);
    // Identifier and sequence number are in network byte order, unlike the little-endian time
    // stamp in the data.
    EXPECT_EQ(qFromBigEndian<quint16>(packet.constData() + 4), 0x1234);
    EXPECT_EQ(qFromBigEndian<quint16>(packet.constData() + 6), 7);
    // A correct checksum makes the one's-complement sum of the whole message 0xFFFF.
    quint32 sum = 0;
    // The packet has 1036 bytes, an even number, so reading in pairs never passes its end.
    for (int i = 0; i < packet.size(); i += 2)
        sum += qFromBigEndian<quint16>(packet.constData() + i);
    // Carries above 16 bits are added back in: 0x2FFFD becomes 0xFFFD + 2 = 0xFFFF.
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    EXPECT_EQ(sum, 0xFFFFu);
}

TEST(IcmpPinger, AcceptsOnlyDottedDecimalAddresses) {
    const std::pair<const char *, quint32> good[] = {
        {"127.0.0.1", 0x7F000001}, {"192.168.002.010", 0xC0A8020A}, {"0.0.0.0", 0}, {"255.255.255.255", 0xFFFFFFFF}};
    for (const auto &[text, host] : good)
        EXPECT_EQ(IcmpPinger::parseAddress(QLatin1String(text)), qToBigEndian(host)) << text;
    for (const char *bad : {"192..2.205", "", "127.0.0", "127.0.0.1.1", "127.0.0.256", " 127.0.0.1", "127.0.0.1 ",
                            "localhost", "0x7F.0.0.1", "-1.0.0.1", "1.2.3.+4"})
        EXPECT_FALSE(IcmpPinger::parseAddress(QLatin1String(bad)).has_value()) << bad;
}

TEST(IcmpPinger, MalformedAddressFailsAtOnceWithoutSending) {
    IcmpPinger pinger;
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(pinger.echo(QStringLiteral("192..2.205"), 400), EchoResult::CannotSend);
    EXPECT_EQ(pinger.echo(QStringLiteral("127.0.0.1 "), 400), EchoResult::CannotSend);
    // Far below the 400 ms allowed for a reply, which shows that no wait took place.
    EXPECT_LT(timer.elapsed(), 50);
    EXPECT_TRUE(pinger.lastReplyData().isEmpty());
}

// One real echo to loopback with each kind of socket the system lets this process open.
TEST(IcmpPinger, LoopbackAnswersWithTheDataSent) {
    // Type 0 marks the automatic choice, which has no socket type of its own and is tried when at
    // least one of the two real kinds can be opened.
    const std::pair<Kind, int> kinds[] = {{Kind::Automatic, 0}, {Kind::Datagram, SOCK_DGRAM}, {Kind::Raw, SOCK_RAW}};
    int tried = 0;
    for (const auto &[kind, type] : kinds) {
        if (type != 0 && !canOpen(type))
            continue;
        if (type == 0 && !canOpen(SOCK_DGRAM) && !canOpen(SOCK_RAW))
            continue;
        ++tried;
        IcmpPinger pinger(kind);
        QElapsedTimer timer;
        timer.start();
        ASSERT_EQ(pinger.echo(QStringLiteral("127.0.0.1"), 400), EchoResult::Reply) << int(kind);
        // Returning well before the 400 ms limit shows that the reply itself ended the wait.
        EXPECT_LT(timer.elapsed(), 200) << int(kind);
        const QByteArray data = pinger.lastReplyData();
        ASSERT_EQ(data.size(), 1028) << int(kind);
        EXPECT_EQ(data.mid(4, 9), "127.0.0.1") << int(kind);
        EXPECT_EQ(data.mid(13), QByteArray(1015, '\0')) << int(kind);
        // A second attempt must match its own sequence, not the first reply.
        EXPECT_EQ(pinger.echo(QStringLiteral("127.0.0.1"), 400), EchoResult::Reply) << int(kind);
    }
    // Without this count, a run that tested no socket at all would pass as a success.
    if (tried == 0)
        GTEST_SKIP() << "this system lets the process open neither an ICMP datagram socket nor a raw socket";
}

// A socket the system refuses is told apart from a bad address: no address
// could ever be tested, so the user needs to hear how to allow the echo.
TEST(IcmpPinger, RefusedSocketIsNotPermitted) {
    if (canOpen(SOCK_DGRAM))
        GTEST_SKIP() << "ICMP datagram sockets are allowed here, so the refusal cannot be shown";
    IcmpPinger pinger(Kind::Datagram);
    EXPECT_EQ(pinger.echo(QStringLiteral("127.0.0.1"), 400), EchoResult::NotPermitted);
    // The automatic choice is refused only when both kinds are; where raw sockets are allowed it
    // may still succeed.
    if (!canOpen(SOCK_RAW)) {
        IcmpPinger automatic(Kind::Automatic);
        EXPECT_EQ(automatic.echo(QStringLiteral("127.0.0.1"), 400), EchoResult::NotPermitted);
    }
}

} // namespace
