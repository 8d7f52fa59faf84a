/*
 * Works out the geometry of the region map without touching a widget: which regions adjoin, which
 * locations a region shows, how large the map is and where the markers go. A location first
 * becomes a point in fractions of the map, then a group of marker and label in pixels that is kept
 * inside the area. On the Magia map the labels are also moved apart. Text sizes come in already
 * measured by the caller.
 */
#include "features/home/presentation/travel/location_map_layout.h"

#include <QRectF>
#include <QSizeF>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

bool isFloor(const LocationModel& location)
{
    return location.isDungeon();
}

struct BuiltInPoint {
    const char16_t* id;
    double x;
    double y;
};

// Fractions of the map's width and height, used for a location that brings no position of its own.
// On a map of 720 by 480, 0.12 and 0.42 become 86.4 and 201.6.
constexpr BuiltInPoint kBuiltInPoints[] = {
    {u"nor-village", 0.12, 0.42},        {u"anmai-forest", 0.3, 0.36},
    {u"elter-highland", 0.53, 0.37},     {u"elte-ruins", 0.56, 0.14},
    {u"belga-forest", 0.4, 0.7},         {u"sande-town", 0.58, 0.67},
    {u"emis-mountain-range", 0.75, 0.36}, {u"hilla-wasteland", 0.75, 0.64},
    {u"north-mai-plains", 0.91, 0.36},   {u"south-mai-plains", 0.91, 0.6},
    {u"melun-forest", 0.08, 0.34},       {u"west-aasia-plains", 0.3, 0.3},
    {u"east-aasia-plains", 0.54, 0.3},   {u"molni-highlands", 0.88, 0.25},
    {u"ender-royal-capital", 0.51, 0.48}, {u"north-masia-forest", 0.71, 0.44},
    {u"halni-village", 0.89, 0.45},      {u"salude-coast", 0.47, 0.68},
    {u"south-masia-forest", 0.69, 0.66}, {u"excet-wasteland", 0.88, 0.68},
    {u"walter-coast", 0.58, 0.86},       {u"kinina-reef", 0.82, 0.86},
};

// The label's top sits under the marker cell.
constexpr double kLabelBelowMarker = kMarkerSize + kMarkerLabelGap;
constexpr double kLabelSpacing = 4;

struct PlacedLabel {
    double left;
    double top;
    double width;
    double height;
};

// `value` within [low, max(low, high)]; a value that is not a number (an
// infinite position on an empty area) gives `low`.
double keptWithin(double value, double low, double high)
{
    // Written as a negation so that NaN, which fails any ordering comparison, ends here too; value
    // < low would let it through.
    if (!(value >= low))
        return low;
    return std::min(value, std::max(low, high));
}

bool tooClose(const PlacedLabel& a, const PlacedLabel& b)
{
    // Boxes clash when less than 4 pixels lie between them both across and down. Beside a box
    // ending at 50, one starting at 53 is too close and one at 54 is not.
    return a.left < b.left + b.width + kLabelSpacing && b.left < a.left + a.width + kLabelSpacing
           && a.top < b.top + b.height + kLabelSpacing && b.top < a.top + a.height + kLabelSpacing;
}

// Gives the width of a 3:2 map once `reserved` is taken off the height. For a screen height of 720
// and 4 reserved, 0.86 * 720 - 92 = 527.2 leaves 523.2, times 1.5 is 784.8, capped at 720. An
// available height of 300 gives 296 * 1.5 = 444.
double mapSideFor(double screenHeight, std::optional<double> availableHeight, double reserved)
{
    double height = std::max(0.0, 0.86 * screenHeight - 92);
    if (availableHeight && std::isfinite(*availableHeight))
        height = std::min(height, *availableHeight);
    return std::min(720.0, std::max(0.0, height - reserved) * 1.5);
}

} // namespace

// The order is the paging order from left to right. The list is built once and stays constant, so
// pointers from mapRegionById remain valid.
const QList<MapRegion>& mapRegions()
{
    static const QList<MapRegion> regions = {
        {kElteRegionId, kElteRegionName, kElteMapAsset},
        {u"ender-region"_s, u"エンダー地方"_s, kEnderMapAsset},
        {u"magia-region"_s, u"マギア地方"_s, kMagiaMapAsset},
    };
    return regions;
}

