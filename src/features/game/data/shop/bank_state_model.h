#pragma once

#include "core/json/json.h"
#include "core/json/repeated_list_reader.h"
#include "features/game/data/item/inventory_item_model.h"
#include "features/game/data/item/record_list.h"

#include <QList>
#include <QString>

#include <cstdint>

namespace ov {

// The bank and its item storage, read leniently: a value of the wrong kind is
// the default.
struct BankStateModel {
    QString locationId{};
    std::int64_t walletSilver = 0; // carried by the character
    std::int64_t bankSilver = 0; // deposited
    QString message{}; // the server's word on the last operation
    bool storageOpened = false;
    RecordList<InventoryItemModel> storageItems{};
    std::int64_t storageCapacity = 100;
    std::int64_t storageUsedItems = 0; // in the unit of the capacity

    using StoredStacksReader = json::RepeatedListReader<RecordList<InventoryItemModel>::Record>;

    // Fails only when "storage_items" is not a list or a stored item fails.
    static BankStateModel fromJson(const Json& object);
    // The same, a stored stack sent as it was last time sharing the record
    // `stored` read then.
    static BankStateModel fromJson(const std::shared_ptr<const Json>& object, StoredStacksReader& stored);

    friend bool operator==(const BankStateModel&, const BankStateModel&) = default;
};

} // namespace ov
