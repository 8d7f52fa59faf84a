/*
 * Lays out and paints the scene: a backdrop over the whole area, a pane of stacked figures,
 * windows and cards, and a chat slot beside or below it. SceneContent divides the room between
 * pane and chat. ScenePane takes ownership of the widgets handed to its setters and then runs one
 * placing pass, which derives position, visibility and stacking from the current parts, flags and
 * size. SceneBackdrop keeps a scaled and tinted copy of its picture and repaints from that until
 * size or picture changes.
 */
#include "features/home/presentation/scene/scene_content.h"

#include "core/presentation/device_scaled_image.h"
#include "features/game/presentation/fitted_image.h"
#include "features/home/presentation/kit/kit_sizing.h"
#include "features/home/presentation/quest/npc_quest_scene.h"
#include "features/home/presentation/scene_figure.h"

#include <QBitmap>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

constexpr int kQuickActionsWidth = 92;
constexpr int kColumnGap = 4;
constexpr int kBattleInset = 8;
constexpr int kMonsterTop = 128;
// Measured upwards from the pane's bottom edge, while kMonsterTop is measured down from the top.
constexpr int kMonsterBottom = 154;
constexpr int kReturnButtonRoom = 50;
constexpr int kRequestsInset = 8;

// A layer that takes no click and gives whatever is put in it its whole
// room.
class SceneLayerSlot final : public SelfPlacingWidget {
public:
    explicit SceneLayerSlot(QWidget* parent) : SelfPlacingWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    bool event(QEvent* event) override
    {
        // Qt sends ChildAdded while the child may still be under construction, so placing waits
        // for the event loop, when it is a complete widget.
        if (event->type() == QEvent::ChildAdded)
            QMetaObject::invokeMethod(this, [this] { placeChildren(); }, Qt::QueuedConnection);
        return SelfPlacingWidget::event(event);
    }
    void placeChildren() override
    {
        // Only direct children: deeper widgets keep the places their own parents give them.
        // Several children overlap in full.
        for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            child->setAttribute(Qt::WA_TransparentForMouseEvents);
            child->setGeometry(rect());
        }
    }
};

} // namespace

