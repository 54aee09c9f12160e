/*
 * Performs one blocking HTTP GET per call through the libcurl functions that CurlLibrary supplies.
 * The body is gathered in memory by a callback and returned only if the transfer finishes within
 * its limits with a 2xx status; otherwise the caller gets nullopt with no reason.
 */
#include "platform/CurlHttpClient.h"

#include "platform/CurlLibrary.h"
#include <memory>

namespace {

struct Body {
    QByteArray bytes;
    // At 0 even the first byte is refused, so get() sets the limit before the transfer.
    qint64 limit = 0;
};

// Called by libcurl for each piece received. With a limit of 1000 and 900 bytes held, a piece of
// 200 is refused and the transfer fails; a piece of 100 still fits.
size_t appendBody(char *data, size_t size, size_t count, void *userData) {
    auto *body = static_cast<Body *>(userData);
    const size_t n = size * count;
    // Returning less than n makes libcurl stop with a write error.
    if (body->bytes.size() + static_cast<qint64>(n) > body->limit)
        return 0;
    body->bytes.append(data, static_cast<qsizetype>(n));
    return n;
}

struct EasyDeleter {
    void operator()(CURL *curl) const { CurlLibrary::get().easy_cleanup(curl); }
};
struct ListDeleter {
    void operator()(curl_slist *list) const { CurlLibrary::get().slist_free_all(list); }
};

curl_slist *requestHeaders() {
    curl_slist *list = nullptr;
    for (const char *header : {"Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8",
                               "User-Agent: Mozilla/3.0 (compatible; Indy Library)"}) {
        curl_slist *next = CurlLibrary::get().slist_append(list, header);
        // A failed append leaves the existing list untouched and still ours, so it is freed here.
        if (!next) {
            CurlLibrary::get().slist_free_all(list);
            return nullptr;
        }
        list = next;
    }
    return list;
}

} // namespace

CurlHttpClient::CurlHttpClient() : CurlHttpClient(Limits{}) {}

CurlHttpClient::CurlHttpClient(const Limits &limits) : m_limits(limits) {}

std::optional<QByteArray> CurlHttpClient::get(const QString &url) {
    const CurlLibrary &curlLib = CurlLibrary::get();
    if (!curlLib.loaded())
        return std::nullopt;
    const std::unique_ptr<CURL, EasyDeleter> curl(curlLib.easy_init());
    // libcurl does not copy the header list, so it must live until easy_perform returns.
    const std::unique_ptr<curl_slist, ListDeleter> headers(requestHeaders());
    if (!curl || !headers)
        return std::nullopt;
    const QByteArray address = url.toUtf8();
    Body body;
    body.limit = m_limits.maxBodyBytes;

    CURL *c = curl.get();
    // The chain stops at the first option that is refused, and the request is then not sent at all
    // rather than sent without, say, its protocol restriction or timeouts.
    bool ok = curlLib.easy_setopt(c, CURLOPT_URL, address.constData()) == CURLE_OK &&
              curlLib.easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
              curlLib.easy_setopt(c, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0)) == CURLE_OK &&
              curlLib.easy_setopt(c, CURLOPT_HTTPGET, 1L) == CURLE_OK &&
              curlLib.easy_setopt(c, CURLOPT_HTTPHEADER, headers.get()) == CURLE_OK &&
              curlLib.easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK &&
              // An empty proxy name also ignores the proxy variables of the environment.
              curlLib.easy_setopt(c, CURLOPT_PROXY, "") == CURLE_OK &&
              curlLib.easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, m_limits.connectTimeoutMs) == CURLE_OK &&
              curlLib.easy_setopt(c, CURLOPT_TIMEOUT_MS, m_limits.totalTimeoutMs) == CURLE_OK &&
              curlLib.easy_setopt(c, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
              curlLib.easy_setopt(c, CURLOPT_NOPROGRESS, 1L) == CURLE_OK &&
              curlLib.easy_setopt(c, CURLOPT_WRITEFUNCTION, appendBody) == CURLE_OK &&
              curlLib.easy_setopt(c, CURLOPT_WRITEDATA, &body) == CURLE_OK;
    if (!ok || curlLib.easy_perform(c) != CURLE_OK)
        return std::nullopt;
    // An error page is a complete transfer to libcurl, so the status needs its own test. Redirects
    // are not followed: a 302 ends here as nullopt.
    long status = 0;
    if (curlLib.easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK || status < 200 || status > 299)
        return std::nullopt;
    return body.bytes;
}
