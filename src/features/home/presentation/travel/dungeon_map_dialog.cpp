/*
 * Shows the floors of the dungeon the player is in as a vertical column over a picture, with a
 * button for each floor. dungeonMapDialogModel takes a snapshot of the client, buildContent turns
 * its floors into nodes, DungeonFloorColumn draws and places them, and DungeonMapArea gives the
 * column its box and paints the background. The column works in natural, unscaled coordinates; one
 * transform maps these to the widget for painting and for button geometry alike, so both must go
 * on using columnTransform.
 */
#include "features/home/presentation/travel/dungeon_map_dialog.h"

#include "core/presentation/app_theme.h"
#include "core/presentation/device_scaled_image.h"
#include "core/presentation/focus_visibility.h"
#include "features/game/application/game_client.h"
#include "features/game/presentation/fitted_image.h"
#include "features/game/presentation/game_image_source.h"
#include "features/home/presentation/kit/dialog_heading.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/dialog_support.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/travel/location_map_marker.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

// Starts the object names of rows and labels; placeRows rebuilds a label's name from it to find
// the widget.
const QString kMarkerPrefix = u"dungeon-map-marker-"_s;
constexpr double kScreenHeight = 720;
constexpr double kRowPadding = 4;
constexpr double kRowHeight = kRowPadding + kMarkerSize + kRowPadding;
constexpr double kColumnShare = 0.78;
constexpr double kChevronSize = 32;
constexpr double kDimmedOpacity = 0.62;

QFont glyphFont(double pixelSize, double textScale)
{
    QFont font(AppTheme::kFontFamily);
    // QFont takes only pixel sizes above zero, hence the lower bound. A size of 32 at scale 1.2
    // gives 38.4, rounded to 38.
    font.setPixelSize(std::max(1, int(std::round(pixelSize * textScale))));
    font.setWeight(QFont::Bold);
    return font;
}

// A floor's row: a button with no look of its own (the column draws it).
class FloorRowButton final : public QAbstractButton {
public:
    FloorRowButton(const QString& name, QWidget* parent) : QAbstractButton(parent)
    {
        setAccessibleName(name);
        // Focus comes by Tab and not by a click, so pressing a row with the mouse does not move
        // the focus to it.
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Draws just the focus ring and the pressed tint; otherwise the row stays transparent and
        // the column's drawing shows through.
        const bool ring = showsFocusRing(this);
        if (!ring && !isDown())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(ring ? QPen(AppTheme::standard().colors.primary, 2) : Qt::NoPen);
        painter.setBrush(isDown() ? QColor(255, 255, 255, 30) : QColor(Qt::transparent));
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
    }
};

} // namespace

DungeonMapDialogModel dungeonMapDialogModel(const GameClient& client, const GameImageSource& images)
{
    // Without a current location an empty one stands in: its parent id is empty, so the list of
    // floors stays empty as well.
    const LocationModel here = client.location().value_or(LocationModel());
    const QString parentId = here.dungeonParentLocationId.value_or(QString());
    DungeonMapDialogModel model;
    const std::optional<LocationModel> parent = locationWithId(client, parentId);
    // Falls back to the current location's name when the parent is not found.
    model.dungeonName = parent ? parent->name : here.name;
    model.backgroundAssetPath = images.assetPathFor(u"dungeon_map_backgrounds"_s, parentId);
    for (const LocationModel& location : client.locations()) {
        // The check for an empty parent id matters: without it, each location that has no parent
        // would compare equal to the empty string and be listed as a floor. The player's own floor
        // is included, since it has the same parent.
        if (location.dungeonParentLocationId.value_or(QString()) == parentId && !parentId.isEmpty())
            model.floors.append(location);
    }
    // Equal floor numbers keep the session's order.
    std::stable_sort(model.floors.begin(), model.floors.end(), [](const LocationModel& a, const LocationModel& b) {
        return a.dungeonFloorNumber < b.dungeonFloorNumber;
    });
    model.currentLocationId = here.id;
    model.reachableLocationIds = here.neighborLocationIds;
    model.canTravel = canMoveNow(client);
    return model;
}

DungeonMapDialog::DungeonMapDialog(const KitServices& kit, DungeonMapDialogModel model, MapDialogActions actions)
    : m_kit(kit), m_model(std::move(model)), m_actions(std::move(actions))
{
}

