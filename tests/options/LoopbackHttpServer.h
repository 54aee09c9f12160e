#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <mutex>
#include <thread>

// A one-connection HTTP server on 127.0.0.1 for the tests of the version
// request. It reads one request head and answers with the prepared bytes, or
// keeps the connection open without answering. Every wait is bounded.
class LoopbackHttpServer {
public:
    enum class Mode { Answer, NeverAnswer };

    explicit LoopbackHttpServer(QByteArray reply, Mode mode = Mode::Answer);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer &) = delete;
    LoopbackHttpServer &operator=(const LoopbackHttpServer &) = delete;

    bool isListening() const { return m_socket >= 0; }
    quint16 port() const { return m_port; }
    // Scheme, host and port, as the version check expects its site.
    QString site() const;
    // The request head as received, up to its empty line.
    QByteArray request() const;
    int connections() const { return m_connections; }

    // A reply with status line, length header and body.
    static QByteArray reply(int status, const QByteArray &body, const QByteArray &extraHeaders = {});

private:
    void serve();
    void handle(int client);

    QByteArray m_reply;
    Mode m_mode;
    int m_socket = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    mutable std::mutex m_mutex;
    QByteArray m_request;
    std::thread m_thread;
};
