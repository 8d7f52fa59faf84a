/*
 * Checks the drawing of battles both as numbers and as pixels. The effect functions return lists
 * of shapes whose lengths, angles and alphas are compared with formulas written out here, while
 * painters, fills, blur and monster composition draw into images that are then measured. Where a
 * result needs a reference, the tests make one: a slow box blur by definition, Qt's own painter
 * for lines and rings, and a drawn silhouette for the monster. Each data function supplies the
 * rows for the test of the same name.
 */
#include "../scene/scene_harness.h"
#include "battle_drawing_test_support.h"
#include "core/assets/shipped_assets.h"
#include "features/home/presentation/battle/battle_drawing.h"
#include "features/home/presentation/battle/battle_effect_raster.h"
#include "features/home/presentation/battle/battle_painters.h"
#include "features/home/presentation/battle/battle_screens.h"
#include "features/home/presentation/kit/soft_images.h"
#include "support/canvas_picture.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QTest>

#include <cmath>
#include <numbers>

using namespace ov;
using namespace ov::test;
using namespace Qt::StringLiterals;
using Kind = BattleEffectPrimitive::Kind;

namespace {

constexpr double kPi = std::numbers::pi;

QList<BattleEffectPrimitive> ofKind(const QList<BattleEffectPrimitive>& all, Kind kind, double width = -1)
{
    QList<BattleEffectPrimitive> found;
    for (const BattleEffectPrimitive& shape : all) {
        if (shape.kind == kind && (width < 0 || qFuzzyCompare(shape.width, width)))
            found.append(shape);
    }
    return found;
}

// Shapes are given around the effect's centre as origin, so this is a point's distance from that
// centre.
double length(QPointF p)
{
    return std::hypot(p.x(), p.y());
}

// The answer lies between -pi and pi, so an expected angle must be in that range too; those
// compared here stay below one radian.
double angleOf(QPointF p)
{
    return std::atan2(p.y(), p.x());
}

// A centred silhouette on a clear ground: a disc across the middle 30 %.
QImage silhouette(QSize size = QSize(200, 200), bool alpha = true)
{
    QImage image(size, alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    image.fill(alpha ? QColor(Qt::transparent) : QColor(Qt::darkGreen));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x40, 0xA0, 0x60));
    // On the default 200 by 200 picture the disc runs from 70 to 130, a radius of 30 around (100,
    // 100); the aura and haze tests pick their pixels by that.
    painter.drawEllipse(QRectF(size.width() * 0.35, size.height() * 0.35, size.width() * 0.3, size.height() * 0.3));
    return image;
}

QImage compose(const QImage& picture, QSize size, double depth, double aura, QPoint* origin = nullptr)
{
    // A new composition for each call, so the same key "p" may stand for a different picture every
    // time without meeting an earlier result.
    BattleMonsterComposition composition;
    const QImage result = composition.composition({u"p"_s, 1, size, depth, aura}, [&] { return picture; });
    if (origin)
        *origin = composition.origin();
    return result;
}

// A premultiplied picture of random pixels, the same on every run.
QImage noise(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QRandomGenerator random(7);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            // Drawn first because it limits the colours: in a premultiplied pixel no channel may
            // exceed the alpha.
            const int alpha = random.bounded(256);
            image.setPixel(x, y, qRgba(random.bounded(alpha + 1), random.bounded(alpha + 1), random.bounded(alpha + 1),
                                       alpha));
        }
    }
    return image;
}

// The blur by its plain definition: for each box width in turn, every value
// of each channel becomes the rounded mean of the values in the box around
// it along its row, then along its column, counting zero past the edges.
QImage plainBoxBlur(const QImage& image, const QList<int>& boxWidths)
{
    const int width = image.width();
    const int height = image.height();
    QList<QList<int>> planes(4, QList<int>(width * height));
    for (int at = 0; at < width * height; ++at) {
        // For this format pixel() gives the stored premultiplied values, and those are what is
        // averaged.
        const QRgb pixel = image.pixel(at % width, at / width);
        planes[0][at] = qAlpha(pixel);
        planes[1][at] = qRed(pixel);
        planes[2][at] = qGreen(pixel);
        planes[3][at] = qBlue(pixel);
    }
    const auto pass = [&](QList<int>& plane, int box, bool alongRows) {
        // The sums must read the values from before the pass; reading the plane itself would mix
        // in values already replaced.
        const QList<int> before = plane;
        // The box widths are odd, so the box is centred on its value: 5 gives a radius of 2 and
        // covers -2 to 2. A width of 1 changes nothing.
        const int radius = box / 2;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                int sum = 0;
                for (int d = -radius; d <= radius; ++d) {
                    const int sx = alongRows ? x + d : x;
                    const int sy = alongRows ? y : y + d;
                    if (sx >= 0 && sx < width && sy >= 0 && sy < height)
                        sum += before[sy * width + sx];
                }
                // Adding half the box rounds to the nearest whole: for a box of 5, a sum of 12
                // gives 2 and a sum of 13 gives 3. The divisor stays the full box at the edges
                // too, so the picture fades there.
                plane[y * width + x] = (sum + box / 2) / box;
            }
        }
    };
    // Rounding happens after every pass, so the order of the boxes and directions is part of the
    // exact result.
    for (int box : boxWidths) {
        for (QList<int>& plane : planes) {
            pass(plane, box, true);
            pass(plane, box, false);
        }
    }
    QImage result(image.size(), QImage::Format_ARGB32_Premultiplied);
    for (int at = 0; at < width * height; ++at) {
        const int alpha = std::min(255, planes[0][at]);
        result.setPixel(at % width, at / width,
                        qRgba(std::min(alpha, planes[1][at]), std::min(alpha, planes[2][at]),
                              std::min(alpha, planes[3][at]), alpha));
    }
    return result;
}

} // namespace

