#pragma once

#include "features/game/data/character/character_model.h"
#include "features/game/data/item/inventory_item_model.h"
#include "features/home/presentation/kit/kit_services.h"

#include <QList>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace ov {

class DialogHeading;
class FramedDialog;

// 装備変更 for one slot: take the worn piece off, or put on one of the bag's
// pieces that fit the slot. Built from what the client shows now; a tap
// closes the dialog before its command goes, so the dialog never waits for
// an answer and a double tap sends once.
// What the choice for one slot shows: the piece worn there and the pieces
// of the bag that can take its place.
struct EquipmentSlotChoice {
    std::optional<InventoryItemModel> worn;
    QList<InventoryItemModel> candidates;
    friend bool operator==(const EquipmentSlotChoice&, const EquipmentSlotChoice&) = default;
};
// `displayItems`: the bag as the screens see it (worn pieces included).
EquipmentSlotChoice equipmentSlotChoice(const QList<InventoryItemModel>& displayItems, const CharacterModel* character,
                                        const QString& slot);

class EquipmentSelectionDialog {
public:
    using ItemAction = std::function<void(const InventoryItemModel&)>;

    EquipmentSelectionDialog(const KitServices& kit, QString slot, EquipmentSlotChoice choice, ItemAction onUnequip,
                             ItemAction onEquip);


    const QString& slot() const { return m_slot; }
    const std::optional<InventoryItemModel>& wornItem() const { return m_worn; }
    const QList<InventoryItemModel>& candidates() const { return m_candidates; }
    // The worn piece's icon, else the first candidate's, else the bag's.
    QString headingIconAsset() const;

    DialogHeading* buildHeading() const;
    // Everything inside the frame.
    QWidget* buildContent() const;
    // The framed dialog, 閉じる in its corner.
    FramedDialog* build() const;

    static constexpr double kMaxWidth = 760;
    static constexpr QSize kListBounds{680, 520};

private:
    QWidget* buildUnequipCard(const InventoryItemModel& worn) const;
    QWidget* buildCandidateCard(const InventoryItemModel& item) const;

    KitServices m_kit;
    QString m_slot;
    std::optional<InventoryItemModel> m_worn;
    QList<InventoryItemModel> m_candidates;
    ItemAction m_onUnequip;
    ItemAction m_onEquip;
};

} // namespace ov
