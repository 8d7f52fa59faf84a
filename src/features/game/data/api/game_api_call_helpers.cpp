/*
 * Fills in request values for the request frame; nothing here sends.
 */
#include "features/game/data/api/game_api_call_helpers.h"

namespace ov::game_api {

GameApiRequest jsonPost(QUrl url, Json body, std::optional<QString> bearerToken)
{
    GameApiRequest request;
    request.method = "POST";
    request.url = std::move(url);
    request.jsonHeaders = true;
    // Without a token the request is unauthorised, as login and registration need.
    request.bearerToken = std::move(bearerToken);
    request.body = std::move(body);
    return request;
}

GameApiRequest authorisedGet(QUrl url, const QString& bearerToken)
{
    // No method is set, so this relies on the request's default.
    GameApiRequest request;
    request.url = std::move(url);
    request.bearerToken = bearerToken;
    return request;
}

} // namespace ov::game_api
