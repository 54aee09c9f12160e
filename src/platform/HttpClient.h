#pragma once

#include "base/Services.h"

// HTTP GET shaped for the version check: HTTP/1.0, fixed Accept and
// User-Agent headers, no cookies, no proxy, no redirects followed, http and
// https only, bounded in time and size. Anything but a complete 2xx answer
// within the bounds gives nothing. get() blocks the calling thread, whichever
// it is, and runs none of its events meanwhile.
//
// The transfer lives in the network module beside the program, loaded with the
// first request: the program links no network library of its own.
class HttpClient : public IHttpClient {
public:
    struct Limits {
        int connectTimeoutMs = 5000; // name lookup, connection and TLS handshake
        int totalTimeoutMs = 10000;  // the whole request, from its start
        qint64 maxBodyBytes = 64 * 1024;
    };

    HttpClient();
    explicit HttpClient(const Limits &limits);
    // The same from the module at modulePath instead of the program's own.
    HttpClient(const Limits &limits, const QString &modulePath);

    // Nothing as well when the module cannot be loaded.
    std::optional<QByteArray> get(const QString &url) override;

private:
    Limits m_limits;
    QString m_modulePath;
};

// The module's entry point cq_create_http_client: a client with these limits.
using CreateHttpClient = IHttpClient *(const HttpClient::Limits &limits);
