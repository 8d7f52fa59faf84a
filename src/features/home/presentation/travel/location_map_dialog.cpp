/*
 * Builds the region map dialog from a snapshot of the session, which can be replaced by a newer
 * one while the dialog is open. locationMapDialogModel copies what is needed from the client,
 * LocationMapDialog::build puts a LocationMapView into a frame, and the view remembers which
 * region is shown. On paging or a new model, the view's rebuild asks LocationMapLayout for that
 * region's name, locations and neighbours, hands the locations to the canvas and places everything
 * again. The canvas turns them into marker buttons and labels, positioned from its own size. A
 * click on a reachable marker leaves through selectLocation.
 */
#include "features/home/presentation/travel/location_map_dialog.h"

#include "core/presentation/app_theme.h"
#include "core/presentation/device_scaled_image.h"
#include "core/presentation/focus_visibility.h"
#include "core/text/unicode_text.h"
#include "features/game/application/game_client.h"
#include "features/game/presentation/fitted_image.h"
#include "features/game/presentation/game_image_source.h"
#include "features/home/presentation/kit/dialog_heading.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/dialog_support.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/travel/location_map_marker.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

const QString kMarkerPrefix = u"location-map-marker-"_s;
constexpr double kScreenHeight = 720;
constexpr double kCornerRadius = 10;
constexpr int kArrowSize = 48;
constexpr int kArrowInset = 4;
constexpr double kDimmedOpacity = 0.5;

// The map's picture covering an area of `size`. The dialog makes its map
// area anew for every page it shows; the covering picture is kept for the
// last few pictures and sizes, so a page shown again is the same picture
// and is copied from the device-scaled copy made of it (which is kept per
// picture) rather than scaled again on its first paint.
QImage coveringPicture(const QImage& picture, QSize size)
{
    // One kept picture. Its key is the source's cacheKey, which copies of an image share and which
    // changes once the pixels are altered, together with the size covered.
    struct Covering {
        qint64 picture = 0;
        QSize size;
        QImage image;
    };
    // The three regions, and one more for a window being resized.
    constexpr qsizetype kMostKept = 4;
    static QList<Covering> kept; // the latest first
    for (qsizetype i = 0; i < kept.size(); ++i) {
        if (kept[i].picture == picture.cacheKey() && kept[i].size == size) {
            // A hit moves to the front, so the entry dropped from the end is the one unused for
            // longest.
            kept.move(i, 0);
            return kept.first().image;
        }
    }
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintFittedImage(painter, QRectF(image.rect()), picture, BoxFit::cover, Qt::AlignCenter);
    // Copying an image that is still being painted on makes a deep copy with another cacheKey.
    // Ending the painter first lets the kept image and the returned one share theirs, by which the
    // device-scaled copy is found again.
    painter.end();
    kept.prepend({picture.cacheKey(), size, image});
    if (kept.size() > kMostKept)
        kept.removeLast();
    return image;
}

} // namespace

// ---- The map area

LocationMapCanvas::LocationMapCanvas(const KitServices& kit, QString mapAssetPath, double textScale, QWidget* parent)
    : QWidget(parent), m_kit(kit), m_mapAssetPath(std::move(mapAssetPath)), m_textScale(textScale)
{
    setObjectName(u"location-map"_s);
    m_picture = kit.images.image(m_mapAssetPath);
}

