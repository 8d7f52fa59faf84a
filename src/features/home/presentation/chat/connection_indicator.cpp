/*
 * Shows the state of the server connection as two turning arrows, with the colour and tooltip set
 * by the status. The angle comes from a turn function supplied from outside; a repeating clock
 * callback, held while the widget is shown, compares it with the last painted angle and asks for a
 * repaint when it has moved on. Painting rounds the angle to fixed steps and keeps a cached
 * picture for each step, so a turn reuses its drawings.
 */
#include "features/home/presentation/chat/connection_indicator.h"

#include "core/presentation/modal_layer.h"
#include "features/home/presentation/scene/scene_overlays.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

const QColor kRed = QColor::fromRgb(0xFF, 0x52, 0x52);
const QColor kAmber = QColor::fromRgb(0xFF, 0xC4, 0x00);
const QColor kGreen = QColor::fromRgb(0x69, 0xF0, 0xAE);

// One arrow: an arc of 140 degrees ending in a head.
void paintArrow(QPainter& painter, const QRectF& circle, double startDegrees, double stroke)
{
    QPainterPath arc;
    arc.arcMoveTo(circle, startDegrees);
    arc.arcTo(circle, startDegrees, 140);
    painter.drawPath(arc);
    const QPointF tip = arc.currentPosition();
    // Path angles grow counterclockwise while QTransform::rotate turns clockwise on a downward y
    // axis, hence the sign change below. The head's point lies 1.6 strokes ahead of the arc's end
    // and its base 0.6 behind.
    const double angle = arc.angleAtPercent(1);
    QPainterPath head;
    QTransform turn;
    turn.translate(tip.x(), tip.y());
    turn.rotate(-angle);
    head.moveTo(turn.map(QPointF(stroke * 1.6, 0)));
    head.lineTo(turn.map(QPointF(-stroke * 0.6, -stroke * 1.8)));
    head.lineTo(turn.map(QPointF(-stroke * 0.6, stroke * 1.8)));
    head.closeSubpath();
    painter.fillPath(head, painter.pen().color());
}

} // namespace

QString connectionStatusText(ConnectionStatus status)
{
    switch (status) {
    case ConnectionStatus::disconnected:
        return u"サーバーとの通信が切断されています"_s;
    case ConnectionStatus::connecting:
        return u"サーバーに接続しています"_s;
    case ConnectionStatus::connected:
        return u"サーバーと通信しています"_s;
    case ConnectionStatus::reconnecting:
        return u"サーバーに再接続しています"_s;
    }
    return {};
}

ConnectionIndicator::ConnectionIndicator(std::function<double()> turn, Clock& clock, QWidget* parent)
    : QWidget(parent), m_turn(std::move(turn)), m_clock(clock)
{
    setObjectName(u"chat-connection-indicator"_s);
    setFixedSize(kSize, kSize);
    setStatus(ConnectionStatus::disconnected);
}

void ConnectionIndicator::setStatus(ConnectionStatus status)
{
    m_status = status;
    const QString text = connectionStatusText(status);
    // Setting the same status again costs no repaint. Connecting and reconnecting share a colour
    // but not a text, so comparing texts tells all the states apart.
    if (toolTip() != text) {
        setToolTip(text);
        setAccessibleName(text);
        update();
    }
}

QColor ConnectionIndicator::color() const
{
    switch (m_status) {
    case ConnectionStatus::disconnected:
        return kRed;
    case ConnectionStatus::connected:
        return kGreen;
    case ConnectionStatus::connecting:
    case ConnectionStatus::reconnecting:
        return kAmber;
    }
    return kAmber;
}

double ConnectionIndicator::angle() const
{
    // Negative, so the icon turns counterclockwise, the way its arrow heads point. Without a turn
    // function it stands still.
    return -360.0 * (m_turn ? m_turn() : 0.0);
}

double ConnectionIndicator::shownAngle() const
{
    // Rounds first, then folds into half a turn: a turn of 0.75 is -270 degrees, which folds to
    // -90, the same picture as at 0.25.
    const double steps = std::round(angle() / kStepDegrees);
    // The second arrow stands where the first was half a turn before.
    const double shown = std::fmod(steps * kStepDegrees, 180.0);
    // fmod keeps the sign, so a full fold can give -0.0; this makes it plain zero.
    return shown == 0 ? 0.0 : shown;
}

void ConnectionIndicator::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A further show event while the callback is held must not start a second one.
    if (!m_steps)
        m_steps = m_clock.callEvery(std::chrono::milliseconds(1000 / kStepsPerSecond), [this] { step(); });
}

void ConnectionIndicator::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_steps.reset();
}

void ConnectionIndicator::step()
{
    const ModalLayer* dialogs = ModalLayer::of(this);
    if (dialogs && dialogs->openCount() > 0) {
        // Under an open dialog three of four ticks are skipped, which makes repaints rarer while
        // the arrows keep their true angle, as it is read from the turn function and not counted
        // here.
        if (++m_stepsUnderDialog % 4 != 0)
            return;
    } else {
        m_stepsUnderDialog = 0;
    }
    if (m_paintedAngle && *m_paintedAngle == shownAngle())
        return;
    ++m_turnRepaints;
    // It turns on its own clock: a colour flash over it must hear of it.
    updateUnderFlash(*this, rect());
}

void ConnectionIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const double turned = shownAngle();
    // Recorded for step(), which skips the repaint while the rounded angle stays the same.
    m_paintedAngle = turned;
    const QColor shown = color();
    // The shown angle is zero or negative as long as the turn is not negative, so negating it
    // gives a valid index; the modulo keeps it inside m_pictures. The colour is the key within
    // each step's cache.
    const auto step = std::size_t(std::lround(-turned / kStepDegrees)) % m_pictures.size();
    m_pictures[step].paint(painter, QRectF(rect()), shown.rgba(), [&](QPainter& icon) {
        icon.setRenderHint(QPainter::Antialiasing);
        icon.translate(kSize / 2.0, kSize / 2.0);
        icon.rotate(turned);
        const double stroke = 3.2;
        icon.setPen(QPen(shown, stroke, Qt::SolidLine, Qt::RoundCap));
        const QRectF circle(-kSize * 0.32, -kSize * 0.32, kSize * 0.64, kSize * 0.64);
        // The arcs run from 20 to 160 and from 200 to 340 degrees, exactly half a turn apart,
        // which is what lets shownAngle() fold at 180.
        paintArrow(icon, circle, 20, stroke);
        paintArrow(icon, circle, 200, stroke);
    });
}

} // namespace ov
