/*
 * Runs one scripted game server on virtual time and drives a GameClient against it. The HTTP
 * server passes WebSocket upgrades on to the WebSocket server, so both kinds of traffic share one
 * address. Frames from the client collect in receivedTexts, and one read cursor, shared by
 * nextFrame and everything built on it, walks through them, so the order of those calls decides
 * which frame each one sees. Events travel the other way, either pushed directly or sent by a
 * reply hook when the client authenticates. answerAuthenticationWith has to run before that
 * authentication arrives, while connect installs its own hook.
 */
#include "support/game_session_fixture.h"

#include "features/game/application/game_client_payload.h"
#include "support/test_certificates.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace ov::test {

namespace {

// The limit applies to each wait separately, so connect, which waits several times, can take
// longer than this in total.
constexpr int kFrameWaitMs = 10'000;

} // namespace

GameSessionFixture::GameSessionFixture()
    : m_webSockets(std::make_unique<WssTestServer>()), m_http(std::make_unique<HttpsTestServer>(m_clock))
{
    m_http->attachWebSockets(*m_webSockets);
    m_http->answer("GET", "/api/v1/locations", ScriptedAnswer::json(200, locationsBody()));
}

// Members go in reverse order of declaration, so the HTTP server is gone before the WebSocket
// server it hands sockets to, and the clock outlives both.
GameSessionFixture::~GameSessionFixture() = default;

GameClientServices GameSessionFixture::services(WebSocketConnector connector, PreferenceStore* preferences)
{
    if (!connector)
        connector = platformWebSocketConnector(m_clock, trustingSslConfiguration());
    return GameClientServices{m_clock, std::move(connector), m_http->baseUrl(),
                              platformHttpClientFactory(m_clock, trustingSslConfiguration()),
                              preferences ? *preferences : m_preferences};
}

std::unique_ptr<GameClient> GameSessionFixture::makeClient(ClientSetup setup)
{
    // The callback captures this fixture, so the fixture must outlive the client. The time is
    // recorded first, so onLost already finds its own entry in sessionLostTimes.
    auto lost = [this] {
        sessionLostTimes.append(m_clock.now());
        if (onLost)
            onLost();
    };
    return std::make_unique<GameClient>(std::move(lost), services(std::move(setup.connector), setup.preferences),
                                        std::move(setup.clientVersion), std::move(setup.session),
                                        std::move(setup.character));
}

Json GameSessionFixture::characterJson(const QString& id, const QString& playerId, const QString& locationId,
                                       std::int64_t cp)
{
    Json character = Json::object();
    character["id"] = json::toJsonText(id);
    character["player_id"] = json::toJsonText(playerId);
    character["name"] = "アリス";
    character["cp"] = cp;
    character["max_cp"] = 100;
    Json room = Json::object();
    room["location_id"] = json::toJsonText(locationId);
    character["current_room"] = room;
    return character;
}

CharacterModel GameSessionFixture::character(const QString& id, const QString& playerId, const QString& locationId,
                                             std::int64_t cp)
{
    // Built through fromJson, so the model and the JSON a test sends for the same arguments cannot
    // drift apart.
    return CharacterModel::fromJson(characterJson(id, playerId, locationId, cp));
}

AccountSession GameSessionFixture::session(const std::optional<CharacterModel>& selected)
{
    Json object = Json::object();
    object["session_id"] = "session-1";
    object["player_id"] = "player-1";
    object["display_name"] = "アリス";
    object["token"] = kToken;
    object["expires_at"] = "2030-01-01T00:00:00Z";
    AccountSession account = AccountSession::fromJson(object);
    return selected ? account.withCharacter(*selected) : account;
}

QByteArray GameSessionFixture::locationsBody()
{
    return R"({"locations":[
        {"id":"loc-1","name":"始まりの村","description":"","targets":[],"neighbor_location_ids":["loc-2"]},
        {"id":"loc-2","name":"北の森","description":"","targets":[],"neighbor_location_ids":["loc-1"]}]})";
}

QString GameSessionFixture::startAndAwaitFirstFrame(GameClient& client)
{
    client.start();
    return nextFrame();
}

QString GameSessionFixture::nextFrame()
{
    // On a timeout the cursor stays put, so a frame that arrives late is still returned by the
    // next call.
    if (!ov::test::waitFor([this] { return m_webSockets->receivedTexts().size() > m_readFrames; }, kFrameWaitMs))
        return {};
    return m_webSockets->receivedTexts().at(m_readFrames++);
}

Json GameSessionFixture::nextFrameJson()
{
    const QString text = nextFrame();
    if (text.isEmpty())
        return Json();
    return json::parse(text.toUtf8());
}

