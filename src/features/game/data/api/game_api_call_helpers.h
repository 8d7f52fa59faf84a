#pragma once

#include "core/json/json.h"
#include "features/game/data/api/game_api_request_frame.h"

#include <QString>
#include <QUrl>

#include <exception>
#include <optional>
#include <utility>

namespace ov::game_api {

// A POST with a JSON body (and with it the JSON headers).
GameApiRequest jsonPost(QUrl url, Json body, std::optional<QString> bearerToken = std::nullopt);
// A GET that carries the Authorization header and no other of its own.
GameApiRequest authorisedGet(QUrl url, const QString& bearerToken);

// Builds the endpoint first, then sends: a call whose id the endpoint
// builder refuses fails with that error and nothing reaches the server.
template <typename Build, typename Send>
auto sendTo(Build build, Send send) -> decltype(send(std::declval<QUrl>()))
{
    using Call = decltype(send(std::declval<QUrl>()));
    QUrl url;
    try {
        url = build();
    } catch (...) {
        return Call::failed(std::current_exception());
    }
    return send(std::move(url));
}

} // namespace ov::game_api
