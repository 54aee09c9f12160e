/*
 * Checks both halves of an HTTP exchange without a network. HttpMessage::get turns an address into
 * host, port, encryption flag and request bytes, or into nothing. AnswerReader takes the reply
 * through feed and moves from Reading to Complete or Failed; the caller reports the end of the
 * connection with closed, which settles an answer still being read. The table from answers gives
 * the state expected before and after that closing, and expectAnswer compares both.
 */
#include "platform/HttpMessage.h"

#include <QList>
#include <gtest/gtest.h>

namespace {

using HttpMessage::AnswerReader;
using State = AnswerReader::State;

// The tail shared by every request, with the blank line that ends the head. It is appended to each
// case's own lines before comparing.
constexpr char kFixedHeaders[] = "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8\r\n"
                                 "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n\r\n";

TEST(HttpMessage, GetOfAnAddress) {
    struct Case {
        const char *url;
        bool encrypted;
        const char *host;
        quint16 port;
        QByteArray head; // request line and Host header
    };
    // Host and port say where to connect, while the Host header is spelled separately: ::1 is bare
    // in the first and bracketed in the second. Port 80 is left out for http but named for https,
    // whose default is 443. The host name is lowered, whereas the path keeps its case, as in
    // /Home/x.asp. An address without a path asks for /, also when a query follows directly.
    const Case cases[] = {
        {"http://127.0.0.1:8080/home/download/GetversionSW.asp?nomesw=CQ40311", false, "127.0.0.1", 8080,
         "GET /home/download/GetversionSW.asp?nomesw=CQ40311 HTTP/1.0\r\nHost: 127.0.0.1:8080\r\n"},
        {"https://www.example.com/Home/x.asp", true, "www.example.com", 443,
         "GET /Home/x.asp HTTP/1.0\r\nHost: www.example.com\r\n"},
        // The default port is not named, even when the address names it.
        {"http://example.com:80/a", false, "example.com", 80, "GET /a HTTP/1.0\r\nHost: example.com\r\n"},
        {"https://example.com:80/a", true, "example.com", 80, "GET /a HTTP/1.0\r\nHost: example.com:80\r\n"},
        {"http://Example.COM", false, "example.com", 80, "GET / HTTP/1.0\r\nHost: example.com\r\n"},
        {"HTTPS://example.com?q", true, "example.com", 443, "GET /?q HTTP/1.0\r\nHost: example.com\r\n"},
        {"http://[::1]:81/a", false, "::1", 81, "GET /a HTTP/1.0\r\nHost: [::1]:81\r\n"},
        // The fragment stays with the client; what is not allowed in a request line goes encoded.
        {"http://h/p?q=1#part", false, "h", 80, "GET /p?q=1 HTTP/1.0\r\nHost: h\r\n"},
        {"http://h/a%20b?c=%0D%0A", false, "h", 80, "GET /a%20b?c=%0D%0A HTTP/1.0\r\nHost: h\r\n"},
        {"http://b\xC3\xBC"
         "cher.example/",
         false, "xn--bcher-kva.example", 80, "GET / HTTP/1.0\r\nHost: xn--bcher-kva.example\r\n"},
    };
    for (const Case &c : cases) {
        // Decoding as UTF-8 matters for the address with a letter outside ASCII, whose host must
        // come out in its xn-- form.
        const auto r = HttpMessage::get(QString::fromUtf8(c.url));
        ASSERT_TRUE(r.has_value()) << c.url;
        EXPECT_EQ(r->encrypted, c.encrypted) << c.url;
        EXPECT_EQ(r->host, c.host) << c.url;
        EXPECT_EQ(r->port, c.port) << c.url;
        EXPECT_EQ(r->bytes, c.head + kFixedHeaders) << c.url;
    }
}

TEST(HttpMessage, NoGetOfOtherAddresses) {
    // These are refused, not repaired: other schemes, relative addresses, a missing host, user
    // data, and a port above 65535. A raw line break is refused as well, since copied into the
    // request it would end the request line and add a header of its own.
    for (const char *url :
         {"ftp://h/x", "file:///etc/hostname", "gopher://h/", "not a url", "", "http:///path", "http://user:secret@h/",
          "http://user@h/", "http://h:99999/", "http://h/a\r\nX: y", "//h/path", "/home/download/GetversionSW.asp"})
        EXPECT_FALSE(HttpMessage::get(QString::fromUtf8(url)).has_value()) << url;
}

// The two states differ where the closing decides. Without a length, "hello" is Reading until the
// close makes it Complete; with a length of 9 the same five bytes are Reading and then Failed.
struct Answer {
    const char *what;
    QByteArray bytes;
    State beforeClose; // after all bytes have arrived
    State afterClose;  // once the connection has closed as well
    QByteArray body;
};

// The reader's cap in these cases.
constexpr qint64 kCap = 16;

QList<Answer> answers() {
    // The cap of 16 applies to the announced length as well as to the bytes received: a
    // Content-Length of 17 fails on the head alone, before any body byte. Without a length it is
    // the 17th body byte that fails. A repeated length is accepted when both values agree and
    // refused when they differ, because the end of the body would then be ambiguous.
    const QByteArray ok = "HTTP/1.0 200 OK\r\n";
    // A 204 answer has no body whatever its length says, so it is Complete with an empty one. In
    // the last row the header value alone is as long as the permitted head, so status line and
    // name push it over the limit before any blank line comes.
    return {
        {"with length", ok + "Content-Length: 5\r\n\r\nhello", State::Complete, State::Complete, "hello"},
        {"without length", ok + "\r\nhello", State::Reading, State::Complete, "hello"},
        {"an empty body", ok + "Content-Length: 0\r\n\r\n", State::Complete, State::Complete, ""},
        {"HTTP/1.1, bare line feeds", "HTTP/1.1 200 OK\nContent-Length: 5\n\nhello", State::Complete, State::Complete,
         "hello"},
        {"no reason phrase", "HTTP/1.0 200\r\n\r\nhi", State::Reading, State::Complete, "hi"},
        {"the last 2xx", "HTTP/1.0 299 Odd\r\nContent-Length: 1\r\n\r\nx", State::Complete, State::Complete, "x"},
        {"no content", "HTTP/1.0 204 No Content\r\nContent-Length: 5\r\n\r\nhello", State::Complete, State::Complete,
         ""},
        {"headers in any case", ok + "content-LENGTH:5 \r\n\r\nhello", State::Complete, State::Complete, "hello"},
        {"one length twice", ok + "Content-Length: 5\r\nContent-Length: 5\r\n\r\nhello", State::Complete,
         State::Complete, "hello"},
        {"bytes past the length", ok + "Content-Length: 2\r\n\r\nhello", State::Complete, State::Complete, "he"},
        {"at the cap", ok + "\r\n" + QByteArray(kCap, 'x'), State::Reading, State::Complete, QByteArray(kCap, 'x')},
        {"at the cap by length", ok + "Content-Length: 16\r\n\r\n" + QByteArray(kCap, 'x'), State::Complete,
         State::Complete, QByteArray(kCap, 'x')},

        {"over the cap", ok + "\r\n" + QByteArray(kCap + 1, 'x'), State::Failed, State::Failed, ""},
        {"a length over the cap", ok + "Content-Length: 17\r\n\r\n", State::Failed, State::Failed, ""},
        {"cut short of its length", ok + "Content-Length: 9\r\n\r\nhello", State::Reading, State::Failed, ""},
        {"two lengths", ok + "Content-Length: 5\r\nContent-Length: 4\r\n\r\nhello", State::Failed, State::Failed, ""},
        {"a negative length", ok + "Content-Length: -1\r\n\r\nhello", State::Failed, State::Failed, ""},
        {"a length that is no number", ok + "Content-Length: 5x\r\n\r\nhello", State::Failed, State::Failed, ""},
        {"an empty length", ok + "Content-Length:\r\n\r\nhello", State::Failed, State::Failed, ""},
        {"a length past 64 bits", ok + "Content-Length: 99999999999999999999\r\n\r\nhello", State::Failed,
         State::Failed, ""},
        {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n", State::Failed,
         State::Failed, ""},
        {"another transfer coding", ok + "Transfer-Encoding: identity\r\n\r\nhello", State::Failed, State::Failed, ""},
        {"not found", "HTTP/1.0 404 Not Found\r\nContent-Length: 5\r\n\r\nhello", State::Failed, State::Failed, ""},
        {"a redirect", "HTTP/1.0 302 Found\r\nLocation: http://h/\r\n\r\n", State::Failed, State::Failed, ""},
        {"an interim answer", "HTTP/1.0 100 Continue\r\n\r\nHTTP/1.0 200 OK\r\n\r\nhello", State::Failed, State::Failed,
         ""},
        {"HTTP/2", "HTTP/2 200\r\n\r\nhello", State::Failed, State::Failed, ""},
        {"a four-digit status", "HTTP/1.0 2000 OK\r\n\r\nhello", State::Failed, State::Failed, ""},
        {"a lower-case protocol", "http/1.0 200 OK\r\n\r\nhello", State::Failed, State::Failed, ""},
        {"not HTTP", "VER. 1.100", State::Failed, State::Failed, ""},
        {"nothing", "", State::Reading, State::Failed, ""},
        {"a head cut short", ok + "Content-Len", State::Reading, State::Failed, ""},
        {"a head too long", ok + "X: " + QByteArray(AnswerReader::Max_Head_Bytes, 'a'), State::Failed, State::Failed,
         ""},
    };
}

// The state before closing comes in as a value because closed changes the reader, and it could not
// be asked for afterwards.
void expectAnswer(const Answer &a, AnswerReader &reader, State beforeClose, const char *how) {
    EXPECT_EQ(beforeClose, a.beforeClose) << a.what << how;
    EXPECT_EQ(reader.closed(), a.afterClose) << a.what << how;
    EXPECT_EQ(reader.state(), a.afterClose) << a.what << how;
    // A failed answer has no body to rely on, so the empty string in those rows is never compared.
    if (a.afterClose == State::Complete) {
        EXPECT_EQ(reader.body(), a.body) << a.what << how;
    }
}

// The same answer whether it arrives at once or byte by byte.
TEST(HttpMessage, ReadsOnlyACompleteSuccessfulAnswer) {
    for (const Answer &a : answers()) {
        AnswerReader whole(kCap);
        expectAnswer(a, whole, whole.feed(a.bytes), " (at once)");

        AnswerReader bytewise(kCap);
        // Starts from the reader's own state because the row with no bytes never enters the loop.
        State state = bytewise.state();
        // Single bytes put a cut at every position, also between the two characters of a line end
        // and inside header names. Feeding continues after Complete or Failed, so the loop also
        // shows that neither state is left again.
        for (const char c : a.bytes)
            state = bytewise.feed(QByteArrayView(&c, 1));
        expectAnswer(a, bytewise, state, " (byte by byte)");
    }
}

TEST(HttpMessage, ReadingEndsAtTheFirstSign) {
    // A refusal needs no more bytes than the ones that show it.
    AnswerReader notHttp(kCap);
    // Three bytes are enough, since no status line starting with HTTP/ can begin that way.
    EXPECT_EQ(notHttp.feed("VER"), State::Failed);
    AnswerReader status(kCap);
    EXPECT_EQ(status.feed("HTTP/1.0 500 Internal Server Error\r\nServer: x\r\n\r\n"), State::Failed);
    // And nothing read after the end changes it.
    AnswerReader done(kCap);
    EXPECT_EQ(done.feed("HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok"), State::Complete);
    // These 64 bytes exceed the cap of 16, yet they must neither turn Complete into Failed nor
    // reach the body.
    EXPECT_EQ(done.feed(QByteArray(kCap * 4, 'x')), State::Complete);
    EXPECT_EQ(done.body(), "ok");
}

} // namespace
