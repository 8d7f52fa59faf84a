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
class GameClient;

// What 装備変更 shows for one slot: the piece worn there and the pieces of
// the bag that can take its place.
struct EquipmentSelectionDialogModel {
    QString slot;
    std::optional<InventoryItemModel> worn;
    QList<InventoryItemModel> candidates;
    friend bool operator==(const EquipmentSelectionDialogModel&, const EquipmentSelectionDialogModel&) = default;
};

// The model as `client` sees it now, for `slot`: the one the dialog was
// opened for, which nothing in the client names.
EquipmentSelectionDialogModel equipmentSelectionDialogModel(const GameClient& client, const QString& slot);

// What the dialog hands back, each after it has closed.
struct EquipmentSelectionDialogActions {
    // 装備を外す: the piece worn in the slot.
    std::function<void(const InventoryItemModel& worn)> unequip;
    // A candidate, to be worn in `slot`.
    std::function<void(const InventoryItemModel& item, const QString& slot)> equip;
};

// 装備変更 for one slot: take the worn piece off, or put on one of the bag's
// pieces that fit the slot. A tap closes the dialog before its command
// goes, so the dialog never waits for an answer and a double tap sends once.
class EquipmentSelectionDialog {
public:
    EquipmentSelectionDialog(const KitServices& kit, EquipmentSelectionDialogModel model,
                             EquipmentSelectionDialogActions actions);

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
    EquipmentSelectionDialogModel m_model;
    EquipmentSelectionDialogActions m_actions;
};

} // namespace ov
