/*
 * Paints the battle's action effect and its monster picture, each in a widget layer of its own.
 * The effect painter turns the current progress into primitives, draws the glow lines into a small
 * blurred image and the other shapes straight on top. The monster's aura, haze and blur are
 * composed into one image that is kept until its inputs change, while position, shake and scale
 * are applied as a transform at paint time. Both layers record in paintEvent what they drew and
 * where; follow and refresh compare against that record to update as little of the widget as they
 * can.
 */
#include "features/home/presentation/battle/battle_painters.h"

#include "core/presentation/device_scaled_image.h"
#include "features/game/presentation/fitted_image.h"
#include "features/game/presentation/game_image_source.h"
#include "features/home/presentation/battle/battle_effect_raster.h"
#include "features/home/presentation/kit/soft_images.h"
#include "features/home/presentation/scene/scene_overlays.h"

#include <QPaintEvent>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ov {

namespace {

// Glows are drawn at this share of the resolution: a blur hides the loss and
// the image stays small.
constexpr double kGlowResolution = 0.25;
// The aura's outline and blur reach at most this far past the layer.
constexpr int kLongestMargin = 256;

// Replaces the colour's own alpha instead of multiplying it: a half transparent colour with alpha
// 1 becomes opaque.
QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return color;
}

double degrees(double radians)
{
    return radians * 180 / std::numbers::pi;
}

} // namespace

// ---- Action effect

void BattleActionEffectPainter::paintPrimitives(QPainter& painter, const QList<BattleEffectPrimitive>& primitives)
{
    using Kind = BattleEffectPrimitive::Kind;
    // Shapes are drawn in list order, later ones over earlier ones. Their coordinates have the
    // effect's middle as origin, so the caller must have moved and scaled the painter.
    for (const BattleEffectPrimitive& shape : primitives) {
        const QColor color = withAlpha(shape.color, shape.alpha);
        switch (shape.kind) {
        case Kind::line:
        case Kind::glowLine:
            // A false result means nothing was drawn, so falling through to the painter below
            // cannot draw the line twice.
            if (fillRoundLine(painter, shape.from, shape.to, shape.width, color))
                break;
            painter.setPen(QPen(color, shape.width, Qt::SolidLine, Qt::RoundCap));
            painter.setBrush(Qt::NoBrush);
            painter.drawLine(shape.from, shape.to);
            break;
        case Kind::ring:
            // A ring carries no centre of its own; it lies around the origin, like the arc below.
            if (fillRing(painter, QPointF(), shape.radius, shape.width, color))
                break;
            painter.setPen(QPen(color, shape.width));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(QPointF(), shape.radius, shape.radius);
            break;
        case Kind::arc: {
            // Qt counts angles anticlockwise in sixteenths of a degree; ours
            // turn clockwise on screen.
            painter.setPen(QPen(color, shape.width, Qt::SolidLine, Qt::RoundCap));
            painter.setBrush(Qt::NoBrush);
            const QRectF box(-shape.radius, -shape.radius, 2 * shape.radius, 2 * shape.radius);
            // Both angles change sign for the other direction of turning. A sweep of a quarter
            // turn, pi / 2, is 90 degrees and becomes -1440.
            painter.drawArc(box, int(std::lround(-degrees(shape.startAngle) * 16)),
                            int(std::lround(-degrees(shape.sweep) * 16)));
            break;
        }
        case Kind::dot:
            // A dot is a line of length 0 with round caps: the two caps fall together into a disc,
            // and the width of twice the radius makes its half width the radius.
            if (fillRoundLine(painter, shape.from, shape.from, 2 * shape.radius, color))
                break;
            painter.setPen(Qt::NoPen);
            painter.setBrush(color);
            painter.drawEllipse(shape.from, shape.radius, shape.radius);
            break;
        case Kind::glowDot: {
            // A disc blurred by sigma, drawn as the blurred disc's own
            // radial profile (cheaper than blurring an image of it).
            const double reach = blurredDiscReach(shape.radius, shape.blurSigma);
            QRadialGradient gradient(shape.from, reach);
            constexpr int kStops = 24;
            // The profile is sampled at 25 evenly spaced points from the middle to `reach`; stop
            // 12, for example, takes the coverage at half of it.
            for (int i = 0; i <= kStops; ++i) {
                const double at = double(i) / kStops;
                const double coverage = blurredDiscCoverage(at * reach, shape.radius, shape.blurSigma);
                // The last stop is forced to 0, so the disc ends without a visible rim even if the
                // profile still has a trace of colour there.
                gradient.setColorAt(at, withAlpha(shape.color, shape.alpha * (i == kStops ? 0 : coverage)));
            }
            painter.setPen(Qt::NoPen);
            painter.setBrush(gradient);
            painter.drawEllipse(shape.from, reach, reach);
            break;
        }
        }
    }
}

