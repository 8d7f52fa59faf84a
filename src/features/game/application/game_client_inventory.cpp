#include "features/game/application/game_client.h"

// The bag, equipment, repairs and crafting.

namespace ov {

void GameClient::syncInventory() {}

std::int64_t GameClient::inventoryItemCount() const
{
    return 0;
}

void GameClient::equipItem(const InventoryItemModel& /*item*/, const std::optional<QString>& /*slot*/) {}

void GameClient::unequipItem(const InventoryItemModel& /*item*/) {}

void GameClient::useItem(const InventoryItemModel& /*item*/) {}

void GameClient::deleteItem(const InventoryItemModel& /*item*/) {}

void GameClient::repairEquipment(const QString& /*equipmentId*/) {}

void GameClient::repairEquipmentWithMaterials(const QString& /*equipmentId*/) {}

QString GameClient::repairMaterialSummary(const InventoryItemModel& /*item*/) const
{
    return {};
}

bool GameClient::canRepairEquipmentWithMaterials(const InventoryItemModel& /*item*/) const
{
    return false;
}

QList<InventoryItemModel> GameClient::equipmentItemsForRepair() const
{
    return {};
}

void GameClient::syncCraftRecipes() {}

void GameClient::startCraft(const InventoryItemModel& /*recipeItem*/, const QList<ItemQuantityModel>& /*materialItems*/,
                            const std::optional<QString>& /*optionId*/,
                            const std::optional<QString>& /*targetEquipmentInstanceId*/)
{
}

void GameClient::clearCraftResult() {}

std::optional<QList<ItemQuantityModel>> GameClient::repairMaterialSelections(const InventoryItemModel& /*item*/) const
{
    return std::nullopt;
}

void GameClient::handleInventoryState(const Json& /*value*/) {}

void GameClient::handleItemDeleted(const Json& /*payload*/) {}

void GameClient::handleCraftState(const Json& /*payload*/) {}

void GameClient::addCraftRecipe(const CraftRecipeModel& /*recipe*/) {}

void GameClient::armCraftResponseTimer(std::chrono::milliseconds /*duration*/) {}

void GameClient::syncInventoryAfterCraftTimeout() {}

QString GameClient::craftResultMessageFor(const Json& /*payload*/, std::int64_t /*quality*/)
{
    return {};
}

QString GameClient::craftCompletionMessage(std::int64_t /*quality*/, std::int64_t /*count*/, const QString& /*name*/,
                                           bool /*isEquipment*/)
{
    return {};
}

void GameClient::onInventoryState(const GameEventModel& /*event*/) {}

void GameClient::onItemReceived(const GameEventModel& /*event*/) {}

void GameClient::onItemTransferred(const GameEventModel& /*event*/) {}

void GameClient::onItemDeleted(const GameEventModel& /*event*/) {}

void GameClient::onItemUsed(const GameEventModel& /*event*/) {}

void GameClient::onCraftState(const GameEventModel& /*event*/) {}

void GameClient::onCraftStarted(const GameEventModel& /*event*/) {}

void GameClient::onCraftCompleted(const GameEventModel& /*event*/) {}

void GameClient::onCraftFailed(const GameEventModel& /*event*/) {}

} // namespace ov
