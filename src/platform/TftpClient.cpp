#include "platform/TftpClient.h"

#include "platform/CurlLibrary.h"
#include <QUrl>
#include <chrono>
#include <cstring>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

struct EasyDeleter {
    void operator()(CURL *curl) const { CurlLibrary::get().easy_cleanup(curl); }
};

} // namespace

// What the libcurl callbacks of one transfer share.
struct TftpClient::Transfer {
    const QByteArray *upload = nullptr;
    qint64 sent = 0;
    long blockSize = 0;
    int timeLeftMs = 0;
    const TftpSink *sink = nullptr;
    qint64 received = 0;
    qint64 maxReceive = 0;
    bool sinkStopped = false;
    bool tooLarge = false;
    const TftpProgress *progress = nullptr;
    int noAnswerMs = 0;
    curl_off_t lastMoved = -1;
    Clock::time_point started;
    Clock::time_point lastMoveTime;
    bool silent = false;
    QString serverError;
    QByteArray lastText;
};

namespace {

using Transfer = TftpClient::Transfer;

size_t readUpload(char *buffer, size_t size, size_t count, void *userData) {
    auto *t = static_cast<Transfer *>(userData);
    const qint64 n = qMin<qint64>(qint64(size * count), t->upload->size() - t->sent);
    std::memcpy(buffer, t->upload->constData() + t->sent, size_t(n));
    t->sent += n;
    return size_t(n);
}

size_t writeDownload(char *data, size_t size, size_t count, void *userData) {
    auto *t = static_cast<Transfer *>(userData);
    const qint64 n = qint64(size * count);
    if (t->received + n > t->maxReceive) {
        t->tooLarge = true;
        return 0;
    }
    t->received += n;
    if (!(*t->sink)(data, n)) {
        t->sinkStopped = true;
        return 0;
    }
    return size_t(n);
}

// Reports progress, and ends the transfer when nothing has moved for the
// no-answer limit (libcurl alone would wait much longer between retries).
int onProgress(void *userData, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal, curl_off_t ulNow) {
    auto *t = static_cast<Transfer *>(userData);
    const auto now = Clock::now();
    const curl_off_t moved = dlNow + ulNow;
    if (moved != t->lastMoved) {
        t->lastMoved = moved;
        t->lastMoveTime = now;
    } else if (now - t->lastMoveTime >= std::chrono::milliseconds(t->noAnswerMs)) {
        t->silent = true;
        return 1;
    }
    if (*t->progress) {
        const bool uploading = t->upload != nullptr;
        (*t->progress)(uploading ? qint64(ulNow) : qint64(dlNow), uploading ? qint64(ulTotal) : qint64(dlTotal));
    }
    return 0;
}

// libcurl passes the server's own error words only to its verbose output; its
// last line before a failure says why (its error buffer keeps the first, and for
// TFTP that is a harmless complaint about the unconnected socket).
int onDebug(CURL *, curl_infotype type, char *data, size_t size, void *userData) {
    static constexpr char prefix[] = "TFTP error: ";
    if (type != CURLINFO_TEXT)
        return 0;
    const QByteArray line = QByteArray(data, qsizetype(size)).trimmed();
    auto *t = static_cast<Transfer *>(userData);
    if (line.startsWith(prefix))
        t->serverError = printableServerText(line.mid(sizeof(prefix) - 1));
    if (!line.startsWith("Closing connection"))
        t->lastText = line;
    return 0;
}

// The TFTP error codes of RFC 1350, as libcurl reports them; empty for other failures.
QString curlCodeText(CURLcode code) {
    static const std::pair<CURLcode, const char *> texts[] = {
        {CURLE_TFTP_NOTFOUND, "file not found"},
        {CURLE_TFTP_PERM, "access violation"},
        {CURLE_REMOTE_DISK_FULL, "disk full or allocation exceeded"},
        {CURLE_TFTP_ILLEGAL, "illegal TFTP operation"},
        {CURLE_TFTP_UNKNOWNID, "unknown transfer id"},
        {CURLE_REMOTE_FILE_EXISTS, "file already exists"},
        {CURLE_TFTP_NOSUCHUSER, "no such user"},
    };
    for (const auto &[known, text] : texts) {
        if (known == code)
            return QLatin1String(text);
    }
    return QString();
}

TftpOutcome outcome(TftpOutcome::Kind kind, const QString &text = QString()) {
    return TftpOutcome{kind, text};
}

} // namespace