const MapRegion* mapRegionById(const QString& regionId)
{
    for (const MapRegion& region : mapRegions()) {
        if (region.id == regionId)
            return &region;
    }
    return nullptr;
}

QString regionMapAssetPath(const QString& regionId)
{
    const MapRegion* region = mapRegionById(regionId);
    return region ? region->mapAssetPath : kElteMapAsset;
}

LocationMapLayout::LocationMapLayout(QList<LocationModel> locations, QString displayedRegionId,
                                     QString fallbackRegionName)
    : m_locations(std::move(locations)), m_regionId(std::move(displayedRegionId)),
      m_fallbackRegionName(std::move(fallbackRegionName))
{
}

QString LocationMapLayout::displayedRegionName() const
{
    // Dungeon floors count here too; the first location with a region name wins over the table,
    // and the fallback serves regions the table lacks.
    for (const LocationModel& location : m_locations) {
        if (location.regionId == m_regionId && !location.regionName.isEmpty())
            return location.regionName;
    }
    if (const MapRegion* region = mapRegionById(m_regionId))
        return region->name;
    return m_fallbackRegionName;
}

QList<LocationModel> LocationMapLayout::displayedLocations() const
{
    QList<LocationModel> shown;
    for (const LocationModel& location : m_locations) {
        if (!isFloor(location) && location.regionId == m_regionId)
            shown.append(location);
    }
    return shown;
}

std::optional<QString> LocationMapLayout::availableRegion(const std::optional<QString>& regionId) const
{
    if (!regionId || !mapRegionById(*regionId))
        return std::nullopt;
    // Dungeon floors do not count, as displayedLocations leaves them out: a region with nothing
    // else would open as an empty map.
    const bool inhabited = std::any_of(m_locations.begin(), m_locations.end(), [&](const LocationModel& location) {
        return !isFloor(location) && location.regionId == *regionId;
    });
    return inhabited ? regionId : std::nullopt;
}

std::optional<QString> LocationMapLayout::leftRegionId() const
{
    const QList<MapRegion>& regions = mapRegions();
    // Starts at 1 because the first region has none to its left. If the direct neighbour has no
    // locations, the regions beyond it are not tried.
    for (qsizetype i = 1; i < regions.size(); ++i) {
        if (regions[i].id == m_regionId)
            return availableRegion(regions[i - 1].id);
    }
    return std::nullopt;
}

std::optional<QString> LocationMapLayout::rightRegionId() const
{
    const QList<MapRegion>& regions = mapRegions();
    for (qsizetype i = 0; i + 1 < regions.size(); ++i) {
        if (regions[i].id == m_regionId)
            return availableRegion(regions[i + 1].id);
    }
    return std::nullopt;
}

QPointF locationMapPointFor(const LocationModel& location, int index, int count, const QString& mapAssetPath)
{
    // Two places that lie at the edge of a neighbouring map.
    if (location.id == u"melun-forest"_s && mapAssetPath == kElteMapAsset)
        return {0.97, 0.42};
    if (location.id == u"south-mai-plains"_s && mapAssetPath == kEnderMapAsset)
        return {0.03, 0.42};
    // Taken as given, even outside 0..1; the group functions below bring it back onto the map.
    if (location.mapPosition)
        return {location.mapPosition->x, location.mapPosition->y};
    for (const BuiltInPoint& point : kBuiltInPoints) {
        if (location.id == QStringView(point.id))
            return {point.x, point.y};
    }
    // Spreads unknown places at mid-height: with a count of 3, the indexes give 0.2, 0.5 and 0.8.
    // A lone place gets 0.2, without a division by zero.
    const int spread = count >= 2 ? count - 1 : 1;
    return {0.2 + 0.6 * index / spread, 0.5};
}

double markerLabelWidth(double measuredTextWidth, double areaWidth)
{
    return std::min(measuredTextWidth + 18, areaWidth);
}