DungeonMapDialog::FloorNode DungeonMapDialog::buildFloorNode(const LocationModel& floor) const
{
    FloorNode node;
    node.floor = floor;
    node.isCurrent = floor.id == m_model.currentLocationId;
    // The current floor is excluded even if it were listed among its own neighbours. While travel
    // is not possible no floor is reachable, so all but the current one are dimmed and disabled.
    node.isReachable = !node.isCurrent && m_model.canTravel && m_model.reachableLocationIds.contains(floor.id);
    node.opacity = node.isCurrent || node.isReachable ? 1.0 : kDimmedOpacity;
    return node;
}

DungeonMapDialog::FloorConnector DungeonMapDialog::buildFloorConnector(bool compact)
{
    return compact ? FloorConnector{20, 16} : FloorConnector{42, 20};
}

// ---- The column

DungeonFloorColumn::DungeonFloorColumn(QList<DungeonMapDialog::FloorNode> nodes, double textScale,
                                       MapLocationSelected onSelected, QWidget* parent)
    : QWidget(parent), m_nodes(std::move(nodes)), m_textScale(textScale)
{
    setObjectName(u"dungeon-map-floors"_s);
    for (const DungeonMapDialog::FloorNode& node : std::as_const(m_nodes)) {
        auto* row = new FloorRowButton(node.floor.name, this);
        row->setObjectName(kMarkerPrefix + node.floor.id);
        row->setEnabled(node.isReachable);
        row->setCursor(node.isReachable ? Qt::PointingHandCursor : Qt::ArrowCursor);
        if (node.isReachable) {
            // The floor is captured by value, so the handler does not depend on the node list. The
            // callback may be empty and is checked at the click.
            connect(row, &QAbstractButton::clicked, row, [row, floor = node.floor, onSelected] {
                if (onSelected)
                    onSelected(row, floor);
            });
        }
        // The label's key, where the label is drawn: for finding it, not for input.
        auto* label = new QWidget(this);
        label->setObjectName(kMarkerPrefix + u"label-"_s + node.floor.id);
        label->setAccessibleName(node.floor.name);
        // The label is created after its row and so lies above it; letting the mouse through
        // leaves clicks on the name to the button beneath.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_rows.append(row);
    }
}

double DungeonFloorColumn::connectorHeight() const
{
    // Three or more floors use the compact connector. paintEvent applies the same test, and the
    // two must match or the arrows miss the gaps between rows.
    return DungeonMapDialog::buildFloorConnector(m_nodes.size() > 2).height;
}

// Size before any shrinking: 78% of the widget's width, and a height of all rows plus one
// connector between neighbours. Three floors have two connectors; the lower bound of 0 keeps an
// empty column from getting a negative height.
QSizeF DungeonFloorColumn::naturalSize() const
{
    const qsizetype count = m_nodes.size();
    const double height = count * kRowHeight + std::max<qsizetype>(0, count - 1) * connectorHeight();
    return {width() * kColumnShare, height};
}

QRectF DungeonFloorColumn::naturalRowRect(int index) const
{
    return QRectF(0, index * (kRowHeight + connectorHeight()), naturalSize().width(), kRowHeight);
}

// Centres the column and shrinks it when it is too tall, but does not enlarge it. In a widget of
// 800 by 600, a natural size of 624 by 900 gets scale 2/3, is shown 416 wide and 600 high, and
// starts at x 192, y 0.
QTransform DungeonFloorColumn::columnTransform() const
{
    const QSizeF natural = naturalSize();
    const double scale = natural.height() > height() && natural.height() > 0 ? height() / natural.height() : 1.0;
    const double shownWidth = natural.width() * scale;
    const double shownHeight = natural.height() * scale;
    QTransform transform;
    // Translating before scaling makes the offset count in widget pixels; in the other order it
    // would be scaled too.
    transform.translate((width() - shownWidth) / 2, (height() - shownHeight) / 2);
    transform.scale(scale, scale);
    return transform;
}

void DungeonFloorColumn::resizeEvent(QResizeEvent*)
{
    placeRows();
}

