/*
 * Checks the bytes IcmpPinger puts into an echo request, the addresses it accepts, and one real
 * exchange with loopback. The layout and address tests call its static functions and need no
 * network or permission. The tests of echo itself tell apart an address that cannot be used, a
 * system that forbids sending, and a reply.
 */
#include "platform/IcmpPinger.h"

#include <QElapsedTimer>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

TEST(IcmpPinger, EchoDataIsTimeStampThenAddressZeroFilled) {
    // The 1028 bytes are 4 of time stamp, 13 of address text and 1011 zeros.
    const QByteArray data = IcmpPinger::echoData(0x01020304, QStringLiteral("127.10.20.205"));
    ASSERT_EQ(data.size(), 1028);
    EXPECT_EQ(qFromLittleEndian<quint32>(data.constData()), 0x01020304u);
    EXPECT_EQ(data.mid(4, 13), "127.10.20.205");
    EXPECT_EQ(data.mid(17), QByteArray(1011, '\0'));

    const QByteArray packet = IcmpPinger::echoRequest(0x1234, 7, data);
    ASSERT_EQ(packet.size(), 8 + 1028);
    EXPECT_EQ(quint8(packet[0]), 8);
    EXPECT_EQ(quint8(packet[1]), 0);
    // The header fields are big-endian, unlike the little-endian time stamp in the data.
    EXPECT_EQ(qFromBigEndian<quint16>(packet.constData() + 4), 0x1234);
    EXPECT_EQ(qFromBigEndian<quint16>(packet.constData() + 6), 7);
    // A correct checksum makes the one's-complement sum of the whole message 0xFFFF.
    quint32 sum = 0;
    for (int i = 0; i < packet.size(); i += 2)
        sum += qFromBigEndian<quint16>(packet.constData() + i);
    // Adds the carries back into the low 16 bits until none is left: 0x1FFFE becomes 0xFFFE + 1 =
    // 0xFFFF.
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    EXPECT_EQ(sum, 0xFFFFu);
}

TEST(IcmpPinger, AcceptsOnlyDottedDecimalAddresses) {
    // Leading zeros do not mean octal: 010 is ten, hence the final 0A. The parsed value is in
    // network byte order, so the expected one is converted.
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
    // Far below the 400 ms time-out, so neither call can have waited for a reply.
    EXPECT_LT(timer.elapsed(), 50);
    EXPECT_TRUE(pinger.lastReplyData().isEmpty());
}

// One real echo to loopback through whatever the system offers (on POSIX the
// automatic choice of socket; posix/IcmpSocketTest.cpp tries each kind).
TEST(IcmpPinger, LoopbackAnswersWithTheDataSent) {
    IcmpPinger pinger;
    QElapsedTimer timer;
    timer.start();
    const EchoResult first = pinger.echo(QStringLiteral("127.0.0.1"), 400);
    if (first == EchoResult::NotPermitted)
        GTEST_SKIP() << "this system lets the process send no ICMP echo";
    ASSERT_EQ(first, EchoResult::Reply);
    // Half the time-out: the reply itself must end the wait.
    EXPECT_LT(timer.elapsed(), 200);
    const QByteArray data = pinger.lastReplyData();
    ASSERT_EQ(data.size(), 1028);
    EXPECT_EQ(data.mid(4, 9), "127.0.0.1");
    EXPECT_EQ(data.mid(13), QByteArray(1015, '\0'));
    // A second attempt must match its own request, not the first reply.
    EXPECT_EQ(pinger.echo(QStringLiteral("127.0.0.1"), 400), EchoResult::Reply);
}

} // namespace
