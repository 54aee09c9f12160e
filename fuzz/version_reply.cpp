// The body of the version server's reply.
#include "FuzzCheck.h"
#include "base/Services.h"
#include "base/UComon.h"
#include "options/VersionCheck.h"
#include "platform/TextDecoding.h"

#include <cstdint>

namespace {

// Answers the request with the fuzzer's bytes; nothing goes on the network.
class BodyHttp : public IHttpClient {
public:
    explicit BodyHttp(QByteArray body) : m_body(std::move(body)) {}
    std::optional<QByteArray> get(const QString &) override { return m_body; }

private:
    QByteArray m_body;
};

// The reply as the check reads it: blanks and control characters off both ends.
QString trimmedReply(const QString &text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= 32)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 32)
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray body(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    BodyHttp http(body);
    const bool newer = VersionCheck::Check_Version(&http, QStringLiteral("http://127.0.0.1"));
    const QString text = decodeText(body).value_or(QString());
    const int version = VersionCheck::Conv_Version(text);
    FUZZ_CHECK(version >= -1 && version <= 9999);
    // A newer version needs a readable one above this build's.
    const int named = VersionCheck::Conv_Version(trimmedReply(text));
    FUZZ_CHECK(!newer || named > VersionCheck::Conv_Version(UComon::SW_Version));
    // Either side may be the stranger text.
    VersionCheck::isNewer(UComon::SW_Version, text);
    return 0;
}
