#pragma once

// Abilities, logic sets and battles as the server sends them, for the
// GameClient tests of the character's own commands and its battles.

#include "features/game/application/game_client.h"

#include <QList>
#include <QString>

namespace ov::test::character {

// A recovery magic usable outside battle: CP recovery, or the antidote.
inline AbilityModel recoveryMagic(const QString& effectType = QStringLiteral("cp_recovery"), std::int64_t cpCost = 5)
{
    Json ability = Json::object();
    ability["id"] = json::toJsonText(effectType == u"cure_poison" ? QStringLiteral("antidote") : QStringLiteral("heal"));
    ability["name"] = "回復";
    ability["kind"] = "magic";
    ability["magic_school"] = "recovery";
    ability["effect_type"] = json::toJsonText(effectType);
    ability["force_power"] = 30;
    ability["cp_cost"] = cpCost;
    return AbilityModel::fromJson(ability);
}

inline BattleLogicModel logicSet(const QString& id, std::int64_t version = 1)
{
    BattleLogicModel logic;
    logic.logicId = id;
    logic.name = id;
    logic.version = version;
    return logic;
}

// `character` with the logic sets `ids` (the first one in use).
inline CharacterModel withLogicSets(const CharacterModel& character, const QStringList& ids)
{
    QList<BattleLogicModel> sets;
    for (qsizetype i = 0; i < ids.size(); ++i)
        sets.append(logicSet(ids[i], 10 + i));
    CharacterModel copy = character;
    copy.battleLogics = sets;
    copy.battleLogic = sets.isEmpty() ? logicSet(QStringLiteral("character")) : sets.first();
    return copy;
}

inline Json participant(const QString& playerId, const QString& status = QStringLiteral("active"))
{
    Json entry = Json::object();
    entry["player_id"] = json::toJsonText(playerId);
    entry["display_name"] = json::toJsonText(playerId);
    entry["status"] = json::toJsonText(status);
    return entry;
}

inline Json action(const QString& message)
{
    Json entry = Json::object();
    entry["action_id"] = "attack";
    entry["message"] = json::toJsonText(message);
    return entry;
}

// A battle in `subLocationId` with the player and three others, and a log
// whose newest entry says `lastMessage` (none: an empty log).
inline Json battle(const QString& battleId, const QString& subLocationId, const QString& status = QStringLiteral("active"),
                   const QString& lastMessage = {})
{
    Json object = Json::object();
    object["battle_id"] = json::toJsonText(battleId);
    object["sub_location_id"] = json::toJsonText(subLocationId);
    object["target_id"] = "t-cave";
    object["enemy_name"] = "スライム";
    object["status"] = json::toJsonText(status);
    object["participants"] = Json::array({participant(QStringLiteral("player-1")), participant(QStringLiteral("p-2")),
                                          participant(QStringLiteral("p-3")), participant(QStringLiteral("p-4"))});
    Json log = Json::array();
    if (!lastMessage.isEmpty())
        log = Json::array({action(QStringLiteral("始まり")), action(lastMessage)});
    object["action_log"] = log;
    return object;
}

} // namespace ov::test::character
