/*
 * Checks the arithmetic behind the region and dungeon maps without opening a dialog: where a place
 * sits, which regions can be paged to, how marker labels are kept on the map and how large the map
 * area gets. The table tests read input and expected value from their _data function and compare
 * them with the result of the layout functions; the others build a LocationMapLayout or a list of
 * labels by hand. Points are fractions of the map's width and height, while widths, tops and areas
 * are in pixels.
 */
#include "features/home/presentation/travel/location_map_layout.h"
#include "features/home/presentation/travel/target_labels.h"

#include <QTest>

#include <limits>

using namespace Qt::StringLiterals;

namespace ov::test {

namespace {

// The id doubles as the name. A parent id makes the place a dungeon floor, which the region map
// leaves out.
LocationModel place(const QString& id, const QString& regionId, const QString& regionName = {},
                    const std::optional<QString>& parent = std::nullopt)
{
    LocationModel location;
    location.id = id;
    location.name = id;
    location.regionId = regionId;
    location.regionName = regionName;
    location.dungeonParentLocationId = parent;
    return location;
}

// The region is magia-region whatever the id. The melun-forest row therefore also shows that a
// special point depends on the map passed in and not on the place's own region.
LocationModel positioned(const QString& id, double x, double y)
{
    LocationModel location = place(id, u"magia-region"_s);
    location.mapPosition = LocationMapPositionModel{x, y};
    return location;
}

} // namespace

// QTest runs the private slots as tests. A slot ending in _data fills the table for the slot of
// the same name without the suffix and is not a test itself. QFETCH looks columns up by name at
// run time, so names and types must agree between the two.
class LocationMapLayoutTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pointOfALocation_data()
    {
        QTest::addColumn<LocationModel>("location");
        QTest::addColumn<QString>("map");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("count");
        QTest::addColumn<QPointF>("point");
        // The rows fix an order of choice: a special point for this place on this map, then the
        // place's own position, then the built-in point, then a spread by index.
        QTest::newRow("melun-forest on the Elte map") << place(u"melun-forest"_s, kElteRegionId) << kElteMapAsset << 0
                                                      << 1 << QPointF(0.97, 0.42);
        QTest::newRow("melun-forest elsewhere: built-in") << place(u"melun-forest"_s, kElteRegionId) << kEnderMapAsset
                                                          << 0 << 1 << QPointF(0.08, 0.34);
        QTest::newRow("south-mai-plains on the Ender map")
            << place(u"south-mai-plains"_s, u"ender-region"_s) << kEnderMapAsset << 0 << 1 << QPointF(0.03, 0.42);
        QTest::newRow("south-mai-plains on the Elte map")
            << place(u"south-mai-plains"_s, kElteRegionId) << kElteMapAsset << 0 << 1 << QPointF(0.91, 0.6);
        QTest::newRow("own position beats the built-in point")
            << positioned(u"sande-town"_s, 0.1, 0.9) << kElteMapAsset << 0 << 1 << QPointF(0.1, 0.9);
        QTest::newRow("special point beats the own position")
            << positioned(u"melun-forest"_s, 0.1, 0.9) << kElteMapAsset << 0 << 1 << QPointF(0.97, 0.42);
        // A position outside 0..1 comes back unchanged at this stage; markerGroupLeft() and
        // markerGroupTop() do the clamping later.
        QTest::newRow("position outside the map kept") << positioned(u"x"_s, -0.5, 1.7) << kMagiaMapAsset << 0 << 1
                                                       << QPointF(-0.5, 1.7);
        // Unknown places spread evenly from 0.2 to 0.8 at half height, which fits 0.2 + 0.6 x
        // index / (count - 1): index 1 of three gives 0.5. A place alone has no such division,
        // since count - 1 is 0, and takes 0.2.
        QTest::newRow("unknown, first of three") << place(u"a"_s, kElteRegionId) << kElteMapAsset << 0 << 3
                                                 << QPointF(0.2, 0.5);
        QTest::newRow("unknown, second of three") << place(u"b"_s, kElteRegionId) << kElteMapAsset << 1 << 3
                                                  << QPointF(0.5, 0.5);
        QTest::newRow("unknown, third of three") << place(u"c"_s, kElteRegionId) << kElteMapAsset << 2 << 3
                                                 << QPointF(0.8, 0.5);
        QTest::newRow("unknown, alone") << place(u"a"_s, kElteRegionId) << kElteMapAsset << 0 << 1 << QPointF(0.2, 0.5);
    }
    void pointOfALocation()
    {
        QFETCH(LocationModel, location);
        QFETCH(QString, map);
        QFETCH(int, index);
        QFETCH(int, count);
        QFETCH(QPointF, point);
        const QPointF got = locationMapPointFor(location, index, count, map);
        // qFuzzyCompare is relative and of little use near 0, so both sides are shifted by 1
        // first.
        QVERIFY2(qFuzzyCompare(got.x() + 1, point.x() + 1) && qFuzzyCompare(got.y() + 1, point.y() + 1),
                 qPrintable(u"%1,%2"_s.arg(got.x()).arg(got.y())));
    }