class TestBattleDrawing : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { applyAppTheme(*qApp); }
    void displayValues();
    void auraMeasures();
    void strikeBursts_data();
    void strikeBursts();
    void magicShapes();
    void castGlowIsABlurredDisc_data();
    void castGlowIsABlurredDisc();
    void magicHitPhases_data();
    void magicHitPhases();
    void blurAsUsed();
    void blurMatchesPlainBoxes_data();
    void blurMatchesPlainBoxes();
    void distanceShapesCoverTheirArea_data();
    void distanceShapesCoverTheirArea();
    void distanceShapesLeaveOtherPaintersToTheEngine_data();
    void distanceShapesLeaveOtherPaintersToTheEngine();
    void auraDarkensAroundTheSilhouetteOnly();
    void hazeTouchesOnlyTheSilhouette();
    void oddPictures_data();
    void oddPictures();
    void emptyAreaPaintsNothing();
    void boundsHoldEveryPaintedPixel_data();
    void boundsHoldEveryPaintedPixel();
};

void TestBattleDrawing::displayValues()
{
    // Depth 0 changes nothing, depth 1 is the far end, and the 7 further down is held to that end.
    const BattleDepthEffects near = BattleDepthEffects::fromDepth(0);
    QCOMPARE(near.scale, 1.0);
    QCOMPARE(near.verticalLift, 0.0);
    QCOMPARE(near.hazeOpacity, 0.0);
    QCOMPARE(near.blurSigma, 0.0);
    const BattleDepthEffects far = BattleDepthEffects::fromDepth(1);
    QCOMPARE(far.scale, 0.75);
    QCOMPARE(far.verticalLift, 0.2);
    QCOMPARE(far.hazeOpacity, 0.06);
    QCOMPARE(far.blurSigma, 0.75);
    QCOMPARE(BattleDepthEffects::fromDepth(7).scale, 0.75);

    BattleModel battle;
    // Each value lies outside its range and is brought to the nearest limit: 10 to 3, -4 to -1, 4
    // to 1 and 9 to 5.
    battle.enemyDisplayScale = 10;
    battle.enemyDisplayOffsetX = -4;
    battle.enemyDisplayOffsetY = 4;
    battle.enemyDisplayAura = 9;
    // Needs a case of its own, since every comparison with NaN is false and a plain clamp would
    // hand it back; here it becomes 0.
    battle.enemyDisplayDepth = std::nan("");
    const BattleDisplayParameters kept = BattleDisplayParameters::of(battle);
    QCOMPARE(kept.scale, 3.0);
    QCOMPARE(kept.offsetX, -1.0);
    QCOMPARE(kept.offsetY, 1.0);
    QCOMPARE(kept.aura, 5.0);
    QCOMPARE(kept.depth, 0.0);
    QCOMPARE(BattleDisplayParameters::of(std::nullopt), BattleDisplayParameters());
}

void TestBattleDrawing::auraMeasures()
{
    const std::optional<BattleAuraMeasures> full = BattleAuraMeasures::forAura(5);
    QVERIFY(full);
    // The expected figures are rounded decimals, hence the tolerances. They fit together: at this
    // aura the core blur of 13.6364 is three times the strength.
    QVERIFY(std::abs(full->strength - 4.545454) < 1e-5);
    QCOMPARE(full->spread, 1.5);
    QVERIFY(std::abs(full->outlineOffset - 23.8636) < 1e-3);
    QVERIFY(std::abs(full->coreBlur - 13.6364) < 1e-3);
    QVERIFY(std::abs(full->accentBlur - 1.35 * full->coreBlur) < 1e-9);
    QCOMPARE(full->opacity, 0.98);
    // Zero and below give no measures at all, not measures of zero size.
    QVERIFY(!BattleAuraMeasures::forAura(0));
    QVERIFY(!BattleAuraMeasures::forAura(-2));
    QCOMPARE(BattleAuraMeasures::forAura(9)->opacity, 0.98);
}

