#pragma once

#include "app/core/api/http_client.h"

#include <QUrl>

#include <chrono>

// The program's client settings aimed at a test server, with short time limits so that a stalled
// answer does not hold a suite up; the production limits are tested with the client itself.
inline HttpClientConfig testHttpConfig(QUrl baseUrl,
                                       std::chrono::milliseconds limit = std::chrono::milliseconds(1000)) {
    HttpClientConfig config = HttpClientConfig::defaults();
    config.baseUrl = std::move(baseUrl);
    config.connectTimeout = limit;
    config.receiveTimeout = limit;
    return config;
}
