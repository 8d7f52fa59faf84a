#include "features/game/data/api/game_api_client.h"

namespace ov {

GameApiClient::GameApiClient(GameApiClientOptions options)
    : m_baseUrl(std::move(options.baseUrl)),
      m_frame(std::move(options.httpClientFactory), std::move(options.clientVersion))
{
}

void GameApiClient::close()
{
    m_frame.close();
}

Pending<QList<LocationModel>> GameApiClient::fetchLocations()
{
    GameApiRequest request;
    request.url = AppConfig::locationsUri(m_baseUrl);
    return m_frame.requestObject(std::move(request), [](const Json& answer) {
        // One location that is not an object, or does not read, fails the list.
        return json::readStrictObjectList(answer, "locations", &LocationModel::fromJson);
    });
}

} // namespace ov