void LocationMapCanvas::setMarkers(const QList<LocationModel>& locations,
                                   const std::optional<QString>& currentLocationId,
                                   const QStringList& reachableLocationIds, bool canTravel,
                                   const MapLocationSelected& onLocationSelected)
{
    QStringList shown;
    for (const LocationModel& location : locations) {
        // The entry holds the id, the name and two digits, 01 for a place that is not current but
        // reachable. Positions and the callback are not part of it, so a change in those alone
        // keeps the present markers; whatever else a marker comes to depend on has to be added
        // here.
        shown.append(location.id + u'\n' + location.name + u'\n'
                     + QString::number(currentLocationId && *currentLocationId == location.id)
                     + QString::number(canTravel && reachableLocationIds.contains(location.id)));
    }
    if (shown == m_shown && !m_markers.isEmpty())
        return;
    m_shown = shown;
    for (const Marker& marker : std::as_const(m_markers)) {
        delete marker.button.data();
        delete marker.label.data();
    }
    m_markers.clear();
    const ColorScheme& colors = AppTheme::standard().colors;
    for (const LocationModel& location : locations) {
        const bool current = currentLocationId && *currentLocationId == location.id;
        const bool reachable = canTravel && reachableLocationIds.contains(location.id);
        Marker marker;
        marker.location = location;
        auto* button = new MapMarkerButton(location.name, this);
        button->setObjectName(kMarkerPrefix + location.id);
        button->setFixedSize(int(kMarkerSize), int(kMarkerSize));
        // A disabled button emits no clicked, so the connection below is made for reachable places
        // alone.
        button->setEnabled(reachable);
        if (reachable) {
            // The location is captured by value because the list it comes from may be gone by the
            // time of the click. With the button as context object, the connection ends when the
            // button is deleted.
            connect(button, &QAbstractButton::clicked, button, [button, location, onLocationSelected] {
                if (onLocationSelected)
                    onLocationSelected(button, location);
            });
        }
        auto* icon = new LocationMapMarkerIcon(m_kit, location.id, kMarkerPrefix, current,
                                               current ? colors.primary : colors.secondary, colors.onPrimary, button);
        icon->setOpacity(current || reachable ? 1.0 : kDimmedOpacity);
        auto* label = new MapNameLabel(location.name, m_textScale, this);
        label->setObjectName(kMarkerPrefix + u"label-"_s + location.id);
        marker.button = button;
        marker.icon = icon;
        marker.label = label;
        marker.labelWidth = map_marker::labelTextWidth(location.name, m_textScale);
        m_markers.append(marker);
        // Children added to a parent that is already visible stay hidden until they are shown
        // explicitly.
        button->show();
        label->show();
    }
    placeMarkers();
}

QRectF LocationMapCanvas::markerGroupRect(const QString& locationId) const
{
    for (const Marker& marker : m_markers) {
        if (marker.location.id == locationId)
            return marker.group;
    }
    return {};
}

// Lays out each marker as a group as wide as its label, with the button centred above the label.
// Points and label sizes are collected first, since the tops on the Magia map depend on all the
// labels together; then the groups are placed one by one.
void LocationMapCanvas::placeMarkers()
{
    const double areaWidth = width();
    const double areaHeight = height();
    const double labelHeight = markerLabelHeight(map_marker::labelTextHeight(m_textScale));
    const int count = int(m_markers.size());
    QList<MapLabelMeasure> measures;
    QList<QPointF> points;
    for (int i = 0; i < count; ++i) {
        const LocationModel& location = m_markers[i].location;
        // Index and count matter for a place without a known position: such places are spread
        // along a line by their order in the list.
        const QPointF point = locationMapPointFor(location, i, count, m_mapAssetPath);
        points.append(point);
        measures.append({location.id, location.regionId, point, m_markers[i].labelWidth,
                         map_marker::labelTextHeight(m_textScale)});
    }
    // Empty for maps other than Magia's and for fewer than two markers; the loop below then falls
    // back to markerGroupTop.
    const QHash<QString, double> tops =
        buildMagiaMarkerTopPositions(m_mapAssetPath, measures, areaWidth, areaHeight);
    for (int i = 0; i < count; ++i) {
        Marker& marker = m_markers[i];
        const double groupWidth = markerLabelWidth(marker.labelWidth, areaWidth);
        const double groupHeight = kMarkerSize + kMarkerLabelGap + labelHeight;
        const double left = markerGroupLeft(areaWidth, points[i], groupWidth);
        const double top = tops.contains(marker.location.id)
                               ? tops.value(marker.location.id)
                               : markerGroupTop(areaHeight, points[i], marker.location.id, groupHeight);
        marker.group = QRectF(left, top, groupWidth, groupHeight);
        if (marker.button)
            marker.button->move(int(std::round(left + (groupWidth - kMarkerSize) / 2)), int(std::round(top)));
        if (marker.label) {
            marker.label->setGeometry(QRectF(left, top + kMarkerSize + kMarkerLabelGap, groupWidth, labelHeight)
                                          .toAlignedRect());
        }
    }
}

void LocationMapCanvas::resizeEvent(QResizeEvent*)
{
    placeMarkers();
}

void LocationMapCanvas::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    // The clip rounds the corners of all three layers: the base colour, which shows when there is
    // no picture, the picture itself and the shade.
    painter.setClipPath(clip);
    painter.fillRect(rect(), QColor(0x1E, 0x24, 0x20));
    if (!m_picture.isNull())
        drawDeviceScaledImage(painter, QPointF(0, 0), coveringPicture(m_picture, size()));
    QLinearGradient shade(0, 0, 0, height());
    shade.setColorAt(0, QColor(0, 0, 0, 0));
    shade.setColorAt(1, QColor(0, 0, 0, int(std::round(0.13 * 255))));
    painter.fillRect(rect(), shade);
}

