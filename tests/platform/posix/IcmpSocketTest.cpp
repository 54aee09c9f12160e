// Which ICMP socket a POSIX process may open decides how the echo is sent: each
// kind the system allows must work, and a refused one must read NotPermitted.
// Windows sends the echo through its ICMP service instead, so this is POSIX only.
#include "platform/IcmpPinger.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Kind = IcmpPinger::SocketKind;

bool canOpen(int type) {
    const int fd = ::socket(AF_INET, type, IPPROTO_ICMP);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// One real echo to loopback with each kind of socket the system lets this process open.
TEST(IcmpSocket, EachAllowedKindGetsTheLoopbackReply) {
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
        EXPECT_LT(timer.elapsed(), 200) << int(kind);
        const QByteArray data = pinger.lastReplyData();
        ASSERT_EQ(data.size(), 1028) << int(kind);
        EXPECT_EQ(data.mid(4, 9), "127.0.0.1") << int(kind);
        EXPECT_EQ(pinger.echo(QStringLiteral("127.0.0.1"), 400), EchoResult::Reply) << int(kind);
    }
    if (tried == 0)
        GTEST_SKIP() << "this system lets the process open neither an ICMP datagram socket nor a raw socket";
}

// A socket the system refuses is told apart from a bad address: no address
// could ever be tested, so the user needs to hear how to allow the echo.
TEST(IcmpSocket, RefusedSocketIsNotPermitted) {
    if (canOpen(SOCK_DGRAM))
        GTEST_SKIP() << "ICMP datagram sockets are allowed here, so the refusal cannot be shown";
    IcmpPinger pinger(Kind::Datagram);
    EXPECT_EQ(pinger.echo(QStringLiteral("127.0.0.1"), 400), EchoResult::NotPermitted);
    if (!canOpen(SOCK_RAW)) {
        IcmpPinger automatic(Kind::Automatic);
        EXPECT_EQ(automatic.echo(QStringLiteral("127.0.0.1"), 400), EchoResult::NotPermitted);
    }
}

} // namespace