double markerLabelHeight(double measuredTextHeight)
{
    return measuredTextHeight + 8;
}

double markerGroupLeft(double areaWidth, const QPointF& point, double labelWidth)
{
    // Centres the label on the point, then keeps it on the map: at 0.97 of 720, a label 100 wide
    // would start at 648.4 and is moved to 620.
    return keptWithin(areaWidth * point.x() - labelWidth / 2, 0, areaWidth - labelWidth);
}

double markerGroupTop(double areaHeight, const QPointF& point, const QString& locationId, double groupHeight)
{
    double top = areaHeight * point.y() - 28;
    // Its label would cover the town below it.
    if (locationId == u"belga-forest"_s)
        top -= 50;
    // Kept on the map as the left is: a position outside 0..1 (or a huge
    // one) still shows the whole group.
    return keptWithin(top, 0, areaHeight - groupHeight);
}

// Settles the labels greedily from the top of the map down: each looks for a free spot close to
// its own, and those already settled stay put.
QHash<QString, double> buildMagiaMarkerTopPositions(const QString& mapAssetPath, const QList<MapLabelMeasure>& labels,
                                                     double areaWidth, double areaHeight)
{
    QHash<QString, double> tops;
    if (mapAssetPath != kMagiaMapAsset || labels.size() < 2)
        return tops;
    struct Candidate {
        QString id;
        double left;
        double width;
        double height;
        double baseTop;
    };
    QList<Candidate> candidates;
    for (const MapLabelMeasure& label : labels) {
        if (label.regionId != u"magia-region"_s)
            continue;
        const double width = markerLabelWidth(label.textWidth, areaWidth);
        candidates.append({label.locationId, markerGroupLeft(areaWidth, label.point, width), width,
                           markerLabelHeight(label.textHeight), areaHeight * label.point.y() - 28 + kLabelBelowMarker});
    }
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        return a.baseTop != b.baseTop ? a.baseTop < b.baseTop : a.left < b.left;
    });

    QList<PlacedLabel> placed;
    for (const Candidate& candidate : candidates) {
        // Tops grow downwards, so `highest` is the lowest place on the map. The other bound leaves
        // room for the marker above its label.
        const double highest = std::max(kLabelBelowMarker, areaHeight - candidate.height);
        const double start = keptWithin(candidate.baseTop, kLabelBelowMarker, highest);
        const auto isFree = [&](double top) {
            const PlacedLabel label{candidate.left, top, candidate.width, candidate.height};
            return std::none_of(placed.begin(), placed.end(), [&](const PlacedLabel& other) {
                return tooClose(label, other);
            });
        };
        std::optional<double> chosen;
        const int steps = int(std::ceil(highest / 4));
        for (int k = 0; k <= steps && !chosen; ++k) {
            // Tries the spot above before the one below at each distance: from 100 it looks at
            // 100, 96, 104, 92, 108.
            for (const double top : {start - 4.0 * k, start + 4.0 * k}) {
                if (top < kLabelBelowMarker || top > highest)
                    continue;
                if (isFree(top)) {
                    chosen = top;
                    break;
                }
                if (k == 0)
                    break;
            }
        }
        // With no free spot the label stays at its start and overlaps. It is still recorded, so
        // later labels look for room away from it.
        const double top = chosen.value_or(start);
        placed.append({candidate.left, top, candidate.width, candidate.height});
        // The caller places the whole group, so the distance from the marker's top to the label's
        // is taken off again.
        tops.insert(candidate.id, top - kLabelBelowMarker);
    }
    return tops;
}

QSizeF regionMapAreaSize(double screenHeight, std::optional<double> availableHeight)
{
    const double width = mapSideFor(screenHeight, availableHeight, kRegionBannerHeight + 4);
    return {width, width / 1.5};
}

QSizeF dungeonMapAreaSize(double screenHeight, std::optional<double> availableHeight)
{
    const double width = mapSideFor(screenHeight, availableHeight, 4);
    return {width, width / 1.5};
}

} // namespace ov
