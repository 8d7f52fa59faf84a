/*
 * Draws the status window, which shows a loading line until a character view arrives and the
 * character's status from then on. A view passes from the window to the status widget, which
 * stores it, hands its pieces to the child widgets and places them again. One calculation yields
 * both the height for a given width and the children's rectangles, so the height asked for and the
 * actual placing follow the same rules. The window adds its panel insets around that result.
 */
#include "features/home/presentation/status_window.h"

#include "core/presentation/app_theme.h"
#include "features/game/presentation/character_visual.h"
#include "features/home/presentation/battle_effect_badges.h"
#include "features/home/presentation/kit/compact_status_meter.h"
#include "features/home/presentation/kit/framed_surface.h"
#include "features/home/presentation/kit/kit_sizing.h"
#include "features/home/presentation/kit/one_line_text.h"
#include "features/home/presentation/scene_panel.h"
#include "features/home/presentation/status_styles.h"
#include "features/home/presentation/status_values_row.h"

#include <QPainter>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

const QMargins kPanelInset(20, 14, 20, 14);
constexpr double kBaseSize = 18;
constexpr double kNameSize = 24;

TextStyle baseStyle()
{
    TextStyle style = AppTheme::standard().textStyle(TextRole::bodySmall);
    style.pixelSize = kBaseSize;
    return style;
}

TextStyle titleStyle()
{
    TextStyle style = characterTitleTextStyle();
    style.pixelSize = kBaseSize;
    return style;
}

TextStyle nameStyle()
{
    TextStyle style = AppTheme::standard().textStyle(TextRole::titleMedium);
    style.pixelSize = kNameSize;
    style.weight = QFont::Bold;
    return style;
}

} // namespace

StatusFace::StatusFace(const KitServices& kit, QWidget* parent) : QWidget(parent), m_kit(kit)
{
    setObjectName(u"character-status-face"_s);
    setFixedSize(kDiameter, kDiameter);
}

void StatusFace::setFace(const QString& iconImageId, const QColor& color)
{
    // The test of m_icon makes the first call build an icon even when the id and colour equal the
    // members' initial values.
    if (m_icon && iconImageId == m_iconImageId && color == m_color)
        return;
    m_iconImageId = iconImageId;
    m_color = color;
    // The icon is replaced rather than altered, so a pointer obtained earlier from icon() is
    // dangling after this.
    delete m_icon;
    m_icon = new CharacterFaceIcon(iconImageId, kDiameter, color, m_kit.images, std::nullopt, this);
    m_icon->setGeometry(rect());
    // Qt keeps a child hidden when it is added to a parent that is already visible, so it has to
    // be shown explicitly.
    m_icon->show();
    update();
}

void StatusFace::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    painter.drawEllipse(QRectF(rect()));
}

CharacterStatus::CharacterStatus(const KitServices& kit, QWidget* parent) : SelfPlacingWidget(parent)
{
    setObjectName(u"character-status"_s);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_face = new StatusFace(kit, this);
    m_title = new OneLineText(QString(), titleStyle(), true, this);
    m_title->setObjectName(u"character-status-title"_s);
    m_name = new OneLineText(QString(), nameStyle(), true, this);
    m_name->setObjectName(u"character-status-name"_s);
    m_values = new StatusValuesRow(baseStyle(), this);
    m_meter = new CompactStatusMeter(u"継戦能力 (CP)"_s, QString(), 0, cpGaugeColorForValue(0), baseStyle(),
                                     u"character-cp-meter"_s, this);
    m_battleSlot = new QWidget(this);
    m_battleSlot->setObjectName(u"character-battle-context-info"_s);
    // Both optional parts stay hidden until setView shows them. With no view stored, layoutFor
    // gives them null rectangles and no height.
    m_battleSlot->hide();
    m_effects = new BattleEffectBadges({}, u"character-battle-effects"_s, this);
    m_effects->hide();
}

