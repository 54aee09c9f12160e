#pragma once

#include "base/Services.h"

#include <QStringList>

// Answers every GET with a prepared body, or with nothing, and records the addresses.
class FakeHttp : public IHttpClient {
public:
    std::optional<QByteArray> get(const QString &url) override {
        urls.append(url);
        return body;
    }
    std::optional<QByteArray> body;
    QStringList urls;
};
