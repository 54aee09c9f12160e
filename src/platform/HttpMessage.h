#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

// The version check's side of HTTP/1.0, without a socket: the GET it sends for
// an address, and the reading of the answer as its bytes arrive. The network
// module drives these over a connection; tests and fuzzing drive them directly.
namespace HttpMessage {

// Where a GET goes and what it sends.
struct Request {
    bool encrypted = false; // https
    QString host;           // as the connection is made to it: a name in ASCII form, or a numeric address
    quint16 port = 0;
    QByteArray bytes; // request line and headers, up to and including the empty line
};

// The GET of an http or https address: request line, Host, the fixed Accept
// and User-Agent headers, nothing else. Nothing for any other scheme, an
// address without a host, or one carrying a user name (no credentials are
// ever sent).
std::optional<Request> get(const QString &url);

// Reads one answer. Only a complete 2xx answer of at most maxBodyBytes gives a
// body: its end is its Content-Length or, without one, the close of the
// connection. An answer that is not HTTP/1.x, an error or redirect status, a
// chunked or otherwise transfer-coded body, a body longer than the cap and one
// cut short of its length all fail.
class AnswerReader {
public:
    enum class State { Reading, Complete, Failed };

    explicit AnswerReader(qint64 maxBodyBytes);

    // The next bytes received; what follows a complete answer is ignored.
    State feed(QByteArrayView bytes);
    // The peer closed the connection.
    State closed();

    State state() const { return m_state; }
    // The body once Complete.
    const QByteArray &body() const { return m_body; }

    // The most an answer's status line and headers may take.
    static constexpr qsizetype Max_Head_Bytes = 16 * 1024;

private:
    State readHead(QByteArrayView bytes);
    State readHeaders(QByteArrayView head);
    State readBody(QByteArrayView bytes);

    qint64 m_maxBody;
    State m_state = State::Reading;
    bool m_inBody = false;
    qint64 m_length = -1; // Content-Length, or -1 for "until the connection closes"
    QByteArray m_head;
    QByteArray m_body;
};

} // namespace HttpMessage
