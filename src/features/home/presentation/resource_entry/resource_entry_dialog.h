#pragma once

#include "features/game/data/world/sub_location_model.h"
#include "features/home/presentation/kit/kit_services.h"
#include "features/home/presentation/resource_entry/resource_entry_model.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace ov {

class CommandPressGuard;
class FramedDialog;
class GameClient;
class KitButton;

// What the entry dialog of a chest or collection point shows: the point's
// entry, none once the player has left its sub-location (the dialog then
// closes itself).
struct ResourceEntryDialogModel {
    std::optional<ResourceEntryModel> entry;
    friend bool operator==(const ResourceEntryDialogModel&, const ResourceEntryDialogModel&) = default;
};

// What one opening of an entry dialog keeps of its own.
struct ResourceEntryDialogState {
    QString subLocationId;
    // The point as it was last seen in its sub-location: a chest, else a
    // collection point.
    std::optional<ChestPointModel> chest;
    std::optional<CollectionPointModel> collection;
    // The dialog is up: from now on, leaving the sub-location closes it.
    bool opened = false;
    // A leave went out (once per dialog), and the dialog is closing itself.
    bool leaving = false;
    bool closingItself = false;

    bool isChest() const { return chest.has_value(); }
};

// The model as `client` sees it now. The point in the client, while the
// player is in its sub-location, is kept in `state`: a point that goes away
// from the sub-location stays shown as it was last seen.
ResourceEntryDialogModel resourceEntryDialogModel(const GameClient& client, ResourceEntryDialogState& state);

// What the dialog hands back.
struct ResourceEntryDialogActions {
    // Opens the chest or starts collecting.
    std::function<void()> execute;
    // 退出する and 閉じる, with the button pressed (its dialog is the one to
    // close).
    std::function<void(QWidget* context)> leave;
};

// The entry dialog of a chest or a collection point, drawn from its model:
// the picture, the point's lines, the status line and, while the action
// runs, a busy bar; act (guarded: one command per double press), 退出する,
// and 閉じる in the corner, which leaves as well.
class ResourceEntryDialog {
public:
    static constexpr double kMaxWidth = 640;
    static constexpr int kContentWidth = 560;
    static constexpr int kContentHeight = 520;
    static constexpr double kTextSize = 22;

    ResourceEntryDialog(const KitServices& kit, CommandPressGuard& guard, ResourceEntryDialogModel model,
                        ResourceEntryDialogActions actions);

    QWidget* buildContent() const;
    QList<QWidget*> buildActions() const;
    FramedDialog* build() const;

private:
    // 退出する and 閉じる both leave.
    void bindLeave(KitButton* button) const;

    KitServices m_kit;
    CommandPressGuard& m_guard;
    // What is drawn: the entry, or an empty one while there is none.
    ResourceEntryModel m_entry;
    ResourceEntryDialogActions m_actions;
};

} // namespace ov