void TestBattleDrawing::strikeBursts_data()
{
    QTest::addColumn<bool>("heavy");
    QTest::addColumn<double>("t");
    QTest::newRow("light at 0") << false << 0.0;
    QTest::newRow("light at 0.5") << false << 0.5;
    QTest::newRow("heavy at 0.25") << true << 0.25;
    QTest::newRow("heavy at 1") << true << 1.0;
}

void TestBattleDrawing::strikeBursts()
{
    QFETCH(bool, heavy);
    QFETCH(double, t);
    const auto shapes =
        battleEffectPrimitives(heavy ? BattleActionVisualType::skillHit : BattleActionVisualType::attackHit, t, kStrikeColour);
    // The burst's radius grows with time: 63.36 at 0, 93.06 at 0.5 and 122.76 at 1. The lengths
    // below are shares of it.
    const double r = (0.45 * t + 0.48) * 132;
    // Line widths tell the parts of a strike apart: rays are 3 or 2.2 wide, slashes 5 or 3.8,
    // highlights 2 or 1.6. Changing a width in the drawing code would empty one of these lists.
    const auto rays = ofKind(shapes, Kind::line, heavy ? 3 : 2.2);
    QCOMPARE(rays.size(), heavy ? 12 : 8);
    QCOMPARE(length(rays[0].from), (heavy ? 0.24 : 0.33) * r);
    QVERIFY(std::abs(length(rays[0].to) - (0.15 * t + 0.6) * r) < 1e-9);
    // Ray 1 stands one step round from ray 0, and the whole star turns with time: heavy at 0.25
    // gives 2 pi / 12 + 0.08, about 0.604.
    QVERIFY(std::abs(angleOf(rays[1].to) - (2 * kPi / rays.size() + 0.32 * t)) < 1e-9);
    QCOMPARE(rays[0].alpha, heavy ? 0.9 : 0.72);
    // Every line has its glow under it.
    QCOMPARE(ofKind(shapes, Kind::glowLine).size(), ofKind(shapes, Kind::line).size());
    // A glow is 2.8 times as wide as its line and has 0.34 of its alpha: for a light ray that is
    // 6.16 wide at alpha 0.245.
    const auto glow = ofKind(shapes, Kind::glowLine, (heavy ? 3 : 2.2) * 2.8);
    QCOMPARE(glow.first().alpha, rays.first().alpha * 0.34);

    const auto slashes = ofKind(shapes, Kind::line, heavy ? 5 : 3.8);
    QCOMPARE(slashes.size(), heavy ? 3 : 2);
    const double half = (heavy ? 0.72 : 0.56) * r;
    for (int i = 0; i < slashes.size(); ++i) {
        // The light strike's two slashes at 0.5 point to -0.74 and 0.9 radians; the heavy strike's
        // three stand closer together, 0.66 apart.
        const double angle = i * (heavy ? 0.66 : 1.64) - 0.82 + 0.16 * t;
        QVERIFY(std::abs(angleOf(slashes[i].to) - angle) < 1e-9);
        QVERIFY(std::abs(length(slashes[i].to) - half) < 1e-9);
    }
    const auto highlights = ofKind(shapes, Kind::line, heavy ? 2 : 1.6);
    QCOMPARE(highlights.size(), slashes.size());
    QCOMPARE(highlights.first().color, QColor(Qt::white));

    const auto sparks = ofKind(shapes, Kind::dot);
    QCOMPARE(sparks.size(), heavy ? 10 : 6);
    const QList<double> radii{2, 2.65, 3.3};
    for (int i = 0; i < sparks.size(); ++i) {
        // Sizes repeat after three sparks and colours after two, so the pattern as a whole repeats
        // after six: spark 3 has radius 2 again, but in the strike's colour.
        QVERIFY(std::abs(sparks[i].radius - radii[i % 3]) < 1e-9);
        QCOMPARE(sparks[i].color, i % 2 == 0 ? QColor(Qt::white) : kStrikeColour);
        QVERIFY(std::abs(length(sparks[i].from) - 0.75 * r * (0.72 * t + 0.28)) < 1e-9);
    }
    // The order: rays, slashes with their highlights, sparks.
    QCOMPARE(shapes.last().kind, Kind::dot);
    QCOMPARE(shapes.first().kind, Kind::glowLine);
}