void BattleActionEffectPainter::paint(QPainter& painter, const QSizeF& size) const
{
    // Written as negated comparisons so that a NaN size is turned away too.
    if (!(size.width() > 0) || !(size.height() > 0) || !m_visual)
        return;
    const QList<BattleEffectPrimitive> all = battleEffectPrimitives(m_visual->type, m_progress, m_visual->color);
    QList<BattleEffectPrimitive> glows;
    QList<BattleEffectPrimitive> shapes;
    double glowSigma = 0;
    // Only glow lines go through the blurred image. A glowDot stays with the shapes because its
    // gradient already holds the blur.
    for (const BattleEffectPrimitive& shape : all) {
        if (shape.kind == BattleEffectPrimitive::Kind::glowLine) {
            glows.append(shape);
            // The glow image is blurred once as a whole, so the largest sigma among the lines
            // applies to them all.
            glowSigma = std::max(glowSigma, shape.blurSigma);
        } else {
            shapes.append(shape);
        }
    }
    const double scale = battleEffectScale(m_visual->type);
    const QPointF centre(size.width() / 2, size.height() / 2);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The glows' image covers only where they reach (their strokes and three
    // sigmas of blur), not the whole area: the image is drawn scaled up, and
    // that costs by the area it covers.
    QRectF reach;
    for (const BattleEffectPrimitive& shape : glows) {
        // A blur has practically faded out three sigmas away. With width 6 and sigma 4 the margin
        // is 3 + 12 = 15.
        const double margin = shape.width / 2 + 3 * shape.blurSigma;
        reach |= QRectF(shape.from, shape.to).normalized().adjusted(-margin, -margin, margin, margin);
    }
    // Brings the reach from effect coordinates into the layer's and cuts it to the layer. Without
    // glow lines the result is empty and the whole image step is skipped.
    const QRectF glowArea =
        QRectF(centre + reach.topLeft() * scale, reach.size() * scale) & QRectF(QPointF(), size);
    if (!glowArea.isEmpty()) {
        // Sizes are rounded up and kept at 1 pixel or more: an area 101 wide gives 25.25 and so 26
        // pixels.
        const QSize glowSize(std::max(1, int(std::ceil(glowArea.width() * kGlowResolution))),
                             std::max(1, int(std::ceil(glowArea.height() * kGlowResolution))));
        QImage glow(glowSize, QImage::Format_ARGB32_Premultiplied);
        glow.fill(Qt::transparent);
        {
            // The block ends this painter before the blur works on the image's pixels.
            QPainter glowPainter(&glow);
            glowPainter.setRenderHint(QPainter::Antialiasing);
            // The last transform set acts on a point first: it is scaled to the effect's size,
            // moved so that the glow area's corner is the image's origin, and then reduced to a
            // quarter. Another order would scale the shift as well.
            glowPainter.scale(kGlowResolution, kGlowResolution);
            glowPainter.translate(centre - glowArea.topLeft());
            glowPainter.scale(scale, scale);
            paintPrimitives(glowPainter, glows);
        }
        // Sigma is given in effect units and has to shrink with the image: 8 at an effect scale of
        // 1 is 2 pixels here.
        gaussianBlur(glow, glowSigma * scale * kGlowResolution);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The target size comes from the image, not from `glowArea`. The 26 pixels of a 101 wide
        // area are drawn 104 wide, exactly four times, so rounding does not squeeze the glow out
        // of line with the shapes.
        painter.drawImage(QRectF(glowArea.topLeft(), QSizeF(glowSize) / kGlowResolution), glow);
    }
    // From here the origin is the layer's middle, as paintPrimitives expects. The glow image had
    // to be drawn before this, in layer coordinates, and so lies beneath the shapes.
    painter.translate(centre);
    painter.scale(scale, scale);
    paintPrimitives(painter, shapes);
    painter.restore();
}