    void regionsAndPaging()
    {
        const QList<LocationModel> locations = {
            place(u"e1"_s, kElteRegionId, u"エルテ"_s),
            place(u"floor"_s, u"magia-region"_s, u"マギア"_s, u"e1"_s), // a dungeon floor only
            place(u"n1"_s, u"ender-region"_s, {}),
            place(u"e2"_s, kElteRegionId, u"エルテ地方(新)"_s),
        };
        const LocationMapLayout elte(locations, kElteRegionId, u"fallback"_s);
        // The first name given for a region wins: e1 comes before e2, so the longer name of e2 is
        // not used.
        QCOMPARE(elte.displayedRegionName(), u"エルテ"_s);
        QCOMPARE(elte.displayedLocations().size(), 2);
        // Regions page in the order Elte, Ender, Magia, and paging does not wrap round at either
        // end.
        QVERIFY(!elte.leftRegionId());
        QCOMPARE(elte.rightRegionId(), std::optional<QString>(u"ender-region"_s));

        const LocationMapLayout ender(locations, u"ender-region"_s, u"fallback"_s);
        // A region in the built-in table takes its name from there before the caller's fallback is
        // used.
        QCOMPARE(ender.displayedRegionName(), u"エンダー地方"_s); // no name from the server
        QCOMPARE(ender.leftRegionId(), std::optional<QString>(kElteRegionId));
        // Magia holds only a floor: never available, never drawn.
        QVERIFY(!ender.rightRegionId());
        const LocationMapLayout magia(locations, u"magia-region"_s, u"fallback"_s);
        QVERIFY(magia.displayedLocations().isEmpty());
        QVERIFY(!magia.availableRegion(u"magia-region"_s));

        // Magia now has a place that is not a floor. It is the last region in the order, so Ender
        // lies to its left and nothing to its right.
        const QList<LocationModel> everywhere = {place(u"m"_s, u"magia-region"_s), place(u"n"_s, u"ender-region"_s)};
        QVERIFY(!LocationMapLayout(everywhere, u"magia-region"_s, {}).rightRegionId());
        QCOMPARE(LocationMapLayout(everywhere, u"magia-region"_s, {}).leftRegionId(),
                 std::optional<QString>(u"ender-region"_s));
        // A region the table lacks: the fallback name, the Elte picture, no paging.
        const LocationMapLayout unknown(everywhere, u"void-region"_s, u"どこか"_s);
        QCOMPARE(unknown.displayedRegionName(), u"どこか"_s);
        QCOMPARE(regionMapAssetPath(u"void-region"_s), kElteMapAsset);
        QVERIFY(!unknown.leftRegionId());
        QVERIFY(!unknown.availableRegion(u"void-region"_s));
        // No locations at all.
        const LocationMapLayout empty({}, kElteRegionId, kElteRegionName);
        QCOMPARE(empty.displayedRegionName(), kElteRegionName);
        QVERIFY(!empty.rightRegionId());
    }

    void labelPlacement_data()
    {
        QTest::addColumn<double>("textWidth");
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("left");
        // A label is 18 wider than its text, so 82 becomes 100. Centred at half of 700 its left
        // edge is 350 - 50 = 300.
        QTest::newRow("centred on its point") << 82.0 << QPointF(0.5, 0.5) << 100.0 << 300.0;
        QTest::newRow("kept inside on the left") << 82.0 << QPointF(0.0, 0.5) << 100.0 << 0.0;
        QTest::newRow("kept inside on the right") << 82.0 << QPointF(1.0, 0.5) << 100.0 << 600.0;
        // Extreme points still end at an edge. The furthest left edge that keeps the label inside
        // is 700 - 100 = 600.
        QTest::newRow("huge") << 82.0 << QPointF(1e300, 0.5) << 100.0 << 600.0;
        QTest::newRow("hugely negative") << 82.0 << QPointF(-1e300, 0.5) << 100.0 << 0.0;
        // 2018 is cut to the area's 700, and then 0 is the one left edge at which the label fits.
        QTest::newRow("too wide: full width at 0") << 2000.0 << QPointF(0.7, 0.5) << 700.0 << 0.0;
    }
    void labelPlacement()
    {
        QFETCH(double, textWidth);
        QFETCH(QPointF, point);
        QFETCH(double, width);
        QFETCH(double, left);
        const double areaWidth = 700;
        // The left edge depends on the width after clamping, so the width is worked out first and
        // passed on.
        const double labelWidth = markerLabelWidth(textWidth, areaWidth);
        QCOMPARE(labelWidth, width);
        QCOMPARE(markerGroupLeft(areaWidth, point, labelWidth), left);
    }

