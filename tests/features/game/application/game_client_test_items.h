#pragma once

// Small builders shared by the inventory, crafting and appearance tests of
// GameClient: records written as the server sends them, and a way to push
// one event and wait until the client has handled it.

#include "support/game_session_fixture.h"

#include <QSignalSpy>
#include <QTest>

namespace ov::test {

inline Json parsedJson(const QByteArray& text)
{
    return json::parse(QByteArrayView(text));
}

// One bag entry: `fields` (a JSON object text) is laid over the usual keys.
inline Json itemJson(const QString& instanceId, const QString& kind, std::int64_t quantity,
                     const QByteArray& fields = "{}")
{
    Json item = Json::object();
    item["instance_id"] = json::toJsonText(instanceId);
    item["item_id"] = json::toJsonText(QStringLiteral("item-") + instanceId);
    item["kind"] = json::toJsonText(kind);
    item["name"] = json::toJsonText(QStringLiteral("品-") + instanceId);
    item["quantity"] = quantity;
    item.update(parsedJson(fields));
    return item;
}

inline Json inventoryJson(const QList<Json>& items, std::optional<std::int64_t> capacity = std::nullopt)
{
    Json payload = Json::object();
    if (capacity)
        payload["capacity"] = *capacity;
    payload["items"] = Json::array();
    for (const Json& item : items)
        payload["items"].push_back(item);
    return payload;
}

// The character record the usual fixture character has, with `fields` laid
// over it.
inline Json characterWith(const QByteArray& fields)
{
    Json character = GameSessionFixture::characterJson();
    character.update(parsedJson(fields));
    return character;
}

// Sends one event and returns once the client has handled it (it notifies
// after every event).
inline bool pushEvent(GameSessionFixture& fixture, GameClient& client, const QString& type,
                      const Json& payload = Json::object(), const Json& scope = Json::object())
{
    QSignalSpy changed(&client, &GameClient::changed);
    fixture.sendEvent(type, payload, scope);
    return ov::test::waitFor([&changed] { return !changed.isEmpty(); }, 10'000);
}

// "id×quantity" of every bag entry, in order.
inline QStringList bagContents(const GameClient& client)
{
    QStringList contents;
    for (const InventoryItemModel& item : client.inventoryItems())
        contents.append(item.instanceId + QStringLiteral("×") + QString::number(item.quantity));
    return contents;
}

// A connected client whose character is the usual one with `characterFields`
// laid over it, and whose bag holds `items`.
inline std::unique_ptr<GameClient> connectedClient(GameSessionFixture& fixture, const QByteArray& characterFields = "{}",
                                                   const QList<Json>& items = {})
{
    auto client = fixture.makeClient();
    if (!fixture.connect(*client, GameSessionFixture::connectedPayload(QStringLiteral("loc-1"), {}, characterWith(characterFields))))
        return nullptr;
    if (!items.isEmpty() && !pushEvent(fixture, *client, QStringLiteral("inventory.state"), inventoryJson(items)))
        return nullptr;
    return client;
}

} // namespace ov::test
