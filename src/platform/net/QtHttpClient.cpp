// The version check's HTTP client over Qt's sockets. The request is written by
// hand because Qt's own HTTP client speaks only HTTP/1.1; https goes through
// QSslSocket, whose TLS the system provides on Windows (Schannel) and Qt's
// OpenSSL plugin on Linux.
#include "platform/HttpClient.h"
#include "platform/HttpMessage.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QNetworkProxy>
#include <QSslSocket>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <memory>
#include <type_traits>

namespace {

using HttpMessage::AnswerReader;

// The most one read takes from the socket, and the most the socket buffers
// ahead of the reader: a fast server cannot fill memory before the cap ends it.
constexpr qint64 Read_Chunk = 16 * 1024;
constexpr qint64 Read_Buffer = 4 * Read_Chunk;

// One request on one connection, driven by the event loop of the thread that made it.
class Exchange {
public:
    Exchange(const HttpMessage::Request &request, const HttpClient::Limits &limits, QEventLoop &loop)
        : m_request(request), m_connectMs(limits.connectTimeoutMs), m_reader(limits.maxBodyBytes), m_loop(loop) {
        if (request.encrypted)
            m_socket = std::make_unique<QSslSocket>();
        else
            m_socket = std::make_unique<QTcpSocket>();
    }

    // Starts the connection; the loop quits when the exchange is over.
    void start(const QDeadlineTimer &deadline) {
        QTcpSocket *s = m_socket.get();
        s->setProxy(QNetworkProxy::NoProxy);
        s->setReadBufferSize(Read_Buffer);
        m_connectTimer.setSingleShot(true);
        m_connectTimer.callOnTimeout([this] { finish(); });
        m_totalTimer.setSingleShot(true);
        m_totalTimer.callOnTimeout([this] { finish(); });
        QObject::connect(s, &QAbstractSocket::readyRead, s, [this] { receive(); });
        QObject::connect(s, &QAbstractSocket::disconnected, s, [this] { closed(); });
        QObject::connect(s, &QAbstractSocket::errorOccurred, s, [this](QAbstractSocket::SocketError error) {
            // The end of a body that has no length; anything else ends the exchange.
            if (error == QAbstractSocket::RemoteHostClosedError)
                closed();
            else
                finish();
        });
        m_connectTimer.start(m_connectMs);
        m_totalTimer.start(int(qMax<qint64>(0, deadline.remainingTime())));
        if (auto *tls = qobject_cast<QSslSocket *>(s)) {
            // Certificate errors are not ignored: the handshake fails with them.
            QObject::connect(tls, &QSslSocket::encrypted, tls, [this] { send(); });
            tls->connectToHostEncrypted(m_request.host, m_request.port);
        } else {
            QObject::connect(s, &QAbstractSocket::connected, s, [this] { send(); });
            s->connectToHost(m_request.host, m_request.port);
        }
    }

    std::optional<QByteArray> result() const {
        if (m_reader.state() != AnswerReader::State::Complete)
            return std::nullopt;
        return m_reader.body();
    }

private:
    void send() {
        if (m_finished)
            return;
        m_connectTimer.stop();
        m_socket->write(m_request.bytes);
    }

    void receive() {
        while (!m_finished && m_reader.state() == AnswerReader::State::Reading && m_socket->bytesAvailable() > 0) {
            const QByteArray bytes = m_socket->read(Read_Chunk);
            if (bytes.isEmpty())
                break;
            m_reader.feed(bytes);
        }
        if (m_reader.state() != AnswerReader::State::Reading)
            finish();
    }

    void closed() {
        if (m_finished)
            return;
        receive();
        m_reader.closed();
        finish();
    }

    void finish() {
        if (m_finished)
            return;
        m_finished = true;
        m_connectTimer.stop();
        m_totalTimer.stop();
        m_socket->abort();
        m_loop.quit();
    }

    const HttpMessage::Request m_request;
    const int m_connectMs;
    AnswerReader m_reader;
    QEventLoop &m_loop;
    QTimer m_connectTimer;
    QTimer m_totalTimer;
    bool m_finished = false;
    std::unique_ptr<QTcpSocket> m_socket; // last: destroyed first, while the rest it calls on still lives
};

class QtHttpClient final : public IHttpClient {
public:
    explicit QtHttpClient(const HttpClient::Limits &limits) : m_limits(limits) {}

    std::optional<QByteArray> get(const QString &url) override {
        const QDeadlineTimer deadline(m_limits.totalTimeoutMs);
        const std::optional<HttpMessage::Request> request = HttpMessage::get(url);
        if (!request || (request->encrypted && !QSslSocket::supportsSsl()))
            return std::nullopt;
        // The exchange runs on a thread of its own with a loop of its own, so
        // the caller's thread runs none of its events while it waits; the
        // total time-out ends that loop.
        std::optional<QByteArray> result;
        const std::unique_ptr<QThread> worker(QThread::create([&] {
            QEventLoop loop;
            Exchange exchange(*request, m_limits, loop);
            QTimer::singleShot(0, &loop, [&] { exchange.start(deadline); });
            loop.exec();
            result = exchange.result();
        }));
        worker->start();
        worker->wait();
        return result;
    }

private:
    const HttpClient::Limits m_limits;
};

} // namespace

extern "C" Q_DECL_EXPORT IHttpClient *cq_create_http_client(const HttpClient::Limits &limits) {
    return new QtHttpClient(limits);
}
static_assert(std::is_same_v<decltype(cq_create_http_client), CreateHttpClient>);
