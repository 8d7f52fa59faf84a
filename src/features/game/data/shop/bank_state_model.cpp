/*
 * Reads a bank's state from JSON in two ways that share readBank for the plain fields and differ
 * in how the stored stacks are built. One overload reads the stacks afresh. The other goes through
 * a StoredStacksReader, which the caller must keep from one read to the next for records to be
 * shared.
 */
#include "features/game/data/shop/bank_state_model.h"

namespace ov {

namespace {

// The record is const, so several bank states can hold the same one without seeing it change.
RecordList<InventoryItemModel>::Record readStack(const Json& element)
{
    return std::make_shared<const InventoryItemModel>(InventoryItemModel::fromJson(element));
}

BankStateModel readBank(const Json& object, RecordList<InventoryItemModel> stored)
{
    return {
        .locationId = json::readLenientText(object, "location_id"),
        .walletSilver = json::readLenientTruncated(object, "wallet_silver"),
        .bankSilver = json::readLenientTruncated(object, "bank_silver"),
        .message = json::readLenientText(object, "message"),
        .storageOpened = json::readLenientBool(object, "storage_opened"),
        .storageItems = std::move(stored),
        .storageCapacity = json::readLenientTruncated(object, "storage_capacity", 100),
        .storageUsedItems = json::readLenientTruncated(object, "storage_used_items"),
    };
}

} // namespace

BankStateModel BankStateModel::fromJson(const Json& object)
{
    return readBank(object, RecordList<InventoryItemModel>(json::readObjectList(object, "storage_items", readStack)));
}

BankStateModel BankStateModel::fromJson(const std::shared_ptr<const Json>& object, StoredStacksReader& stored)
{
    // Checked as readObjectList checks it: absent or null is no stack.
    static_cast<void>(json::readObjectElements(*object, "storage_items"));
    const Json* list = json::find(*object, "storage_items");
    RecordList<InventoryItemModel> stacks;
    // The aliasing shared_ptr points at the list but owns the whole document, which keeps the list
    // alive while the pointer is held.
    if (list && list->is_array())
        stacks = RecordList<InventoryItemModel>(stored.read(std::shared_ptr<const Json>(object, list), readStack));
    return readBank(*object, std::move(stacks));
}

} // namespace ov
