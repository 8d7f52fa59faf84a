/*
 * Gives chat channels their text names and looks up and stores OrderedTextMap entries by linear
 * search, which keeps their order and each key once.
 */
#include "features/game/application/game_client_types.h"

using namespace Qt::StringLiterals;

namespace ov {

QString chatChannelName(ChatChannel channel)
{
    switch (channel) {
    case ChatChannel::location: return u"location"_s;
    case ChatChannel::friend_: return u"friend"_s;
    case ChatChannel::linkStone: return u"linkStone"_s;
    case ChatChannel::direct: return u"direct"_s;
    }
    // Reached only by a value outside the enumeration. Without a default label, compilers can warn
    // about an unhandled channel.
    return {};
}

std::optional<QString> OrderedTextMap::value(const QString& key) const
{
    for (const auto& [entryKey, entryValue] : m_entries) {
        if (entryKey == key)
            return entryValue;
    }
    return std::nullopt;
}

void OrderedTextMap::insert(const QString& key, const QString& value)
{
    for (auto& entry : m_entries) {
        if (entry.first == key) {
            entry.second = value;
            return;
        }
    }
    m_entries.append({key, value});
}

} // namespace ov