// The growing number makes every marker's text unique. If the client had already sent another
// frame, that one is read and compared instead, the result is false, and the marker itself stays
// unread for the next call.
bool GameSessionFixture::nextFrameIsMarker(GameClient& client)
{
    Json payload = Json::object();
    payload["n"] = ++m_nextMarker;
    const Json marker = event_payload::command(u"test.marker"_s, payload);
    GameClientProbe::send(client, marker);
    return nextFrame() == QString::fromUtf8(json::serialize(marker));
}

QString GameSessionFixture::eventText(const QString& type, const Json& payload, const Json& scope,
                                      const QString& eventId, Instant occurredAt)
{
    Json event = Json::object();
    event["type"] = json::toJsonText(type);
    event["event_id"] = json::toJsonText(eventId);
    event["occurred_at"] = json::toJsonText(occurredAt.toIso8601Utc());
    event["scope"] = scope;
    event["payload"] = payload;
    return QString::fromUtf8(json::serialize(event));
}

void GameSessionFixture::sendEvent(const QString& type, const Json& payload, const Json& scope)
{
    m_webSockets->sendText(eventText(type, payload, scope, u"ev-"_s + QString::number(++m_nextEventId),
                                     m_clock.now()));
}

bool GameSessionFixture::deliverEvent(GameClient& client, const QString& type, const Json& payload,
                                      const Json& scope, std::optional<Instant> occurredAt)
{
    // The spy is attached before the event goes out, so no notification that follows the send is
    // missed.
    QSignalSpy changed(&client, &GameClient::changed);
    m_webSockets->sendText(eventText(type, payload, scope, u"ev-"_s + QString::number(++m_nextEventId),
                                     occurredAt.value_or(m_clock.now())));
    return ov::test::waitFor([&changed] { return !changed.isEmpty(); }, kFrameWaitMs);
}

void GameSessionFixture::answerAuthenticationWith(Json connectedPayload)
{
    // The hook stays installed and holds its own copy of the payload, so a reconnecting client is
    // answered too. It replies only on the connection that authenticated, and a new call replaces
    // it.
    m_webSockets->replyHook = [this, connectedPayload](int client, const QString& text) {
        const Json frame = json::parse(text.toUtf8());
        if (frame.value("type", std::string()) != "session.authenticate")
            return;
        m_webSockets->sendTextTo(client, eventText(u"session.connected"_s, connectedPayload, Json::object(),
                                                   u"ev-"_s + QString::number(++m_nextEventId), m_clock.now()));
    };
}

Json GameSessionFixture::connectedPayload(const QString& locationId, const QString& subLocationId,
                                          const Json& character)
{
    Json room = Json::object();
    room["location_id"] = json::toJsonText(locationId);
    room["sub_location_id"] = json::toJsonText(subLocationId);
    Json payload = Json::object();
    payload["current_room"] = room;
    payload["character"] = character;
    return payload;
}

bool GameSessionFixture::connect(GameClient& client, const Json& connectedPayload)
{
    // The list the client holds when its session is confirmed; the refresh
    // that "session.connected" starts replaces it.
    const LocationModel* startList = nullptr;
    m_webSockets->replyHook = [this, &client, &startList, connectedPayload](int index, const QString& text) {
        if (!text.contains(u"\"session.authenticate\""_s))
            return;
        // Noted before the reply goes out, since the reply is what starts the refresh. The final
        // wait compares addresses, so a refreshed list counts as new even when its contents are
        // equal.
        startList = client.locations().constData();
        m_webSockets->sendTextTo(index, eventText(u"session.connected"_s, connectedPayload, Json::object(),
                                                  u"ev-"_s + QString::number(++m_nextEventId), m_clock.now()));
    };
    client.start();
    const bool connected = ov::test::waitFor(
        [&client] { return client.connectionStatus() == ConnectionStatus::connected; }, kFrameWaitMs);
    // The hook above refers to the local startList, so it must be replaced before any return,
    // including the failed one below.
    answerAuthenticationWith(connectedPayload);
    if (!connected)
        return false;
    // The authentication, then "social.sync", "quest.sync", "craft.sync".
    for (int i = 0; i < 4; ++i) {
        if (nextFrame().isEmpty())
            return false;
    }
    return ov::test::waitFor([&] { return client.locations().constData() != startList; }, kFrameWaitMs);
}

void GameSessionFixture::drainEvents()
{
    // Handling one event may queue another, so a single pass is not enough. A chain longer than
    // the eight rounds is left for a later call.
    for (int round = 0; round < 8; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

void GameSessionFixture::advance(std::chrono::milliseconds by, std::chrono::milliseconds step)
{
    // Work already queued runs at the current time, so timers it starts count from before the
    // move.
    drainEvents();
    for (std::chrono::milliseconds done{0}; done < by; done += step) {
        // The last step is cut to what remains: 250 ms in steps of 100 advances by 100, 100 and
        // 50. The step must be above zero, or the loop would not end.
        m_clock.advance(std::min(step, by - done));
        drainEvents();
    }
}

} // namespace ov::test
