#include "features/game/application/game_client.h"

// The character's own commands, its battles and its battle logic sets.

namespace ov {

bool GameClient::isBattleActive() const
{
    return false;
}

void GameClient::dismissBattleResult() {}

void GameClient::allocateStatPoint(const QString& /*stat*/) {}

void GameClient::selectTitle(const QString& /*titleId*/) {}

void GameClient::updateCharacterComment(const QString& /*comment*/) {}

Pending<std::optional<CharacterCreationOptionsModel>> GameClient::loadCharacterOptions()
{
    return Pending<std::optional<CharacterCreationOptionsModel>>::settled(
        Result<std::optional<CharacterCreationOptionsModel>>::success(std::nullopt));
}

void GameClient::createBattleLogic() {}

void GameClient::duplicateBattleLogic(const QString& /*sourceLogicId*/) {}

void GameClient::updateBattleLogic(const BattleLogicModel& /*edited*/) {}

void GameClient::selectBattleLogic(const QString& /*logicId*/) {}

void GameClient::deleteBattleLogic(const QString& /*logicId*/) {}

NonCombatAbilityUseStatus GameClient::nonCombatAbilityUseStatus(const AbilityModel& /*ability*/,
                                                                const std::optional<QString>& /*targetPlayerId*/) const
{
    return NonCombatAbilityUseStatus::unavailable;
}

std::int64_t GameClient::abilityCPCost(const AbilityModel& /*ability*/) const
{
    return 0;
}

void GameClient::useNonCombatAbility(const AbilityModel& /*ability*/, const QString& /*targetPlayerId*/) {}

bool GameClient::meetsAbilityRequirements(const CharacterModel& /*character*/, const AbilityModel& /*ability*/)
{
    return false;
}

void GameClient::handleCharacterUpdated(const Json& /*object*/) {}

void GameClient::handleLogicState(const Json& /*object*/) {}

void GameClient::handleLogicUpdated(const Json& /*object*/) {}

void GameClient::handleBattleState(const GameEventModel& /*event*/) {}

void GameClient::handleBattleAction(const GameEventModel& /*event*/) {}

void GameClient::handleBattleCompleted(const GameEventModel& /*event*/) {}

void GameClient::onBattleState(const GameEventModel& /*event*/) {}

void GameClient::onBattleUpdated(const GameEventModel& /*event*/) {}

void GameClient::onBattleAction(const GameEventModel& /*event*/) {}

void GameClient::onBattleCompleted(const GameEventModel& /*event*/) {}

void GameClient::onBattleParticipantDefeated(const GameEventModel& /*event*/) {}

void GameClient::onAbilityUsed(const GameEventModel& /*event*/) {}

void GameClient::onCharacterUpdated(const GameEventModel& /*event*/) {}

void GameClient::onEquipmentEquipped(const GameEventModel& /*event*/) {}

void GameClient::onEquipmentUnequipped(const GameEventModel& /*event*/) {}

void GameClient::onEquipmentRepaired(const GameEventModel& /*event*/) {}

void GameClient::onLogicCreated(const GameEventModel& /*event*/) {}

void GameClient::onLogicUpdated(const GameEventModel& /*event*/) {}

void GameClient::onLogicSelected(const GameEventModel& /*event*/) {}

void GameClient::onLogicDeleted(const GameEventModel& /*event*/) {}

} // namespace ov
