#pragma once

#include "core/net/http_client.h"

#include <QString>

#include <memory>

namespace ov {

// Wraps the HTTP client of the REST frame. Every request it passes on carries
// "X-Client-Version" with this client's version, whatever value the caller
// set; it is the only place that header is set.
class ClientVersionHttpClient final : public HttpClient {
public:
    ClientVersionHttpClient(std::unique_ptr<HttpClient> inner, QString clientVersion);

    Pending<HttpResponse> send(HttpRequest request) override;
    std::unique_ptr<HttpTransfer> stream(HttpRequest request, HttpStreamHandlers handlers) override;
    void close() override;

private:
    void stamp(HttpRequest& request) const;

    std::unique_ptr<HttpClient> m_inner;
    QByteArray m_clientVersion;
};

} // namespace ov
