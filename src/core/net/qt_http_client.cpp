#include "core/net/http_client.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

// Qt reports an answer with a 4xx or 5xx status as a reply error too; only
// connection, proxy and protocol errors mean that no answer came. A 400 is
// the exception: Qt files it among the protocol errors, yet it is an answer
// whose body carries the server's message.
bool isTransportFailure(QNetworkReply::NetworkError error, const QVariant& status)
{
    if (error == QNetworkReply::ProtocolInvalidOperationError && status.toInt() == 400)
        return false;
    const int code = static_cast<int>(error);
    return (code >= 1 && code <= 199) || (code >= 300 && code <= 399);
}

bool isFollowedRedirect(const QNetworkReply& reply, int status)
{
    const bool redirectStatus = status == 301 || status == 302 || status == 303 || status == 305 || status == 307
                                || status == 308;
    return redirectStatus && reply.header(QNetworkRequest::LocationHeader).isValid();
}

HttpError closedError() { return HttpError(HttpError::Kind::Closed, "the HTTP client is closed"); }

// What a stream may hold unread: past it, Qt stops reading from the socket
// until the body's owner has taken the data, so a body arriving faster than
// it is written to disk never piles up in memory.
constexpr qint64 kStreamReadBuffer = 1 << 20;

// One request in flight, in either mode: the whole answer for a promise, or
// a stream for handlers.
class Exchange final : public QObject {
public:
    Exchange(QObject* parent, Clock& clock) : QObject(parent), m_clock(clock) {}

    ~Exchange() override { dropReply(); }

    void startWhole(QNetworkReply* reply, const HttpRequest& request, Promise<HttpResponse> promise)
    {
        m_promise = std::move(promise);
        start(reply, request);
        connect(reply, &QNetworkReply::metaDataChanged, this, &Exchange::boundWhole);
        connect(reply, &QNetworkReply::readyRead, this, &Exchange::boundWhole);
    }

    void startStream(QNetworkReply* reply, const HttpRequest& request, HttpStreamHandlers handlers)
    {
        m_handlers = std::move(handlers);
        m_silenceLimit = request.silenceLimit;
        reply->setReadBufferSize(kStreamReadBuffer);
        start(reply, request);
    }

    void refuseStream(HttpStreamHandlers handlers)
    {
        m_handlers = std::move(handlers);
        failLater(closedError());
    }

    // Ends the exchange with `error`, telling its owner on a later turn of the
    // loop (close() may run inside a caller's own clean-up).
    void failLater(const HttpError& error)
    {
        if (m_done)
            return;
        m_done = true;
        dropReply();
        if (m_promise) {
            m_promise->fail(std::make_exception_ptr(error));
            deleteLater();
            return;
        }
        QMetaObject::invokeMethod(
            this,
            [this, error] {
                if (!m_stopped && m_handlers->onFinished)
                    m_handlers->onFinished(Result<void>::failure(std::make_exception_ptr(error)));
                deleteLater();
            },
            Qt::QueuedConnection);
    }

    // The stream's owner let go of it: no handler runs from now on.
    void stop()
    {
        m_stopped = true;
        m_done = true;
        dropReply();
        deleteLater();
    }

private:
    void start(QNetworkReply* reply, const HttpRequest& request)
    {
        m_reply = reply;
        if (request.deadline) {
            const std::chrono::milliseconds deadline = *request.deadline;
            m_deadline = m_clock.callOnce(deadline, [this, deadline] {
                finish(std::make_exception_ptr(HttpTimeoutError(deadline)));
            });
        }
        connect(reply, &QNetworkReply::finished, this, &Exchange::onFinished);
        if (m_handlers) {
            connect(reply, &QNetworkReply::metaDataChanged, this, &Exchange::onMetaData);
            connect(reply, &QNetworkReply::readyRead, this, &Exchange::onReadyRead);
        }
    }

    void dropReply()
    {
        m_deadline.reset();
        m_silenceWatch.reset();
        if (QNetworkReply* reply = m_reply.data()) {
            m_reply = nullptr;
            reply->disconnect(this);
            reply->abort();
            reply->deleteLater();
        }
    }

    HttpResponseHead head() const
    {
        HttpResponseHead head;
        head.status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QList<QNetworkReply::RawHeaderPair>& pairs = m_reply->rawHeaderPairs();
        head.headers.reserve(pairs.size());
        for (const auto& [name, value] : pairs)
            head.headers.append({name, value});
        return head;
    }

    // Reports the head once, ending the deadline. False when the stream's
    // owner stopped it from inside the handler.
    bool reportHead()
    {
        if (m_headReported)
            return true;
        m_headReported = true;
        m_deadline.reset();
        if (m_silenceLimit) {
            m_lastData = m_clock.now();
            watchSilence(*m_silenceLimit);
        }
        if (m_handlers->onHead)
            m_handlers->onHead(head());
        return !m_done;
    }

    // A whole answer is held in memory: one that declares or brings more than
    // the cap ends here, the connection with it.
    void boundWhole()
    {
        const QVariant declared = m_reply->header(QNetworkRequest::ContentLengthHeader);
        if ((declared.isValid() && declared.toLongLong() > kMaxAnswerBytes) || m_reply->bytesAvailable() > kMaxAnswerBytes)
            finish(std::make_exception_ptr(HttpAnswerTooLargeError()));
    }

    void onMetaData()
    {
        const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (status.isValid() && !isFollowedRedirect(*m_reply, status.toInt()))
            reportHead();
    }

