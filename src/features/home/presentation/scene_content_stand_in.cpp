/*
 * Paints the scene's backdrop and lays out the home screen's scene by plain arithmetic on the
 * current size. SceneContent splits its area between the scene pane and the chat slot, and
 * ScenePane arranges the figures, the status window and the menus within its own. The pane's
 * setters store what they are given and call placeChildren, which works out geometry, visibility
 * and stacking afresh from the stored parts and flags. Setters can therefore come in any order,
 * and a missing part is skipped.
 */
#include "features/home/presentation/scene_content_stand_in.h"

#include "features/game/presentation/fitted_image.h"
#include "features/home/presentation/kit/kit_sizing.h"
#include "features/home/presentation/scene_figure.h"

#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

constexpr int kQuickActionsWidth = 92;
// Vertical, between the status window and the quick actions below it.
constexpr int kColumnGap = 4;

} // namespace

SceneBackdrop::SceneBackdrop(QWidget* parent) : QWidget(parent)
{
    setObjectName(u"scene-background"_s);
    // Qt no longer clears the area before painting, so paintEvent has to cover every pixel; the
    // fully opaque kPlainFill does that even under a picture with transparent parts.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SceneBackdrop::setImage(const QString& assetPath, const QImage& image)
{
    // An image that arrives later for a path first set without one is still taken, but a different
    // image under an unchanged path is ignored.
    if (assetPath == m_assetPath && image.isNull() == m_image.isNull())
        return;
    m_assetPath = assetPath;
    m_image = image;
    update();
}

void SceneBackdrop::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), kPlainFill);
    if (!m_image.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        paintFittedImage(painter, QRectF(rect()), m_image, BoxFit::cover, Qt::AlignCenter);
    }
    // Only the alpha varies: 37 of 255 at the top, 0 at 46% of the height, 48 at the bottom. At a
    // height of 500 the picture is untinted at 230.
    QLinearGradient tint(0, 0, 0, height());
    tint.setColorAt(0, QColor::fromRgba(0x25090D1A));
    tint.setColorAt(0.46, QColor::fromRgba(0x00090D1A));
    tint.setColorAt(1, QColor::fromRgba(0x30090D1A));
    painter.fillRect(rect(), tint);
}

ScenePane::ScenePane(QWidget* parent) : SelfPlacingWidget(parent)
{
    setObjectName(u"battle-scene-pane"_s);
}

void ScenePane::setParts(QWidget* statusWindow, QWidget* quickActionsCard, QWidget* bottomMenuCard)
{
    m_statusWindow = statusWindow;
    m_quickActionsCard = quickActionsCard;
    m_bottomMenuCard = bottomMenuCard;
    for (QWidget* part : {statusWindow, quickActionsCard, bottomMenuCard}) {
        if (part) {
            part->setParent(this);
            // setParent hides a widget, so it has to be shown again; placeChildren may then hide
            // the menus according to the flags.
            part->show();
        }
    }
    placeChildren();
}

void ScenePane::setCharacterFigure(QWidget* figure)
{
    // The same figure given again must stop here, or the delete below would destroy the widget
    // about to be stored.
    if (figure == m_characterFigure)
        return;
    delete m_characterFigure.data();
    m_characterFigure = figure;
    if (figure) {
        figure->setParent(this);
        figure->show();
    }
    placeChildren();
}

void ScenePane::setNpcFigure(QWidget* figure)
{
    if (figure == m_npcFigure)
        return;
    delete m_npcFigure.data();
    m_npcFigure = figure;
    if (figure) {
        figure->setParent(this);
        figure->show();
    }
    placeChildren();
}

void ScenePane::setFlags(const ScenePaneFlags& flags)
{
    if (flags == m_flags)
        return;
    m_flags = flags;
    placeChildren();
}

