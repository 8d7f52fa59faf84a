#include "features/home/presentation/travel/travel_screens.h"

#include "core/platform/clock.h"
#include "features/game/application/game_client.h"
#include "features/game/presentation/game_image_source.h"
#include "features/home/presentation/home_feature_host.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/game_dialog.h"
#include "features/home/presentation/kit/guarded_call.h"
#include "features/home/presentation/travel/location_selector_dialog.h"
#include "features/home/presentation/travel/location_travel_overlay.h"
#include "features/home/presentation/travel/sub_location_selector.h"
#include "features/home/presentation/travel/target_labels.h"

#include <QPointer>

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
    return canMoveNow(m_host.client());
}

std::optional<LocationModel> TravelScreens::locationByID(const std::optional<QString>& id) const
{
    return locationWithId(m_host.client(), id);
}

// ---- The location selector

void TravelScreens::showLocationSelector()
{
    if (m_disposed)
        return;
    MapDialogActions actions;
    actions.selectLocation = guardedCall(this, &TravelScreens::selectLocation);
    const auto dialog = [kit = m_host.kit(), actions](const LocationSelectorDialogModel& model) {
        return LocationSelectorDialog(kit, model, actions);
    };
    // The dungeon's picture comes from the catalog.
    m_host.showLiveGameDialog<bool>(
        [client = &m_host.client(), images = &m_host.kit().images] {
            return locationSelectorDialogModel(*client, *images);
        },
        [dialog](const LocationSelectorDialogModel& model) -> QWidget* { return dialog(model).build(); },
        [dialog](QWidget* shown, const LocationSelectorDialogModel& model) { dialog(model).update(shown); });
}

void TravelScreens::selectLocation(QWidget* context, const LocationModel& location)
{
    startLocationTravel(context, location);
}

// ---- The sub-location selector

void TravelScreens::showSubLocationSelector()
{
    if (m_disposed)
        return;
    SubLocationSelectorDialogActions actions;
    actions.leave = guardedCall(this, &TravelScreens::leaveSubLocation);
    actions.selectTarget = guardedCall(this, &TravelScreens::selectTarget);
    m_host.showLiveGameDialog<bool>(
        [client = &m_host.client()] { return subLocationSelectorDialogModel(*client); },
        [kit = m_host.kit(), actions](const SubLocationSelectorDialogModel& model) -> QWidget* {
            return SubLocationSelectorDialog(kit, model, actions).build();
        });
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
