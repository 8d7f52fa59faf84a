#pragma once

#include "core/net/http_client.h"

#include <memory>
#include <utility>

namespace ov::test {

// Counts the clients a factory made and how many of them were closed, so a
// test can show that code which owns a client for one run closes it. Every
// call goes to the wrapped client unchanged.
class CloseCountingHttpClients {
public:
    explicit CloseCountingHttpClients(HttpClientFactory inner) : m_inner(std::move(inner)) {}

    HttpClientFactory factory()
    {
        return [this]() -> std::unique_ptr<HttpClient> {
            ++m_created;
            return std::make_unique<Client>(m_inner(), m_closed);
        };
    }

    int created() const { return m_created; }
    int closed() const { return m_closed; }

private:
    class Client final : public HttpClient {
    public:
        Client(std::unique_ptr<HttpClient> inner, int& closed) : m_inner(std::move(inner)), m_closedCount(closed) {}

        Pending<HttpResponse> send(HttpRequest request) override { return m_inner->send(std::move(request)); }
        std::unique_ptr<HttpTransfer> stream(HttpRequest request, HttpStreamHandlers handlers) override
        {
            return m_inner->stream(std::move(request), std::move(handlers));
        }
        void close() override
        {
            if (!m_closed) {
                m_closed = true;
                ++m_closedCount;
            }
            m_inner->close();
        }

    private:
        std::unique_ptr<HttpClient> m_inner;
        int& m_closedCount;
        bool m_closed = false;
    };

    HttpClientFactory m_inner;
    int m_created = 0;
    int m_closed = 0;
};

} // namespace ov::test
