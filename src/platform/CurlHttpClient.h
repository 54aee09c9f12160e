#pragma once

#include "base/Services.h"

// HTTP GET through libcurl, shaped for the version check: HTTP/1.0, fixed
// Accept and User-Agent headers, no cookies, no proxy, no redirects followed,
// http and https only, bounded in time and size. Anything but a complete
// 2xx answer within the bounds gives nothing.
class CurlHttpClient : public IHttpClient {
public:
    struct Limits {
        long connectTimeoutMs = 5000;
        long totalTimeoutMs = 10000;
        qint64 maxBodyBytes = 64 * 1024;
    };

    CurlHttpClient();
    explicit CurlHttpClient(const Limits &limits);

    std::optional<QByteArray> get(const QString &url) override;

private:
    Limits m_limits;
};
