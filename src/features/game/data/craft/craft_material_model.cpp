/*
 * Reads a material line and tells which items satisfy it. A non-empty list of alternatives
 * replaces the single id completely, in both acceptedItemIds() and accepts().
 */
#include "features/game/data/craft/craft_material_model.h"

namespace ov {

CraftMaterialModel CraftMaterialModel::fromJson(const Json& object)
{
    return {
        .itemId = json::readText(object, "item_id"),
        .itemIds = json::readTextList(object, "item_ids"),
        .itemName = json::readText(object, "item_name"),
        .itemNames = json::readTextList(object, "item_names"),
        .quantity = json::readInteger(object, "quantity"),
    };
}

QStringList CraftMaterialModel::acceptedItemIds() const
{
    if (!itemIds.isEmpty())
        return itemIds;
    return {itemId};
}

QStringList CraftMaterialModel::acceptedItemNames() const
{
    if (!itemNames.isEmpty())
        return itemNames;
    if (!itemName.isEmpty())
        return {itemName};
    return {};
}

bool CraftMaterialModel::accepts(const QString& id) const
{
    // With alternatives "a" and "b" and itemId "c", "c" is refused. Without alternatives, an empty
    // itemId accepts an empty id.
    if (!itemIds.isEmpty())
        return itemIds.contains(id);
    return itemId == id;
}

} // namespace ov
