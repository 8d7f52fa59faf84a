#pragma once

#include "core/net/http_client.h"
#include "core/net/web_socket.h"
#include "core/platform/clock.h"
#include "core/platform/preference_store.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>
#include <utility>

namespace ov {

// The screens compare it with `connected` only.
enum class ConnectionStatus { disconnected, connecting, connected, reconnecting };

// The kind of GameClient::lastError, told from its wording.
enum class GameMessageSeverity { success, error };

// `friend_` because `friend` is a keyword; chatChannelName() gives the name
// the screens build their control keys from.
enum class ChatChannel { location, friend_, linkStone, direct };

// "location", "friend", "linkStone" or "direct".
QString chatChannelName(ChatChannel channel);

enum class NonCombatAbilityUseStatus { available, cpFull, cpInsufficient, poisonAbsent, unavailable };

// What a GameClient works with. There is deliberately no default: the app
// hands over its one preference store and the real clock and connectors;
// tests hand over virtual time and clients that trust their own servers.
struct GameClientServices {
    Clock& clock;
    WebSocketConnector webSocketConnector;
    // The REST endpoints and the WebSocket address are derived from it.
    QUrl apiBaseUrl;
    HttpClientFactory httpClientFactory;
    PreferenceStore& preferences;
};

// Text keys to texts, kept in the order they were first stored.
class OrderedTextMap {
public:
    std::optional<QString> value(const QString& key) const;
    // Replaces the value of a known key in place; appends a new one.
    void insert(const QString& key, const QString& value);
    void clear() { m_entries.clear(); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    const QList<std::pair<QString, QString>>& entries() const { return m_entries; }

private:
    QList<std::pair<QString, QString>> m_entries;
};

} // namespace ov
