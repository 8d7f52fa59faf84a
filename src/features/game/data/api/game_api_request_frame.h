#pragma once

#include "core/async/pending.h"
#include "core/json/json.h"
#include "core/net/http_client.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>

namespace ov {

// One REST call as the calling operation describes it.
struct GameApiRequest {
    QByteArray method = "GET";
    QUrl url;
    // "Content-Type" and "Accept" of JSON. A request with a body always
    // sends them.
    bool jsonHeaders = false;
    // Sent as "Authorization: Bearer <token>".
    std::optional<QString> bearerToken;
    // Written with its keys in insertion order, as UTF-8.
    std::optional<Json> body;
};

// What every REST call shares: the version-stamping HTTP client, the
// headers, the 5 s deadline on the whole answer, the success test and the
// decoding of the answer. Failures arrive as the caller's Result:
//  - no complete answer within 5 s: HttpTimeoutError;
//  - no answer at all (connection, TLS, client closed): HttpError;
//  - a status outside 200-299, or a body that is JSON but not an object:
//    GameApiException with the message for the player;
//  - a successful answer whose body is not valid text or JSON: JsonFormatError;
//  - an object a record reader refuses: that reader's error.
class GameApiRequestFrame {
public:
    static constexpr std::chrono::milliseconds kDeadline{5000};

    GameApiRequestFrame(HttpClientFactory httpClientFactory, QString clientVersion);

    // The answer object read by `read` (a callable taking `const Json&`).
    template <typename Read>
    auto requestObject(GameApiRequest request, Read read)
    {
        return transmit(std::move(request)).map(&m_lifetime, [read = std::move(read)](const HttpResponse& answer) {
            ensureSuccess(answer);
            return read(decodeObject(answer));
        });
    }

    // Success or failure only; the body of a successful answer is not read.
    Pending<void> requestWithoutResult(GameApiRequest request);

    // Closes the HTTP client: what is in flight and every later request fail
    // with HttpError.
    void close();

private:
    Pending<HttpResponse> transmit(GameApiRequest request);
    static void ensureSuccess(const HttpResponse& answer);
    static Json decodeObject(const HttpResponse& answer);

    std::unique_ptr<HttpClient> m_http;
    // Continuations inside the frame end with it.
    QObject m_lifetime;
};

} // namespace ov