TftpOutcome TftpClient::classify(int curlCode, const Transfer &t, const char *errorBuffer) const {
    const auto code = CURLcode(curlCode);
    if (code == CURLE_OK)
        return outcome(TftpOutcome::Kind::Done);
    if (t.sinkStopped)
        return outcome(TftpOutcome::Kind::Stopped);
    if (t.tooLarge)
        return outcome(TftpOutcome::Kind::Failed,
                       QStringLiteral("the server sent more than %1 bytes").arg(t.maxReceive));
    const QString serverWords = curlCodeText(code);
    if (!serverWords.isEmpty())
        return outcome(TftpOutcome::Kind::ServerError,
                       QStringLiteral("server error: ") + (t.serverError.isEmpty() ? serverWords : t.serverError));
    // libcurl's first-answer limit ends in the same code as the whole-transfer limit.
    if (code == CURLE_OPERATION_TIMEDOUT && !t.silent &&
        Clock::now() - t.started >= std::chrono::milliseconds(t.timeLeftMs))
        return outcome(TftpOutcome::Kind::Failed,
                       QStringLiteral("the transfer took longer than %1 s").arg(m_limits.totalMs / 1000));
    if (t.silent || code == CURLE_OPERATION_TIMEDOUT)
        return outcome(
            TftpOutcome::Kind::NoAnswer,
            QStringLiteral("no answer from %1 after %2 s").arg(serverText()).arg(m_limits.noAnswerMs / 1000.0));
    const QString detail = !t.lastText.isEmpty() ? printableServerText(t.lastText)
                           : errorBuffer[0]      ? QString::fromLocal8Bit(errorBuffer)
                                                 : QString::fromLatin1(CurlLibrary::get().easy_strerror(code));
    return outcome(TftpOutcome::Kind::Failed, detail);
}

QString printableServerText(const QByteArray &text) {
    constexpr qsizetype Max_Chars = 200;
    QString printable;
    for (char c : text.left(Max_Chars))
        printable.append(c >= ' ' && c <= '~' ? QChar::fromLatin1(c) : QChar(u'?'));
    return printable;
}

TftpClient::TftpClient(quint32 address, quint16 port) : TftpClient(address, port, Limits{}) {}

TftpClient::TftpClient(quint32 address, quint16 port, const Limits &limits)
    : m_address(address), m_port(port), m_limits(limits) {}

QString TftpClient::serverText() const {
    return QStringLiteral("%1.%2.%3.%4:%5")
        .arg(m_address >> 24)
        .arg((m_address >> 16) & 0xff)
        .arg((m_address >> 8) & 0xff)
        .arg(m_address & 0xff)
        .arg(m_port);
}

QByteArray TftpClient::url(const QString &remoteName) const {
    return "tftp://" + serverText().toLatin1() + '/' + QUrl::toPercentEncoding(remoteName);
}

namespace {

// A write may be sent again when the server had answered and libcurl gave up
// waiting for an acknowledgement, or when only the last acknowledgement was
// missing: every byte went out and then the line went silent.
bool worthAnotherWrite(const TftpOutcome &o, qint64 size, qint64 sent) {
    return (o.kind == TftpOutcome::Kind::NoAnswer && sent == size) || (o.kind == TftpOutcome::Kind::Failed && sent > 0);
}

} // namespace

