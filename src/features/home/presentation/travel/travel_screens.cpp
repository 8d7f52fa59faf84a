#include "features/home/presentation/travel/travel_screens.h"

#include "core/platform/clock.h"
#include "features/game/application/game_client.h"
#include "features/game/presentation/game_image_source.h"
#include "features/home/presentation/home_feature_host.h"
#include "features/home/presentation/kit/dialog_heading.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/game_dialog.h"
#include "features/home/presentation/travel/dungeon_map_dialog.h"
#include "features/home/presentation/travel/location_map_dialog.h"
#include "features/home/presentation/travel/location_travel_overlay.h"
#include "features/home/presentation/travel/sub_location_selector.h"
#include "features/home/presentation/travel/target_labels.h"

#include <QPointer>

#include <algorithm>
#include <chrono>
#include <utility>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

const QString kRefusedMove = u"移動できませんでした"_s;

} // namespace

TravelScreens::TravelScreens(HomeFeatureHost& host, QObject* parent) : QObject(parent), m_host(host) {}

TravelScreens::~TravelScreens() = default;

void TravelScreens::dispose()
{
    m_disposed = true;
    m_timer.reset();
}

bool TravelScreens::canMove() const
{
    const GameClient& client = m_host.client();
    return client.connectionStatus() == ConnectionStatus::connected && !client.isJoiningRoom();
}

std::optional<LocationModel> TravelScreens::locationByID(const std::optional<QString>& id) const
{
    if (!id || id->isEmpty())
        return std::nullopt;
    for (const LocationModel& location : m_host.client().locations()) {
        if (location.id == *id)
            return location;
    }
    return std::nullopt;
}

// ---- The location selector

LocationMapDialog TravelScreens::locationMapDialog()
{
    const std::optional<LocationModel>& here = m_host.client().location();
    LocationMapDialog dialog;
    if (here) {
        dialog.initialRegionId = here->regionId;
        dialog.fallbackRegionName = here->regionName;
        dialog.currentLocationId = here->id;
        dialog.reachableLocationIds = here->neighborLocationIds;
    }
    dialog.locations = m_host.client().locations();
    dialog.canTravel = canMove();
    dialog.onLocationSelected = [self = QPointer<TravelScreens>(this)](QWidget* context, const LocationModel& location) {
        if (self)
            self->startLocationTravel(context, location);
    };
    return dialog;
}

DungeonMapDialog TravelScreens::dungeonMapDialog()
{
    const GameClient& client = m_host.client();
    const LocationModel here = client.location().value_or(LocationModel());
    const QString parentId = here.dungeonParentLocationId.value_or(QString());
    DungeonMapDialog dialog;
    const std::optional<LocationModel> parent = locationByID(parentId);
    dialog.dungeonName = parent ? parent->name : here.name;
    dialog.backgroundAssetPath = m_host.kit().images.assetPathFor(u"dungeon_map_backgrounds"_s, parentId);
    for (const LocationModel& location : client.locations()) {
        if (location.dungeonParentLocationId.value_or(QString()) == parentId && !parentId.isEmpty())
            dialog.floors.append(location);
    }
    // Equal floor numbers keep the session's order.
    std::stable_sort(dialog.floors.begin(), dialog.floors.end(), [](const LocationModel& a, const LocationModel& b) {
        return a.dungeonFloorNumber < b.dungeonFloorNumber;
    });
    dialog.currentLocationId = here.id;
    dialog.reachableLocationIds = here.neighborLocationIds;
    dialog.canTravel = canMove();
    dialog.onLocationSelected = [self = QPointer<TravelScreens>(this)](QWidget* context, const LocationModel& floor) {
        if (self)
            self->startLocationTravel(context, floor);
    };
    return dialog;
}

void TravelScreens::showLocationSelector()
{
    if (m_disposed)
        return;
    const QPointer<TravelScreens> self(this);
    const KitServices kit = m_host.kit();
    m_host.showLiveGameDialog<bool>(
        [self] { return self->locationSelectorModel(); },
        [kit](const LocationSelectorModel& model) -> QWidget* {
            return model.dungeon ? model.dungeon->build(kit) : model.region->build(kit);
        },
        [kit](QWidget* dialog, const LocationSelectorModel& model) {
            auto* frame = qobject_cast<FramedDialog*>(dialog);
            if (!frame)
                return;
            if (model.dungeon) {
                frame->refreshContent(model.dungeon->buildContent(kit));
                frame->setHeading(new DialogHeading(kit, model.dungeon->headingText(), LocationMapDialog::kHeadingIcon));
                return;
            }
            // The region map keeps the region the player paged to.
            auto* view = qobject_cast<LocationMapView*>(frame->content());
            if (view) {
                view->setDialog(*model.region);
            } else {
                view = new LocationMapView(kit, *model.region);
                frame->setContent(view);
            }
            frame->setHeading(new DialogHeading(kit, view->headingText(), LocationMapDialog::kHeadingIcon));
        });
}

