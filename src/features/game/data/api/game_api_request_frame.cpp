/*
 * Turns a GameApiRequest into an HTTP request, sends it through one client and tests the status
 * before a caller's reader sees the body. transmit builds and sends; both request methods chain
 * ensureSuccess behind it on m_lifetime, and requestObject alone goes on to decodeObject.
 */
#include "features/game/data/api/game_api_request_frame.h"

#include "core/errors/user_facing_error.h"
#include "core/net/body_text.h"
#include "features/game/data/api/client_version_http_client.h"

namespace ov {

using namespace Qt::StringLiterals;

namespace {

// An array, string or number at the top level is valid JSON yet refused here, so readers may look
// up keys at once.
Json decodeObjectText(const QString& text)
{
    Json value = json::parse(QByteArrayView(text.toUtf8()));
    if (!value.is_object())
        throw GameApiException(u"サーバー応答の形式が不正です"_s);
    return value;
}

} // namespace

GameApiRequestFrame::GameApiRequestFrame(HttpClientFactory httpClientFactory, QString clientVersion)
    : m_http(std::make_unique<ClientVersionHttpClient>(httpClientFactory(), std::move(clientVersion)))
{
}

Pending<void> GameApiRequestFrame::requestWithoutResult(GameApiRequest request)
{
    return transmit(std::move(request)).map(&m_lifetime, [](const HttpResponse& answer) { ensureSuccess(answer); });
}

void GameApiRequestFrame::close()
{
    m_http->close();
}

Pending<HttpResponse> GameApiRequestFrame::transmit(GameApiRequest request)
{
    HttpRequest http;
    http.method = std::move(request.method);
    http.url = std::move(request.url);
    // A body forces the JSON headers even when jsonHeaders is false.
    if (request.jsonHeaders || request.body) {
        http.setHeader("Content-Type", "application/json");
        http.setHeader("Accept", "application/json");
    }
    if (request.bearerToken)
        http.setHeader("Authorization", "Bearer " + request.bearerToken->toUtf8());
    if (request.body)
        http.body = json::serialize(*request.body);
    http.deadline = kDeadline;
    return m_http->send(std::move(http));
}

void GameApiRequestFrame::ensureSuccess(const HttpResponse& answer)
{
    if (answer.isSuccess())
        return;
    // The throw inside this block leaves through the first handler. A body that does not parse, or
    // an object whose message is missing, not a string or empty, ends at the status line below:
    // status 502 gives サーバー応答エラー（502）.
    try {
        const Json object = decodeObject(answer);
        if (const Json* message = json::find(object, "message"); message && message->is_string()) {
            QString text = json::toText(*message, "message");
            if (!text.isEmpty())
                throw GameApiException(text);
        }
    } catch (const GameApiException&) {
        // The server's own message, or a body that is JSON but not an object.
        throw;
    } catch (...) {
        // Any other unreadable body: the status is all there is to say.
    }
    throw GameApiException(u"サーバー応答エラー（"_s + QString::number(answer.status) + u"）"_s);
}

Json GameApiRequestFrame::decodeObject(const HttpResponse& answer)
{
    return decodeObjectText(decodeBodyText(answer));
}

} // namespace ov
