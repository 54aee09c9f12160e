/*
 * Serves one prepared reply to each connection on a loopback port, over plain TCP or TLS, from a
 * thread of its own. The constructor starts that thread, moves the inner server to it and waits
 * there until listening has been tried, so the port is settled before a caller can ask for the
 * address. Each connection collects its request until the blank line, stores the head for the
 * caller under a mutex, then replies and closes, unless the mode says to hang up at once or stay
 * silent.
 */
#include "LoopbackHttpServer.h"
#include "LoopbackCertificates.h"

#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {

constexpr int kLifetimeMs = 20000;

} // namespace

// Accepts and serves connections on the server's thread.
class LoopbackHttpServer::Server : public QTcpServer {
public:
    explicit Server(LoopbackHttpServer &owner) : m_owner(owner) {}

    // On the server's thread: listens and sets the owner's port.
    void start() {
        // Port 0 lets the system pick a free one, so servers running side by side don't collide.
        if (!listen(QHostAddress::LocalHost, 0))
            return;
        m_owner.m_port = serverPort();
        auto *lifetime = new QTimer(this);
        lifetime->setSingleShot(true);
        // Ends connections still open too, so a client left without an answer in NeverAnswer mode
        // is cut off after 20 seconds.
        lifetime->callOnTimeout(this, [this] {
            close();
            for (QTcpSocket *client : findChildren<QTcpSocket *>())
                client->abort();
        });
        lifetime->start(kLifetimeMs);
    }

protected:
    void incomingConnection(qintptr descriptor) override {
        // Counted before the mode or a failed socket can end the connection, so those count too.
        ++m_owner.m_connections;
        const bool tls = m_owner.m_transport == Transport::Tls;
        QTcpSocket *client = tls ? new QSslSocket(this) : new QTcpSocket(this);
        if (!client->setSocketDescriptor(descriptor)) {
            delete client;
            return;
        }
        connect(client, &QAbstractSocket::disconnected, client, &QObject::deleteLater);
        if (m_owner.m_mode == Mode::CloseAtOnce) {
            client->close();
            return;
        }
        // A request can arrive in pieces, so head grows across signals; answered keeps bytes after
        // the blank line from causing a second reply.
        connect(client, &QIODevice::readyRead, client, [this, client, head = QByteArray(), answered = false]() mutable {
            head += client->readAll();
            if (!answered && head.contains("\r\n\r\n")) {
                answered = true;
                answer(client, head.left(head.indexOf("\r\n\r\n") + 4));
            }
        });
        if (auto *encrypted = qobject_cast<QSslSocket *>(client)) {
            encrypted->setLocalCertificate(QSslCertificate(QByteArray(Test_Server_Certificate_Pem)));
            encrypted->setPrivateKey(QSslKey(QByteArray(Test_Server_Key_Pem), QSsl::Rsa));
            encrypted->startServerEncryption();
        }
    }

private:
    void answer(QTcpSocket *client, const QByteArray &head) {
        {
            const std::lock_guard lock(m_owner.m_mutex);
            m_owner.m_request = head;
        }
        if (m_owner.m_mode == Mode::NeverAnswer)
            return;
        client->write(m_owner.m_reply);
        // Closes once everything is written; a client that hangs up early only ends it sooner.
        client->disconnectFromHost();
    }

    LoopbackHttpServer &m_owner;
};

LoopbackHttpServer::LoopbackHttpServer(QByteArray reply, Mode mode, Transport transport)
    : m_reply(std::move(reply)), m_mode(mode), m_transport(transport) {
    m_thread.start();
    m_server = new Server(*this);
    m_server->moveToThread(&m_thread);
    // Blocks until start() has run on the other thread, which needs its event loop already
    // running.
    QMetaObject::invokeMethod(m_server, &Server::start, Qt::BlockingQueuedConnection);
}

LoopbackHttpServer::~LoopbackHttpServer() {
    // A finishing thread deletes what was left to it for deletion, connections included.
    m_server->deleteLater();
    m_thread.quit();
    // The server uses this object's members by reference, so the thread must end before they go.
    m_thread.wait();
}

QString LoopbackHttpServer::site() const {
    return QStringLiteral("%1://127.0.0.1:%2")
        .arg(m_transport == Transport::Tls ? QStringLiteral("https") : QStringLiteral("http"))
        .arg(m_port);
}

QByteArray LoopbackHttpServer::request() const {
    const std::lock_guard lock(m_mutex);
    return m_request;
}

// Each extra header must bring its own CRLF. A body of "no" with status 404 gives "HTTP/1.0 404
// Status" and Content-Length 2.
QByteArray LoopbackHttpServer::reply(int status, const QByteArray &body, const QByteArray &extraHeaders) {
    return "HTTP/1.0 " + QByteArray::number(status) +
           " Status\r\nContent-Type: text/html\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n" +
           extraHeaders + "\r\n" + body;
}

QSslCertificate LoopbackHttpServer::authority() {
    return QSslCertificate(QByteArray(Test_Authority_Pem));
}

bool LoopbackHttpServer::servesTls() {
    return QSslSocket::supportsSsl() && QSslSocket::activeBackend() == QLatin1String("openssl");
}
