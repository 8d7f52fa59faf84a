#include "features/game/data/shop/bank_state_model.h"

namespace ov {

BankStateModel BankStateModel::fromJson(const Json& object)
{
    return {
        .locationId = json::readLenientText(object, "location_id"),
        .walletSilver = json::readLenientTruncated(object, "wallet_silver"),
        .bankSilver = json::readLenientTruncated(object, "bank_silver"),
        .message = json::readLenientText(object, "message"),
        .storageOpened = json::readLenientBool(object, "storage_opened"),
        .storageItems = json::readObjectList(object, "storage_items", InventoryItemModel::fromJson),
        .storageCapacity = json::readLenientTruncated(object, "storage_capacity", 100),
        .storageUsedItems = json::readLenientTruncated(object, "storage_used_items"),
    };
}

} // namespace ov