void ScenePane::placeChildren()
{
    const int w = width();
    const int h = height();
    if (m_characterFigure) {
        // In a pane of 400 by 600 the box is 184 wide and 382 tall, ending 18 below the pane. It
        // is then scaled and moved 140 further down; the pane cuts off what lies outside it.
        const QRect box(91, 236, int(0.46 * w), std::max(0, h - 236 + 18));
        m_characterFigure->setGeometry(scaledAboutBottomCentre(box, 1.5).translated(0, 140));
    }
    if (m_npcFigure) {
        // At 400 by 600 the box is 280 wide and 320 tall, starting at y 280; in a pane no taller
        // than 280 it has no height.
        const int npcHeight = std::max(0, h - 280);
        const QRect box(115, h - npcHeight, std::max(0, w - 115 - 5), npcHeight);
        m_npcFigure->setGeometry(scaledAboutBottomCentre(box, 1.35));
    }
    // Both pairs add up to 16, so a battle shifts the column 3 to the left without changing its
    // width.
    const int left = m_flags.inBattle ? 8 : 11;
    const int right = m_flags.inBattle ? 8 : 5;
    const int columnWidth = std::max(0, w - left - right);
    int y = 8;
    if (m_statusWindow) {
        const int statusHeight = heightAtWidth(m_statusWindow, columnWidth);
        m_statusWindow->setGeometry(left, y, columnWidth, statusHeight);
        y += statusHeight;
    }
    if (m_quickActionsCard) {
        m_quickActionsCard->setVisible(m_flags.showMenus);
        // Measured and placed even while hidden, so the card is in position when the flag turns.
        // Below a status window 100 tall it starts at 8 + 100 + 4 = 112.
        const int cardHeight = preferredSize(m_quickActionsCard).height();
        m_quickActionsCard->setGeometry(left, y + kColumnGap, kQuickActionsWidth, cardHeight);
    }
    if (m_bottomMenuCard) {
        m_bottomMenuCard->setVisible(m_flags.showMenus);
        const int menuWidth = std::max(0, w - 11 - 5);
        const int menuHeight = heightAtWidth(m_bottomMenuCard, menuWidth);
        m_bottomMenuCard->setGeometry(11, h - 6 - menuHeight, menuWidth, menuHeight);
    }
    // Bottom to top: the figures, the top column, the bottom menu.
    for (QWidget* layer : {m_characterFigure.data(), m_npcFigure.data(), m_statusWindow.data(),
                           m_quickActionsCard.data(), m_bottomMenuCard.data()}) {
        // A part just given to the pane lands on top of its siblings, so all are raised again in
        // order, the last ending topmost.
        if (layer)
            layer->raise();
    }
}

SceneContent::SceneContent(QWidget* parent) : SelfPlacingWidget(parent)
{
    setObjectName(u"scene-content"_s);
    // Later children lie above earlier ones, so the backdrop has to be created first.
    m_backdrop = new SceneBackdrop(this);
    m_pane = new ScenePane(this);
    m_chatSlot = new QWidget(this);
    m_chatSlot->setObjectName(u"chat-pane-outer-padding"_s);
    auto* chatLayout = new QVBoxLayout(m_chatSlot);
    chatLayout->setContentsMargins(0, 8, 4, 8);
    chatLayout->setSpacing(0);
}

void SceneContent::placeChildren()
{
    m_backdrop->setGeometry(rect());
    if (width() >= kWideFrom) {
        const int room = std::max(0, width() - kPaneGap);
        // Integer division rounds the pane down and the chat slot takes the rest: 1000 wide gives
        // 996 * 7 / 11 = 633 for the pane, and the slot gets 363 from x 637.
        const int paneWidth = room * 7 / 11;
        m_pane->setGeometry(0, 0, paneWidth, height());
        m_chatSlot->setGeometry(paneWidth + kPaneGap, 0, width() - paneWidth - kPaneGap, height());
    } else {
        const int paneHeight = height() * 3 / 5;
        m_pane->setGeometry(0, 0, width(), paneHeight);
        m_chatSlot->setGeometry(0, paneHeight, width(), height() - paneHeight);
    }
}

} // namespace ov