TftpOutcome TftpClient::put(const QString &remoteName, const QByteArray &data, const TftpProgress &progress) {
    const auto start = Clock::now();
    const auto msLeft = [&] {
        return m_limits.totalMs -
               int(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
    };
    for (int attempt = 1;; ++attempt) {
        Transfer t;
        t.upload = &data;
        t.progress = &progress;
        t.blockSize = m_limits.blockSize;
        const TftpOutcome o = run(t, remoteName, msLeft());
        // Another try only where it could still outlast a silence.
        if (o.ok() || attempt >= m_limits.writeAttempts || msLeft() <= m_limits.noAnswerMs ||
            !worthAnotherWrite(o, data.size(), t.sent))
            return o;
    }
}

TftpOutcome TftpClient::get(const QString &remoteName, const TftpSink &sink, const TftpProgress &progress) {
    Transfer t;
    t.sink = &sink;
    t.maxReceive = m_limits.maxReceiveBytes;
    t.progress = &progress;
    return run(t, remoteName, m_limits.totalMs);
}

TftpOutcome TftpClient::run(Transfer &t, const QString &remoteName, int timeLeftMs) {
    const CurlLibrary &curlLib = CurlLibrary::get();
    if (!curlLib.loaded())
        return outcome(TftpOutcome::Kind::Failed, curlLib.error);
    const std::unique_ptr<CURL, EasyDeleter> curl(curlLib.easy_init());
    if (!curl)
        return outcome(TftpOutcome::Kind::Failed, QStringLiteral("libcurl could not start a transfer"));
    t.noAnswerMs = m_limits.noAnswerMs;
    t.timeLeftMs = qMax(1, timeLeftMs);
    t.started = Clock::now();
    t.lastMoveTime = t.started;
    const QByteArray address = url(remoteName);
    char errorBuffer[CURL_ERROR_SIZE] = {};
    CURL *c = curl.get();
    bool ok = curlLib.easy_setopt(c, CURLOPT_URL, address.constData()) == CURLE_OK &&
              curlLib.easy_setopt(c, CURLOPT_PROTOCOLS_STR, "tftp") == CURLE_OK &&
              curlLib.easy_setopt(c, CURLOPT_PROXY, "") == CURLE_OK &&
              curlLib.easy_setopt(c, CURLOPT_TFTP_BLKSIZE, m_limits.blockSize) == CURLE_OK &&
              // The first answer is awaited this long; libcurl resends the request meanwhile.
              curlLib.easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(m_limits.noAnswerMs)) == CURLE_OK &&
              curlLib.easy_setopt(c, CURLOPT_TIMEOUT_MS, long(t.timeLeftMs)) == CURLE_OK &&
              curlLib.easy_setopt(c, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
              curlLib.easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer) == CURLE_OK &&
              curlLib.easy_setopt(c, CURLOPT_VERBOSE, 1L) == CURLE_OK &&
              curlLib.easy_setopt(c, CURLOPT_DEBUGFUNCTION, onDebug) == CURLE_OK &&
              curlLib.easy_setopt(c, CURLOPT_DEBUGDATA, &t) == CURLE_OK &&
              curlLib.easy_setopt(c, CURLOPT_NOPROGRESS, 0L) == CURLE_OK &&
              curlLib.easy_setopt(c, CURLOPT_XFERINFOFUNCTION, onProgress) == CURLE_OK &&
              curlLib.easy_setopt(c, CURLOPT_XFERINFODATA, &t) == CURLE_OK;
    if (t.upload) {
        ok = ok && curlLib.easy_setopt(c, CURLOPT_UPLOAD, 1L) == CURLE_OK &&
             curlLib.easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(t.upload->size())) == CURLE_OK &&
             curlLib.easy_setopt(c, CURLOPT_READFUNCTION, readUpload) == CURLE_OK &&
             curlLib.easy_setopt(c, CURLOPT_READDATA, &t) == CURLE_OK;
    } else {
        ok = ok && curlLib.easy_setopt(c, CURLOPT_WRITEFUNCTION, writeDownload) == CURLE_OK &&
             curlLib.easy_setopt(c, CURLOPT_WRITEDATA, &t) == CURLE_OK;
    }
    if (!ok)
        return outcome(TftpOutcome::Kind::Failed, QStringLiteral("libcurl lacks TFTP support"));
    TftpOutcome o = classify(curlLib.easy_perform(c), t, errorBuffer);
    // libcurl hands out a block only once the one before it was acknowledged.
    o.confirmed = t.upload ? (o.ok() ? t.sent : qMax<qint64>(0, t.sent - t.blockSize)) : t.received;
    return o;
}