QRect BattleActionEffectPainter::bounds(const QSizeF& size) const
{
    // Turns away the same cases as paint, so an effect that draws nothing has empty bounds.
    if (!(size.width() > 0) || !(size.height() > 0) || !m_visual)
        return {};
    using Kind = BattleEffectPrimitive::Kind;
    QRectF reach;
    // Works from the same primitives as paint. The layer updates only within these bounds, so a
    // shape that reached past them would be cut off or leave traces; a new kind needs its case
    // here too.
    for (const BattleEffectPrimitive& shape : battleEffectPrimitives(m_visual->type, m_progress, m_visual->color)) {
        QRectF shapeReach;
        double margin = 0;
        switch (shape.kind) {
        case Kind::line:
        case Kind::glowLine:
            // A line may run in any direction. Normalizing keeps width and height from being
            // negative, so the margin grows the box on every side.
            shapeReach = QRectF(shape.from, shape.to).normalized();
            margin = shape.width / 2 + 3 * shape.blurSigma;
            break;
        case Kind::ring:
        case Kind::arc:
            shapeReach = QRectF(-shape.radius, -shape.radius, 2 * shape.radius, 2 * shape.radius);
            // A ring of radius 40 and width 6 reaches 40 + 3 = 43 from the middle. An arc is given
            // the box of its full circle.
            margin = shape.width / 2;
            break;
        case Kind::dot:
            shapeReach = QRectF(shape.from, QSizeF());
            margin = shape.radius;
            break;
        case Kind::glowDot:
            shapeReach = QRectF(shape.from, QSizeF());
            // The same reach that paintPrimitives uses for the gradient, so the two agree.
            margin = blurredDiscReach(shape.radius, shape.blurSigma);
            break;
        }
        reach |= shapeReach.adjusted(-margin, -margin, margin, margin);
    }
    const double scale = battleEffectScale(m_visual->type);
    const QPointF centre(size.width() / 2, size.height() / 2);
    // Four pixels more for antialiasing and the glow image's rounding to
    // its quarter resolution.
    return QRectF(centre + reach.topLeft() * scale, reach.size() * scale).toAlignedRect().adjusted(-4, -4, 4, 4)
           & QRect(QPoint(), size.toSize());
}

// ---- Monster composition

QImage BattleMonsterComposition::fitted(const QImage& picture, QSize size)
{
    QImage result(size, QImage::Format_ARGB32_Premultiplied);
    // The image starts out transparent, so whatever the fitted picture leaves uncovered stays
    // clear. Without a picture the result is wholly transparent.
    result.fill(Qt::transparent);
    if (picture.isNull() || size.isEmpty())
        return result;
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box = fittedImageRect(QSizeF(picture.size()), QRectF(QPointF(), QSizeF(size)), BoxFit::contain,
                                       Qt::AlignCenter);
    painter.drawImage(box, picture);
    return result;
}

// Draws the picture's silhouette nine times, in place and shifted by `offset` to each side and
// corner, which thickens it into an outline. With offset 4 and margin 20 the copies start at 16,
// 20 and 24. The margin has to hold the shift and the blur that build applies afterwards, or both
// would be cut at the edge.
QImage BattleMonsterComposition::auraOutline(const QImage& fitted, double offset, const QColor& color, int margin)
{
    QImage silhouette = fitted.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&silhouette);
        // SourceIn keeps the fill only as far as the picture is opaque, which leaves one flat
        // colour with the picture's shape and soft edges.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(silhouette.rect(), color);
    }
    QImage outline(fitted.size() + QSize(2 * margin, 2 * margin), QImage::Format_ARGB32_Premultiplied);
    outline.fill(Qt::transparent);
    QPainter painter(&outline);
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx)
            painter.drawImage(QPointF(margin + dx * offset, margin + dy * offset), silhouette);
    }
    return outline;
}