    void onReadyRead()
    {
        if (!reportHead())
            return;
        const QByteArray chunk = m_reply->readAll();
        if (chunk.isEmpty())
            return;
        m_lastData = m_clock.now();
        if (m_handlers->onChunk)
            m_handlers->onChunk(chunk);
    }

    // One timer per silence limit rather than one per chunk: when it fires
    // after data came, it waits again for what is left of the limit.
    void watchSilence(std::chrono::milliseconds wait)
    {
        m_silenceWatch = m_clock.callOnce(wait, [this] {
            const std::int64_t silentMicros =
                m_clock.now().microsecondsSinceEpoch() - m_lastData.microsecondsSinceEpoch();
            const std::chrono::microseconds left =
                std::chrono::microseconds(*m_silenceLimit) - std::chrono::microseconds(silentMicros);
            if (left.count() <= 0) {
                finish(std::make_exception_ptr(HttpStalledError(*m_silenceLimit)));
                return;
            }
            watchSilence(std::chrono::ceil<std::chrono::milliseconds>(left));
        });
    }

    void onFinished()
    {
        const QNetworkReply::NetworkError error = m_reply->error();
        const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (error != QNetworkReply::NoError && (isTransportFailure(error, status) || !status.isValid())) {
            const auto kind = error == QNetworkReply::SslHandshakeFailedError ? HttpError::Kind::Tls
                                                                               : HttpError::Kind::Transport;
            finish(std::make_exception_ptr(HttpError(kind, m_reply->errorString().toStdString())));
            return;
        }
        if (m_promise) {
            HttpResponse response;
            static_cast<HttpResponseHead&>(response) = head();
            response.body = m_reply->readAll();
            m_promise->settle(Result<HttpResponse>::success(std::move(response)));
            end();
            return;
        }
        onReadyRead();
        if (m_done)
            return;
        end();
        if (m_handlers->onFinished)
            m_handlers->onFinished(Result<void>::success());
    }

    // Ends with a failure now (the reply's own end, or the deadline).
    void finish(std::exception_ptr error)
    {
        if (m_done)
            return;
        end();
        if (m_promise)
            m_promise->fail(std::move(error));
        else if (m_handlers->onFinished)
            m_handlers->onFinished(Result<void>::failure(std::move(error)));
    }

    void end()
    {
        m_done = true;
        dropReply();
        deleteLater();
    }

    Clock& m_clock;
    QPointer<QNetworkReply> m_reply;
    std::unique_ptr<ScheduledCall> m_deadline;
    std::optional<std::chrono::milliseconds> m_silenceLimit;
    std::unique_ptr<ScheduledCall> m_silenceWatch;
    Instant m_lastData;
    std::optional<Promise<HttpResponse>> m_promise;
    std::optional<HttpStreamHandlers> m_handlers;
    bool m_headReported = false;
    bool m_done = false;
    bool m_stopped = false;
};

class QtTransfer final : public HttpTransfer {
public:
    explicit QtTransfer(Exchange* exchange) : m_exchange(exchange) {}
    ~QtTransfer() override
    {
        if (m_exchange)
            m_exchange->stop();
    }

private:
    QPointer<Exchange> m_exchange;
};

class QtHttpClient final : public HttpClient {
public:
    QtHttpClient(Clock& clock, std::optional<QSslConfiguration> ssl) : m_clock(clock), m_ssl(std::move(ssl))
    {
        if (m_ssl)
            m_ssl->setPeerVerifyMode(QSslSocket::VerifyPeer);
    }

    Pending<HttpResponse> send(HttpRequest request) override
    {
        Promise<HttpResponse> promise;
        if (m_closed) {
            promise.fail(std::make_exception_ptr(closedError()));
            return promise.pending();
        }
        auto* exchange = new Exchange(&m_exchanges, m_clock);
        exchange->startWhole(issue(request), request, promise);
        return promise.pending();
    }

    std::unique_ptr<HttpTransfer> stream(HttpRequest request, HttpStreamHandlers handlers) override
    {
        auto* exchange = new Exchange(&m_exchanges, m_clock);
        if (m_closed)
            exchange->refuseStream(std::move(handlers));
        else
            exchange->startStream(issue(request), request, std::move(handlers));
        return std::make_unique<QtTransfer>(exchange);
    }

    void close() override
    {
        m_closed = true;
        const QObjectList exchanges = m_exchanges.children();
        for (QObject* exchange : exchanges)
            static_cast<Exchange*>(exchange)->failLater(closedError());
    }

private:
    QNetworkReply* issue(const HttpRequest& request)
    {
        QNetworkRequest qtRequest(request.url);
        for (const auto& [name, value] : request.headers)
            qtRequest.setRawHeader(name, value);
        // The jar would add cookies the caller never set; there is none here.
        qtRequest.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        qtRequest.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        if (m_ssl)
            qtRequest.setSslConfiguration(*m_ssl);
        if (request.method == "GET" && request.body.isEmpty())
            return m_manager.get(qtRequest);
        // A custom verb keeps Qt from inventing a Content-Type for a POST.
        return m_manager.sendCustomRequest(qtRequest, request.method, request.body);
    }

    Clock& m_clock;
    std::optional<QSslConfiguration> m_ssl;
    bool m_closed = false;
    QNetworkAccessManager m_manager;
    // Declared after the manager: exchanges abort their replies while it lives.
    QObject m_exchanges;
};

} // namespace

HttpClientFactory platformHttpClientFactory(Clock& clock, std::optional<QSslConfiguration> ssl)
{
    return [&clock, ssl = std::move(ssl)]() -> std::unique_ptr<HttpClient> {
        return std::make_unique<QtHttpClient>(clock, ssl);
    };
}

} // namespace ov