SceneBackdrop::SceneBackdrop(QWidget* parent) : QWidget(parent)
{
    setObjectName(u"scene-background"_s);
    // Qt no longer clears the background, so paintEvent must cover the exposed area itself, even
    // when there is no picture.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SceneBackdrop::setImage(const QString& assetPath, const QImage& image)
{
    // The path stands for the picture. The same path counts as a change only when an image arrives
    // or goes, as when a path is first set with a null image and the loaded one follows.
    if (assetPath == m_assetPath && image.isNull() == m_image.isNull())
        return;
    m_assetPath = assetPath;
    m_image = image;
    update();
}

void SceneBackdrop::fitToSize()
{
    const bool withImage = !m_image.isNull();
    // Scaling is the costly part, so it is repeated only when the size, the path or the presence
    // of an image differs from the last drawing.
    if (m_drawnSize == size() && m_drawnPath == m_assetPath && m_drawnWithImage == withImage)
        return;
    m_drawnSize = size();
    m_drawnPath = m_assetPath;
    m_drawnWithImage = withImage;
    // An empty size gives a null image. The key above is already stored, so the attempt is not
    // repeated, and paintEvent falls back to the plain fill.
    m_drawn = QImage(size(), QImage::Format_RGB32);
    if (m_drawn.isNull())
        return;
    QPainter painter(&m_drawn);
    // A new QImage holds undefined pixels; this gives a base where the picture is missing or
    // translucent.
    painter.fillRect(m_drawn.rect(), kPlainFill);
    if (withImage) {
        // Counts scalings of a real picture only, not plain redraws.
        ++m_fittings;
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        paintFittedImage(painter, QRectF(m_drawn.rect()), m_image, BoxFit::cover, Qt::AlignCenter);
    }
    QLinearGradient tint(0, 0, 0, height());
    // Darkens the top and bottom edges: alpha 0x25 is 37 of 255, about 15%, at the top, falling to
    // none at 46% of the height and rising to 0x30, about 19%, at the bottom. At a height of 500
    // the clear line is at 230.
    tint.setColorAt(0, QColor::fromRgba(0x25090D1A));
    tint.setColorAt(0.46, QColor::fromRgba(0x00090D1A));
    tint.setColorAt(1, QColor::fromRgba(0x30090D1A));
    painter.fillRect(m_drawn.rect(), tint);
}

void SceneBackdrop::paintEvent(QPaintEvent*)
{
    fitToSize();
    QPainter painter(this);
    if (m_drawn.isNull()) {
        painter.fillRect(rect(), kPlainFill);
        return;
    }
    // The whole picture each time, cut to the exposed area by the paint
    // event's clip: one scaled copy then serves every partial repaint.
    drawDeviceScaledImage(painter, QPointF(0, 0), m_drawn);
}

ScenePane::ScenePane(QWidget* parent) : SelfPlacingWidget(parent)
{
    setObjectName(u"battle-scene-pane"_s);
    const auto layer = [this](const QString& key) {
        auto* slot = new SceneLayerSlot(this);
        slot->setObjectName(key);
        slot->hide();
        return slot;
    };
    // Both layers live as long as the pane, so placeChildren uses them without the null checks
    // that the exchangeable parts need.
    m_monsterLayer = layer(u"battle-monster-layer"_s);
    m_actionEffectLayer = layer(u"battle-action-effect-layer"_s);
}

// The pane owns what it adopts and deletes the part it replaces at once, so callers must not use
// the old pointer afterwards. A null part just empties the slot. Callers run placeChildren next,
// since a new part has no place yet.
void ScenePane::adopt(QPointer<QWidget>& slot, QWidget* part)
{
    if (part == slot)
        return;
    // The slot is a QPointer: a part already deleted elsewhere reads as null, and deleting null
    // does nothing.
    delete slot.data();
    slot = part;
    if (part) {
        part->setParent(this);
        // Setting a parent hides a widget in Qt, so it has to be shown again; the placing pass may
        // still hide it by the flags.
        part->show();
    }
}

void ScenePane::setParts(QWidget* statusWindow, QWidget* quickActionsCard, QWidget* bottomMenuCard)
{
    adopt(m_statusWindow, statusWindow);
    adopt(m_quickActionsCard, quickActionsCard);
    adopt(m_bottomMenuCard, bottomMenuCard);
    placeChildren();
}

void ScenePane::setCharacterFigure(QWidget* figure)
{
    if (figure == m_characterFigure)
        return;
    adopt(m_characterFigure, figure);
    placeChildren();
}

void ScenePane::setNpcFigure(QWidget* figure)
{
    if (figure == m_npcFigure)
        return;
    adopt(m_npcFigure, figure);
    placeChildren();
}

void ScenePane::setNpcMessageWindow(QWidget* window, bool withButtons)
{
    // The button state counts as well, because the window's rectangle depends on it even when the
    // window stays the same.
    if (window == m_npcMessageWindow && withButtons == m_npcMessageWindowButtons)
        return;
    adopt(m_npcMessageWindow, window);
    m_npcMessageWindowButtons = withButtons;
    placeChildren();
}

void ScenePane::setRequestsButton(QWidget* button)
{
    adopt(m_requestsButton, button);
    placeChildren();
}

void ScenePane::setRequestsShown(bool shown)
{
    if (shown == m_requestsShown)
        return;
    m_requestsShown = shown;
    placeChildren();
}

void ScenePane::setBattleColumn(QWidget* closeAction, QWidget* statusWindow, QWidget* messageWindow)
{
    // If only one of the three differs, adopt leaves the other two untouched.
    if (closeAction == m_closeAction && statusWindow == m_battleStatusWindow && messageWindow == m_battleMessageWindow)
        return;
    adopt(m_closeAction, closeAction);
    adopt(m_battleStatusWindow, statusWindow);
    adopt(m_battleMessageWindow, messageWindow);
    placeChildren();
}

QRect ScenePane::monsterBox() const
{
    // In a pane of 400 by 600 this is 384 wide and 318 high, from (8, 128). Below a height of 282
    // it is 0 high, never negative. The monster layer itself covers the whole pane, not this box.
    return QRect(kBattleInset, kMonsterTop, std::max(0, width() - 2 * kBattleInset),
                 std::max(0, height() - kMonsterTop - kMonsterBottom));
}

void ScenePane::setFlags(const ScenePaneFlags& flags)
{
    if (flags == m_flags)
        return;
    m_flags = flags;
    placeChildren();
}

void ScenePane::clipCorners()
{
    // Each placing pass comes through here, but the mask depends on the size alone.
    if (size() == m_clippedSize)
        return;
    m_clippedSize = size();
    // A bitmap of empty size cannot be painted on, so the old mask is simply removed.
    if (size().isEmpty()) {
        clearMask();
        return;
    }
    // A painted mask: it clips every layer, and a click in a cut corner
    // falls through to the scene behind.
    QBitmap mask(size());
    // Pixels of color0 are cut away; only the rounded rectangle drawn in color1 stays visible and
    // clickable.
    mask.fill(Qt::color0);
    QPainter painter(&mask);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::color1);
    painter.drawRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    painter.end();
    setMask(mask);
}