// Moves the buttons and label widgets to where paintEvent draws their rows. The label's left edge
// and width are computed by the same rule there, so a change to one needs the same change in the
// other.
void DungeonFloorColumn::placeRows()
{
    const QTransform transform = columnTransform();
    const double labelHeight = markerLabelHeight(map_marker::labelTextHeight(m_textScale));
    // This also returns the row buttons, which the name comparison below passes over.
    const QList<QWidget*> labels = findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (int i = 0; i < m_rows.size(); ++i) {
        const QRectF row = naturalRowRect(i);
        m_rows[i]->setGeometry(transform.mapRect(row).toAlignedRect());
        const QString labelKey = kMarkerPrefix + u"label-"_s + m_nodes[i].floor.id;
        const double labelLeft = row.left() + kMarkerSize + kMarkerLabelGap;
        // The name's width plus 18, cut so that the chevron still fits in the row: a name 120 wide
        // asks for 138. In a very narrow row the room would turn negative, so it stops at 0.
        const double labelWidth = std::min(map_marker::labelTextWidth(m_nodes[i].floor.name, m_textScale) + 18,
                                           std::max(0.0, row.right() - kChevronSize - labelLeft));
        const QRectF label(labelLeft, row.center().y() - labelHeight / 2, labelWidth, labelHeight);
        for (QWidget* child : labels) {
            if (child->objectName() == labelKey)
                child->setGeometry(transform.mapRect(label).toAlignedRect());
        }
    }
}

void DungeonFloorColumn::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setTransform(columnTransform());
    const ColorScheme& colors = AppTheme::standard().colors;
    const QColor gold = map_marker::gold();
    const double labelHeight = markerLabelHeight(map_marker::labelTextHeight(m_textScale));
    const DungeonMapDialog::FloorConnector connector = DungeonMapDialog::buildFloorConnector(m_nodes.size() > 2);
    for (int i = 0; i < m_nodes.size(); ++i) {
        const DungeonMapDialog::FloorNode& node = m_nodes[i];
        const QRectF row = naturalRowRect(i);
        const QRectF cell(row.left(), row.top() + kRowPadding, kMarkerSize, kMarkerSize);
        // The saved state confines the dimming to the marker; the name and the connector are drawn
        // at full opacity.
        painter.save();
        painter.setOpacity(node.opacity);
        map_marker::paintMarkerCircle(painter, cell.adjusted(2, 1, -2, -3), node.isCurrent ? colors.primary : colors.secondary,
                                      colors.onPrimary);
        // Centred 1 above the cell's centre, because the circle is inset by 1 at the top and 3 at
        // the bottom and its centre lies 1 higher as well.
        const QRectF inner = QRectF(0, 0, map_marker::kInnerSize, map_marker::kInnerSize).translated(
            cell.center() - QPointF(map_marker::kInnerSize / 2, map_marker::kInnerSize / 2 + 1));
        // The current floor shows the picture, or just the circle if the picture is null; the
        // other floors show a pin.
        if (node.isCurrent && !m_currentPicture.isNull())
            paintFittedImage(painter, inner, m_currentPicture, BoxFit::contain, Qt::AlignCenter);
        else if (!node.isCurrent)
            map_marker::paintMapPin(painter, inner, colors.onPrimary);
        painter.restore();

        const double labelLeft = cell.right() + kMarkerLabelGap;
        const double labelWidth = std::min(map_marker::labelTextWidth(node.floor.name, m_textScale) + 18,
                                           std::max(0.0, row.right() - kChevronSize - labelLeft));
        map_marker::paintNameLabel(painter, QRectF(labelLeft, row.center().y() - labelHeight / 2, labelWidth, labelHeight),
                                   node.floor.name, m_textScale);
        // The chevron marks the rows that can be clicked and stands right after the label, in the
        // space kept free by the label's width limit.
        if (node.isReachable) {
            painter.setFont(glyphFont(kChevronSize, m_textScale));
            painter.setPen(Qt::white);
            painter.drawText(QRectF(labelLeft + labelWidth, row.top(), kChevronSize, row.height()), Qt::AlignCenter,
                             u"›"_s);
        }
        if (i + 1 < m_nodes.size()) {
            // The way down to the next floor, under this floor's marker.
            const QRectF way(cell.center().x() - 12, row.bottom(), 24, connector.height);
            painter.setFont(glyphFont(connector.glyphSize, m_textScale));
            const double glyphHeight = QFontMetricsF(painter.font()).height();
            painter.setPen(QPen(gold, 3));
            // The line stops 0.7 of the glyph's height above the bottom, where the arrow goes on.
            // In a gap of 20 with a glyph 24 high it is 3.2 long; with one 30 high it would end
            // above its start, so it is held at zero length.
            painter.drawLine(QPointF(way.center().x(), way.top()),
                             QPointF(way.center().x(), std::max(way.top(), way.bottom() - glyphHeight * 0.7)));
            painter.drawText(QRectF(way.left() - 8, way.bottom() - glyphHeight, way.width() + 16, glyphHeight),
                             Qt::AlignHCenter | Qt::AlignBottom, u"↓"_s);
        }
    }
}