void TestBattleDrawing::magicShapes()
{
    const double t = 0.5;
    const auto cast = battleMagicCast(t, kStrikeColour);
    // At half time this is 59.5, so the inner ring has a radius of 36.89.
    const double r = (0.46 * t + 0.62) * 70;
    const auto rings = ofKind(cast, Kind::ring);
    QCOMPARE(rings.size(), 2);
    QCOMPARE(rings[0].radius, r);
    QCOMPARE(rings[1].radius, 0.62 * r);
    const auto arcs = ofKind(cast, Kind::arc);
    QCOMPARE(arcs.size(), 4);
    for (int i = 0; i < 4; ++i) {
        // Each arc spans 56.25 degrees and starts a quarter turn after the one before, leaving
        // gaps of 33.75 degrees. By half time the set has turned by 144 degrees.
        QVERIFY(std::abs(arcs[i].sweep - 5 * kPi / 16) < 1e-12);
        QVERIFY(std::abs(arcs[i].startAngle - (i * kPi / 2 + 1.6 * kPi * t)) < 1e-12);
    }
    QCOMPARE(ofKind(cast, Kind::line, 1.8).size(), 8);
    const auto dots = ofKind(cast, Kind::dot);
    QCOMPARE(dots.size(), 8);
    QCOMPARE(dots.first().radius, 2.6);
    // The dots sit on the outer ring, at its full radius.
    QVERIFY(std::abs(length(dots.first().from) - r) < 1e-9);
    QCOMPARE(ofKind(cast, Kind::glowDot).first().radius, 8 * t + 12);

    const auto impact = battleMagicImpact(t, kStrikeColour);
    // The impact has its own radius, 77.88 at half time; the thick rays end at 0.77 of it, about
    // 59.97.
    const double ri = (0.82 * t + 0.18) * 132;
    const auto thick = ofKind(impact, Kind::line, 3.4);
    const auto thin = ofKind(impact, Kind::line, 2);
    QCOMPARE(thick.size(), 5);
    QCOMPARE(thin.size(), 5);
    QVERIFY(std::abs(length(thick.first().to) - (0.18 * t + 0.68) * ri) < 1e-9);
    QCOMPARE(ofKind(impact, Kind::dot).size(), 12);
    QCOMPARE(ofKind(impact, Kind::ring).first().radius, ri);
}

// The cast's glow is a disc of radius 8t + 12 at alpha 0.34 blurred with
// sigma 14: at its centre 0.34 (1 - exp(-r²/392)), 0.105 to 0.217, and
// fading past its edge, both as numbers and as painted.
void TestBattleDrawing::castGlowIsABlurredDisc_data()
{
    QTest::addColumn<double>("t");
    QTest::addColumn<double>("centre");
    // The 392 is twice the sigma squared, 2 * 14 * 14, and the number above it is the row's radius
    // squared.
    QTest::newRow("start, radius 12") << 0.0 << 0.34 * (1 - std::exp(-144.0 / 392));
    QTest::newRow("middle, radius 16") << 0.5 << 0.34 * (1 - std::exp(-256.0 / 392));
    QTest::newRow("end, radius 20") << 1.0 << 0.34 * (1 - std::exp(-400.0 / 392));
}

void TestBattleDrawing::castGlowIsABlurredDisc()
{
    QFETCH(double, t);
    QFETCH(double, centre);
    const double radius = 8 * t + 12;
    // Guards the rows themselves: a slip in their formula would fall outside the range.
    QVERIFY(centre > 0.104 && centre < 0.218);
    QVERIFY(std::abs(0.34 * blurredDiscCoverage(0, radius, 14) - centre) < 1e-6);
    // Half way down at the edge of a disc much larger than the blur, and a
    // monotone fall to next to nothing at its reach.
    QVERIFY(std::abs(blurredDiscCoverage(200, 200, 14) - 0.5) < 0.02);
    // Starts at 1, the most a coverage can be, so the first step of the falling check can fail
    // only on a value above that.
    double previous = 1;
    for (double d = 0; d <= blurredDiscReach(radius, 14); d += 2) {
        const double coverage = blurredDiscCoverage(d, radius, 14);
        QVERIFY(coverage <= previous + 1e-9);
        previous = coverage;
    }
    // Holds the last coverage looked at, less than 2 pixels inside the reach.
    QVERIFY(previous < 0.001);

    // Painted: the effect's centre, where only the glow reaches.
    const BattleActionEffectPainter painter(
        std::make_shared<BattleActionVisual>(BattleActionVisual{BattleActionVisualType::magicCast, kStrikeColour}), t);
    QImage canvas(QSize(600, 600), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the canvas is read.
        QPainter onCanvas(&canvas);
        painter.paint(onCanvas, QSizeF(canvas.size()));
    }
    const double painted = qAlpha(canvas.pixel(300, 300)) / 255.0;
    // Allows three of 255 alpha levels, for whole-number rounding and for a pixel whose middle
    // lies slightly off the effect's centre.
    QVERIFY2(std::abs(painted - centre) < 3 / 255.0, qPrintable(QString::number(painted)));
}

