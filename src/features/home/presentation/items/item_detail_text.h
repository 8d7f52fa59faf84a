#pragma once

#include "features/game/data/craft/craft_recipe_model.h"
#include "features/game/data/equipment/equipment_model.h"
#include "features/game/data/item/inventory_item_model.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace ov {

// The texts of the item dialog and the bag's exchange card: plain functions
// of the records, plain text.

// Each item's name, "×" and its quantity as sent, joined by "、"; empty for
// no items.
QString itemNames(const QList<InventoryItemModel>& items);

// The piece's detail in the item dialog, five lines at most: its slot (a
// tool) or category, the required attributes, durability with repairs and
// quality, the stat line, and its added effects when it has any. No element
// and no artisan values.
QString inventoryEquipmentDetail(const EquipmentModel& piece);
// The stat line of that detail: the category (not for a tool), then the
// durability-scaled combat stats, weight and delay.
QString inventoryEquipmentStatLine(const EquipmentModel& piece);

// What a book teaches and what learning it requires; empty for anything
// else.
QString learningItemSummary(const InventoryItemModel& item);
// The materials of every craft option, option after option; the recipe's
// own when the options name none.
QList<CraftMaterialModel> inventoryRecipeMaterials(const CraftRecipeModel& recipe);

// The bag's slot card: the slot, "：", the worn piece's name or "未装備",
// and "（両手武器）" for a two-handed piece.
QString inventoryEquipmentSlotLabel(const EquipmentModel* piece, const QString& slot);
// Under it: durability and repairs, then the slot's summary; "未装備"
// without a piece.
QString inventoryEquipmentSlotDescription(const EquipmentModel* piece, const QString& slot);

// The dialog's detail, block by block in order (kind, quantity, then each of
// description, equipment, learning, recovery and recipe that applies); a
// block may hold several lines.
QStringList inventoryItemDetailBlocks(const InventoryItemModel& item);

} // namespace ov