void ScenePane::placeBattleColumn()
{
    // From the bottom up: the message window's box, the battle's status
    // window, and the close action while the battle is over.
    const bool shown = m_flags.inBattle;
    const int width = std::max(0, this->width() - 2 * kBattleInset);
    // Each part present moves this edge up by its height and the gap. With a height of 600 and a
    // message box of 190, the box spans 402 to 592 and the next part ends at 398; an absent part
    // takes no room.
    int bottom = height() - kBattleInset;
    if (m_battleMessageWindow) {
        m_battleMessageWindow->setVisible(shown);
        const bool returnRoom = !m_flags.presentationActive && m_flags.hasSubLocation;
        const int box = windowHeight() + (returnRoom ? kReturnButtonRoom : 0);
        m_battleMessageWindow->setGeometry(kBattleInset, bottom - box, width, box);
        bottom -= box + kColumnGap;
    }
    if (m_battleStatusWindow) {
        m_battleStatusWindow->setVisible(shown);
        const int statusHeight = heightAtWidth(m_battleStatusWindow, width);
        m_battleStatusWindow->setGeometry(kBattleInset, bottom - statusHeight, width, statusHeight);
        bottom -= statusHeight + kColumnGap;
    }
    if (m_closeAction) {
        // Being the topmost part, it can be hidden without shifting the others.
        m_closeAction->setVisible(shown && !m_flags.presentationActive);
        const int closeHeight = heightAtWidth(m_closeAction, width);
        m_closeAction->setGeometry(kBattleInset, bottom - closeHeight, width, closeHeight);
    }
}

void ScenePane::placeBottomMenu()
{
    // A column on the bottom edge: the requests button (8 in, 4 above the
    // bar), then the action bar.
    int top = height();
    if (m_bottomMenuCard) {
        m_bottomMenuCard->setVisible(m_flags.showMenus);
        const int menuWidth = std::max(0, width() - 11 - 5);
        const int menuHeight = heightAtWidth(m_bottomMenuCard, menuWidth);
        // The card's height counts even while it is hidden. With a pane height of 600 and a card
        // of 70, top is 524, and a requests button of 30 then starts at 490. Without a card, top
        // stays at the pane's bottom edge.
        top = height() - 6 - menuHeight;
        m_bottomMenuCard->setGeometry(11, top, menuWidth, menuHeight);
    }
    if (m_requestsButton) {
        m_requestsButton->setVisible(m_flags.showMenus && m_requestsShown);
        const QSize button = preferredSize(m_requestsButton);
        // The preferred width, capped so the button stays inside the card's margins: at most 376
        // in a pane 400 wide.
        const int buttonWidth = std::min(button.width(), std::max(0, width() - 11 - 5 - kRequestsInset));
        m_requestsButton->setGeometry(11 + kRequestsInset, top - kColumnGap - button.height(), buttonWidth,
                                      button.height());
    }
}