void TestBattleDrawing::magicHitPhases_data()
{
    QTest::addColumn<double>("t");
    QTest::addColumn<bool>("cast");
    QTest::addColumn<bool>("impact");
    // The cast runs from 0 to 0.48 and the impact from 0.16 to 1, so the three rows lie before,
    // within and after their overlap.
    QTest::newRow("0.1: the cast") << 0.1 << true << false;
    QTest::newRow("0.3: both, the cast first") << 0.3 << true << true;
    QTest::newRow("0.6: the impact") << 0.6 << false << true;
}

void TestBattleDrawing::magicHitPhases()
{
    QFETCH(double, t);
    QFETCH(bool, cast);
    QFETCH(bool, impact);
    const auto shapes = battleEffectPrimitives(BattleActionVisualType::magicHit, t, kStrikeColour);
    // Arcs mark the cast and lines of width 3.4 the impact, so each can be told in the joined
    // list.
    QCOMPARE(!ofKind(shapes, Kind::arc).isEmpty(), cast);
    QCOMPARE(!ofKind(shapes, Kind::line, 3.4).isEmpty(), impact);
    if (cast) {
        // The cast runs at t / 0.48 and comes first.
        QCOMPARE(shapes.first().kind, Kind::ring);
        // At 0.3 the cast is at 0.625 of its own time, which gives a radius of 63.525.
        QVERIFY(std::abs(shapes.first().radius - (0.46 * (t / 0.48) + 0.62) * 70) < 1e-9);
    }
    if (impact) {
        const double ti = (t - 0.16) / 0.84;
        // At 0.3 the impact is at 0.14 / 0.84, a sixth of its own time, which gives a radius of
        // 41.8.
        QVERIFY(std::abs(ofKind(shapes, Kind::ring, 4).first().radius - (0.82 * ti + 0.18) * 132) < 1e-9);
    }
}

void TestBattleDrawing::blurAsUsed()
{
    QImage image(41, 41, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        // The centre lies in the middle of pixel 20 of 41, so the picture is its own mirror image
        // both ways, which the last two checks rely on.
        painter.drawEllipse(QPointF(20.5, 20.5), 4, 4);
    }
    QImage same = image;
    gaussianBlur(same, 0);
    QCOMPARE(same, image);
    const double before = totalAlpha(image);
    gaussianBlur(image, 3);
    // Boxes of 5, 5 and 7 spread the ink by at most 7 pixels, which keeps it inside the picture.
    // Only rounding can change the total.
    QVERIFY(std::abs(totalAlpha(image) - before) / before < 0.02);
    // Columns 14 and 26 both lie six pixels from the middle, so a blur shifted to one side would
    // show here.
    QCOMPARE(qAlpha(image.pixel(14, 20)), qAlpha(image.pixel(26, 20)));
    QCOMPARE(qAlpha(image.pixel(20, 14)), qAlpha(image.pixel(20, 26)));
}

void TestBattleDrawing::blurMatchesPlainBoxes_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("sigma");
    QTest::addColumn<QList<int>>("boxWidths");
    // The three boxes a sigma stands for: 1 is one box of 3, the others
    // two of one width and one two wider.
    QTest::newRow("one pixel") << QSize(1, 1) << 3.0 << QList<int>{5, 5, 7};
    QTest::newRow("one box") << QSize(23, 17) << 1.0 << QList<int>{1, 1, 3};
    QTest::newRow("three boxes") << QSize(37, 29) << 3.0 << QList<int>{5, 5, 7};
    // Across 7 pixels a box of 39 runs off both sides at once, so each value becomes the sum of
    // its whole row divided by 39.
    QTest::newRow("boxes wider than the picture") << QSize(7, 40) << 20.0 << QList<int>{39, 39, 41};
}

void TestBattleDrawing::blurMatchesPlainBoxes()
{
    QFETCH(QSize, size);
    QFETCH(double, sigma);
    QFETCH(QList<int>, boxWidths);
    QImage image = noise(size);
    // Worked out first, because the blur changes the image in place.
    const QImage expected = plainBoxBlur(image, boxWidths);
    gaussianBlur(image, sigma);
    // Equality is exact for every pixel, so a faster blur must also round after each pass as the
    // plain one does.
    QCOMPARE(image, expected);
}

