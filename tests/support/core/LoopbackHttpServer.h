#pragma once

#include <QByteArray>
#include <QSslCertificate>
#include <QString>
#include <QThread>
#include <atomic>
#include <mutex>

// An HTTP server on 127.0.0.1 for the tests of the version request, on a
// thread of its own, since the client under test blocks the test's thread.
// Each connection reads one request head and answers with the prepared bytes,
// keeps the connection open without answering, or is closed at once before
// anything is read. With Transport::Tls it speaks https with a certificate
// signed by authority(). Every connection ends when the server does, and the
// server stops serving after 20 s at the latest.
class LoopbackHttpServer {
public:
    enum class Mode { Answer, NeverAnswer, CloseAtOnce };
    enum class Transport { Plain, Tls };

    explicit LoopbackHttpServer(QByteArray reply, Mode mode = Mode::Answer, Transport transport = Transport::Plain);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer &) = delete;
    LoopbackHttpServer &operator=(const LoopbackHttpServer &) = delete;

    bool isListening() const { return m_port != 0; }
    quint16 port() const { return m_port; }
    // Scheme, host and port, as the version check expects its site.
    QString site() const;
    // The request head as received, up to its empty line.
    QByteArray request() const;
    int connections() const { return m_connections; }

    // A reply with status line, length header and body.
    static QByteArray reply(int status, const QByteArray &body, const QByteArray &extraHeaders = {});
    // The authority the TLS server's certificate is signed by; no system trusts it.
    static QSslCertificate authority();
    // Whether Transport::Tls works here: Qt's OpenSSL backend serves the key
    // given as PEM, Schannel takes a server's key only from the system's store.
    static bool servesTls();

private:
    class Server;
    friend class Server;

    const QByteArray m_reply;
    const Mode m_mode;
    const Transport m_transport;
    quint16 m_port = 0;
    std::atomic<int> m_connections{0};
    mutable std::mutex m_mutex;
    QByteArray m_request;
    QThread m_thread;
    Server *m_server = nullptr; // lives on m_thread
};
