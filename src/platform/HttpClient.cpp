#include "platform/HttpClient.h"

#include "platform/NetModule.h"

#include <memory>

HttpClient::HttpClient() : HttpClient(Limits{}) {}

HttpClient::HttpClient(const Limits &limits) : HttpClient(limits, netModulePath()) {}

HttpClient::HttpClient(const Limits &limits, const QString &modulePath) : m_limits(limits), m_modulePath(modulePath) {}

std::optional<QByteArray> HttpClient::get(const QString &url) {
    // Resolved at every request (a loaded module only counts up), so that the
    // client holds no state and serves any thread.
    QString error;
    auto *create = netModuleFunction<CreateHttpClient>(m_modulePath, "cq_create_http_client", error);
    if (!create)
        return std::nullopt;
    const std::unique_ptr<IHttpClient> client(create(m_limits));
    return client->get(url);
}