void TestBattleDrawing::distanceShapesCoverTheirArea_data()
{
    QTest::addColumn<bool>("ring");
    QTest::addColumn<QPointF>("from"); // a ring's centre
    QTest::addColumn<QPointF>("to");
    QTest::addColumn<double>("radius");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("area"); // in device pixels
    const double pi = kPi;
    // A line's area is its width times its length plus two round ends, which together make one
    // disc: here 300 plus pi * 3 * 3.
    QTest::newRow("level line") << false << QPointF(10, 20) << QPointF(60, 20) << 0.0 << 6.0 << 1.0
                                << 6 * 50 + pi * 9;
    // The line runs 40 across and 30 down, so it is 50 long. A scale of 1.5 enlarges the area by
    // 1.5 squared, 2.25.
    QTest::newRow("slanted line at 1.5") << false << QPointF(10.2, 10.7) << QPointF(50.2, 40.7) << 0.0 << 4.0 << 1.5
                                         << (4 * 50 + pi * 4) * 2.25;
    QTest::newRow("line shorter than its width") << false << QPointF(30, 30) << QPointF(32, 31) << 0.0 << 10.0 << 1.0
                                                 << 10 * std::sqrt(5.0) + pi * 25;
    QTest::newRow("dot") << false << QPointF(40.5, 40.25) << QPointF(40.5, 40.25) << 0.0 << 12.0 << 1.0 << pi * 36;
    QTest::newRow("ring at 1.5") << true << QPointF(50.3, 50.6) << QPointF() << 30.0 << 4.0 << 1.5
                                 << 4 * pi * 30 * 2 * 2.25;
    // The inner edge would lie at 3 - 5, below zero, so there is no hole and the ring is a full
    // disc of radius 8.
    QTest::newRow("ring wider than its radius") << true << QPointF(50, 50) << QPointF() << 3.0 << 10.0 << 1.0
                                                << pi * 64;
}

void TestBattleDrawing::distanceShapesCoverTheirArea()
{
    QFETCH(bool, ring);
    QFETCH(QPointF, from);
    QFETCH(QPointF, to);
    QFETCH(double, radius);
    QFETCH(double, width);
    QFETCH(double, scale);
    QFETCH(double, area);
    const QColor ground(0x20, 0x30, 0x40);
    const QColor color(0xFF, 0x70, 0x43, 0x99);
    // One setup serves both ways of drawing, so that only the fill differs. The result tells
    // whether the shape was drawn; the engine's way always answers true.
    const auto draw = [&](QImage& image, double opacity, bool ourOwn) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(scale, scale);
        painter.setOpacity(opacity);
        if (ourOwn && ring)
            return fillRing(painter, from, radius, width, color);
        if (ourOwn)
            return fillRoundLine(painter, from, to, width, color);
        painter.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap));
        if (ring) {
            painter.drawEllipse(from, radius, radius);
        } else if (from == to) {
            // A line of no length is just its two round ends, so the engine is given a filled disc
            // instead.
            painter.setPen(Qt::NoPen);
            painter.setBrush(color);
            painter.drawEllipse(from, width / 2, width / 2);
        } else {
            painter.drawLine(from, to);
        }
        return true;
    };
    // On a clear picture its alpha adds up to its area; a share of it is
    // no more than the painter's opacity lets through.
    QImage clear(QSize(200, 200), QImage::Format_ARGB32_Premultiplied);
    clear.fill(Qt::transparent);
    QVERIFY(draw(clear, 1, true));
    // Dividing by the colour's alpha makes a fully covered pixel count as one and an edge pixel as
    // its share.
    const double covered = totalAlpha(clear) / color.alpha();
    // One percent of the area, plus one pixel so that small shapes have room for rounding as well.
    QVERIFY2(std::abs(covered - area) < 0.01 * area + 1, qPrintable(u"%1 against %2"_s.arg(covered).arg(area)));

    // Over a ground, with the painter's opacity: where it covers whole it
    // blends as the engine does; a pixel more than one beyond its edge is
    // left alone.
    QImage ours(QSize(200, 200), QImage::Format_ARGB32_Premultiplied);
    ours.fill(ground);
    QImage engine = ours;
    QVERIFY(draw(ours, 0.8, true));
    draw(engine, 0.8, false);
    // A point on the shape's middle line, where the pixel is covered whole: the rightmost point of
    // a ring, or halfway along a line.
    const QPointF whole = (ring ? from + QPointF(radius, 0) : (from + to) / 2) * scale;
    const QPoint middle(int(whole.x()), int(whole.y()));
    for (int channel = 0; channel < 4; ++channel) {
        const int shift = 8 * channel;
        // One level of difference is allowed, as the two ways may round the blend differently.
        QVERIFY(std::abs(int((ours.pixel(middle) >> shift) & 0xFF) - int((engine.pixel(middle) >> shift) & 0xFF)) <= 1);
    }
    const QLineF line(from * scale, to * scale);
    const auto distance = [&](QPointF p) {
        if (ring)
            return std::abs(QLineF(from * scale, p).length() - radius * scale);
        // Projects the point onto the line and holds it between the ends, so beyond an end the
        // distance is to that end. A dot has no length and takes 0, which avoids dividing by zero.
        const double t = line.length() > 0 ? std::clamp(QPointF::dotProduct(p - line.p1(), line.p2() - line.p1())
                                                            / (line.length() * line.length()),
                                                        0.0, 1.0)
                                           : 0.0;
        return QLineF(line.pointAt(t), p).length();
    };
    for (int y = 0; y < ours.height(); ++y) {
        for (int x = 0; x < ours.width(); ++x) {
            // Measured from the pixel's middle in device pixels: a width of 4 at scale 1.5 reaches
            // 3, so anything further than 4 must still be the ground.
            if (distance(QPointF(x + 0.5, y + 0.5)) > width / 2 * scale + 1)
                QVERIFY2(ours.pixel(x, y) == ground.rgba(), qPrintable(u"(%1, %2)"_s.arg(x).arg(y)));
        }
    }
}

