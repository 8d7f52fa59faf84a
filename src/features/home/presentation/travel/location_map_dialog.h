#pragma once

#include "features/game/data/world/location_model.h"
#include "features/home/presentation/kit/kit_services.h"
#include "features/home/presentation/travel/location_map_layout.h"

#include <QAbstractButton>
#include <QImage>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace ov {

class FramedDialog;
class GameClient;
class LocationMapMarkerIcon;

// A choice on a map: the widget that was tapped (its dialog is the one to
// close) and the location.
using MapLocationSelected = std::function<void(QWidget* context, const LocationModel& location)>;

// What a map dialog (the region's or the dungeon's) hands back.
struct MapDialogActions {
    MapLocationSelected selectLocation;
};

// Moving is possible: connected, and no move waiting for its answer.
bool canMoveNow(const GameClient& client);
// The session's location of that id; none for none or "".
std::optional<LocationModel> locationWithId(const GameClient& client, const std::optional<QString>& id);

// What the region map shows: the region it opens on (and its name while no
// location names it), the locations, where the player is and where they
// may travel.
struct LocationMapDialogModel {
    QString initialRegionId = kElteRegionId;
    QString fallbackRegionName = kElteRegionName;
    QList<LocationModel> locations;
    std::optional<QString> currentLocationId;
    QStringList reachableLocationIds;
    bool canTravel = false;
    friend bool operator==(const LocationMapDialogModel&, const LocationMapDialogModel&) = default;
};

// The model as `client` sees it now.
LocationMapDialogModel locationMapDialogModel(const GameClient& client);

// The region map: "<region>のマップ", the map paged by region, 閉じる in its
// corner.
class LocationMapDialog {
public:
    static inline const QString kHeadingIcon = QStringLiteral("assets/images/actions/locationMove.png");

    LocationMapDialog(const KitServices& kit, LocationMapDialogModel model, MapDialogActions actions);

    // The framed dialog.
    FramedDialog* build() const;

private:
    KitServices m_kit;
    LocationMapDialogModel m_model;
    MapDialogActions m_actions;
};

// The map area: the region's picture, a shade, a marker and a name label per
// location ("location-map").
class LocationMapCanvas final : public QWidget {
    Q_OBJECT

public:
    LocationMapCanvas(const KitServices& kit, QString mapAssetPath, double textScale, QWidget* parent = nullptr);

    // The markers anew: the displayed locations, which one is current, which
    // can be reached and whether travel is possible at all.
    void setMarkers(const QList<LocationModel>& locations, const std::optional<QString>& currentLocationId,
                    const QStringList& reachableLocationIds, bool canTravel,
                    const MapLocationSelected& onLocationSelected);
    const QString& mapAssetPath() const { return m_mapAssetPath; }
    // The marker group's rectangle of a location (marker cell and label).
    QRectF markerGroupRect(const QString& locationId) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Marker {
        LocationModel location;
        QPointer<QAbstractButton> button;
        QPointer<LocationMapMarkerIcon> icon;
        QPointer<QWidget> label;
        double labelWidth = 0;
        QRectF group;
    };
    void placeMarkers();

    KitServices m_kit;
    QString m_mapAssetPath;
    QImage m_picture;
    double m_textScale;
    QList<Marker> m_markers;
    // What the markers were made from: a session change that alters none of
    // it (another player arriving) leaves them, their hover and focus alone.
    QStringList m_shown;
};

// A round button with an arrow that pages the map.
class MapArrowButton final : public QAbstractButton {
public:
    MapArrowButton(bool pointsLeft, QWidget* parent = nullptr);

    // The region it pages to; empty while it has none (and is hidden).
    const QString& target() const { return m_target; }
    void setTarget(QString regionId) { m_target = std::move(regionId); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_pointsLeft;
    QString m_target;
};

// The region dialog's content: the region's name over its map, paging arrows
// towards the neighbouring regions that have locations. Keeps the region the
// player paged to when its opener hands it a new description.
class LocationMapView final : public QWidget {
    Q_OBJECT

public:
    LocationMapView(const KitServices& kit, LocationMapDialogModel model, MapDialogActions actions,
                    QWidget* parent = nullptr);

    const QString& displayedRegionId() const { return m_displayedRegionId; }
    LocationMapLayout layout() const;
    // Pages to a region of the table (nothing for the shown one).
    void switchRegion(const QString& regionId);
    // The session changed: the same region with what it shows now.
    void setModel(LocationMapDialogModel model);
    QString headingText() const;
    LocationMapCanvas* canvas() const { return m_canvas; }

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void place();

    KitServices m_kit;
    LocationMapDialogModel m_model;
    MapDialogActions m_actions;
    QString m_displayedRegionId;
    QLabel* m_banner = nullptr;
    LocationMapCanvas* m_canvas = nullptr;
    MapArrowButton* m_left = nullptr;
    MapArrowButton* m_right = nullptr;
};

} // namespace ov
