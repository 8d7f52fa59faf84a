#pragma once

#include "features/game/data/world/location_model.h"
#include "features/home/presentation/kit/kit_services.h"

#include <functional>
#include <optional>

class QWidget;

namespace ov {

class FramedDialog;
class GameClient;

// What the visit list shows: the leave card when the player is in a
// sub-location, then a card per target the list offers, and whether they
// can be chosen now.
struct SubLocationSelectorDialogModel {
    std::optional<QString> currentSubLocationId; // none outside a sub-location
    QList<TargetModel> targets;                  // already filtered
    bool enabled = false;
    friend bool operator==(const SubLocationSelectorDialogModel&, const SubLocationSelectorDialogModel&) = default;
};

// The model as `client` sees it now.
SubLocationSelectorDialogModel subLocationSelectorDialogModel(const GameClient& client);

// What the visit list hands back: a choice, with the card that was pressed
// (its dialog is the one to close).
struct SubLocationSelectorDialogActions {
    std::function<void(QWidget* context)> leave;
    std::function<void(QWidget* context, const TargetModel& target)> selectTarget;
};

// 訪問する: "訪問先を選ぶ", the leave card and the targets in two columns,
// 閉じる in the corner.
class SubLocationSelectorDialog {
public:
    static inline const QString kIcon = QStringLiteral("assets/images/actions/subLocationMove.png");

    SubLocationSelectorDialog(const KitServices& kit, SubLocationSelectorDialogModel model,
                              SubLocationSelectorDialogActions actions);

    bool isCurrent(const TargetModel& target) const;
    bool isTappable(const TargetModel& target) const;
    QWidget* buildTargetCard(const TargetModel& target) const;
    QWidget* buildLeaveCard() const;
    FramedDialog* build() const;

private:
    KitServices m_kit;
    SubLocationSelectorDialogModel m_model;
    SubLocationSelectorDialogActions m_actions;
};

} // namespace ov
