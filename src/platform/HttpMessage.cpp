/*
 * Builds the GET request and parses its answer piece by piece, with no I/O of its own.
 * AnswerReader gathers bytes in m_head until the empty line, checks status and headers, then
 * treats the rest as body. feed() takes bytes in pieces of any size and closed() tells it that the
 * connection ended. Complete and Failed are final: later calls return them unchanged.
 */
#include "platform/HttpMessage.h"

#include <QList>
#include <QUrl>

namespace HttpMessage {

namespace {

// The headers the maker's server has always been sent; it may tell clients apart by them.
constexpr char Fixed_Headers[] = "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8\r\n"
                                 "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n";

bool isDigits(QByteArrayView text) {
    if (text.isEmpty())
        return false;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

// "HTTP/1.x NNN" and an optional reason: the status, or -1.
int statusOf(QByteArrayView line) {
    // "HTTP/1.1 200" is 12 characters long; the size test comes first so that the indexes after it
    // stay inside the line.
    if (line.size() < 12 || !line.startsWith("HTTP/1.") || !isDigits(line.sliced(7, 1)) || line[8] != ' ' ||
        !isDigits(line.sliced(9, 3)) || (line.size() > 12 && line[12] != ' '))
        return -1;
    return line.sliced(9, 3).toInt();
}

// Where the head ends (after its empty line, CR LF or a bare LF), or -1.
qsizetype headEnd(const QByteArray &bytes, qsizetype from) {
    // Both patterns start at the LF ending the last header line, so a CR before it does not
    // matter. The earlier match wins, since the body may contain empty lines too.
    const qsizetype lf = bytes.indexOf("\n\n", from);
    const qsizetype crlf = bytes.indexOf("\n\r\n", from);
    if (crlf >= 0 && (lf < 0 || crlf < lf))
        return crlf + 3;
    return lf < 0 ? -1 : lf + 2;
}

} // namespace

std::optional<Request> get(const QString &url) {
    const QUrl address(url, QUrl::StrictMode);
    if (!address.isValid() || !address.userName().isEmpty() || !address.password().isEmpty())
        return std::nullopt;
    Request r;
    if (address.scheme() == QLatin1String("https"))
        r.encrypted = true;
    else if (address.scheme() != QLatin1String("http"))
        return std::nullopt;
    r.host = address.host(QUrl::FullyEncoded);
    if (r.host.isEmpty())
        return std::nullopt;
    const int defaultPort = r.encrypted ? 443 : 80;
    r.port = quint16(address.port(defaultPort));

    QByteArray target = address.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (address.hasQuery())
        target += '?' + address.query(QUrl::FullyEncoded).toLatin1();
    // A numeric IPv6 host contains colons and needs brackets here, to keep its last group apart
    // from a port.
    QByteArray host = r.host.contains(QLatin1Char(':')) ? '[' + r.host.toLatin1() + ']' : r.host.toLatin1();
    if (r.port != defaultPort)
        host += ':' + QByteArray::number(r.port);
    r.bytes = "GET " + target + " HTTP/1.0\r\nHost: " + host + "\r\n" + Fixed_Headers + "\r\n";
    return r;
}

AnswerReader::AnswerReader(qint64 maxBodyBytes) : m_maxBody(maxBodyBytes) {}

AnswerReader::State AnswerReader::feed(QByteArrayView bytes) {
    if (m_state != State::Reading || bytes.isEmpty())
        return m_state;
    return m_inBody ? readBody(bytes) : readHead(bytes);
}

AnswerReader::State AnswerReader::closed() {
    if (m_state == State::Reading)
        // Without a length the close ends the body; with one, it came too soon.
        m_state = m_inBody && m_length < 0 ? State::Complete : State::Failed;
    return m_state;
}

AnswerReader::State AnswerReader::readHead(QByteArrayView bytes) {
    // The end mark may be split between two calls: with "\n\r" already held and "\n" arriving, the
    // search must start two bytes back to find it. Older bytes need no second search.
    const qsizetype searched = qMax<qsizetype>(0, m_head.size() - 2);
    m_head.append(bytes);
    // Anything else, an HTTP/0.9 answer without a status line included, is refused at its first bytes.
    const QByteArrayView prefix("HTTP/");
    // Compares only as many bytes as have arrived, so "HT" passes for now and "<h" fails at once.
    const qsizetype known = qMin(m_head.size(), prefix.size());
    if (QByteArrayView(m_head).first(known) != prefix.first(known))
        return m_state = State::Failed;
    const qsizetype end = headEnd(m_head, searched);
    if (end < 0)
        return m_state = m_head.size() > Max_Head_Bytes ? State::Failed : State::Reading;
    // One large piece can bring an end mark that lies past the limit, which the test above does
    // not catch.
    if (end > Max_Head_Bytes)
        return m_state = State::Failed;
    if (readHeaders(QByteArrayView(m_head).first(end)) == State::Failed)
        return m_state;
    m_inBody = true;
    const QByteArray rest = m_head.mid(end);
    m_head.clear();
    // Completes here because no body byte may ever follow, and feed() with nothing left would stay
    // at Reading.
    if (m_length == 0)
        return m_state = State::Complete;
    return feed(rest);
}

AnswerReader::State AnswerReader::readHeaders(QByteArrayView head) {
    const QList<QByteArray> lines = head.toByteArray().split('\n');
    const int status = statusOf(QByteArrayView(lines.first()).chopped(lines.first().endsWith('\r') ? 1 : 0));
    if (status < 200 || status > 299)
        return m_state = State::Failed;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray &line = lines[i];
        const qsizetype colon = line.indexOf(':');
        // Skips the empty lines at the end, lines without a name and folded continuation lines.
        if (colon <= 0 || line[0] == ' ' || line[0] == '\t')
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "transfer-encoding")
            // Never meant for an HTTP/1.0 request; chunked bodies are not read.
            return m_state = State::Failed;
        if (name != "content-length")
            continue;
        // At most 18 digits always fit a qint64, so the conversion cannot overflow. A repeated
        // Content-Length is accepted only when it has the same value.
        if (!isDigits(value) || value.size() > 18 || (m_length >= 0 && m_length != value.toLongLong()))
            return m_state = State::Failed;
        m_length = value.toLongLong();
    }
    // Refuses an announced length over the cap before any body byte is stored.
    if (m_length > m_maxBody)
        return m_state = State::Failed;
    if (status == 204)
        m_length = 0; // no content, whatever the headers say
    return m_state;
}

AnswerReader::State AnswerReader::readBody(QByteArrayView bytes) {
    if (m_length >= 0) {
        // Takes no more than is still missing: with 10 announced and 8 held, a piece of 5 adds 2.
        m_body.append(bytes.first(qMin(bytes.size(), m_length - m_body.size())));
        return m_state = m_body.size() == m_length ? State::Complete : State::Reading;
    }
    if (m_body.size() + bytes.size() > m_maxBody)
        return m_state = State::Failed;
    m_body.append(bytes);
    return m_state;
}

} // namespace HttpMessage
