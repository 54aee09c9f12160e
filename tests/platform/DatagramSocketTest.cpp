/*
 * Exercises DatagramSocket with real loopback traffic and along its failure paths. Sockets come
 * from openSocket, which records a failure but still returns the null pointer, so each test
 * asserts on the pointer before using it. Receiving goes through nextWithin, which alternates
 * between running events and asking the socket for a datagram. That needs the QCoreApplication
 * that main builds before any test runs.
 */
#include "platform/DatagramSocket.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

std::unique_ptr<DatagramSocket> openSocket() {
    QString error;
    auto socket = DatagramSocket::open(error);
    EXPECT_NE(socket, nullptr) << error.toStdString();
    return socket;
}

// Waits, with the event loop running, for the next datagram; bounded in time.
std::optional<DatagramSocket::Datagram> nextWithin(DatagramSocket &socket, int ms) {
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents();
        if (auto d = socket.next())
            return d;
        QThread::msleep(2);
    }
    return std::nullopt;
}

TEST(DatagramSocket, ModuleThatCannotBeLoadedIsReportedNotFatal) {
    QTemporaryDir folder;
    // A file absent from the folder and an empty path must both give null. Only the start of the
    // message is compared, as the rest depends on the system.
    for (const QString &path : {folder.filePath("libcq_net.so"), QString()}) {
        QString error;
        EXPECT_EQ(DatagramSocket::openFrom(path, error), nullptr);
        EXPECT_TRUE(error.startsWith("the UDP module cannot be loaded: ")) << error.toStdString();
    }
}

TEST(DatagramSocket, NumericAddressesOnlyInOneForm) {
    auto socket = openSocket();
    ASSERT_NE(socket, nullptr);
    // An empty expected string marks text that is refused, such as a host name or the octet 256.
    // The IPv4-mapped form folds to plain IPv4, so one sender never shows up under two spellings.
    const std::pair<const char *, const char *> cases[] = {
        {"127.0.0.1", "127.0.0.1"},
        {"::ffff:127.0.0.1", "127.0.0.1"},
        {"::1", "::1"},
        {"0:0:0:0:0:0:0:1", "::1"},
        {"localhost", ""},
        {"256.1.1.1", ""},
        {"", ""},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(socket->numericAddress(text), expected) << text;
}

// Loopback only: two sockets of the module on distinct ports talk to each other.
TEST(DatagramSocket, SendsAndHearsWithTheSendersAddress) {
    auto a = openSocket(), b = openSocket();
    ASSERT_TRUE(a && b);
    constexpr quint16 portA = 47411, portB = 47412;
    ASSERT_TRUE(a->bind(portA)) << a->errorString().toStdString();
    ASSERT_TRUE(b->bind(portB)) << b->errorString().toStdString();
    EXPECT_TRUE(a->isBound());
    int signalled = 0;
    b->setOnReadyRead([&] { ++signalled; });
    ASSERT_TRUE(a->send(QByteArray("\xB0\x01", 2), "127.0.0.1", portB));
    const auto d = nextWithin(*b, 3000);
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->data, QByteArray("\xB0\x01", 2));
    EXPECT_EQ(d->sender, "127.0.0.1");
    EXPECT_GE(signalled, 1);
    // Only one datagram was sent, so a second read must find nothing rather than repeat the first.
    EXPECT_FALSE(b->next().has_value());
    a->close();
    EXPECT_FALSE(a->isBound());
}

} // namespace

// The module is found beside the program, and the socket needs an event loop.
int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
