#pragma once

#include "features/game/data/equipment/equipment_model.h"
#include "features/game/data/item/inventory_item_model.h"
#include "features/game/data/item/record_list.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>

namespace ov {

// The item words every item and economy screen shares: slot lists, the one
// catalogue order of item lists, labels, icons and stat summaries. Plain
// functions of the records; nothing is kept.

// The combat slots in the order of the bag's combat tab.
const QStringList& combatEquipmentSlots();
// The ten artisan slots in the order of the bag's artisan tab (the generic
// collection tool has no place there).
const QStringList& artisanEquipmentSlots();
// One of those ten.
bool isArtisanTabSlot(QStringView slot);

// ---- Catalogue order

// What the catalogue order reads of one item.
struct CatalogOrderInput {
    QString kind;
    QString itemId;
    const EquipmentModel* piece = nullptr; // may be none
    QString category;                      // the piece's, empty without one
    QString slotKey;                       // artisan slot, else the piece's slot, else the worn slot

    static CatalogOrderInput of(const InventoryItemModel& item);
};

int itemKindSortOrder(QStringView kind);
// 3 for artisan tools, else by the category normalised with the slot:
// weapon 0, shield 1, ammunition 2, armour 3, anything else 5.
int equipmentCategorySortOrder(QStringView category, QStringView slotKey);
// By the slot as stored ("hand" ranks with the right hand); 18 for a slot
// outside the list.
int equipmentSlotSortOrder(QStringView slot);
// 0 for an artisan piece; else the first weapon word found in the item id
// and the piece's name (sword 0, spear 1, staff 2, hammer 3, club 4), 5 for
// none.
int equipmentTypeSortOrder(const QString& itemId, const EquipmentModel* piece);

// Negative when `a` comes first, positive when `b` does, 0 when the order
// leaves them as they are.
int compareCatalogOrder(const CatalogOrderInput& a, const CatalogOrderInput& b);
// A new list in catalogue order; items the order cannot tell apart keep
// their order.
QList<InventoryItemModel> sortInventoryItems(const QList<InventoryItemModel>& items);
// The same order as the indexes of `items`, for a list of thousands of
// stacks that need not be copied.
QList<qsizetype> inventoryItemOrder(const QList<InventoryItemModel>& items);
QList<qsizetype> inventoryItemOrder(const RecordList<InventoryItemModel>& items);

// ---- Labels and icons

QString inventoryItemKindLabel(const QString& kind);
QString inventoryItemIconAsset(const InventoryItemModel& item);
QString equipmentIconAssetForCategory(const QString& category, const QString& slot);
// 武器, 盾, 矢, 防具; any other category (often empty) unchanged.
QString equipmentCategoryLabel(const QString& category, const QString& slot);
// "両手武器" whenever twoHanded; a slot outside the tables unchanged.
QString equipmentSlotLabel(const QString& slot, bool twoHanded = false);
QString fashionArmorClassLabel(const QString& armorClass);
// "+3", or "ノーマル" at 0 and below.
QString qualityDisplayText(std::int64_t quality);
// A durability as shown: two decimals, without the percent sign.
QString durabilityPercentText(double percent);

// ---- Stat summaries (plain text, one line each)

// Quality, the durability-scaled combat stats, element, weight and delay;
// an artisan piece adds its artisan summary.
QString equipmentSummaryText(const EquipmentModel& piece);
// The collection power (only for a gathering tool) and the six artisan
// values; the work values scaled by durability, the others as stored.
QString artisanEquipmentSummaryText(const EquipmentModel& piece);
// The artisan summary for one of the ten artisan slots, else the combat one.
QString equipmentSlotSummaryText(const EquipmentModel& piece, const QString& slot);
// The slot summary, a line break and the required attributes.
QString equipmentChangeSummaryText(const EquipmentModel& piece, const QString& slot);

// A summary as drawn: a part ("攻撃力 30") never breaks and a dot ends its
// line, so a wrap only ever falls after " · " (no-break spaces and word
// joiners; the words read the same).
QString statSummaryForDisplay(const QString& summary);

// The bag card's status line: where a worn item sits (and its category), an
// unworn piece's category, or the kind of anything else.
QString inventoryItemStatus(const InventoryItemModel& item);

} // namespace ov
