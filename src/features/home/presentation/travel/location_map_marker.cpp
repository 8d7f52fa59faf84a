/*
 * Paints and measures the round location markers and the name labels of the region and dungeon
 * maps. A marker is a button covered by an icon that paints the circle and holds a child for the
 * picture or pin; icons and labels let mouse events through, so presses land on the button.
 * Circles, pins and labels are painted through picture stores that live as long as the process.
 * Each store's key must therefore name every colour, opacity, text or scale its drawing function
 * reads, or one marker would show another's look.
 */
#include "features/home/presentation/travel/location_map_marker.h"

#include "core/presentation/app_theme.h"
#include "core/presentation/device_scaled_image.h"
#include "core/presentation/focus_visibility.h"
#include "features/game/presentation/fitted_image.h"
#include "features/game/presentation/game_image_source.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

using namespace Qt::StringLiterals;

namespace ov {

namespace map_marker {

QColor gold()
{
    return QColor(0xD8, 0xB4, 0x5A);
}

QFont labelFont(double textScale)
{
    QFont font(AppTheme::kFontFamily);
    // QFont refuses a pixel size of zero or less, so a tiny scale still yields 1. A scale of 1.5
    // gives 36.
    font.setPixelSize(std::max(1, int(std::round(kLabelFontSize * textScale))));
    font.setWeight(QFont::Bold);
    return font;
}

// The cache is a plain static without a lock, so calls must stay on one thread.
double labelTextWidth(const QString& name, double textScale)
{
    // Maps are rebuilt at every change of the session: measure each name once.
    static QHash<QString, double> widths;
    // The number holds no line break, so the first break in the key ends the scale and two
    // different pairs cannot run together. Six significant digits are kept: scales that differ
    // only beyond them share an entry.
    const QString key = QString::number(textScale) + u'\n' + name;
    const auto found = widths.constFind(key);
    if (found != widths.constEnd())
        return *found;
    // Past 2000 entries the whole cache is dropped and names are measured again as they come,
    // which bounds its memory.
    if (widths.size() > 2000)
        widths.clear();
    // Rounded up, so a box sized from this width does not fall a fraction of a pixel short of the
    // text.
    const double width = std::ceil(QFontMetricsF(labelFont(textScale)).horizontalAdvance(name));
    widths.insert(key, width);
    return width;
}

// The height comes from the font alone, so it is the same for every name at one scale.
double labelTextHeight(double textScale)
{
    return std::ceil(QFontMetricsF(labelFont(textScale)).height());
}

void paintMarkerCircle(QPainter& painter, const QRectF& cell, const QColor& fill, const QColor& accent)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // A soft shadow: a few widening rings, each fainter.
    for (int ring = 3; ring >= 1; --ring) {
        // All rings have the same alpha; it adds up where they overlap, so the shadow fades
        // outward. Ring 3 reaches 2 past the cell at each side and 4 below it, while ring 1 is the
        // cell moved down by 2.
        painter.setBrush(QColor(0, 0, 0, 26));
        painter.drawEllipse(cell.adjusted(-ring + 1, -ring + 3, ring - 1, ring + 1));
    }
    painter.setBrush(fill);
    painter.setPen(QPen(accent, 2));
    // Half of the 2 wide border falls outside the ellipse, so the inset of 1 keeps its outer edge
    // on the cell's edge.
    painter.drawEllipse(cell.adjusted(1, 1, -1, -1));
    painter.restore();
}

void paintMapPin(QPainter& painter, const QRectF& box, const QColor& color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The pin is laid out on a grid of 24 by 24 units. The width alone sets the scale for both
    // axes, so the box should be square; a 28 wide box makes a unit about 1.17.
    const double unit = box.width() / 24.0;
    painter.translate(box.topLeft());
    painter.scale(unit, unit);
    QPainterPath pin;
    // A drop standing on its point with a hole in the head.
    pin.moveTo(12, 22);
    pin.cubicTo(8, 16.5, 5, 13, 5, 9);
    // Starts at the left of the head and sweeps clockwise over the top to (19, 9), where the
    // mirrored curve leads back to the tip.
    pin.arcTo(QRectF(5, 2, 14, 14), 180, -180);
    pin.cubicTo(19, 13, 16, 16.5, 12, 22);
    pin.closeSubpath();
    QPainterPath hole;
    hole.addEllipse(QPointF(12, 9), 2.6, 2.6);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    // The hole is cut out of the path rather than painted over, so whatever lies under the pin
    // shows through it.
    painter.drawPath(pin.subtracted(hole));
    painter.restore();
}

void paintNameLabel(QPainter& painter, const QRectF& box, const QString& name, double textScale)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(gold(), 1));
    painter.setBrush(QColor(0x14, 0x12, 0x10, 0xD9));
    // The half pixel inset centres the 1 wide border on whole pixels, which keeps its straight
    // edges sharp.
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    painter.setFont(labelFont(textScale));
    painter.setPen(Qt::white);
    const QRectF inner = box.adjusted(9, 1, -9, -1);
    // One extra pixel of room keeps a name that just fits from being elided through rounding; the
    // text rectangle below is widened as well. Only a box too narrow for the name shows an
    // ellipsis.
    const QString shown = QFontMetricsF(painter.font()).elidedText(name, Qt::ElideRight, inner.width() + 1);
    painter.drawText(inner.adjusted(-1, 0, 1, 0), Qt::AlignCenter | Qt::TextSingleLine, shown);
    painter.restore();
}

} // namespace map_marker