void BattleMonsterComposition::applyDepth(QImage& image, const BattleDepthEffects& depth)
{
    // Haze goes on before the blur, so that the blur softens the tinted picture as one.
    if (depth.hazeOpacity > 0) {
        QPainter painter(&image);
        // SourceAtop tints only what is already drawn and leaves its alpha alone, so the
        // transparent surroundings do not turn into a hazy rectangle.
        painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        painter.fillRect(image.rect(), withAlpha(QColor::fromRgba(kBattleHazeColor), depth.hazeOpacity));
    }
    if (depth.blurSigma > 0)
        gaussianBlur(image, depth.blurSigma);
}

// The picture is fetched and composed only when the inputs differ from the last ones, so frames
// that only move the monster reuse the image. Whatever changes the composed result must therefore
// be part of Inputs. The reference points to the member that the next build replaces.
const QImage& BattleMonsterComposition::composition(const Inputs& inputs, const std::function<QImage()>& picture)
{
    if (m_inputs != inputs) {
        m_inputs = inputs;
        build(inputs, inputs.path.isEmpty() || inputs.size.isEmpty() || !picture ? QImage() : picture());
    }
    return m_composition;
}

void BattleMonsterComposition::build(const Inputs& inputs, const QImage& picture)
{
    // The old result is cleared first, so a missing picture leaves an empty composition and not
    // the previous monster.
    m_composition = QImage();
    m_margin = 0;
    if (picture.isNull() || inputs.size.isEmpty())
        return;
    // Only real work counts: a battle without a picture composes nothing.
    ++m_builds;
    // Everything is made at the layer's size, whatever the picture's.
    const QImage monster = fitted(picture, inputs.size);
    const BattleDepthEffects depth = BattleDepthEffects::fromDepth(inputs.depth);
    const std::optional<BattleAuraMeasures> aura = BattleAuraMeasures::forAura(inputs.aura);
    const double reach = aura ? aura->outlineOffset + 3 * aura->accentBlur : 0;
    // Room for the outline and three sigmas of each blur, plus a pixel for rounding. With an
    // outline of 4, an accent blur of 8 and a depth blur of 1 this is 4 + 24 + 3 + 1 = 32. The cap
    // keeps extreme values from making a huge image.
    m_margin = std::min(kLongestMargin, int(std::ceil(reach + 3 * depth.blurSigma)) + 1);

    m_composition = QImage(inputs.size + QSize(2 * m_margin, 2 * m_margin), QImage::Format_ARGB32_Premultiplied);
    m_composition.fill(Qt::transparent);
    QPainter painter(&m_composition);
    // The aura is drawn first and so lies behind the monster.
    if (aura) {
        QImage accent = auraOutline(monster, aura->outlineOffset, QColor::fromRgba(kBattleAuraAccentColor), m_margin);
        gaussianBlur(accent, aura->accentBlur);
        QImage core = auraOutline(monster, aura->outlineOffset, Qt::black, m_margin);
        gaussianBlur(core, aura->coreBlur);
        // Accent and core are merged in an image of their own, so that the aura's opacity fades
        // them as one. Faded one by one, the accent would show through the black core.
        QImage pair(m_composition.size(), QImage::Format_ARGB32_Premultiplied);
        pair.fill(Qt::transparent);
        {
            QPainter pairPainter(&pair);
            pairPainter.setOpacity(0.8);
            pairPainter.drawImage(0, 0, accent);
            pairPainter.setOpacity(1);
            pairPainter.drawImage(0, 0, core);
        }
        applyDepth(pair, depth);
        painter.setOpacity(aura->opacity);
        painter.drawImage(0, 0, pair);
        painter.setOpacity(1);
    }
    // The monster gets the full size with its margin before the depth is applied; in an image of
    // its own size the blur would be cut off at the edges.
    QImage shown(m_composition.size(), QImage::Format_ARGB32_Premultiplied);
    shown.fill(Qt::transparent);
    {
        QPainter shownPainter(&shown);
        shownPainter.drawImage(m_margin, m_margin, monster);
    }
    applyDepth(shown, depth);
    painter.drawImage(0, 0, shown);
}

