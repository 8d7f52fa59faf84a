#pragma once

#include "features/home/presentation/kit/kit_services.h"
#include "features/home/presentation/travel/dungeon_map_dialog.h"
#include "features/home/presentation/travel/location_map_dialog.h"

#include <optional>

class QWidget;

namespace ov {

class FramedDialog;
class GameClient;
class GameImageSource;

// What 移動する shows: the dungeon's floor map inside a dungeon, else the
// region map.
struct LocationSelectorDialogModel {
    std::optional<LocationMapDialogModel> region;
    std::optional<DungeonMapDialogModel> dungeon;
    friend bool operator==(const LocationSelectorDialogModel&, const LocationSelectorDialogModel&) = default;
};

// The model as `client` sees it now; `images` is the catalog the dungeon's
// picture comes from.
LocationSelectorDialogModel locationSelectorDialogModel(const GameClient& client, const GameImageSource& images);

// The location selector: the region map or the dungeon's floor map, as its
// model says.
class LocationSelectorDialog {
public:
    LocationSelectorDialog(const KitServices& kit, LocationSelectorDialogModel model, MapDialogActions actions);

    // The framed map.
    FramedDialog* build() const;
    // Brings the selector `shown` to this model in place: a dungeon's map
    // anew, or the region map keeping the region the player paged to.
    void update(QWidget* shown) const;

private:
    KitServices m_kit;
    LocationSelectorDialogModel m_model;
    MapDialogActions m_actions;
};

} // namespace ov