// ---- Paging arrows

MapArrowButton::MapArrowButton(bool pointsLeft, QWidget* parent) : QAbstractButton(parent), m_pointsLeft(pointsLeft)
{
    setFixedSize(kArrowSize, kArrowSize);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(pointsLeft ? u"前の地方"_s : u"次の地方"_s);
}

void MapArrowButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The disc leaves room around it for the focus ring, a pixel apart.
    const double inset = 2 * kFocusRingWidth;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    if (showsFocusRing(this))
        paintFocusRing(painter, QRectF(rect()), kArrowSize / 2.0, AppTheme::standard().colors.primary);
    painter.setPen(QPen(map_marker::gold(), 2));
    painter.setBrush(QColor(0x10, 0x10, 0x10, isDown() ? 0xF0 : 0xC0));
    painter.drawEllipse(box);
    const QPointF c = box.center();
    const double s = box.width() * 0.18;
    // dir mirrors the arrow about the disc's centre. For a disc 40 wide, s is 7.2, so the tip lies
    // 5.76 from the centre on the side pointed to, and the two ends lie 4.32 to the other side,
    // 8.64 above and below.
    const double dir = m_pointsLeft ? -1 : 1;
    QPainterPath arrow;
    arrow.moveTo(c.x() - dir * s * 0.6, c.y() - s * 1.2);
    arrow.lineTo(c.x() + dir * s * 0.8, c.y());
    arrow.lineTo(c.x() - dir * s * 0.6, c.y() + s * 1.2);
    painter.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(arrow);
}

// ---- The dialog's content

LocationMapView::LocationMapView(const KitServices& kit, LocationMapDialogModel model, MapDialogActions actions,
                                 QWidget* parent)
    : QWidget(parent), m_kit(kit), m_model(std::move(model)), m_actions(std::move(actions)),
      m_displayedRegionId(m_model.initialRegionId)
{
    // The initialiser list reads the first region from m_model, as the parameter has been moved
    // from by then. That needs m_model to stay declared before m_displayedRegionId.
    setObjectName(u"location-map-view"_s);
    m_banner = new QLabel(this);
    m_banner->setObjectName(u"location-map-region-name"_s);
    // Region names can come from the session's locations, so markup in them is shown as it stands
    // instead of being rendered.
    m_banner->setTextFormat(Qt::PlainText);
    m_banner->setAlignment(Qt::AlignCenter);
    TextStyle style = sizedTextStyle(TextRole::titleLarge, 36);
    QFont font = style.font();
    font.setWeight(QFont::Bold);
    m_banner->setFont(font);
    QPalette palette = m_banner->palette();
    palette.setColor(QPalette::WindowText, style.color);
    m_banner->setPalette(palette);
    for (const bool left : {true, false}) {
        auto* button = new MapArrowButton(left, this);
        button->setObjectName(left ? u"location-map-arrow-left"_s : u"location-map-arrow-right"_s);
        // Paging waits for the press to end: the region it leads to may hide
        // this very arrow.
        connect(button, &QAbstractButton::clicked, this, [this, button] {
            // The target is read at the click, not captured, because rebuild sets it again for
            // each region shown.
            if (!button->target().isEmpty())
                switchRegion(button->target());
        });
        (left ? m_left : m_right) = button;
    }
    // Comes last: it fills the banner, sets both arrows and makes the first canvas, so that place
    // finds all four widgets whenever a resize arrives.
    rebuild();
}

LocationMapLayout LocationMapView::layout() const
{
    return LocationMapLayout(m_model.locations, m_displayedRegionId, m_model.fallbackRegionName);
}

QString LocationMapView::headingText() const
{
    return isolated(layout().displayedRegionName()) + u"のマップ"_s;
}

void LocationMapView::switchRegion(const QString& regionId)
{
    if (regionId == m_displayedRegionId || !mapRegionById(regionId))
        return;
    // Set before the steps below, since both the rebuild and the heading read it.
    m_displayedRegionId = regionId;
    rebuild();
    // The heading names the region shown.
    for (QWidget* up = parentWidget(); up; up = up->parentWidget()) {
        // The nearest frame among the ancestors carries the heading. A view outside a frame finds
        // none and pages just the same.
        if (auto* frame = qobject_cast<FramedDialog*>(up)) {
            frame->setHeading(new DialogHeading(m_kit, headingText(), LocationMapDialog::kHeadingIcon));
            break;
        }
    }
}