// ---- Layers

BattleMonsterLayer::BattleMonsterLayer(Source source, QWidget* parent) : QWidget(parent), m_source(std::move(source))
{
    setObjectName(QStringLiteral("battle-monster-shake"));
    // Clicks pass through to the widgets beneath, and no background is filled, so the scene behind
    // stays visible around the monster.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

// The pane is the grandparent, with a slot widget between it and the layer. If either is missing,
// the layer's own size is used.
QSizeF BattleMonsterLayer::paneSize() const
{
    const QWidget* slot = parentWidget();
    const QWidget* pane = slot ? slot->parentWidget() : nullptr;
    return pane ? QSizeF(pane->size()) : QSizeF(size());
}

QRect BattleMonsterLayer::box() const
{
    return m_source.box ? m_source.box() : rect();
}

QPointF BattleMonsterLayer::shakeOffset() const
{
    return m_source.shakeOffset ? m_source.shakeOffset() : QPointF();
}

QPointF BattleMonsterLayer::positionOffset() const
{
    const auto battle = m_source.battle ? m_source.battle() : std::nullopt;
    const BattleDisplayParameters display = BattleDisplayParameters::of(battle);
    const BattleDepthEffects depth = BattleDepthEffects::fromDepth(display.depth);
    const QSizeF pane = paneSize();
    // Offsets are shares of the pane, so the monster keeps its place when the window is resized.
    // At height 600, an offset of 0.05 and a lift of 0.02 give (0.05 + 0.1 - 0.02) * 600 = 78
    // pixels down.
    return {pane.width() * display.offsetX, pane.height() * (display.offsetY + 0.1 - depth.verticalLift)};
}

double BattleMonsterLayer::depthScale() const
{
    const auto battle = m_source.battle ? m_source.battle() : std::nullopt;
    const BattleDisplayParameters display = BattleDisplayParameters::of(battle);
    return display.scale * BattleDepthEffects::fromDepth(display.depth).scale;
}

// An empty path stands for no picture: composition then does not ask for one and composes nothing.
QString BattleMonsterLayer::imagePath() const
{
    const auto battle = m_source.battle ? m_source.battle() : std::nullopt;
    if (!battle || !m_source.images || battle->enemyImageId.isEmpty())
        return {};
    return m_source.images->assetPathFor(QStringLiteral("monsters"), battle->enemyImageId);
}

// Holds only what changes the composed image. Shake, position and scale are left to placement, so
// animating them does not compose the monster anew.
BattleMonsterComposition::Inputs BattleMonsterLayer::inputs() const
{
    const auto battle = m_source.battle ? m_source.battle() : std::nullopt;
    const BattleDisplayParameters display = BattleDisplayParameters::of(battle);
    BattleMonsterComposition::Inputs inputs;
    inputs.path = imagePath();
    inputs.pictureKey = battle ? qHash(battle->enemyImageId) : 0;
    inputs.size = box().size();
    inputs.depth = display.depth;
    inputs.aura = display.aura;
    return inputs;
}

void BattleMonsterLayer::paintEvent(QPaintEvent*)
{
    const BattleMonsterComposition::Inputs inputs = this->inputs();
    const QRect area = box();
    // Recorded even when there turns out to be no picture, so refresh does not take an unchanged
    // empty layer for a changed one.
    m_paintedInputs = inputs;
    m_paintedPlacement = placement(area);
    const GameImageSource* images = m_source.images;
    const QImage& picture = m_composition.composition(inputs, [images, path = inputs.path] {
        return images ? images->image(path) : QImage();
    });
    if (picture.isNull()) {
        // An empty rectangle tells follow that nothing is on screen, and it then updates the whole
        // layer.
        m_painted = QRect();
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setTransform(m_paintedPlacement);
    drawDeviceScaledImage(painter, m_composition.origin(), picture);
    m_painted = placedRect();
}

// Scales about the middle of the box's bottom edge, so the monster keeps its footing as its size
// changes. In a box 200 wide and 300 high at scale 0.5, the point (100, 300) stays where it is and
// (100, 0) moves to (100, 150); shake and position are then added unscaled.
QTransform BattleMonsterLayer::placement(const QRect& area) const
{
    const QPointF bottomCentre(area.width() / 2.0, area.height());
    const double scale = depthScale();
    QTransform transform;
    transform.translate(area.left() + shakeOffset().x() + positionOffset().x(),
                        area.top() + shakeOffset().y() + positionOffset().y());
    transform.translate(bottomCentre.x(), bottomCentre.y());
    transform.scale(scale, scale);
    transform.translate(-bottomCentre.x(), -bottomCentre.y());
    return transform;
}

// Uses the composition as last built and does not build one, so it is cheap enough to ask for on
// each move.
QRect BattleMonsterLayer::placedRect() const
{
    const QImage& picture = m_composition.current();
    if (picture.isNull())
        return {};
    // A pixel more on every side for the smoothing's reach.
    return placement(box()).mapRect(QRectF(m_composition.origin(), QSizeF(picture.size()))).toAlignedRect().adjusted(
        -1, -1, 1, 1);
}

void BattleMonsterLayer::follow()
{
    if (m_painted.isEmpty()) {
        updateUnderFlash(*this, rect());
        return;
    }
    // The old place has to be repainted as well as the new one, or the monster would leave a
    // trail.
    updateUnderFlash(*this, m_painted | placedRect());
}

void BattleMonsterLayer::refresh()
{
    // Changed inputs mean a new composition whose size is not known until it is built, so the
    // whole layer is updated. If only the placement moved, follow covers the two places, and if
    // nothing changed no repaint is asked for.
    if (!m_paintedInputs || *m_paintedInputs != inputs()) {
        updateUnderFlash(*this, rect());
        return;
    }
    if (placement(box()) != m_paintedPlacement)
        follow();
}

BattleActionEffectLayer::BattleActionEffectLayer(std::function<BattleActionEffectPainter()> painter, QWidget* parent)
    : QWidget(parent), m_painter(std::move(painter))
{
    setObjectName(QStringLiteral("battle-action-effect"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void BattleActionEffectLayer::follow()
{
    if (!m_painter)
        return;
    const BattleActionEffectPainter next = m_painter();
    if (!m_shown) {
        // Nothing drawn yet: only where the first frame draws.
        updateUnderFlash(*this, next.bounds(QSizeF(size())));
        return;
    }
    // Only where the last frame drew and where the next one draws.
    if (next.shouldRepaint(*m_shown))
        updateUnderFlash(*this, m_shownBounds | next.bounds(QSizeF(size())));
}

void BattleActionEffectLayer::paintEvent(QPaintEvent* event)
{
    if (!m_painter)
        return;
    // The state is taken anew at paint time, and its bounds are stored with it, so the next follow
    // erases what was really drawn and not what was expected.
    m_shown = m_painter();
    m_shownBounds = m_shown->bounds(QSizeF(size()));
    // Only the part that is both drawn on and exposed matters; if there is none, no painter is
    // opened.
    const QRect exposed = m_shownBounds & event->rect();
    if (exposed.isEmpty())
        return;
    // Dozens of large antialiased strokes a frame: see paintOnHelperThread.
    QPainter painter(this);
    const QSizeF area(size());
    // The function refers to m_shown and `area` without copying them, so neither may change while
    // it runs.
    paintOnHelperThread(painter, QRectF(exposed), [&](QPainter& target) { m_shown->paint(target, area); });
}

} // namespace ov
