#pragma once

#include "features/game/data/world/location_model.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <optional>

// Where the region and dungeon maps put things: plain numbers, no widgets.
// Lengths are logical canvas pixels.

namespace ov {

struct MapRegion {
    QString id;
    QString name;
    QString mapAssetPath;
};

inline const QString kElteRegionId = QStringLiteral("elte-region");
inline const QString kElteRegionName = QStringLiteral("エルテ地方");
inline const QString kElteMapAsset = QStringLiteral("assets/images/locations/elteRegionMapExpanded.png");
inline const QString kEnderMapAsset = QStringLiteral("assets/images/locations/enderRegionMap.png");
inline const QString kMagiaMapAsset = QStringLiteral("assets/images/locations/magiaRegionMap.png");

// The three regions, in paging order from left to right.
const QList<MapRegion>& mapRegions();
// The region of that id; none when the table has no such region.
const MapRegion* mapRegionById(const QString& regionId);
// The map picture of a region; the Elte map for a region the table lacks.
QString regionMapAssetPath(const QString& regionId);

// The map of one region as a dialog shows it: which locations, which name,
// and where paging may go.
class LocationMapLayout {
public:
    LocationMapLayout(QList<LocationModel> locations, QString displayedRegionId, QString fallbackRegionName);

    const QString& displayedRegionId() const { return m_regionId; }
    // The server's name of the region, else the table's, else the fallback.
    QString displayedRegionName() const;
    // The region's locations in list order, dungeon floors left out.
    QList<LocationModel> displayedLocations() const;
    // The id again when the table knows it and some location other than a
    // dungeon floor lies in it.
    std::optional<QString> availableRegion(const std::optional<QString>& regionId) const;
    std::optional<QString> leftRegionId() const;
    std::optional<QString> rightRegionId() const;

private:
    QList<LocationModel> m_locations;
    QString m_regionId;
    QString m_fallbackRegionName;
};

// Where a location's marker points, as fractions of the map area.
QPointF locationMapPointFor(const LocationModel& location, int index, int count, const QString& mapAssetPath);

// The name label of a marker group: the one-line text's width plus its
// margins and border, never wider than the map area.
double markerLabelWidth(double measuredTextWidth, double areaWidth);
// The label height for the measured height of its text.
double markerLabelHeight(double measuredTextHeight);
// The left of a marker group `labelWidth` wide, inside the area.
double markerGroupLeft(double areaWidth, const QPointF& point, double labelWidth);
// The top of a marker group `groupHeight` tall (marker, gap and label) when
// no label placement says otherwise, inside the area.
double markerGroupTop(double areaHeight, const QPointF& point, const QString& locationId, double groupHeight);

// One displayed location as the Magia label placement needs it.
struct MapLabelMeasure {
    QString locationId;
    QString regionId;
    QPointF point;
    double textWidth = 0;  // the name on one line
    double textHeight = 0; // the name's line height
};

// Marker tops that keep the crowded Magia map's name labels at least 4 apart,
// by location id. Empty on any other map or with fewer than two locations.
QHash<QString, double> buildMagiaMarkerTopPositions(const QString& mapAssetPath, const QList<MapLabelMeasure>& labels,
                                                     double areaWidth, double areaHeight);

// The map area of the region dialog for a screen `screenHeight` tall with
// `availableHeight` left to the content (banner included): width and height.
QSizeF regionMapAreaSize(double screenHeight, std::optional<double> availableHeight);
// The picture area of the dungeon dialog.
QSizeF dungeonMapAreaSize(double screenHeight, std::optional<double> availableHeight);

// The banner over the region map.
inline constexpr double kRegionBannerHeight = 44;
// The marker circle and the gap under it to the label.
inline constexpr double kMarkerSize = 50;
inline constexpr double kMarkerLabelGap = 4;

} // namespace ov
