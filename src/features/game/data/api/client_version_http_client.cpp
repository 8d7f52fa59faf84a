/*
 * Decorates another HTTP client, which it owns: both ways of sending put the version header on the
 * request and then hand it to the wrapped client, which does the actual work.
 */
#include "features/game/data/api/client_version_http_client.h"

namespace ov {

ClientVersionHttpClient::ClientVersionHttpClient(std::unique_ptr<HttpClient> inner, QString clientVersion)
    : m_inner(std::move(inner)), m_clientVersion(clientVersion.toUtf8())
{
}

void ClientVersionHttpClient::stamp(HttpRequest& request) const
{
    request.setHeader("X-Client-Version", m_clientVersion);
}

Pending<HttpResponse> ClientVersionHttpClient::send(HttpRequest request)
{
    // Stamping has to come before the request is moved on.
    stamp(request);
    return m_inner->send(std::move(request));
}

std::unique_ptr<HttpTransfer> ClientVersionHttpClient::stream(HttpRequest request, HttpStreamHandlers handlers)
{
    stamp(request);
    return m_inner->stream(std::move(request), std::move(handlers));
}

void ClientVersionHttpClient::close()
{
    m_inner->close();
}

} // namespace ov
