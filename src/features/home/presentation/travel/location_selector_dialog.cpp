/*
 * Chooses between the dungeon's floor map and the region map, then builds or refreshes the dialog
 * that shows it. The model function fills exactly one of the two optionals from the client's
 * location, and build() and update() both test the dungeon first. The dialog object only describes
 * what to show; update() works on a frame made earlier.
 */
#include "features/home/presentation/travel/location_selector_dialog.h"

#include "features/game/application/game_client.h"
#include "features/home/presentation/kit/dialog_heading.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/framed_dialog.h"

namespace ov {

LocationSelectorDialogModel locationSelectorDialogModel(const GameClient& client, const GameImageSource& images)
{
    const std::optional<LocationModel>& here = client.location();
    LocationSelectorDialogModel model;
    // With no known location the region map is chosen.
    if (here && here->isDungeon())
        model.dungeon = dungeonMapDialogModel(client, images);
    else
        model.region = locationMapDialogModel(client);
    return model;
}

LocationSelectorDialog::LocationSelectorDialog(const KitServices& kit, LocationSelectorDialogModel model,
                                               MapDialogActions actions)
    : m_kit(kit), m_model(std::move(model)), m_actions(std::move(actions))
{
}

FramedDialog* LocationSelectorDialog::build() const
{
    if (m_model.dungeon)
        return DungeonMapDialog(m_kit, *m_model.dungeon, m_actions).build();
    return LocationMapDialog(m_kit, m_model.region.value_or(LocationMapDialogModel()), m_actions).build();
}

void LocationSelectorDialog::update(QWidget* shown) const
{
    // A widget that is no FramedDialog, or null, is left alone.
    auto* frame = qobject_cast<FramedDialog*>(shown);
    if (!frame)
        return;
    if (m_model.dungeon) {
        const DungeonMapDialog dungeon(m_kit, *m_model.dungeon, m_actions);
        frame->refreshContent(dungeon.buildContent());
        frame->setHeading(new DialogHeading(m_kit, dungeon.headingText(), LocationMapDialog::kHeadingIcon));
        return;
    }
    const LocationMapDialogModel region = m_model.region.value_or(LocationMapDialogModel());
    // The region map keeps the region the player paged to.
    auto* view = qobject_cast<LocationMapView*>(frame->content());
    // The cast gives null when the frame last showed a dungeon, and then a new view takes its
    // place.
    if (view) {
        view->setModel(region);
    } else {
        view = new LocationMapView(m_kit, region, m_actions);
        frame->setContent(view);
    }
    // Read from the view after it has its model, since the view knows which region is on show.
    frame->setHeading(new DialogHeading(m_kit, view->headingText(), LocationMapDialog::kHeadingIcon));
}

} // namespace ov