void CharacterStatus::setView(const CharacterStatusView& view)
{
    if (m_view && *m_view == view)
        return;
    // Stored before the placing below, because layoutFor reads the title, the battle line flag and
    // the effects from m_view.
    m_view = view;
    m_face->setFace(view.iconImageId, view.iconColor);
    m_title->setText(view.title);
    m_name->setText(view.displayName);
    m_values->setValues(view.battleLevel, view.craftLevel, view.goldText, view.silverText);
    m_meter->setValue(view.cpText());
    m_meter->setFraction(view.fill);
    m_meter->setColor(view.cpColor);
    m_effects->setEffects(view.effects);
    m_battleSlot->setVisible(view.showsBattleLine);
    m_effects->setVisible(!view.effects.isEmpty());
    // The new view may need another height, so the parent is told. The placing is done here as
    // well, since a widget whose size stays the same gets no resize event.
    updateGeometry();
    placeChildren();
}

// Works from the given width, the stored view and the children's hints and moves nothing, so
// heightForWidth can ask about widths the widget does not have. The face and the text column stand
// side by side at the top; the battle slot and the badges are stacked below over the full width. A
// part that is not wanted keeps a null rectangle and adds neither height nor gap.
CharacterStatus::Layout CharacterStatus::layoutFor(int width) const
{
    Layout layout;
    const int columnX = StatusFace::kDiameter + kFaceGap;
    const int columnWidth = std::max(0, width - columnX);

    const bool hasTitle = m_view && !m_view->title.isEmpty();
    const int titleNeed = hasTitle ? m_title->sizeHint().width() : 0;
    const int nameNeed = m_name->sizeHint().width();
    const int namePartNeed = titleNeed + (hasTitle ? kTitleGap : 0) + nameNeed;
    const int valuesNeed = m_values->sizeHint().width();
    // With a column of 508 the room is 500. Names needing 150 let the values grow to 350, while
    // names needing 400 hold them to 250; values that need only 200 take 200 in both cases.
    const int room = std::max(0, columnWidth - kValuesGap);
    // The values get at most half the row, more only when the names leave
    // it free; beyond that they shrink.
    const int valuesWidth = std::min(valuesNeed, std::max(room / 2, room - namePartNeed));
    const int namePartWidth = std::max(0, room - valuesWidth);

    const int rowHeight = std::max({m_title->sizeHint().height(), m_name->sizeHint().height(),
                                    m_values->sizeHint().height()});
    const int meterHeight = preferredSize(m_meter).height();
    const int columnHeight = rowHeight + kLineGap + meterHeight;
    // The taller of the two sets the height and the other is centred on it: a column 60 high
    // beside the face of 68 starts at y = 4.
    const int topHeight = std::max(StatusFace::kDiameter, columnHeight);
    const int columnY = (topHeight - columnHeight) / 2;

    layout.face = QRect(0, (topHeight - StatusFace::kDiameter) / 2, StatusFace::kDiameter, StatusFace::kDiameter);
    // Title and name share the name part; short of room each keeps at most
    // half unless the other needs less.
    int titleWidth = 0;
    int nameWidth = std::min(nameNeed, namePartWidth);
    if (hasTitle) {
        const int shared = std::max(0, namePartWidth - kTitleGap);
        if (titleNeed + nameNeed <= shared) {
            titleWidth = titleNeed;
            nameWidth = nameNeed;
        } else {
            // Take shared = 200, so half is 100. A title of 60 with a name of 180 gets its 60 and
            // leaves 140 to the name. A title of 180 with a name of 60 gets 140 and the name its
            // 60. When both need 180, each gets 100.
            const int half = shared / 2;
            titleWidth = titleNeed < half ? titleNeed : std::max(half, shared - nameNeed);
            nameWidth = std::max(0, std::min(nameNeed, shared - titleWidth));
        }
    }
    // Each text is centred by its own height, so texts of different sizes share a middle line, not
    // a baseline.
    const auto lineBox = [&](int x, int w, const QWidget* text) {
        const int h = text->sizeHint().height();
        return QRect(x, columnY + (rowHeight - h) / 2, w, h);
    };
    layout.title = lineBox(columnX, titleWidth, m_title);
    layout.name = lineBox(columnX + (hasTitle ? titleWidth + kTitleGap : 0), nameWidth, m_name);
    // Anchored to the column's right edge, so unused room falls between the name and the values.
    layout.values = QRect(columnX + columnWidth - valuesWidth, columnY + (rowHeight - m_values->sizeHint().height()) / 2,
                          valuesWidth, m_values->sizeHint().height());
    layout.meter = QRect(columnX, columnY + rowHeight + kLineGap, columnWidth, meterHeight);

    int y = topHeight;
    if (m_view && m_view->showsBattleLine) {
        const int slotHeight = heightAtWidth(m_battleSlot, width);
        layout.battleSlot = QRect(0, y + kLineGap, width, std::max(0, slotHeight));
        // QRect::bottom() is the last row inside the rectangle, hence the 1: a slot at y = 72 that
        // is 30 high has its bottom at 101, and y becomes 102.
        y = layout.battleSlot.bottom() + 1;
    }
    if (m_view && !m_view->effects.isEmpty()) {
        layout.effects = QRect(0, y + kLineGap, width, m_effects->heightForWidth(width));
        y = layout.effects.bottom() + 1;
    }
    layout.height = y;
    return layout;
}

