#pragma once

#include "features/game/data/world/location_model.h"
#include "features/home/presentation/kit/kit_services.h"

#include <functional>
#include <optional>

class QWidget;

namespace ov {

class FramedDialog;

// The visit list as it was when it opened: the leave card when the player is
// in a sub-location, then a card per target.
struct SubLocationSelector {
    std::optional<QString> currentSubLocationId; // none outside a sub-location
    QList<TargetModel> targets;                  // already filtered
    bool enabled = false;
    // A choice, with the card that was pressed (its dialog is the one to close).
    std::function<void(QWidget* context)> onLeave;
    std::function<void(QWidget* context, const TargetModel& target)> onTarget;

    static inline const QString kIcon = QStringLiteral("assets/images/actions/subLocationMove.png");

    bool isCurrent(const TargetModel& target) const;
    bool isTappable(const TargetModel& target) const;
    QWidget* buildTargetCard(const KitServices& kit, const TargetModel& target) const;
    QWidget* buildLeaveCard(const KitServices& kit) const;
    // "訪問先を選ぶ", two columns, 閉じる in the corner.
    FramedDialog* build(const KitServices& kit) const;
};

} // namespace ov
