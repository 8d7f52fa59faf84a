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
class LocationMapMarkerIcon;

// A choice on a map: the widget that was tapped (its dialog is the one to
// close) and the location.
using MapLocationSelected = std::function<void(QWidget* context, const LocationModel& location)>;

// The region map as its opener describes it.
struct LocationMapDialog {
    QString initialRegionId = kElteRegionId;
    QString fallbackRegionName = kElteRegionName;
    QList<LocationModel> locations;
    std::optional<QString> currentLocationId;
    QStringList reachableLocationIds;
    bool canTravel = false;
    MapLocationSelected onLocationSelected;

    static inline const QString kHeadingIcon = QStringLiteral("assets/images/actions/locationMove.png");

    // The framed dialog: "<region>のマップ", 閉じる in its corner.
    FramedDialog* build(const KitServices& kit) const;

    // What the map shows is equal; the action aside, which every build of
    // one opening shares.
    friend bool operator==(const LocationMapDialog& a, const LocationMapDialog& b);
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
    // The picture covering the area, scaled once per size.
    QImage m_scaled;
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
    void keyPressEvent(QKeyEvent* event) override;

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
    LocationMapView(const KitServices& kit, LocationMapDialog dialog, QWidget* parent = nullptr);

    const QString& displayedRegionId() const { return m_displayedRegionId; }
    LocationMapLayout layout() const;
    // Pages to a region of the table (nothing for the shown one).
    void switchRegion(const QString& regionId);
    // The session changed: the same region with what it shows now.
    void setDialog(LocationMapDialog dialog);
    QString headingText() const;
    LocationMapCanvas* canvas() const { return m_canvas; }

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void place();

    KitServices m_kit;
    LocationMapDialog m_dialog;
    QString m_displayedRegionId;
    QLabel* m_banner = nullptr;
    LocationMapCanvas* m_canvas = nullptr;
    MapArrowButton* m_left = nullptr;
    MapArrowButton* m_right = nullptr;
};

} // namespace ov