// ---- The picture area

DungeonMapArea::DungeonMapArea(QImage picture, DungeonFloorColumn* column, QWidget* parent)
    : QWidget(parent), m_picture(std::move(picture)), m_column(column)
{
    setObjectName(u"dungeon-map"_s);
    // Makes the area the Qt parent, which deletes the column along with itself.
    column->setParent(this);
}

QSize DungeonMapArea::sizeHint() const
{
    return dungeonMapAreaSize(kScreenHeight, std::nullopt).toSize();
}

void DungeonMapArea::resizeEvent(QResizeEvent*)
{
    // Sized from the height at hand and centred: an area of 800 by 480 in a widget of 900 by 500
    // starts at (50, 10). paintEvent repeats this calculation, and the two have to agree for the
    // floors to sit on the picture.
    const QSizeF area = dungeonMapAreaSize(kScreenHeight, height());
    const QRectF box((width() - area.width()) / 2, (height() - area.height()) / 2, area.width(), area.height());
    m_column->setGeometry(box.toAlignedRect());
}

void DungeonMapArea::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QSizeF area = dungeonMapAreaSize(kScreenHeight, height());
    const QRectF box((width() - area.width()) / 2, (height() - area.height()) / 2, area.width(), area.height());
    QPainterPath clip;
    clip.addRoundedRect(box, 10, 10);
    // Rounds the corners of everything painted below: the ground, the picture and the veil.
    painter.setClipPath(clip);
    // This dark ground is what remains visible when there is no picture.
    painter.fillRect(box, QColor(0x18, 0x16, 0x1C));
    if (!m_picture.isNull()) {
        const QSize size = box.toAlignedRect().size();
        // The scaled picture is kept between paints and rendered again only when the box changes
        // size. A new m_picture of the same box size would not be noticed here.
        if (m_scaled.size() != size) {
            m_scaled = QImage(size, QImage::Format_ARGB32_Premultiplied);
            // A new QImage starts with uninitialized pixels, so it is cleared before the picture
            // is drawn into it.
            m_scaled.fill(Qt::transparent);
            QPainter scaled(&m_scaled);
            paintFittedImage(scaled, QRectF(m_scaled.rect()), m_picture, BoxFit::cover, Qt::AlignCenter);
        }
        drawDeviceScaledImage(painter, box.topLeft(), m_scaled);
    }
    // A black veil over the picture, with alpha 38 of 255 (0.15 * 255 = 38.25). The column is a
    // child widget and is painted afterwards, so it is not darkened.
    painter.fillRect(box, QColor(0, 0, 0, int(std::round(0.15 * 255))));
}

// ---- The dialog

QWidget* DungeonMapDialog::buildContent() const
{
    QList<FloorNode> nodes;
    for (const LocationModel& floor : m_model.floors)
        nodes.append(buildFloorNode(floor));
    // Created without a parent; DungeonMapArea adopts it below. The nodes keep the model's floor
    // order, which becomes the order from top to bottom.
    auto* column = new DungeonFloorColumn(std::move(nodes), FramedDialog::kTextScale, m_actions.selectLocation);
    column->setCurrentPicture(m_kit.images.image(map_marker::kCurrentLocationImage));
    // An empty path skips the image lookup and passes a null image, which the area's paintEvent
    // leaves out.
    return new DungeonMapArea(
        m_model.backgroundAssetPath.isEmpty() ? QImage() : m_kit.images.image(m_model.backgroundAssetPath), column);
}

FramedDialog* DungeonMapDialog::build() const
{
    return buildClosableFrame(m_kit, u"dungeon-map-dialog"_s, 768,
                              new DialogHeading(m_kit, headingText(), LocationMapDialog::kHeadingIcon), buildContent());
}

} // namespace ov
