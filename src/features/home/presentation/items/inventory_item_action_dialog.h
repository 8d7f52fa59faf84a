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

    InventoryItemActionDialog(const KitServices& kit, InventoryItemModel item);

    InventoryItemModel item;
    Action onEquip;
    Action onUse;
    Action onWearFashion;
    Action onRepair;
    Action onDelete;
    QString repairSummary;

    // The entries shown, in order.
    QList<Entry> entries() const;
    // Everything inside the frame.
    QWidget* buildContent() const;
    // The framed dialog, 閉じる in its corner.
    FramedDialog* build() const;

    static constexpr double kMaxWidth = 760;
    static constexpr QSize kContentBounds{680, 480};

private:
    QWidget* buildHeadingTitle() const;
    QWidget* buildEntry(const Entry& entry) const;

    KitServices m_kit;
};

} // namespace ov
