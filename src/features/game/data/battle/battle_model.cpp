/*
 * Reads a battle with its participants, enemies and action log from JSON. BattleModel::fromJson
 * and readBattle share readBattleWith, so the field rules live in one place; they differ only in
 * the callable that supplies the log. The first builds the entries anew, the second lets a
 * BattleLogReader take known ones from its last read.
 */
#include "features/game/data/battle/battle_model.h"

#include "features/game/data/battle/battle_log_reader.h"

#include "features/game/data/battle/battle_time.h"

using namespace Qt::StringLiterals;

namespace ov {

// Only the id and the display name are required; an absent status reads as "active".
BattleParticipantModel BattleParticipantModel::fromJson(const Json& object)
{
    BattleParticipantModel participant;
    participant.playerId = json::requireText(object, "player_id");
    participant.displayName = json::requireText(object, "display_name");
    participant.currentCp = json::readInteger(object, "current_cp");
    participant.maxCp = json::readInteger(object, "max_cp");
    participant.status = json::readText(object, "status", u"active"_s);
    participant.logicSetName = json::readText(object, "logic_set_name");
    participant.effects = json::readObjectList(object, "effects", &BattleEffectModel::fromJson);

    // Sent but not shown; a value of the wrong kind still fails the read.
    (void)json::readText(object, "current_action");
    (void)json::readText(object, "logic_set_id");
    (void)json::readInteger(object, "logic_set_version");
    return participant;
}

// The enemy's id is required although it is not kept, so an enemy without one fails the read just
// as one without a name does.
BattleEnemyModel BattleEnemyModel::fromJson(const Json& object)
{
    BattleEnemyModel enemy;
    (void)json::requireText(object, "enemy_id");
    enemy.name = json::requireText(object, "name");
    enemy.effects = json::readObjectList(object, "effects", &BattleEffectModel::fromJson);

    // Sent but not shown; a value of the wrong kind still fails the read.
    // "next_action_at" follows the battle time rule, which accepts anything.
    for (const char* key : {"current_cp", "max_cp", "logic_set_version"})
        (void)json::readInteger(object, key);
    for (const char* key : {"status", "current_action", "image_id", "attack_element", "defense_element",
                            "logic_set_id", "logic_set_name"})
        (void)json::readText(object, key);
    for (const char* key : {"display_scale", "display_depth", "display_offset_x", "display_offset_y", "display_aura"})
        (void)json::readReal(object, key);
    return enemy;
}

namespace {

// readLog is called once, after the participants and enemies and before the image and display
// fields. A failure in an earlier field therefore leaves a BattleLogReader uncalled, while a
// failure in a later one comes after it has read. Moving the call changes that.
template <typename LogReader>
BattleModel readBattleWith(const Json& object, LogReader readLog)
{
    BattleModel battle;
    battle.battleId = json::requireText(object, "battle_id");
    battle.subLocationId = json::requireText(object, "sub_location_id");
    battle.targetId = json::requireText(object, "target_id");
    battle.enemyName = json::requireText(object, "enemy_name");
    battle.enemyCp = json::readInteger(object, "enemy_cp");
    battle.enemyMaxCp = json::readInteger(object, "enemy_max_cp");
    // 300000 ms is five minutes. The fallbacks passed here for duration, status and display scale
    // repeat the member initialisers in the header, so a change to one belongs in both.
    battle.maxDurationMs = json::readInteger(object, "max_duration_ms", 300000);
    battle.status = json::readText(object, "status", u"active"_s);
    battle.startedAt = readBattleDateTime(object, "started_at");
    battle.lastActionAt = readBattleDateTime(object, "last_action_at");
    battle.lastAction = json::readText(object, "last_action");
    battle.participants = json::readObjectList(object, "participants", &BattleParticipantModel::fromJson);
    battle.enemies = json::readObjectList(object, "enemies", &BattleEnemyModel::fromJson);
    battle.actionLog = readLog();
    battle.enemyImageId = json::readText(object, "enemy_image_id");
    battle.enemyRarity = json::readText(object, "enemy_rarity");
    battle.enemyIsBoss = json::readBool(object, "enemy_is_boss");
    battle.enemyIsHuge = json::readBool(object, "enemy_is_huge");
    battle.battleBackgroundId = json::readText(object, "battle_background_id");
    battle.enemyDisplayScale = json::readReal(object, "enemy_display_scale", 1.0);
    battle.enemyDisplayDepth = json::readReal(object, "enemy_display_depth");
    battle.enemyDisplayOffsetX = json::readReal(object, "enemy_display_offset_x");
    battle.enemyDisplayOffsetY = json::readReal(object, "enemy_display_offset_y");
    battle.enemyDisplayAura = json::readReal(object, "enemy_display_aura");
    return battle;
}

} // namespace

BattleModel BattleModel::fromJson(const Json& object)
{
    // Capturing by reference is enough in both callers, because readBattleWith runs the callable
    // before it returns and does not store it.
    return readBattleWith(object,
                          [&] { return json::readObjectList(object, "action_log", &BattleActionModel::fromJson); });
}

BattleModel readBattle(const Json& object, const std::shared_ptr<const Json>& tree, BattleLogReader& log)
{
    return readBattleWith(object, [&] {
        // When this branch is taken, log.read is not called, so the reader still holds what it had
        // from an earlier battle.
        const Json* entries = json::find(object, "action_log");
        // No log, or the usual failure for a log that is no list.
        if (!entries || !entries->is_array())
            return json::readObjectList(object, "action_log", &BattleActionModel::fromJson);
        // The aliasing constructor makes a pointer to the array that shares ownership of the whole
        // tree, so the array lives as long as the reader holds it. This works only if object
        // really lies in tree; an array from elsewhere would not be kept alive.
        return log.read(std::shared_ptr<const Json>(tree, entries), &BattleActionModel::fromJson);
    });
}

BattleModel BattleModel::copyWith(Instant newLastActionAt, const QString& newStatus) const
{
    // Qt lists are implicitly shared, so this copy raises reference counts, and a list is
    // duplicated only once one side modifies it.
    BattleModel copy = *this;
    copy.lastActionAt = newLastActionAt;
    copy.status = newStatus;
    return copy;
}

} // namespace ov
