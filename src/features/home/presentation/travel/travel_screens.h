#pragma once

#include "features/game/data/world/location_model.h"
#include "features/home/presentation/travel/dungeon_map_dialog.h"
#include "features/home/presentation/travel/location_map_dialog.h"

#include <QObject>

#include <optional>

class QWidget;

namespace ov {

class HomePageState;

// Travel between locations and sub-locations, the region and dungeon maps and
// the travel screen. One feature of the home page: its operations are
// members, and it reaches the page, the client and the kit through the state
// that owns it (which keeps the travel fields other features read).
class TravelScreens final : public QObject {
public:
    static constexpr int kTravelMilliseconds = 10'000;

    explicit TravelScreens(HomePageState& state);
    ~TravelScreens() override;

    // The page goes: timers stop and nothing runs any more.
    void dispose();

    // 移動する: the region map, or inside a dungeon its floor map; follows
    // the session while open.
    void showLocationSelector();
    // 訪問する: the current location's targets as they are when it opens.
    void showSubLocationSelector();
    // Closes the selector holding `context` and shows the travel screen for
    // 10 s, then asks the server for the move. Ignored while a travel runs.
    void startLocationTravel(QWidget* context, const LocationModel& destination,
                             const std::optional<QString>& transitionTargetId = std::nullopt);
    // The travel screen for the running travel.
    QWidget* buildLocationTravelOverlay();

    // The session's location of that id; none for none or "".
    std::optional<LocationModel> locationByID(const std::optional<QString>& id) const;
    // Moving is possible: connected, and no move waiting for its answer.
    bool canMove() const;

    // What the location selector shows now.
    LocationMapDialog locationMapDialog();
    DungeonMapDialog dungeonMapDialog();
    // The selector's model: the dungeon's floor map inside a dungeon, else
    // the region map.
    struct LocationSelectorModel {
        std::optional<LocationMapDialog> region;
        std::optional<DungeonMapDialog> dungeon;
        friend bool operator==(const LocationSelectorModel&, const LocationSelectorModel&) = default;
    };
    LocationSelectorModel locationSelectorModel();

private:
    void finishLocationTravel();
    void selectTarget(QWidget* context, const TargetModel& target);
    void leaveSubLocation(QWidget* context);

    HomePageState& m_state;
    bool m_disposed = false;
};

} // namespace ov
