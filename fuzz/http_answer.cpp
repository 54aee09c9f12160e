// The answer of the version server as the HTTP client reads it, arriving at
// once and in pieces; and the same bytes taken as an address to request.
#include "FuzzCheck.h"
#include "platform/HttpMessage.h"

#include <cstdint>

namespace {

using HttpMessage::AnswerReader;

constexpr qint64 kCap = 1024;

// Whatever the pieces, the reading ends the same way.
void checkAnswer(const QByteArray &bytes) {
    AnswerReader whole(kCap);
    whole.feed(bytes);
    const AnswerReader::State end = whole.closed();
    AnswerReader pieces(kCap);
    const qsizetype step = bytes.isEmpty() ? 1 : 1 + quint8(bytes[0]) % 7;
    for (qsizetype at = 0; at < bytes.size(); at += step)
        pieces.feed(QByteArrayView(bytes).sliced(at, qMin(step, bytes.size() - at)));
    FUZZ_CHECK(pieces.closed() == end);
    if (end != AnswerReader::State::Complete)
        return;
    FUZZ_CHECK(pieces.body() == whole.body());
    // A body comes only after a 2xx status line, is no longer than the cap, and is what was received.
    FUZZ_CHECK(bytes.startsWith("HTTP/1.") && bytes.size() >= 12 && bytes[9] == '2');
    FUZZ_CHECK(whole.body().size() <= kCap);
    FUZZ_CHECK(whole.body().isEmpty() || bytes.contains(whole.body()));
}

// A request is one GET of a path, with exactly its four lines and no stray line break.
void checkRequest(const QByteArray &bytes) {
    const auto r = HttpMessage::get(QString::fromUtf8(bytes));
    if (!r)
        return;
    FUZZ_CHECK(!r->host.isEmpty());
    FUZZ_CHECK(r->bytes.startsWith("GET /") && r->bytes.endsWith("\r\n\r\n"));
    FUZZ_CHECK(r->bytes.count('\n') == 5 && r->bytes.count('\r') == 5);
    const QByteArray requestLine = r->bytes.left(r->bytes.indexOf("\r\n"));
    FUZZ_CHECK(requestLine.endsWith(" HTTP/1.0") && requestLine.count(' ') == 2);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    checkAnswer(bytes);
    checkRequest(bytes);
    return 0;
}
