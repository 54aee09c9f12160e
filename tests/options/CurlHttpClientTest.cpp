#include "platform/CurlHttpClient.h"
#include "LoopbackHttpServer.h"
#include "base/UComon.h"
#include "options/VersionCheck.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

// 65536 bytes, used both as the limit handed to the client and to size the replies at the edge of
// the cap.
constexpr qint64 kCap = 64 * 1024;

TEST(CurlHttpClient, SendsTheVersionRequestByteForByte) {
    LoopbackHttpServer server(LoopbackHttpServer::reply(200, "VER. 1.001"));
    ASSERT_TRUE(server.isListening());
    CurlHttpClient http;
    const auto body = http.get(VersionCheck::requestUrl(server.site()));
    ASSERT_TRUE(body.has_value());
    EXPECT_EQ(*body, "VER. 1.001");
    // The whole request is compared, so the order of the headers, their spelling and HTTP/1.0 all
    // count. The port differs from run to run and is therefore taken from the server.
    EXPECT_EQ(server.request(), "GET /home/download/GetversionSW.asp?nomesw=CQ40311 HTTP/1.0\r\n"
                                "Host: 127.0.0.1:" +
                                    QByteArray::number(server.port()) +
                                    "\r\n"
                                    "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8\r\n"
                                    "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n"
                                    "\r\n");
}

TEST(CurlHttpClient, VersionRepliesFromALoopbackServer) {
    const QByteArray html500 = "<html><head><title>500 Internal Server Error</title></head>"
                               "<body><h1>Internal Server Error</h1></body></html>";
    // The last value says whether the reply counts as newer; 1.001 does not and 1.002 does. "VER.
    // 2.000" is 10 bytes long, so kCap - 10 spaces make a body of exactly 65536 bytes, which is
    // accepted, and one space more makes 65537, which is refused whole rather than cut.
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
        {"not HTTP", "VER. 1.100", false},
    };
    for (const auto &[name, reply, newer] : cases) {
        LoopbackHttpServer server(reply);
        ASSERT_TRUE(server.isListening());
        CurlHttpClient http;
        EXPECT_EQ(VersionCheck::Check_Version(&http, server.site()), newer) << name;
        // Exactly one connection, so a refused reply does not lead to a second request.
        EXPECT_EQ(server.connections(), 1) << name;
    }
}

TEST(CurlHttpClient, GivesUpOnAServerThatNeverAnswers) {
    LoopbackHttpServer server({}, LoopbackHttpServer::Mode::NeverAnswer);
    ASSERT_TRUE(server.isListening());
    // A short time limit keeps the test quick; the 3000 ms checked below leave slack for a slow
    // machine.
    CurlHttpClient http({1000, 300, kCap});
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(http.get(VersionCheck::requestUrl(server.site())).has_value());
    EXPECT_LT(clock.elapsed(), 3000);
    // The request did arrive, so the client gave up while waiting for the answer and not because
    // it failed to connect.
    EXPECT_FALSE(server.request().isEmpty());
}

TEST(CurlHttpClient, RefusedConnectionGivesNothing) {
    QString site;
    {
        // The server is gone at the end of this block, but its address is kept, so the request
        // goes to a port where it no longer listens.
        LoopbackHttpServer closed(LoopbackHttpServer::reply(200, "VER. 1.002"));
        site = closed.site();
    }
    CurlHttpClient http({1000, 2000, kCap});
    EXPECT_FALSE(http.get(VersionCheck::requestUrl(site)).has_value());
}

TEST(CurlHttpClient, FollowsNoRedirect) {
    // The target would answer with a newer version, so following the redirect would give a body
    // and a connection there.
    LoopbackHttpServer target(LoopbackHttpServer::reply(200, "VER. 1.002"));
    LoopbackHttpServer redirect(LoopbackHttpServer::reply(
        302, "moved", "Location: " + target.site().toLatin1() + "/home/download/GetversionSW.asp\r\n"));
    ASSERT_TRUE(target.isListening() && redirect.isListening());
    CurlHttpClient http;
    EXPECT_FALSE(http.get(VersionCheck::requestUrl(redirect.site())).has_value());
    EXPECT_EQ(redirect.connections(), 1);
    EXPECT_EQ(target.connections(), 0);
}

TEST(CurlHttpClient, SpeaksOnlyHttpAndHttps) {
    LoopbackHttpServer server(LoopbackHttpServer::reply(200, "VER. 1.002"));
    ASSERT_TRUE(server.isListening());
    CurlHttpClient http({1000, 2000, kCap});
    const QString port = QString::number(server.port());
    // The first two addresses use the port of a running server, so a client that spoke those
    // protocols would be seen in the connection count. The file address could be read without any
    // network, so there only the missing result tells.
    for (const QString &url : {QStringLiteral("ftp://127.0.0.1:") + port + QStringLiteral("/x"),
                               QStringLiteral("gopher://127.0.0.1:") + port + QStringLiteral("/x"),
                               QStringLiteral("file:///etc/hostname"), QStringLiteral("not a url")})
        EXPECT_FALSE(http.get(url).has_value()) << url.toStdString();
    EXPECT_EQ(server.connections(), 0);
}

} // namespace