TravelScreens::LocationSelectorModel TravelScreens::locationSelectorModel()
{
    const std::optional<LocationModel>& here = m_host.client().location();
    LocationSelectorModel model;
    if (here && here->isDungeon())
        model.dungeon = dungeonMapDialog();
    else
        model.region = locationMapDialog();
    return model;
}

// ---- The sub-location selector

void TravelScreens::showSubLocationSelector()
{
    if (m_disposed)
        return;
    const GameClient& client = m_host.client();
    SubLocationSelector selector;
    if (client.subLocation())
        selector.currentSubLocationId = client.subLocation()->id;
    if (client.location())
        selector.targets = visitableTargets(client.location()->targets);
    selector.enabled = canMove();
    const QPointer<TravelScreens> self(this);
    selector.onLeave = [self](QWidget* context) {
        if (self)
            self->leaveSubLocation(context);
    };
    selector.onTarget = [self](QWidget* context, const TargetModel& target) {
        if (self)
            self->selectTarget(context, target);
    };
    const KitServices kit = m_host.kit();
    m_host.showGameDialog<bool>([&selector, &kit]() -> QWidget* { return selector.build(kit); });
}

void TravelScreens::selectTarget(QWidget* context, const TargetModel& target)
{
    if (m_disposed || !m_host.isMounted())
        return;
    if (const std::optional<LocationModel> destination = locationByID(target.destinationLocationId)) {
        startLocationTravel(context, *destination, target.id);
        return;
    }
    // Only the press that closes the list sends: a double press sends once.
    if (popGameDialog(context))
        m_host.client().selectTarget(target);
}

void TravelScreens::leaveSubLocation(QWidget* context)
{
    if (m_disposed || !m_host.isMounted())
        return;
    if (popGameDialog(context))
        m_host.client().leaveSubLocation();
}

// ---- The travel

void TravelScreens::startLocationTravel(QWidget* context, const LocationModel& destination,
                                        const std::optional<QString>& transitionTargetId)
{
    if (m_disposed || !m_host.isMounted() || m_travelling)
        return;
    // The selector that asked, never merely the top dialog.
    if (context)
        popGameDialog(context);
    m_travelling = true;
    m_destination = destination;
    const QString picture = m_host.kit().images.assetPathFor(u"location_backgrounds"_s, destination.id);
    m_backgroundAssetPath = picture.isEmpty() ? std::nullopt : std::optional<QString>(picture);
    m_targetId = transitionTargetId;
    m_host.scheduleRebuild();
    m_timer.reset();
    m_timer = m_host.kit().clock.callOnce(
        std::chrono::milliseconds(kTravelMilliseconds), [self = QPointer<TravelScreens>(this)] {
            if (self)
                self->finishLocationTravel();
        });
}

void TravelScreens::finishLocationTravel()
{
    m_timer.reset();
    if (m_disposed || !m_host.isMounted())
        return;
    m_travelling = false;
    m_backgroundAssetPath.reset();
    const std::optional<LocationModel> destination = std::exchange(m_destination, std::nullopt);
    const std::optional<QString> targetId = std::exchange(m_targetId, std::nullopt);
    // The held toast is taken before the move: the move's own notice clears
    // the client's message, and with it what the page holds back.
    std::optional<HeldToast> held = m_host.takeHeldToast();
    m_host.scheduleRebuild();

    bool refused = false;
    if (destination) {
        GameClient& client = m_host.client();
        const std::int64_t messagesBefore = client.lastErrorVersion();
        client.selectLocation(*destination, targetId);
        // Refused without a word of its own: the player would see the
        // travel end and nothing happen.
        refused = !client.isJoiningRoom() && client.lastErrorVersion() == messagesBefore;
    }
    if (m_disposed || !m_host.isMounted())
        return;
    m_host.releaseHeldToast(std::move(held));
    if (refused)
        m_host.showClientToast(kRefusedMove, GameMessageSeverity::error);
}

QWidget* TravelScreens::buildLocationTravelOverlay(QWidget* page)
{
    if (m_disposed || !page)
        return nullptr;
    QImage picture = m_backgroundAssetPath ? m_host.kit().images.image(*m_backgroundAssetPath) : QImage();
    const QString name = m_destination ? m_destination->name : QString();
    return new LocationTravelOverlay(m_host.kit(), page, name, std::move(picture));
}

} // namespace ov
