/*
 * Sends the character's commands to the server and files the character, battle and logic set data
 * that events bring back. A command method checks what can be known locally, shows an error or
 * returns quietly, and otherwise sends a payload; the character itself changes only when an
 * answering event arrives. Character events meet in handleCharacterUpdated, logic events in
 * handleLogicState and battle snapshots in handleBattleState, while a completed battle brings
 * several of these parts at once. All of them share m_character, m_battle and m_subLocation, and
 * events for a battle are matched against the room or battle the player is in.
 */
#include "features/game/application/game_client.h"

#include "core/math/saturating_math.h"
#include "core/text/unicode_text.h"
#include "features/game/application/game_client_payload.h"
#include "features/game/data/battle/battle_log_reader.h"

#include <algorithm>

// The character's own commands, its battles and its battle logic sets.

using namespace Qt::StringLiterals;

namespace ov {

namespace {

// The error texts in createBattleLogic and duplicateBattleLogic spell this number out, so they
// must change together with it.
constexpr qsizetype kMaxLogicSets = 4;
constexpr qsizetype kMaxCommentCodePoints = 200;

// The basic logic stands in for the list when the server sent none.
QList<BattleLogicModel> logicSetsOf(const CharacterModel& character)
{
    // Because of this the result holds at least one set, so the create limit counts the basic
    // logic as one of the four and the delete check counts it as the last one left.
    if (character.battleLogics.isEmpty())
        return {character.battleLogic};
    return character.battleLogics;
}

// The pointer leads into `sets`, so the caller must keep that list alive and unchanged while using
// it. The callers hold it in a local variable for this reason; a temporary list would leave the
// pointer dangling.
const BattleLogicModel* findLogicSet(const QList<BattleLogicModel>& sets, const QString& logicId)
{
    const auto found = std::find_if(sets.cbegin(), sets.cend(),
                                    [&](const BattleLogicModel& set) { return set.logicId == logicId; });
    return found != sets.cend() ? &*found : nullptr;
}

Json logicIdPayload(const QString& logicId)
{
    Json payload = Json::object();
    payload["logic_id"] = json::toJsonText(logicId);
    return payload;
}

// The log read last on this thread. A record depends on its entry alone, so
// whichever client read it, the records it hands back are those of a fresh
// read.
BattleLogReader& battleLogReader()
{
    // One reader for each thread, so no locking is needed around its state.
    thread_local BattleLogReader reader;
    return reader;
}

} // namespace

bool GameClient::isBattleActive() const
{
    // The status alone is not enough: the player must also stand in a battle room, and in the very
    // room this battle belongs to. A battle kept after leaving the room therefore does not count
    // as active.
    return m_battle && m_battle->status == u"active" && m_subLocation && m_subLocation->activityType == u"battle"
           && m_battle->subLocationId == m_subLocation->id;
}

void GameClient::dismissBattleResult()
{
    // A running battle stays on screen until it ends.
    if (m_battle && m_battle->status == u"active" && m_subLocation)
        return;
    // Reached for a finished battle, and also for one still marked active once the player is no
    // longer in a room.
    dropBattle();
    notify();
}

void GameClient::allocateStatPoint(const QString& stat)
{
    // CP below 1 blocks this command, as it does the logic set commands further down.
    if (!m_character || m_character->availableStatPoints < 1 || m_character->cp < 1 || !canSend())
        return;
    Json payload = Json::object();
    payload["stat"] = json::toJsonText(stat);
    send(event_payload::command(u"character.stat.allocate"_s, std::move(payload)));
}

void GameClient::selectTitle(const QString& titleId)
{
    // The id goes out as given; whether the character may carry the title is not checked here.
    if (!canSend())
        return;
    Json payload = Json::object();
    payload["title_id"] = json::toJsonText(titleId);
    send(event_payload::command(u"quest.select_title"_s, std::move(payload)));
}

void GameClient::updateCharacterComment(const QString& comment)
{
    if (!m_character)
        return;
    // Trimmed before the checks, so outer white space neither uses up the limit nor counts as a
    // change. A comment of 200 code points is sent and one of 201 is dropped without a message; a
    // character stored as a surrogate pair counts once, not twice.
    const QString trimmed = comment.trimmed();
    // Counted in code points, as the server counts them.
    if (codePointCount(trimmed) > kMaxCommentCodePoints || trimmed == m_character->comment || !canSend())
        return;
    Json payload = Json::object();
    payload["comment"] = json::toJsonText(trimmed);
    send(event_payload::command(u"character.profile.update"_s, std::move(payload)));
}

Pending<std::optional<CharacterCreationOptionsModel>> GameClient::loadCharacterOptions()
{
    using Options = std::optional<CharacterCreationOptionsModel>;
    // Once loaded, the options are answered from the cache with an already settled result and no
    // request.
    if (m_characterOptions)
        return Pending<Options>::settled(Result<Options>::success(m_characterOptions));
    Promise<Options> done;
    m_apiClient.fetchCharacterOptions().then(this, [this, done](Result<CharacterCreationOptionsModel> fetched) {
        // Any failure leaves the cache empty so that a later call tries again.
        if (!fetched.hasValue() || m_disposed) {
            // Callers get a success without a value, never an error, and must test the optional.
            done.settle(Result<Options>::success(std::nullopt));
            return;
        }
        m_characterOptions = std::move(fetched).get();
        done.settle(Result<Options>::success(m_characterOptions));
    });
    return done.pending();
}

void GameClient::createBattleLogic()
{
    if (!m_character || m_character->cp < 1)
        return;
    // The limit is tested before canSend, so the player learns of it even when nothing can be
    // sent. With three sets a fourth is requested; with four the error shows.
    if (logicSetsOf(*m_character).size() >= kMaxLogicSets) {
        showError(u"ロジックセットは4つまで登録できます"_s);
        return;
    }
    if (canSend())
        send(event_payload::command(u"logic.create"_s));
}

void GameClient::duplicateBattleLogic(const QString& sourceLogicId)
{
    if (!m_character || m_character->cp < 1)
        return;
    const QList<BattleLogicModel> sets = logicSetsOf(*m_character);
    if (sets.size() >= kMaxLogicSets) {
        showError(u"ロジックセットは4つまで登録できます"_s);
        return;
    }
    // An unknown source id is dropped without a message, so only a set the character holds is ever
    // copied.
    if (!findLogicSet(sets, sourceLogicId) || !canSend())
        return;
    Json payload = Json::object();
    payload["source_logic_id"] = json::toJsonText(sourceLogicId);
    send(event_payload::command(u"logic.create"_s, std::move(payload)));
}

// True means that the command was handed to send, not that the server took the change. The stored
// sets stay as they are until the logic event arrives.
bool GameClient::updateBattleLogic(const BattleLogicModel& edited)
{
    if (!m_character || m_character->cp < 1 || !canSend())
        return false;
    const QList<BattleLogicModel> sets = logicSetsOf(*m_character);
    // The version comes from the character's current copy, not from `edited`. If the id is not in
    // the list, the version of the logic in use stands in.
    const BattleLogicModel* stored = findLogicSet(sets, edited.logicId);
    // The server refuses an update made against a version it has replaced.
    const std::int64_t expectedVersion = stored ? stored->version : m_character->battleLogic.version;
    // The rules are sent as a whole list in the order of the edited set, not as differences.
    Json rules = Json::array();
    for (const BattleLogicRuleModel& rule : edited.rules)
        rules.push_back(rule.toJson());
    Json payload = Json::object();
    payload["logic_id"] = json::toJsonText(edited.logicId);
    payload["name"] = json::toJsonText(edited.name);
    payload["expected_version"] = expectedVersion;
    payload["rules"] = std::move(rules);
    payload["fallback_action"] = edited.fallbackAction.toJson();
    send(event_payload::command(u"logic.update"_s, std::move(payload)));
    return true;
}

bool GameClient::selectBattleLogic(const QString& logicId)
{
    if (!m_character || m_character->cp < 1)
        return false;
    // Tested before the lookup, so during a battle the player gets this message for any id, even
    // an unknown one.
    if (isBattleActive()) {
        showError(u"戦闘中はロジックセットを切り替えられません"_s);
        return false;
    }
    const QList<BattleLogicModel> sets = logicSetsOf(*m_character);
    const BattleLogicModel* found = findLogicSet(sets, logicId);
    // Choosing the set already in use returns false and sends nothing.
    if (!found || found->logicId == m_character->battleLogic.logicId || !canSend())
        return false;
    send(event_payload::command(u"logic.select"_s, logicIdPayload(found->logicId)));
    return true;
}

void GameClient::deleteBattleLogic(const QString& logicId)
{
    if (!m_character || m_character->cp < 1)
        return;
    const QList<BattleLogicModel> sets = logicSetsOf(*m_character);
    // With a single set, the basic logic standing in included, deletion stops here; with two,
    // either may go.
    if (sets.size() < 2) {
        showError(u"ロジックセットは1つ以上必要です"_s);
        return;
    }
    if (findLogicSet(sets, logicId) && canSend())
        send(event_payload::command(u"logic.delete"_s, logicIdPayload(logicId)));
}

// The order of the checks decides which message useNonCombatAbility shows when several reasons
// apply. The situation comes first, then full CP, then the cost, then missing poison.
NonCombatAbilityUseStatus GameClient::nonCombatAbilityUseStatus(const AbilityModel& ability,
                                                                const std::optional<QString>& targetPlayerId) const
{
    // A battle room rules abilities out even when no battle is active in it.
    if (!m_character || isBattleActive() || (m_subLocation && m_subLocation->activityType == u"battle")
        || !ability.canUseOutsideBattle())
        return NonCombatAbilityUseStatus::unavailable;
    // Another player's CP and poison are only known to the server.
    const bool onSelf = !targetPlayerId || targetPlayerId->isEmpty() || *targetPlayerId == m_character->playerId;
    const bool curesPoison = ability.effectType == u"cure_poison";
    // Full CP stops only an ability used on oneself that does not cure poison. At 50 of 50 CP a
    // cure still goes on to the cost check, and so does healing somebody else.
    if (onSelf && !curesPoison && m_character->cp >= m_character->maxCp)
        return NonCombatAbilityUseStatus::cpFull;
    // The user pays, whoever the target is, so this always looks at the own character.
    if (m_character->cp < abilityCPCost(ability))
        return NonCombatAbilityUseStatus::cpInsufficient;
    // Comes after the cost check, so a character with neither poison nor enough CP is told about
    // the CP.
    if (onSelf && curesPoison && m_character->poisonDamage < 1)
        return NonCombatAbilityUseStatus::poisonAbsent;
    return NonCombatAbilityUseStatus::available;
}

std::int64_t GameClient::abilityCPCost(const AbilityModel& ability) const
{
    // A cost of 0 or less counts as 1, so a character at 0 CP can never pay for an ability.
    return std::max<std::int64_t>(ability.cpCost, 1);
}

void GameClient::useNonCombatAbility(const AbilityModel& ability, const QString& targetPlayerId)
{
    if (!m_character)
        return;
    // An empty target id reaches the check as a present but empty optional, which it treats as the
    // player.
    switch (nonCombatAbilityUseStatus(ability, targetPlayerId)) {
    case NonCombatAbilityUseStatus::available: {
        if (!canSend())
            return;
        Json payload = Json::object();
        payload["ability_id"] = json::toJsonText(ability.id);
        // The key is left out for an empty id, but the player's own id, if given, is sent.
        if (!targetPlayerId.isEmpty())
            payload["target_player_id"] = json::toJsonText(targetPlayerId);
        send(event_payload::command(u"ability.use"_s, std::move(payload)));
        return;
    }
    case NonCombatAbilityUseStatus::cpFull:
        showError(u"継戦能力が満タンです"_s);
        return;
    case NonCombatAbilityUseStatus::cpInsufficient:
        showError(u"継戦能力が不足しています"_s);
        return;
    case NonCombatAbilityUseStatus::poisonAbsent:
        showError(u"解毒する毒がありません"_s);
        return;
    case NonCombatAbilityUseStatus::unavailable:
        showError(u"この能力は非戦闘中の回復には使えません"_s);
        return;
    }
}

bool GameClient::meetsAbilityRequirements(const CharacterModel& character, const AbilityModel& ability)
{
    const EquipmentRequirementsModel& needs = ability.requirements;
    // Every value has to reach its requirement, and an equal value is enough: strength 10 meets a
    // need of 10.
    return character.strength >= needs.strength && character.agility >= needs.agility
           && character.intelligence >= needs.intelligence && character.dexterity >= needs.dexterity
           && character.battleLevel >= needs.battleLevel && character.craftLevel >= needs.craftLevel;
}

void GameClient::handleCharacterUpdated(const Json& object)
{
    // Parsed into a local first, so a record that cannot be read leaves the current character
    // untouched.
    CharacterModel next = CharacterModel::fromJson(object);
    // A copy, because m_character is replaced below while the old abilities and levels are still
    // needed.
    const std::optional<CharacterModel> previous = m_character;
    // Abilities learned during the session may be missing from the server's
    // record until it catches up.
    if (previous) {
        for (const AbilityModel& ability : previous->learnedAbilities)
            next = next.withLearnedAbility(ability);
    }
    m_character = std::move(next);
    syncCurrentCharacterAppearanceToLists();
    // The first character received has nothing to compare with, so its levels are not announced as
    // a gain.
    if (!previous)
        return;
    // Levels are the server's numbers: each difference is taken on its own
    // and every step saturates, so a level at the end of the range neither
    // overflows nor hides the other level's gain.
    const std::int64_t gained =
        saturatingAdd(saturatingSubtract(m_character->battleLevel, previous->battleLevel),
                      saturatingSubtract(m_character->craftLevel, previous->craftLevel));
    // Battle level 5 to 6 and craft level 3 to 5 give 1 + 2 = 3 points. A fall counts against a
    // rise, so +1 and -1 give 0 and no message.
    if (gained > 0)
        setLastError(u"レベルが上がりました。能力値ポイントを"_s + QString::number(gained) + u"点獲得しました"_s);
}

void GameClient::handleLogicState(const Json& object)
{
    if (!m_character)
        return;
    // Two payload shapes are understood: an object under "battle_logic", with or without the full
    // list beside it, or a bare logic set known by its "logic_id". The first wins when both are
    // present, and anything else changes nothing.
    if (const Json* current = event_payload::object(object, "battle_logic")) {
        BattleLogicModel inUse = BattleLogicModel::fromJson(*current);
        QList<BattleLogicModel> sets;
        const Json* list = json::find(object, "battle_logics");
        if (list && list->is_array()) {
            for (const Json& element : *list) {
                // Entries that are not objects are skipped, and the rest of the list still counts.
                if (element.is_object())
                    sets.append(BattleLogicModel::fromJson(element));
            }
        } else {
            // Without a list the set in use becomes the only one, replacing the sets held before.
            sets = {inUse};
        }
        m_character = m_character->withBattleLogicState(inUse, sets);
    } else if (object.is_object() && object.contains("logic_id")) {
        m_character = m_character->withUpdatedBattleLogic(BattleLogicModel::fromJson(object));
    }
}

void GameClient::handleLogicUpdated(const Json& object)
{
    if (m_character)
        handleLogicState(object);
}

void GameClient::handleBattleState(const GameEventModel& event)
{
    // An event for another room, such as one arriving after the player has moved on, must not
    // replace the battle here.
    if (!m_subLocation || event.subLocationId != m_subLocation->id)
        return;
    BattleModel battle = readBattle(*event.payload, event.payload, battleLogReader());
    // An empty log leaves the last action as it was.
    if (!battle.actionLog.isEmpty())
        m_lastBattleAction = battle.actionLog.constLast();
    m_battle = std::move(battle);
}

void GameClient::handleBattleAction(const GameEventModel& event)
{
    if (!m_subLocation || event.subLocationId != m_subLocation->id)
        return;
    m_lastBattleAction = BattleActionModel::fromJson(*event.payload);
    // Rises for each accepted action, so two equal actions in a row can still be told apart.
    ++m_battleActionVersion;
}

void GameClient::handleBattleCompleted(const GameEventModel& event)
{
    const Json& payload = *event.payload;
    // Read whole first, so that a malformed part leaves the old result shown
    // rather than a battle beside somebody else's reward.
    const std::optional<BattleModel> battle = json::readRecordIfObject(
        payload, "battle", [&](const Json& object) { return readBattle(object, event.payload, battleLogReader()); });
    const std::optional<BattleRewardModel> reward =
        json::readRecordIfObject(payload, "reward", &BattleRewardModel::fromJson);
    const Json* character = event_payload::object(payload, "character");
    // The result is thrown away on purpose: this only proves that the record can be read before
    // anything changes. handleCharacterUpdated parses it again below.
    if (character)
        CharacterModel::fromJson(*character);
    std::optional<InventoryUpdate> inventory;
    if (const Json* object = event_payload::object(payload, "inventory"))
        inventory = readInventoryState(json::partOf(event.payload, object));

    if (battle) {
        // A shown battle must have the same id; with none shown, the player must at least be in a
        // room. Otherwise the whole event is dropped, with its reward, character and inventory. An
        // event without a battle skips this test.
        if (m_battle ? m_battle->battleId != battle->battleId : !m_subLocation)
            return;
        m_battle = battle;
        if (!battle->actionLog.isEmpty())
            m_lastBattleAction = battle->actionLog.constLast();
    }
    // Without a reward in the event the one held before stays.
    if (reward)
        m_battleReward = reward;
    if (character)
        handleCharacterUpdated(*character);
    if (inventory)
        applyInventoryState(std::move(*inventory));
    // Raised last, when all parts of the result are in place.
    ++m_battleCompletedVersion;
}

void GameClient::onBattleState(const GameEventModel& event)
{
    handleBattleState(event);
}

void GameClient::onBattleUpdated(const GameEventModel& event)
{
    handleBattleState(event);
}

void GameClient::onBattleAction(const GameEventModel& event)
{
    handleBattleAction(event);
}

void GameClient::onBattleCompleted(const GameEventModel& event)
{
    handleBattleCompleted(event);
}

void GameClient::onBattleParticipantDefeated(const GameEventModel& event)
{
    // Read before any member changes, so a malformed text fails the event without leaving half a
    // defeat behind.
    const QString message = event_payload::text(*event.payload, "message", u"CPが0になったため、戦闘から離脱した"_s);
    // Held until the death has been shown; completeDefeatTransition leaves the room.
    m_pendingDefeatEvent = event;
    // Set here without waiting for a character record; the CP checks above then refuse stat points
    // and logic set changes.
    if (m_character)
        m_character = m_character->withCurrentCP(0);
    setLastError(message);
}

void GameClient::onAbilityUsed(const GameEventModel& event)
{
    const Json& payload = *event.payload;
    std::optional<AbilityModel> ability = json::readRecordIfObject(payload, "ability", &AbilityModel::fromJson);
    const QString message = event_payload::text(payload, "message");
    if (ability) {
        m_lastUsedAbility = std::move(ability);
        // Counts only events that name an ability; an event with just a message or a character
        // leaves it alone.
        ++m_abilityUsedVersion;
    }
    if (const Json* character = event_payload::object(payload, "character"))
        handleCharacterUpdated(*character);
    // Comes after the character update, so this message replaces a level notice that update may
    // have set.
    if (!message.isEmpty())
        setLastError(message);
}

void GameClient::onCharacterUpdated(const GameEventModel& event)
{
    handleCharacterUpdated(*event.payload);
}

void GameClient::onEquipmentEquipped(const GameEventModel& event)
{
    // An empty payload carries no character record, so there is nothing to parse and the current
    // character stays.
    if (!event.payload->empty())
        handleCharacterUpdated(*event.payload);
}

void GameClient::onEquipmentUnequipped(const GameEventModel& event)
{
    if (!event.payload->empty())
        handleCharacterUpdated(*event.payload);
}

void GameClient::onEquipmentRepaired(const GameEventModel& event)
{
    if (!event.payload->empty())
        handleCharacterUpdated(*event.payload);
}

void GameClient::onLogicCreated(const GameEventModel& event)
{
    handleLogicUpdated(*event.payload);
}

void GameClient::onLogicUpdated(const GameEventModel& event)
{
    handleLogicUpdated(*event.payload);
}

void GameClient::onLogicSelected(const GameEventModel& event)
{
    handleLogicState(*event.payload);
}

void GameClient::onLogicDeleted(const GameEventModel& event)
{
    handleLogicState(*event.payload);
}

} // namespace ov
