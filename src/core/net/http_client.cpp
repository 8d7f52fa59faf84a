/*
 * Finds and replaces header fields by name without regard to case, and words the messages of the
 * HTTP errors.
 */
#include "core/net/http_client.h"

#include <string>

namespace ov {

std::optional<QByteArray> findHttpHeader(const HttpHeaders& headers, QByteArrayView name)
{
    // The first match wins when a name is repeated.
    for (const auto& [key, value] : headers) {
        if (QByteArrayView(key).compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

void HttpRequest::setHeader(const QByteArray& name, const QByteArray& value)
{
    // Removes every field of that name, however it is cased, so exactly one is left, at the end of
    // the list.
    headers.removeIf([&](const auto& field) { return QByteArrayView(field.first).compare(name, Qt::CaseInsensitive) == 0; });
    headers.append({name, value});
}

HttpError::HttpError(Kind kind, const std::string& description) : std::runtime_error(description), m_kind(kind) {}

HttpTimeoutError::HttpTimeoutError(std::chrono::milliseconds deadline)
    : HttpError(Kind::TimedOut, "no complete answer within " + std::to_string(deadline.count()) + " ms")
{
}

HttpAnswerTooLargeError::HttpAnswerTooLargeError()
    : HttpError(Kind::TooLarge, "the answer is larger than " + std::to_string(kMaxAnswerBytes / (1024 * 1024)) + " MiB")
{
}

// The message gives whole seconds, cut off: 2500 ms reads as 2 s.
HttpStalledError::HttpStalledError(std::chrono::milliseconds limit)
    : HttpError(Kind::TimedOut, "the download sent no data for " + std::to_string(limit.count() / 1000) + " s")
{
}

} // namespace ov