int CharacterStatus::heightForWidth(int width) const
{
    return layoutFor(width).height;
}

QSize CharacterStatus::sizeHint() const
{
    return {400, heightForWidth(400)};
}

void CharacterStatus::placeChildren()
{
    const Layout layout = layoutFor(width());
    m_face->setGeometry(layout.face);
    m_title->setGeometry(layout.title);
    // Without a title layoutFor also drops the title gap, so the name starts at the column's left
    // edge.
    m_title->setVisible(m_view && !m_view->title.isEmpty());
    m_name->setGeometry(layout.name);
    m_values->setGeometry(layout.values);
    m_meter->setGeometry(layout.meter);
    m_battleSlot->setGeometry(layout.battleSlot);
    m_effects->setGeometry(layout.effects);
}

StatusWindow::StatusWindow(const KitServices& kit, QWidget* parent) : SelfPlacingWidget(parent)
{
    setObjectName(u"status-window"_s);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_surface = makeScenePanel(kit, nullptr, u"status-window-surface"_s, this);
    m_content = new QWidget(m_surface);
    m_loading = new OneLineText(kLoadingText, baseStyle(), true, m_content);
    m_loading->setObjectName(u"status-window-loading"_s);
    m_status = new CharacterStatus(kit, m_content);
    m_status->hide();
}

void StatusWindow::setView(const std::optional<CharacterStatusView>& view)
{
    // isVisibleTo answers whether the status would show if this window did, so it is right even
    // while the window itself is hidden; isVisible would then be false.
    const bool hadStatus = m_status->isVisibleTo(this);
    // The status is filled before it is shown. Without a view it is only hidden and keeps the last
    // one it had.
    if (view)
        m_status->setView(*view);
    m_status->setVisible(view.has_value());
    m_loading->setVisible(!view.has_value());
    // Swapping the loading text and the status changes which of them determines the window's
    // height.
    if (hadStatus != view.has_value()) {
        updateGeometry();
        placeChildren();
    }
}

int StatusWindow::heightForWidth(int width) const
{
    // The insets come off the width before the content is asked and go back onto its height: a
    // window of 600 asks for the height at 560 and adds 28. placeChildren must take off the same
    // insets.
    const int inner = std::max(0, width - kPanelInset.left() - kPanelInset.right());
    const int content = m_status->isVisibleTo(this) ? m_status->heightForWidth(inner) : m_loading->sizeHint().height();
    return content + kPanelInset.top() + kPanelInset.bottom();
}

QSize StatusWindow::sizeHint() const
{
    return {600, heightForWidth(600)};
}

void StatusWindow::placeChildren()
{
    m_surface->setGeometry(rect());
    // m_content is a child of the surface, which fills the window from its origin, so a rectangle
    // in window coordinates also fits there.
    const QRect inner = QRect(QPoint(0, 0), size()).marginsRemoved(kPanelInset);
    m_content->setGeometry(inner);
    m_loading->setGeometry(0, 0, inner.width(), m_loading->sizeHint().height());
    m_status->setGeometry(0, 0, inner.width(), m_status->heightForWidth(inner.width()));
}

} // namespace ov
