#pragma once

#include "features/game/data/item/inventory_item_model.h"
#include "features/home/presentation/kit/kit_services.h"

#include <QList>
#include <QSize>
#include <QString>

#include <functional>

class QWidget;

namespace ov {

class FramedDialog;
class GameClient;

// What the item dialog shows: the stack, and for a piece of equipment what
// its repair with materials takes and whether the bag holds that.
struct InventoryItemActionDialogModel {
    InventoryItemModel item;
    QString repairSummary;
    bool canRepair = false;
    friend bool operator==(const InventoryItemActionDialogModel&, const InventoryItemActionDialogModel&) = default;
};

// What the dialog keeps of its own: the stack it was opened for, shown once
// the bag no longer holds it.
struct InventoryItemActionDialogState {
    InventoryItemModel opening;
};

// The model as `client` sees it now: the stack as it is now (by its
// instance id), else as it was opened.
InventoryItemActionDialogModel inventoryItemActionDialogModel(const GameClient& client,
                                                              const InventoryItemActionDialogState& state);

// What the dialog hands back: each entry's command on the stack shown, run
// after the dialog has closed.
struct InventoryItemActionDialogActions {
    // 装備する, or 装備を外す for a worn piece.
    std::function<void(const InventoryItemModel&)> toggleEquipment;
    std::function<void(const InventoryItemModel&)> use;
    std::function<void(const InventoryItemModel&)> wearFashion;
    std::function<void(const InventoryItemModel&)> repair;
    std::function<void(const InventoryItemModel&)> remove;
};

// The item dialog: everything known of one stack and, under 操作, what can
// be done with it. An action closes the dialog first, then runs; an entry
// without its action is drawn disabled.
class InventoryItemActionDialog {
public:
    using Action = std::function<void()>;

    // One entry under 操作.
    struct Entry {
        QString key;
        QString title;
        QString subtitle; // none when empty
        QString iconAsset;
        Action action; // none: disabled
    };

    InventoryItemActionDialog(const KitServices& kit, InventoryItemActionDialogModel model,
                              InventoryItemActionDialogActions actions);

    // The entries shown, in order.
    QList<Entry> entries() const;
    // Everything inside the frame.
    QWidget* buildContent() const;
    // The framed dialog, 閉じる in its corner.
    FramedDialog* build() const;

    static constexpr double kMaxWidth = 760;
    static constexpr QSize kContentBounds{680, 480};

private:
    // `action` on the stack shown; none without one.
    Action onItem(const std::function<void(const InventoryItemModel&)>& action) const;
    QWidget* buildHeadingTitle() const;
    QWidget* buildEntry(const Entry& entry) const;

    KitServices m_kit;
    InventoryItemActionDialogModel m_model;
    InventoryItemActionDialogActions m_actions;
};

} // namespace ov
