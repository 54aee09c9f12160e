/*
 * Runs HttpClient against loopback servers whose reply bytes each test chooses, then looks at what
 * came back and what the server saw. A call to get blocks and yields a body or nothing, so the
 * tests use the server's connection count and recorded request to tell at which stage a refusal
 * happened. The version tests go through VersionCheck, which builds the address and judges the
 * body. The https fixtures work on the default TLS configuration, which the whole process shares,
 * so they save it and put it back.
 */
#include "platform/HttpClient.h"
#include "LoopbackHttpServer.h"
#include "base/UComon.h"
#include "options/VersionCheck.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>
#include <gtest/gtest.h>
#include <thread>

namespace {

// The cap cases below use a default-constructed HttpClient, so this value has to equal the
// client's own default body limit. If that default changes, their boundary moves and this must
// follow.
constexpr qint64 kCap = 64 * 1024;

// The port is the only variable part; everything else, including header order and line ends, is
// compared literally.
QByteArray expectedRequest(quint16 port) {
    return "GET /home/download/GetversionSW.asp?nomesw=CQ40311 HTTP/1.0\r\n"
           "Host: 127.0.0.1:" +
           QByteArray::number(port) +
           "\r\n"
           "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8\r\n"
           "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n"
           "\r\n";
}

TEST(HttpClient, SendsTheVersionRequestByteForByte) {
    LoopbackHttpServer server(LoopbackHttpServer::reply(200, "VER. 1.001"));
    ASSERT_TRUE(server.isListening());
    HttpClient http;
    const auto body = http.get(VersionCheck::requestUrl(server.site()));
    ASSERT_TRUE(body.has_value());
    EXPECT_EQ(*body, "VER. 1.001");
    EXPECT_EQ(server.request(), expectedRequest(server.port()));
}

TEST(HttpClient, VersionRepliesFromALoopbackServer) {
    const QByteArray html500 = "<html><head><title>500 Internal Server Error</title></head>"
                               "<body><h1>Internal Server Error</h1></body></html>";
    // The last member tells whether Check_Version must report a newer version. In the cap rows
    // "VER. 2.000" is 10 bytes, so 10 + (65536 - 10) blanks fill the cap exactly and the reply
    // counts. One blank more makes 65537 bytes and the whole reply is dropped, although the
    // version stood complete at its start. "VER. 1.5" is the larger number but lacks the three
    // decimals of the accepted rows.
    const std::tuple<const char *, QByteArray, bool> cases[] = {
        {"newer", LoopbackHttpServer::reply(200, "VER. 1.002"), true},
        {"same", LoopbackHttpServer::reply(200, "VER. 1.001"), false},
        {"lower case with line break", LoopbackHttpServer::reply(200, "ver. 1.010\r\n"), true},
        {"no version known", LoopbackHttpServer::reply(200, "VER. 0.000"), false},
        {"short version", LoopbackHttpServer::reply(200, "VER. 1.5"), false},
        {"error page", LoopbackHttpServer::reply(500, html500), false},
        // A newer version behind an error status is not believed.
        {"error status", LoopbackHttpServer::reply(503, "VER. 9.000"), false},
        {"at the cap", LoopbackHttpServer::reply(200, "VER. 2.000" + QByteArray(kCap - 10, ' ')), true},
        {"over the cap", LoopbackHttpServer::reply(200, "VER. 2.000" + QByteArray(kCap - 9, ' ')), false},
        {"body without length", "HTTP/1.0 200 OK\r\n\r\nVER. 1.100", true},
        {"an HTTP/1.1 answer", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nVER. 1.100", true},
        {"bytes past the length", "HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\nVER. 1.100VER. 9.999", true},
        {"body cut short of its length", "HTTP/1.0 200 OK\r\nContent-Length: 11\r\n\r\nVER. 1.100", false},
        {"chunked body", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\na\r\nVER. 1.100\r\n0\r\n\r\n", false},
        {"not HTTP", "VER. 1.100", false},
    };
    for (const auto &[name, reply, newer] : cases) {
        LoopbackHttpServer server(reply);
        ASSERT_TRUE(server.isListening());
        HttpClient http;
        EXPECT_EQ(VersionCheck::Check_Version(&http, server.site()), newer) << name;
        // Exactly one connection, for the failing replies too: a bad answer is not asked for
        // again.
        EXPECT_EQ(server.connections(), 1) << name;
    }
}

TEST(HttpClient, GivesUpOnAServerThatNeverAnswers) {
    LoopbackHttpServer server({}, LoopbackHttpServer::Mode::NeverAnswer);
    ASSERT_TRUE(server.isListening());
    // The braces hold the connect time-out, the total time-out and the body cap. With 300 ms in
    // total, below the 1000 ms for connecting, it is the total limit that ends this wait.
    HttpClient http({1000, 300, kCap});
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(http.get(VersionCheck::requestUrl(server.site())).has_value());
    EXPECT_LT(clock.elapsed(), 3000);
    // A recorded request shows that the time ran out while waiting for the answer and not while
    // connecting.
    EXPECT_FALSE(server.request().isEmpty());
}

TEST(HttpClient, RefusedConnectionGivesNothing) {
    QString site;
    {
        // The server dies at the end of this block, which leaves an address where nobody listens
        // any more. That is why the address is copied out first.
        LoopbackHttpServer closed(LoopbackHttpServer::reply(200, "VER. 1.002"));
        site = closed.site();
    }
    HttpClient http({1000, 2000, kCap});
    EXPECT_FALSE(http.get(VersionCheck::requestUrl(site)).has_value());
}

TEST(HttpClient, FollowsNoRedirect) {
    // The target would offer a newer version, so following the redirect would give a body and a
    // connection here. Both are checked to be absent.
    LoopbackHttpServer target(LoopbackHttpServer::reply(200, "VER. 1.002"));
    LoopbackHttpServer redirect(LoopbackHttpServer::reply(
        302, "moved", "Location: " + target.site().toLatin1() + "/home/download/GetversionSW.asp\r\n"));
    ASSERT_TRUE(target.isListening() && redirect.isListening());
    HttpClient http;
    EXPECT_FALSE(http.get(VersionCheck::requestUrl(redirect.site())).has_value());
    EXPECT_EQ(redirect.connections(), 1);
    EXPECT_EQ(target.connections(), 0);
}

TEST(HttpClient, SpeaksOnlyHttpAndHttps) {
    LoopbackHttpServer server(LoopbackHttpServer::reply(200, "VER. 1.002"));
    ASSERT_TRUE(server.isListening());
    HttpClient http({1000, 2000, kCap});
    const QString port = QString::number(server.port());
    // The ftp and gopher addresses name the port of a live server. A client that ignored the
    // scheme and connected anyway would therefore be counted below.
    for (const QString &url : {QStringLiteral("ftp://127.0.0.1:") + port + QStringLiteral("/x"),
                               QStringLiteral("gopher://127.0.0.1:") + port + QStringLiteral("/x"),
                               QStringLiteral("file:///etc/hostname"), QStringLiteral("not a url")})
        EXPECT_FALSE(http.get(url).has_value()) << url.toStdString();
    EXPECT_EQ(server.connections(), 0);
}

TEST(HttpClient, WithoutItsModuleGivesNothing) {
    // A server ready to answer leaves the module that cannot be loaded as the only reason for get
    // to fail.
    LoopbackHttpServer server(LoopbackHttpServer::reply(200, "VER. 1.002"));
    ASSERT_TRUE(server.isListening());
    for (const QString &module : {QStringLiteral("/nonexistent/libcq_net.so"), QString()}) {
        HttpClient http({1000, 2000, kCap}, module);
        EXPECT_FALSE(http.get(VersionCheck::requestUrl(server.site())).has_value()) << module.toStdString();
    }
    EXPECT_EQ(server.connections(), 0);
}

// The caller's thread waits without running its events (a window would take
// clicks meanwhile), and any thread may call, several at once.
TEST(HttpClient, BlocksTheCallerWithoutRunningItsEvents) {
    LoopbackHttpServer server(LoopbackHttpServer::reply(200, "VER. 1.002"));
    ASSERT_TRUE(server.isListening());
    HttpClient http;
    bool ran = false;
    // The timer is due at once but fires only when this thread processes events, so it would
    // reveal an event loop run inside get.
    QTimer::singleShot(0, [&] { ran = true; });
    EXPECT_EQ(http.get(VersionCheck::requestUrl(server.site())), "VER. 1.002");
    EXPECT_FALSE(ran);
    QCoreApplication::processEvents();
    EXPECT_TRUE(ran) << "the event was there to be run";

    // Each thread writes its own element, and the elements are read only after the joins, so no
    // lock is needed. The index is captured by value because the loop goes on changing it while
    // the threads start.
    std::optional<QByteArray> bodies[3];
    std::thread callers[3];
    for (int i = 0; i < 3; ++i)
        callers[i] = std::thread([&, i] { bodies[i] = http.get(VersionCheck::requestUrl(server.site())); });
    for (std::thread &caller : callers)
        caller.join();
    for (const auto &body : bodies)
        EXPECT_EQ(body, "VER. 1.002");
    // One connection from the first call and three from the threads.
    EXPECT_EQ(server.connections(), 4);
}

// https; each test leaves the process's TLS configuration as it found it.
class HttpsClient : public ::testing::Test {
protected:
    void SetUp() override {
        if (!QSslSocket::supportsSsl())
            GTEST_SKIP() << "no TLS backend";
        m_default = QSslConfiguration::defaultConfiguration();
    }
    // TearDown runs even when SetUp has skipped the test. Without TLS support m_default was never
    // filled, so writing it back then would not restore anything; hence the same check again.
    void TearDown() override {
        if (QSslSocket::supportsSsl())
            QSslConfiguration::setDefaultConfiguration(m_default);
    }
    // Extends a copy of the saved configuration, so the authority is gone again after TearDown.
    // Call it before get, since a connection takes its configuration from the default in force
    // when it is set up.
    void trustTheTestAuthority() {
        QSslConfiguration trusting = m_default;
        trusting.addCaCertificate(LoopbackHttpServer::authority());
        QSslConfiguration::setDefaultConfiguration(trusting);
    }

    QSslConfiguration m_default;
};

// https against a loopback server whose certificate a test authority signed:
// trusted only while the process's TLS configuration names that authority.
class HttpsServer : public HttpsClient {
protected:
    // GTEST_SKIP leaves only the function it stands in, so a skip in the base SetUp returns here
    // as if nothing had happened. IsSkipped has to be asked before going on.
    void SetUp() override {
        HttpsClient::SetUp();
        if (!IsSkipped() && !LoopbackHttpServer::servesTls())
            GTEST_SKIP() << "the loopback server cannot serve TLS with " << QSslSocket::activeBackend().toStdString();
    }
};

TEST_F(HttpsServer, ReadsTheAnswerOfATrustedServer) {
    trustTheTestAuthority();
    LoopbackHttpServer server(LoopbackHttpServer::reply(200, "VER. 1.002"), LoopbackHttpServer::Mode::Answer,
                              LoopbackHttpServer::Transport::Tls);
    ASSERT_TRUE(server.isListening());
    ASSERT_TRUE(server.site().startsWith("https://"));
    HttpClient http({2000, 5000, kCap});
    EXPECT_EQ(http.get(VersionCheck::requestUrl(server.site())), "VER. 1.002");
    EXPECT_EQ(server.request(), expectedRequest(server.port()));
}

TEST_F(HttpsServer, RefusesAnUntrustedCertificate) {
    LoopbackHttpServer server(LoopbackHttpServer::reply(200, "VER. 1.002"), LoopbackHttpServer::Mode::Answer,
                              LoopbackHttpServer::Transport::Tls);
    ASSERT_TRUE(server.isListening());
    HttpClient http({2000, 5000, kCap});
    EXPECT_FALSE(http.get(VersionCheck::requestUrl(server.site())).has_value());
    // The count of one proves that the server was reached, so the refusal came from the handshake
    // and not from a failed connection.
    EXPECT_EQ(server.connections(), 1);
    EXPECT_TRUE(server.request().isEmpty()) << "the request went out before the server was trusted";
}

// The connection is not made until the handshake is done: a server that never
// answers it is given up after the connect time-out, well before the total one.
TEST_F(HttpsClient, HandshakeIsBoundedByTheConnectTimeOut) {
    LoopbackHttpServer plain({}, LoopbackHttpServer::Mode::NeverAnswer);
    ASSERT_TRUE(plain.isListening());
    HttpClient http({300, 10000, kCap});
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(http.get(VersionCheck::requestUrl("https://127.0.0.1:" + QString::number(plain.port()))));
    // The bound lies between the two limits: ending after the connect time-out of 300 ms passes,
    // waiting for the total of 10000 ms does not.
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_EQ(plain.connections(), 1);
}

} // namespace

int main(int argc, char **argv) {
    // Must exist before the tests run, because the zero timer and processEvents depend on it.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