namespace {

// The map makes its markers anew for every page it shows and every change
// of what they show; their antialiased circles, pins and label boxes were
// most of a page's paint. Each look is drawn once and copied by every
// marker that shows it. The opacity is part of the look: a dimmed marker
// is its shapes drawn faint, as in place, not a faint copy of them.
SharedDevicePictures<std::tuple<QRgb, QRgb, double>>& circlePictures()
{
    static SharedDevicePictures<std::tuple<QRgb, QRgb, double>> pictures;
    return pictures;
}

SharedDevicePictures<std::pair<QRgb, double>>& pinPictures()
{
    static SharedDevicePictures<std::pair<QRgb, double>> pictures;
    return pictures;
}

// Keyed by name and text scale; a label has no opacity of its own.
SharedDevicePictures<std::pair<QString, double>>& labelPictures()
{
    static SharedDevicePictures<std::pair<QString, double>> pictures;
    return pictures;
}

} // namespace

// Either argument may be empty: a picture wins over the pin, and with a null picture and an
// invalid colour nothing is painted.
MarkerInnerIcon::MarkerInnerIcon(QImage picture, QColor pinColor, QWidget* parent)
    : QWidget(parent), m_picture(std::move(picture)), m_pinColor(std::move(pinColor))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(int(map_marker::kInnerSize), int(map_marker::kInnerSize));
}

void MarkerInnerIcon::setOpacity(double opacity)
{
    m_opacity = opacity;
    update();
}

void MarkerInnerIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!m_picture.isNull()) {
        painter.setOpacity(m_opacity);
        paintFittedImage(painter, rect(), m_picture, BoxFit::contain, Qt::AlignCenter);
    } else if (m_pinColor.isValid()) {
        pinPictures().paint(painter, QRectF(rect()), {m_pinColor.rgba(), m_opacity}, [this](QPainter& pin) {
            pin.setOpacity(m_opacity);
            map_marker::paintMapPin(pin, rect(), m_pinColor);
        });
    }
}

LocationMapMarkerIcon::LocationMapMarkerIcon(const KitServices& kit, const QString& locationId,
                                             const QString& keyPrefix, bool isCurrent, QColor fillColor,
                                             QColor accentColor, QWidget* parent)
    : QWidget(parent), m_isCurrent(isCurrent), m_fill(std::move(fillColor)), m_accent(std::move(accentColor))
{
    setObjectName(keyPrefix + u"icon-"_s + locationId);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(50, 50);
    if (isCurrent) {
        m_inner = new MarkerInnerIcon(kit.images.image(map_marker::kCurrentLocationImage), {}, this);
        m_inner->setObjectName(keyPrefix + u"current-icon-"_s + locationId);
    } else {
        // Reads the member, because the parameter has already been moved from.
        m_inner = new MarkerInnerIcon({}, m_accent, this);
        m_inner->setObjectName(keyPrefix + u"shape-"_s + locationId);
    }
    // Centres the 28 wide inside in the 50 wide icon: (50 - 28) / 2 = 11.
    m_inner->move(11, 11);
}

// The circle and its inside are separate widgets, so the opacity has to be handed on or only the
// circle would dim.
void LocationMapMarkerIcon::setOpacity(double opacity)
{
    m_opacity = opacity;
    m_inner->setOpacity(opacity);
    update();
}

void LocationMapMarkerIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Leaves a disc of 46 by 46. The 2 at each side is what the widest shadow ring needs.
    const QRectF disc = QRectF(rect()).adjusted(2, 1, -2, -3);
    circlePictures().paint(painter, QRectF(rect()), {m_fill.rgba(), m_accent.rgba(), m_opacity},
                           [this, disc](QPainter& circle) {
                               circle.setOpacity(m_opacity);
                               map_marker::paintMarkerCircle(circle, disc, m_fill, m_accent);
                           });
    // The ring of the marker's button, which this icon covers: on its disc,
    // over everything the marker draws.
    if (showsFocusRing(parentWidget())) {
        // The ring is drawn straight onto the widget, not into the shared picture, since focus is
        // not part of that picture's key.
        painter.setRenderHint(QPainter::Antialiasing);
        paintFocusRing(painter, disc, disc.width() / 2, AppTheme::standard().colors.primary);
    }
}

MapNameLabel::MapNameLabel(QString name, double textScale, QWidget* parent)
    : QWidget(parent), m_name(std::move(name)), m_textScale(textScale)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Assistive tools get the full name even where the painted one is elided.
    setAccessibleName(m_name);
}

void MapNameLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    labelPictures().paint(painter, QRectF(rect()), {m_name, m_textScale}, [this](QPainter& label) {
        map_marker::paintNameLabel(label, rect(), m_name, m_textScale);
    });
}

MapMarkerButton::MapMarkerButton(const QString& name, QWidget* parent) : QAbstractButton(parent)
{
    setAccessibleName(name);
    // Focus comes by the Tab key and not by a click, so tapping a marker does not move the focus
    // to it.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
}

// Measures from the centre with half the shorter side as radius. In a 50 by 50 button (25, 0) lies
// at distance 25 and counts, while the corner (0, 0) lies at about 35.4 and does not.
bool MapMarkerButton::hitButton(const QPoint& pos) const
{
    const QPointF centre = QRectF(rect()).center();
    const double radius = std::min(width(), height()) / 2.0;
    return std::hypot(pos.x() - centre.x(), pos.y() - centre.y()) <= radius;
}

// QAbstractButton leaves this method pure virtual, so the empty body has to stay.
void MapMarkerButton::paintEvent(QPaintEvent*)
{
    // Its icon draws it, ring included.
}

} // namespace ov