void LocationMapView::setModel(LocationMapDialogModel model)
{
    // The new model's initialRegionId is not applied, which is what keeps the region the player
    // paged to.
    m_model = std::move(model);
    rebuild();
}

void LocationMapView::rebuild()
{
    const LocationMapLayout map = layout();
    m_banner->setText(map.displayedRegionName());
    const QString picture = regionMapAssetPath(m_displayedRegionId);
    // A canvas keeps the picture it was made with, so another picture means another canvas. While
    // the picture stays the same the canvas does too, which lets setMarkers notice that nothing
    // changed. The arrows are children of the view, not of the canvas, so the one whose click led
    // here outlives it.
    if (!m_canvas || m_canvas->mapAssetPath() != picture) {
        delete m_canvas;
        m_canvas = new LocationMapCanvas(m_kit, picture, FramedDialog::kTextScale, this);
        m_canvas->show();
    }
    m_canvas->setMarkers(map.displayedLocations(), m_model.currentLocationId, m_model.reachableLocationIds,
                         m_model.canTravel, m_actions.selectLocation);

    // An arrow towards a region without locations is hidden, never deleted:
    // the press that pages here may be its own, still being delivered.
    const auto arrow = [](MapArrowButton* button, const std::optional<QString>& region) {
        button->setTarget(region.value_or(QString()));
        button->setVisible(region.has_value());
    };
    arrow(m_left, map.leftRegionId());
    arrow(m_right, map.rightRegionId());
    // Needed even without a resize: a new canvas has no geometry of its own yet and is stacked
    // above the arrows.
    place();
}

QSize LocationMapView::sizeHint() const
{
    const QSizeF area = regionMapAreaSize(kScreenHeight, std::nullopt);
    return QSizeF(area.width(), kRegionBannerHeight + area.height()).toSize();
}

void LocationMapView::resizeEvent(QResizeEvent*)
{
    place();
}

void LocationMapView::place()
{
    // A view without a height yet is measured by the fixed screen height alone.
    const QSizeF area = regionMapAreaSize(kScreenHeight, height() > 0 ? std::optional<double>(height()) : std::nullopt);
    const double left = std::max(0.0, (width() - area.width()) / 2);
    // The name sits a little higher than the middle of its banner.
    m_banner->setGeometry(QRectF(0, -8, width(), kRegionBannerHeight).toAlignedRect());
    const QRect mapRect = QRectF(left, kRegionBannerHeight, area.width(), area.height()).toAlignedRect();
    m_canvas->setGeometry(mapRect);
    const int middle = mapRect.center().y() - kArrowSize / 2;
    m_left->move(mapRect.left() + kArrowInset, middle);
    // A canvas made after the arrows lies over them, so they are raised again at each placement.
    m_left->raise();
    // QRect::right() is the last pixel inside, hence the + 1. For a map 720 wide at 0 it gives
    // 719, and the arrow starts at 720 - 4 - 48 = 668, four pixels from the edge like the left
    // one.
    m_right->move(mapRect.right() + 1 - kArrowInset - kArrowSize, middle);
    m_right->raise();
}

bool canMoveNow(const GameClient& client)
{
    return client.connectionStatus() == ConnectionStatus::connected && !client.isJoiningRoom();
}

std::optional<LocationModel> locationWithId(const GameClient& client, const std::optional<QString>& id)
{
    if (!id || id->isEmpty())
        return std::nullopt;
    for (const LocationModel& location : client.locations()) {
        if (location.id == *id)
            return location;
    }
    return std::nullopt;
}

LocationMapDialogModel locationMapDialogModel(const GameClient& client)
{
    const std::optional<LocationModel>& here = client.location();
    LocationMapDialogModel model;
    // Without a location the model keeps its defaults: the Elte region and no reachable places, so
    // no marker can be clicked even when canTravel is true.
    if (here) {
        model.initialRegionId = here->regionId;
        model.fallbackRegionName = here->regionName;
        model.currentLocationId = here->id;
        model.reachableLocationIds = here->neighborLocationIds;
    }
    model.locations = client.locations();
    model.canTravel = canMoveNow(client);
    return model;
}

LocationMapDialog::LocationMapDialog(const KitServices& kit, LocationMapDialogModel model, MapDialogActions actions)
    : m_kit(kit), m_model(std::move(model)), m_actions(std::move(actions))
{
}

FramedDialog* LocationMapDialog::build() const
{
    auto* view = new LocationMapView(m_kit, m_model, m_actions);
    return buildClosableFrame(m_kit, u"location-map-dialog"_s, 768,
                              new DialogHeading(m_kit, view->headingText(), kHeadingIcon), view);
}

} // namespace ov
