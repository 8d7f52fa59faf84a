#pragma once

#include "core/async/pending.h"
#include "core/config/app_config.h"
#include "core/net/http_client.h"
#include "features/game/data/api/game_api_request_frame.h"
#include "features/game/data/world/location_model.h"

#include <QList>
#include <QString>
#include <QUrl>

namespace ov {

struct GameApiClientOptions {
    // Sent as "X-Client-Version" on every request. The app shell passes the
    // packaged version; a game session's own client keeps this default.
    QString clientVersion = QStringLiteral("1.0.0");
    // Every endpoint is derived from this base.
    QUrl baseUrl = AppConfig::apiUri();
    HttpClientFactory httpClientFactory = platformHttpClientFactory();
};

// The game server's REST interface. Calls are independent and may overlap;
// each answers through a Pending whose failures are described on
// GameApiRequestFrame. A call still in flight when the client is destroyed
// never answers.
class GameApiClient {
public:
    explicit GameApiClient(GameApiClientOptions options = {});
    GameApiClient(const GameApiClient&) = delete;
    GameApiClient& operator=(const GameApiClient&) = delete;

    // After this, every call fails with HttpError.
    void close();

    // The world's locations in the server's order. Unauthorised.
    Pending<QList<LocationModel>> fetchLocations();

private:
    QUrl m_baseUrl;
    GameApiRequestFrame m_frame;
};

} // namespace ov