void TestBattleDrawing::distanceShapesLeaveOtherPaintersToTheEngine_data()
{
    QTest::addColumn<int>("setting");
    QTest::newRow("turned") << 0;
    QTest::newRow("stretched one way") << 1;
    QTest::newRow("clipped") << 2;
    QTest::newRow("not antialiased") << 3;
    QTest::newRow("another composition") << 4;
    QTest::newRow("an opaque picture") << 5;
}

void TestBattleDrawing::distanceShapesLeaveOtherPaintersToTheEngine()
{
    QFETCH(int, setting);
    QImage image(QSize(100, 100), setting == 5 ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    const QImage before = image;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, setting != 3);
    if (setting == 0)
        painter.rotate(10);
    if (setting == 1)
        painter.scale(1, 2);
    if (setting == 2)
        painter.setClipRect(0, 0, 50, 50);
    if (setting == 4)
        painter.setCompositionMode(QPainter::CompositionMode_Plus);
    // A refusal has two parts: the answer is false, and the picture stays as it was. A shape half
    // drawn before the refusal would be painted twice once the caller turned to the engine.
    QVERIFY(!fillRoundLine(painter, QPointF(10, 10), QPointF(40, 30), 4, Qt::white));
    QVERIFY(!fillRing(painter, QPointF(50, 50), 20, 4, Qt::white));
    painter.end();
    QCOMPARE(image, before);
}

void TestBattleDrawing::auraDarkensAroundTheSilhouetteOnly()
{
    const QImage picture = silhouette();
    QPoint origin;
    const QImage plain = compose(picture, QSize(200, 200), 0, 0, &origin);
    // Even without an aura the composition keeps a margin of one pixel on each side.
    QCOMPARE(plain.size(), QSize(202, 202));
    const QImage aura = compose(picture, QSize(200, 200), 0, 5, &origin);
    // The origin is where the composition starts as seen from the picture, so its negative is
    // where the picture's (0, 0) lies in the composition.
    const QPoint at = -origin;
    // Just outside the disc: nothing without the aura, a dark purple with it.
    const QRgb ring = aura.pixel(at + QPoint(100, 100 - 38));
    QVERIFY(qAlpha(ring) > 80);
    QVERIFY(qRed(ring) < 90 && qGreen(ring) < 60);
    QVERIFY(qBlue(ring) >= qGreen(ring));
    QCOMPARE(qAlpha(plain.pixel(QPoint(1, 1) + QPoint(100, 100 - 38))), 0);
    // The picture box's corners stay clear: a silhouette, no rectangle.
    for (const QPoint corner : {QPoint(2, 2), QPoint(197, 2), QPoint(2, 197), QPoint(197, 197)})
        QCOMPARE(qAlpha(aura.pixel(at + corner)), 0);
    // The disc itself is drawn over its aura unchanged.
    QCOMPARE(aura.pixel(at + QPoint(100, 100)), picture.pixel(100, 100));
}

void TestBattleDrawing::hazeTouchesOnlyTheSilhouette()
{
    QImage image = silhouette();
    const QImage before = image;
    BattleDepthEffects haze = BattleDepthEffects::fromDepth(1);
    // Switches the blur off so that the haze alone acts; otherwise softened edges could change
    // pixels as well.
    haze.blurSigma = 0;
    BattleMonsterComposition::applyDepth(image, haze);
    QVERIFY(image.pixel(100, 100) != before.pixel(100, 100));
    // The haze tints the silhouette and must not make it see-through.
    QCOMPARE(qAlpha(image.pixel(100, 100)), 255);
    for (const QPoint outside : {QPoint(5, 5), QPoint(100, 10), QPoint(190, 190)})
        QCOMPARE(image.pixel(outside), before.pixel(outside));
    // With its blur, depth 1 softens the edge a little and no further.
    const QImage far = compose(silhouette(), QSize(200, 200), 1, 0);
    QCOMPARE(qAlpha(far.pixel(10, 10)), 0);
}

