#pragma once

#include "core/async/pending.h"
#include "core/platform/clock.h"

#include <QByteArray>
#include <QList>
#include <QSslConfiguration>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

namespace ov {

// Header fields in the order they are sent or were received.
using HttpHeaders = QList<std::pair<QByteArray, QByteArray>>;

// The first value of `name` (compared without case), if any.
std::optional<QByteArray> findHttpHeader(const HttpHeaders& headers, QByteArrayView name);

struct HttpRequest {
    QByteArray method = "GET";
    QUrl url;
    // Sent as given. The client adds none of its own beyond what the
    // transport needs (host, length, connection, encodings, user agent) and
    // never adds cookies.
    HttpHeaders headers;
    QByteArray body;
    // The longest wait for the complete answer (for a stream: for its status
    // and headers); none waits without limit.
    std::optional<std::chrono::milliseconds> deadline;
    // For a stream, once the head is in: the longest time without a byte of
    // the body before it fails with HttpStalledError; none waits without
    // limit. A slow body that keeps moving is never cut.
    std::optional<std::chrono::milliseconds> silenceLimit;

    // Replaces every field of that name (compared without case).
    void setHeader(const QByteArray& name, const QByteArray& value);
};

struct HttpResponseHead {
    int status = 0;
    HttpHeaders headers;

    bool isSuccess() const { return status >= 200 && status <= 299; }
    std::optional<QByteArray> header(QByteArrayView name) const { return findHttpHeader(headers, name); }
};

struct HttpResponse : HttpResponseHead {
    QByteArray body;
};

// A request that got no answer: no connection, a TLS failure, the client
// closed, or no answer within the deadline. An answer with any status is not
// an error at this level.
class HttpError : public std::runtime_error {
public:
    enum class Kind { Transport, Tls, TimedOut, Closed, TooLarge };

    HttpError(Kind kind, const std::string& description);
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

// The deadline passed before the answer was complete.
class HttpTimeoutError : public HttpError {
public:
    explicit HttpTimeoutError(std::chrono::milliseconds deadline);
};

// The largest whole answer taken in, decoded body bytes, as large as the
// largest WebSocket message: a reader's JSON tree costs many times its text,
// so a larger one could take all the memory there is.
inline constexpr qint64 kMaxAnswerBytes = qint64{16} * 1024 * 1024;

// A whole answer was larger than kMaxAnswerBytes (by its declared length or
// by what came); it is dropped before more of it is held.
class HttpAnswerTooLargeError : public HttpError {
public:
    HttpAnswerTooLargeError();
};

// A streamed body sent nothing for longer than its silence limit.
class HttpStalledError : public HttpError {
public:
    explicit HttpStalledError(std::chrono::milliseconds limit);
};

// What a streamed request reports, in this order: the head once, the body
// chunks as they arrive, then the end. A failure before the head skips the
// head. No handler runs after the transfer handle is destroyed.
struct HttpStreamHandlers {
    std::function<void(const HttpResponseHead& head)> onHead;
    std::function<void(const QByteArray& chunk)> onChunk;
    std::function<void(Result<void> outcome)> onFinished;
};

// A streamed request in flight. Destroying the handle stops it silently.
class HttpTransfer {
public:
    virtual ~HttpTransfer() = default;
};

class HttpClient {
public:
    virtual ~HttpClient() = default;

    // The whole answer, whatever its status. Fails with HttpError
    // (HttpTimeoutError past the deadline, HttpAnswerTooLargeError for a body
    // over kMaxAnswerBytes). Requests in flight when the client is destroyed
    // never complete.
    virtual Pending<HttpResponse> send(HttpRequest request) = 0;

    // The answer as a stream; the deadline covers only the status and headers.
    virtual std::unique_ptr<HttpTransfer> stream(HttpRequest request, HttpStreamHandlers handlers) = 0;

    // Stops what is in flight and refuses what comes later, both with
    // HttpError of kind Closed.
    virtual void close() = 0;
};

// Every HTTP client is made through one of these, so tests can hand the code
// under test a client that trusts their own certificate authority.
using HttpClientFactory = std::function<std::unique_ptr<HttpClient>()>;

// Clients on Qt's network access with deadlines on `clock` (which must outlive
// them). `ssl` replaces the default TLS settings when given; certificates are
// always verified either way.
HttpClientFactory platformHttpClientFactory(Clock& clock = Clock::system(),
                                            std::optional<QSslConfiguration> ssl = std::nullopt);

} // namespace ov