void ScenePane::placeChildren()
{
    clipCorners();
    const int w = width();
    const int h = height();
    if (m_characterFigure) {
        // For a pane of 400 by 600 the box is 184 wide and 382 high, ending 18 below the pane's
        // edge. The enlarging and the shift of 140 push it further down, and the pane cuts off
        // what hangs over.
        const QRect box(91, 236, int(0.46 * w), std::max(0, h - 236 + 18));
        m_characterFigure->setGeometry(scaledAboutBottomCentre(box, 1.5).translated(0, 140));
    }
    if (m_npcFigure) {
        const QRect box(115, h - npcHeight(), std::max(0, w - 115 - 5), npcHeight());
        m_npcFigure->setGeometry(scaledAboutBottomCentre(box, 1.35));
    }
    // This layer follows battleScene and the effect layer follows inBattle, so one can show
    // without the other.
    m_monsterLayer->setVisible(m_flags.battleScene);
    m_monsterLayer->setGeometry(rect());
    m_actionEffectLayer->setVisible(m_flags.inBattle);
    m_actionEffectLayer->setGeometry(rect());

    // In battle the status window lines up with the battle column, otherwise with the bottom menu.
    // Both pairs of margins add up to 16, so the window moves by 3 but keeps its width.
    const int left = m_flags.inBattle ? kBattleInset : 11;
    const int right = m_flags.inBattle ? kBattleInset : 5;
    const int columnWidth = std::max(0, w - left - right);
    int y = 8;
    if (m_statusWindow) {
        const int statusHeight = heightAtWidth(m_statusWindow, columnWidth);
        m_statusWindow->setGeometry(left, y, columnWidth, statusHeight);
        y += statusHeight;
    }
    if (m_quickActionsCard) {
        m_quickActionsCard->setVisible(m_flags.showMenus);
        // The card keeps its fixed width and preferred height; without a status window above, it
        // starts at 12.
        const int cardHeight = preferredSize(m_quickActionsCard).height();
        m_quickActionsCard->setGeometry(left, y + kColumnGap, kQuickActionsWidth, cardHeight);
    }
    placeBattleColumn();
    if (m_npcMessageWindow)
        m_npcMessageWindow->setGeometry(npcMessageWindowRect(size(), m_npcMessageWindowButtons));
    placeBottomMenu();
    // Bottom to top, as the layers stand.
    for (QWidget* layer : {m_characterFigure.data(), m_npcFigure.data(), m_monsterLayer, m_actionEffectLayer,
                           m_statusWindow.data(), m_quickActionsCard.data(), m_closeAction.data(),
                           m_battleStatusWindow.data(), m_battleMessageWindow.data(), m_npcMessageWindow.data(),
                           m_requestsButton.data(), m_bottomMenuCard.data()}) {
        // Raising each in turn leaves the last one on top. It is repeated on every pass because a
        // newly adopted part would otherwise lie above all the others.
        if (layer)
            layer->raise();
    }
}

SceneContent::SceneContent(QWidget* parent) : SelfPlacingWidget(parent)
{
    setObjectName(u"scene-content"_s);
    // Created first, so it lies beneath the pane and the chat slot, which are its siblings.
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
        // Multiplied before dividing to keep the precision: a room of 1000 gives the pane 636. The
        // chat's width is found by subtraction, so it takes the remaining 364 and no pixel is lost
        // to rounding.
        const int paneWidth = room * 7 / 11;
        m_pane->setGeometry(0, 0, paneWidth, height());
        m_chatSlot->setGeometry(paneWidth + kPaneGap, 0, width() - paneWidth - kPaneGap, height());
    } else {
        // The same rounding rule when stacked: a height of 801 gives the pane 480 and the chat
        // 321.
        const int paneHeight = height() * 3 / 5;
        m_pane->setGeometry(0, 0, width(), paneHeight);
        m_chatSlot->setGeometry(0, paneHeight, width(), height() - paneHeight);
    }
}

} // namespace ov