void TestBattleDrawing::oddPictures_data()
{
    QTest::addColumn<QSize>("pictureSize");
    QTest::addColumn<bool>("alpha");
    QTest::newRow("huge") << QSize(10000, 10000) << true;
    QTest::newRow("one pixel") << QSize(1, 1) << true;
    QTest::newRow("no alpha") << QSize(300, 200) << false;
    QTest::newRow("unreadable") << QSize() << true;
}

void TestBattleDrawing::oddPictures()
{
    QFETCH(QSize, pictureSize);
    QFETCH(bool, alpha);
    QImage picture;
    if (pictureSize.width() > 4000) {
        // Drawn as a one-bit picture: big, but cheap to make.
        picture = QImage(pictureSize, QImage::Format_Mono);
        picture.fill(1);
    } else if (pictureSize.isValid()) {
        picture = silhouette(pictureSize, alpha);
    }
    const QSize layer(300, 180);
    const QImage result = compose(picture, layer, 1, 5);
    if (picture.isNull()) {
        // An unreadable picture gives a null result even though an aura and a depth are asked for.
        QVERIFY(result.isNull());
        return;
    }
    // Built at the layer's size with the aura's margin, whatever the picture.
    QVERIFY(result.width() <= layer.width() + 2 * 256 + 2);
    QVERIFY(result.height() <= layer.height() + 2 * 256 + 2);
}

// A frame repaints only the effect's bounds: nothing may be drawn outside.
void TestBattleDrawing::boundsHoldEveryPaintedPixel_data()
{
    // Four types at three times make twelve rows, tagged like "attackHit at 0.3".
    addEffectRows("%s at %g", {0.0, 0.3, 1.0});
}

void TestBattleDrawing::boundsHoldEveryPaintedPixel()
{
    QFETCH(int, type);
    QFETCH(double, t);
    // The row's number becomes the type directly; the names in the tags are labels only, so their
    // order has to follow the enum's.
    const BattleActionEffectPainter painter(
        std::make_shared<BattleActionVisual>(BattleActionVisual{BattleActionVisualType(type), kStrikeColour}), t);
    const QSize area(900, 800);
    QImage canvas(area, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        QPainter onCanvas(&canvas);
        painter.paint(onCanvas, QSizeF(area));
    }
    const QRect bounds = painter.bounds(QSizeF(area));
    QVERIFY(!bounds.isEmpty());
    // Without this, bounds as large as the area would pass the search below while saving no
    // repainting.
    QVERIFY(bounds.width() < area.width() && bounds.height() < area.height());
    for (int y = 0; y < area.height(); ++y) {
        for (int x = 0; x < area.width(); ++x) {
            if (qAlpha(canvas.pixel(x, y)) > 0 && !bounds.contains(x, y))
                QFAIL(qPrintable(u"painted outside %1,%2 %3x%4 at %5,%6"_s.arg(bounds.x()).arg(bounds.y())
                                     .arg(bounds.width()).arg(bounds.height()).arg(x).arg(y)));
        }
    }
}

void TestBattleDrawing::emptyAreaPaintsNothing()
{
    QImage canvas(50, 50, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    const auto visual = std::make_shared<BattleActionVisual>(BattleActionVisual{BattleActionVisualType::magicHit, kStrikeColour});
    {
        QPainter painter(&canvas);
        // No width and no height are tried apart, since either one alone makes the area empty.
        BattleActionEffectPainter(visual, 0.3).paint(painter, QSizeF(0, 50));
        BattleActionEffectPainter(visual, 0.3).paint(painter, QSizeF(50, 0));
    }
    QCOMPARE(totalAlpha(canvas), 0.0);
    {
        QPainter painter(&canvas);
        // The same effect in an area with a size does leave ink, so the blank canvas before came
        // from the empty areas and not from the effect.
        BattleActionEffectPainter(visual, 0.3).paint(painter, QSizeF(50, 50));
    }
    QVERIFY(totalAlpha(canvas) > 0);
    QVERIFY(compose(silhouette(), QSize(0, 0), 0, 5).isNull());

    const BattleActionEffectPainter a(visual, 0.3);
    QVERIFY(!a.shouldRepaint(BattleActionEffectPainter(visual, 0.3)));
    QVERIFY(a.shouldRepaint(BattleActionEffectPainter(visual, 0.31)));
    // A copy with equal contents still asks for a repaint: the visuals are told apart by identity,
    // not by value.
    QVERIFY(a.shouldRepaint(BattleActionEffectPainter(std::make_shared<BattleActionVisual>(*visual), 0.3)));
}

QTEST_MAIN(TestBattleDrawing)
#include "tst_battle_drawing.moc"
