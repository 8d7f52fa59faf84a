#include "features/home/presentation/scene/scene_overlays.h"

#include "core/presentation/device_scaled_image.h"
#include "features/home/presentation/battle/battle_presentation.h"
#include "features/home/presentation/input_block.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

constexpr double kBattleFlashPeak = 0.24;
constexpr double kDeathFlashPeak = 0.82;

void paintFill(QPainter& painter, const QRect& area, QColor color, double alpha)
{
    if (alpha <= 0)
        return;
    color.setAlphaF(float(std::clamp(alpha, 0.0, 1.0) * color.alphaF()));
    fillRectInBands(painter, area, color);
}

void paintFill(QWidget& widget, QColor color, double alpha)
{
    if (alpha <= 0)
        return;
    QPainter painter(&widget);
    paintFill(painter, widget.rect(), color, alpha);
}

// The flash overlays that keep a picture of what lies beneath them.
QList<BattleFlashOverlay*>& flashOverlays()
{
    static QList<BattleFlashOverlay*> overlays;
    return overlays;
}

// What of the layers beneath an event may change, besides what a change of
// the client or a moving layer reports: all of it for the hand's presses
// and the keyboard, the widget itself for the hand passing over it, the
// focus and the widget's own timers (a caret), and its parent's area for a
// widget moved, resized, shown or hidden (a log scrolling).
enum class Reach { none, widget, parent, everything };

Reach reachOf(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::InputMethod:
        return Reach::everything;
    case QEvent::MouseMove:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
    case QEvent::HoverMove:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::Timer:
        return Reach::widget;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        return Reach::parent;
    default:
        return Reach::none;
    }
}

} // namespace

double battleFlashAlpha(double t)
{
    return (1 - std::clamp(t, 0.0, 1.0)) * kBattleFlashPeak;
}

double deathFlashAlpha(double t)
{
    return std::clamp(t, 0.0, 1.0) * kDeathFlashPeak;
}

BattleFlashOverlay::BattleFlashOverlay(const BattlePresentation& presentation, QWidget* parent)
    : QWidget(parent), m_presentation(presentation)
{
    setObjectName(u"battle-flash-overlay"_s);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    flashOverlays().append(this);
    // The flash lasts a fifth of a second: the application's events are
    // looked at only meanwhile.
    qApp->installEventFilter(this);
}

BattleFlashOverlay::~BattleFlashOverlay()
{
    qApp->removeEventFilter(this);
    flashOverlays().removeAll(this);
}

void BattleFlashOverlay::dropPicture()
{
    m_stale = QRegion(rect());
    update();
}

void BattleFlashOverlay::pictureChanged(const QWidget& widget, const QRect& area)
{
    QWidget* stack = parentWidget();
    if (!stack || !stack->isAncestorOf(&widget) || area.isEmpty())
        return;
    // Only what shows of it: each parent up to the stack cuts it to its box.
    QRect changed = area & widget.rect();
    for (const QWidget* at = &widget; at != stack && !changed.isEmpty(); at = at->parentWidget())
        changed = changed.translated(at->pos()) & at->parentWidget()->rect();
    changed = changed.translated(-pos()) & rect();
    if (changed.isEmpty())
        return;
    m_stale += changed;
    update(changed);
}

void BattleFlashOverlay::setKeepsPicture(bool keeps)
{
    if (keeps == m_keepsPicture)
        return;
    // What is stale is still followed meanwhile, so that the picture kept
    // can be set against the direct drawing at any moment.
    m_keepsPicture = keeps;
    setAttribute(Qt::WA_OpaquePaintEvent, keeps);
    update();
}

bool BattleFlashOverlay::eventFilter(QObject* watched, QEvent* event)
{
    // Every object's events pass here, not only widgets': only a widget is
    // taken for one.
    const Reach reach = watched->isWidgetType() ? reachOf(event->type()) : Reach::none;
    const QWidget* stack = parentWidget();
    if (reach == Reach::none || !stack)
        return QWidget::eventFilter(watched, event);
    auto* widget = static_cast<QWidget*>(watched);
    if (!stack->isAncestorOf(widget))
        return QWidget::eventFilter(watched, event);
    QWidget* changed = reach == Reach::parent ? widget->parentWidget() : widget;
    if (reach == Reach::everything || changed == stack || changed == this)
        dropPicture();
    else
        pictureChanged(*changed, changed->rect());
    return QWidget::eventFilter(watched, event);
}

void BattleFlashOverlay::drawPicture(const QSize& deviceSize)
{
    if (m_picture.size() != deviceSize) {
        m_picture = QImage(deviceSize, QImage::Format_RGB32);
        m_stale = QRegion(rect());
    }
    if (m_stale.isEmpty())
        return;
    ++m_pictureDraws;
    const QRegion stale = std::exchange(m_stale, QRegion());
    QPainter painter(&m_picture);
    painter.scale(double(deviceSize.width()) / width(), double(deviceSize.height()) / height());
    // What shows where no layer paints: the canvas's own fill.
    for (const QRect& part : stale)
        painter.fillRect(part, window()->palette().window());
    // The lower siblings, bottom first, as the toolkit would paint them.
    for (QObject* object : parentWidget()->children()) {
        if (object == this)
            break;
        auto* sibling = qobject_cast<QWidget*>(object);
        if (!sibling || sibling->isHidden() || sibling->isWindow())
            continue;
        const QRegion part = stale.intersected(sibling->geometry().translated(-pos())).translated(pos() - sibling->pos());
        // The toolkit puts the top left of the part's bounds at the offset.
        if (!part.isEmpty())
            sibling->render(&painter, sibling->pos() - pos() + part.boundingRect().topLeft(), part,
                            QWidget::DrawChildren);
    }
}

void BattleFlashOverlay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_keepsPicture && parentWidget()) {
        const QSize deviceSize = deviceScaledSize(painter, QRectF(rect()));
        if (deviceSize.isEmpty())
            return;
        drawPicture(deviceSize);
        drawDeviceScaledImage(painter, QRectF(rect()), m_picture);
    }
    if (const std::optional<QColor>& color = m_presentation.battleFlashColor())
        paintFill(painter, rect(), *color, battleFlashAlpha(m_presentation.battleFlashProgress()));
}

void updateUnderFlash(QWidget& widget, const QRect& area)
{
    widget.update(area);
    for (BattleFlashOverlay* overlay : flashOverlays())
        overlay->pictureChanged(widget, area);
}

DeathFlashOverlay::DeathFlashOverlay(const BattlePresentation& presentation, QWidget* blocked, QWidget* parent)
    : QWidget(parent), m_presentation(presentation), m_block(InputBlock::of(blocked))
{
    setObjectName(u"death-flash-overlay"_s);
    setFocusPolicy(Qt::NoFocus);
    // A widget that eats the mouse still lets keys and shortcuts through:
    // the page's layers are taken out of reach altogether.
    if (m_block)
        m_block->setBlocked(true);
}

DeathFlashOverlay::~DeathFlashOverlay()
{
    if (m_block)
        m_block->setBlocked(false);
}

void DeathFlashOverlay::paintEvent(QPaintEvent*)
{
    paintFill(*this, kDeathFlashColor, deathFlashAlpha(m_presentation.deathFlashValue()));
}

} // namespace ov
