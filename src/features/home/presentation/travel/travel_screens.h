#pragma once

#include "core/platform/clock.h"
#include "features/game/data/world/location_model.h"

#include <QObject>

#include <memory>
#include <optional>

class QWidget;

namespace ov {

class HomeFeatureHost;

namespace test {
class HomePageStateProbe;
}

// Travel between locations and sub-locations, the region and dungeon maps and
// the travel screen. One feature of the home page: its operations are
// members, it keeps the running travel, and it reaches the client, the kit
// and the page's dialogs through its host.
class TravelScreens final : public QObject {
public:
    static constexpr int kTravelMilliseconds = 10'000;

    TravelScreens(HomeFeatureHost& host, QObject* parent);
    ~TravelScreens() override;

    // The page goes: timers stop and nothing runs any more.
    void dispose();

    // 移動する: the region map, or inside a dungeon its floor map; follows
    // the session while open.
    void showLocationSelector();
    // 訪問する: the current location's targets; follows the session while
    // open.
    void showSubLocationSelector();
    // Closes the selector holding `context` and shows the travel screen for
    // 10 s, then asks the server for the move. Ignored while a travel runs.
    void startLocationTravel(QWidget* context, const LocationModel& destination,
                             const std::optional<QString>& transitionTargetId = std::nullopt);
    // A travel is under way: the travel screen covers `page`, the page
    // holds its toasts back.
    bool isTravelling() const { return m_travelling; }
    // The travel screen for the running travel, blocking `page`.
    QWidget* buildLocationTravelOverlay(QWidget* page);

    // The session's location of that id; none for none or "".
    std::optional<LocationModel> locationByID(const std::optional<QString>& id) const;
    // Moving is possible: connected, and no move waiting for its answer.
    bool canMove() const;

private:
    friend class test::HomePageStateProbe;

    void finishLocationTravel();
    // A choice on a map: the travel there.
    void selectLocation(QWidget* context, const LocationModel& location);
    void selectTarget(QWidget* context, const TargetModel& target);
    void leaveSubLocation(QWidget* context);

    HomeFeatureHost& m_host;
    bool m_disposed = false;

    // The running travel: where to, its picture and target, and its end.
    bool m_travelling = false;
    std::optional<LocationModel> m_destination;
    std::optional<QString> m_backgroundAssetPath;
    std::optional<QString> m_targetId;
    std::unique_ptr<ScheduledCall> m_timer;
};

} // namespace ov