    // The top of a 90 high group on a 400 high area, kept on the map as the
    // left is: positions outside 0..1 and out of any range included.
    void markerTops_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<double>("y");
        QTest::addColumn<double>("areaHeight");
        QTest::addColumn<double>("top");
        // The group starts 28 above its point: 400 x 0.5 - 28 = 172. The lowest top that keeps a
        // 90 high group on the map is 400 - 90 = 310.
        QTest::newRow("middle") << u"sande-town"_s << 0.5 << 400.0 << 172.0;
        // This place is lifted by a further 50, so 280 - 28 - 50 = 202.
        QTest::newRow("belga forest 50 higher") << u"belga-forest"_s << 0.7 << 400.0 << 400 * 0.7 - 28 - 50;
        QTest::newRow("top edge") << u"sande-town"_s << 0.0 << 400.0 << 0.0;
        QTest::newRow("above the map") << u"sande-town"_s << -0.4 << 400.0 << 0.0;
        QTest::newRow("bottom edge") << u"sande-town"_s << 1.0 << 400.0 << 310.0;
        QTest::newRow("below the map") << u"sande-town"_s << 3.0 << 400.0 << 310.0;
        QTest::newRow("huge") << u"sande-town"_s << 1e300 << 400.0 << 310.0;
        QTest::newRow("hugely negative") << u"sande-town"_s << -1e300 << 400.0 << 0.0;
        // Infinity times 0 is NaN. It compares false with every number, so a clamp built on
        // comparisons alone could let it through; the expected top is 0.
        QTest::newRow("infinite on an empty area") << u"sande-town"_s << std::numeric_limits<double>::infinity() << 0.0
                                                   << 0.0;
        // 60 - 90 is negative, so the upper limit falls below the lower one. The lower one wins,
        // and the group runs past the bottom.
        QTest::newRow("area lower than the group") << u"sande-town"_s << 0.9 << 60.0 << 0.0;
    }
    void markerTops()
    {
        QFETCH(QString, id);
        QFETCH(double, y);
        QFETCH(double, areaHeight);
        QFETCH(double, top);
        QCOMPARE(markerGroupTop(areaHeight, QPointF(0.5, y), id, 90), top);
    }

    // Three labels share one point, so each of them would cover the others. The function returns
    // the tops of whole marker groups; a label starts 54 below the top of its group, and the test
    // adds that to compare label with label.
    void magiaLabelsKeepApart()
    {
        const double areaWidth = 700;
        const double areaHeight = 466;
        const QList<MapLabelMeasure> labels = {
            {u"a"_s, u"magia-region"_s, QPointF(0.5, 0.5), 100, 24},
            {u"b"_s, u"magia-region"_s, QPointF(0.5, 0.5), 100, 24},
            {u"c"_s, u"magia-region"_s, QPointF(0.5, 0.5), 100, 24},
        };
        const QHash<QString, double> tops = buildMagiaMarkerTopPositions(kMagiaMapAsset, labels, areaWidth, areaHeight);
        QCOMPARE(tops.size(), 3);
        // The text height of 24 grows by 8 to 32, so on this area a label's top may lie between 54
        // and 466 - 32 = 434.
        const double labelHeight = 24 + 8;
        QList<double> labelTops;
        for (const QString& id : {u"a"_s, u"b"_s, u"c"_s}) {
            const double top = tops.value(id) + 54;
            QVERIFY(top >= 54 && top <= areaHeight - labelHeight);
            labelTops.append(top);
        }
        // Once the tops are sorted, checking each one against the one before it covers every pair.
        // They must be at least 32 + 4 = 36 apart.
        std::sort(labelTops.begin(), labelTops.end());
        for (int i = 1; i < labelTops.size(); ++i)
            QVERIFY2(labelTops[i] - labelTops[i - 1] >= labelHeight + 4, qPrintable(QString::number(labelTops[i])));
        // The first keeps its own place; the next step away by 4 px steps.
        QCOMPARE(tops.value(u"a"_s), areaHeight * 0.5 - 28);
        // fmod keeps the sign of the difference, so a move up passes as well as a move down if it
        // is a whole number of steps. A difference of 0 would pass here too, but the gap check
        // above rules it out.
        QCOMPARE(std::fmod(tops.value(u"b"_s) - tops.value(u"a"_s), 4.0), 0.0);
    }

    void magiaTopsStayOnTheMap()
    {
        // A label at the very bottom and one at the very top.
        const QList<MapLabelMeasure> labels = {
            {u"low"_s, u"magia-region"_s, QPointF(0.2, 1.5), 100, 24},
            {u"high"_s, u"magia-region"_s, QPointF(0.8, -1.0), 100, 24},
        };
        // Unclamped, the low group would start at 466 x 1.5 - 28 = 671. Its label is held at 434,
        // which puts the group at 380. The high label is held at 54, which puts its group at 0.
        QHash<QString, double> tops = buildMagiaMarkerTopPositions(kMagiaMapAsset, labels, 700, 466);
        QCOMPARE(tops.value(u"low"_s) + 54, 466.0 - 32);
        QCOMPARE(tops.value(u"high"_s) + 54, 54.0);
        // An area lower than the label: 54 all the same.
        tops = buildMagiaMarkerTopPositions(kMagiaMapAsset, labels, 700, 60);
        // 60 - 32 = 28 is less than the fixed minimum of 54. The minimum wins, so both groups
        // start at 0.
        QCOMPARE(tops.value(u"low"_s), 0.0);
        QCOMPARE(tops.value(u"high"_s), 0.0);
        // Other maps, other regions and single labels are left alone.
        QVERIFY(buildMagiaMarkerTopPositions(kElteMapAsset, labels, 700, 466).isEmpty());
        QVERIFY(buildMagiaMarkerTopPositions(kMagiaMapAsset, labels.mid(0, 1), 700, 466).isEmpty());
        const QList<MapLabelMeasure> elsewhere = {{u"x"_s, kElteRegionId, QPointF(0.5, 0.5), 10, 24},
                                                  {u"y"_s, kElteRegionId, QPointF(0.5, 0.5), 10, 24}};
        QVERIFY(buildMagiaMarkerTopPositions(kMagiaMapAsset, elsewhere, 700, 466).isEmpty());
    }

    // The region map gives up 48 of the height and is 1.5 times as wide as high: 479.2 x 1.5 =
    // 718.8. A height given as second argument, here below the default, is used in its place, so
    // 300 gives 252 high and 378 wide.
    void dialogSizes()
    {
        // 0.86 x 720 - 92 = 527.2 high at most.
        QCOMPARE(regionMapAreaSize(720, std::nullopt).width(), (527.2 - 48) * 1.5);
        QCOMPARE(dungeonMapAreaSize(720, std::nullopt).width(), 720.0);
        QCOMPARE(regionMapAreaSize(720, 300.0).width(), (300.0 - 48) * 1.5);
        QCOMPARE(regionMapAreaSize(720, 300.0).height(), 300.0 - 48);
        // 10 - 48 is negative, and the size stops at 0 instead.
        QCOMPARE(regionMapAreaSize(720, 10.0).width(), 0.0);
        // The dungeon map gives up 4 of the height, not 48.
        QCOMPARE(dungeonMapAreaSize(720, 204.0).height(), 200.0);
    }

    void targetLabels_data()
    {
        QTest::addColumn<QString>("activity");
        QTest::addColumn<QString>("label");
        QTest::newRow("travel") << u"travel"_s << u"移動"_s;
        QTest::newRow("market") << u"market"_s << u"バザー"_s;
        QTest::newRow("chest") << u"chest"_s << u"宝箱"_s;
        // An activity without a label of its own is returned unchanged, so the player sees its raw
        // id and not a blank.
        QTest::newRow("unknown kept") << u"fishing"_s << u"fishing"_s;
        QTest::newRow("empty") << QString() << QString();
    }
    void targetLabels()
    {
        QFETCH(QString, activity);
        QFETCH(QString, label);
        QCOMPARE(activityLabel(activity), label);
    }
};

} // namespace ov::test

// QTEST_MAIN supplies main(). The moc output is included after it because the Q_OBJECT class is
// declared in a .cpp, where its meta-object code needs the full class in view.
QTEST_MAIN(ov::test::LocationMapLayoutTest)
#include "tst_location_map_layout.moc"
