/*
 * Watches the application's events for one canvas and draws its tooltips as child widgets of that
 * canvas. Entering a widget that has a tooltip starts a delayed call on the clock; when it fires,
 * showFor() replaces any earlier tip with a new one placed next to the target. Leaving or hiding
 * the target, a press, the wheel or a key goes through disarm(), which drops the pending call and
 * hides the tip. The rectangle last pressed is also remembered, and it holds tooltips back until
 * the pointer has left it.
 */
#include "core/presentation/canvas_tooltip.h"

#include "core/platform/clock.h"
#include "core/presentation/app_theme.h"
#include "core/presentation/canvas_popup.h"

#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

constexpr int kPaddingX = 12;
constexpr int kPaddingY = 6;
constexpr int kGap = 8;
constexpr int kCanvasMargin = 4;
constexpr double kCornerRadius = 6;
// Used both to measure the text and to draw it; differing flags could wrap the text into more
// lines than the box was sized for.
constexpr int kTextFlags = Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop;

QFont toolTipFont()
{
    return AppTheme::standard().textStyle(TextRole::bodySmall).font();
}

// Shows and hides the tooltips of one canvas.
class ToolTipWatcher final : public QObject {
public:
    // The canvas is the parent and so owns the watcher. The filter sits on the application because
    // the events of interest go to the individual widgets, not to the canvas.
    ToolTipWatcher(QWidget* canvas, Clock& clock) : QObject(canvas), m_canvas(canvas), m_clock(clock)
    {
        qApp->installEventFilter(this);
    }
    ~ToolTipWatcher() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // An application filter sees events of every kind of object; the cast below is valid only
        // after this test.
        if (!watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        switch (event->type()) {
        case QEvent::ToolTip:
            // The toolkit's tooltip would be a window outside the canvas.
            return widget->window() == m_canvas;
        case QEvent::Enter:
            // Positions are mapped to the canvas because the pressed area is kept in canvas
            // coordinates. The check comes last as it also forgets that area once the pointer is
            // outside it.
            if (widget->window() == m_canvas && !widget->toolTip().isEmpty()
                && !isWherePressed(widget->mapTo(m_canvas, static_cast<QEnterEvent*>(event)->position().toPoint())))
                arm(widget);
            break;
        case QEvent::MouseMove:
            // Called only for its side effect of dropping the pressed area; the result is not
            // needed.
            if (m_pressedArea && widget->window() == m_canvas)
                isWherePressed(widget->mapTo(m_canvas, static_cast<QMouseEvent*>(event)->position().toPoint()));
            break;
        case QEvent::Leave:
        case QEvent::Hide:
            if (widget == m_target)
                disarm();
            break;
        case QEvent::MouseButtonPress:
            // Whatever the press builds under the pointer (a dialog gone, a
            // row moved up, the control held and let go) shows no tooltip
            // over the next control until the pointer moves to another one.
            if (widget->window() == m_canvas) {
                disarm();
                // Stored as a rectangle rather than a widget, so it still holds after the press
                // has deleted or moved the control.
                m_pressedArea = QRect(controlAt(widget)->mapTo(m_canvas, QPoint()), controlAt(widget)->size());
            }
            break;
        case QEvent::Wheel:
        case QEvent::KeyPress:
            if (widget->window() == m_canvas)
                disarm();
            break;
        default:
            break;
        }
        return false;
    }

private:
    // The control a press on `widget` pressed: the nearest one with a
    // tooltip, else the widget itself.
    QWidget* controlAt(QWidget* widget) const
    {
        for (QWidget* w = widget; w && w != m_canvas; w = w->parentWidget()) {
            if (!w->toolTip().isEmpty())
                return w;
        }
        return widget;
    }

    // Whether the pointer is still on the control last pressed; once it
    // has left, it is not any more.
    bool isWherePressed(QPoint canvasPoint)
    {
        if (m_pressedArea && m_pressedArea->contains(canvasPoint))
            return true;
        m_pressedArea.reset();
        return false;
    }

    void arm(QWidget* widget)
    {
        // Hides the tip of the previous widget and restarts the delay, so at most one call is
        // pending.
        disarm();
        m_target = widget;
        m_pending = m_clock.callOnce(CanvasToolTip::kHoverDelay, [this] {
            m_pending.reset();
            // The target may have gone, been hidden or lost its text during the delay. The text is
            // read now, so a change made while waiting is the one displayed.
            if (m_target && m_target->isVisible() && !m_target->toolTip().isEmpty())
                CanvasToolTip::showFor(m_target, m_target->toolTip());
        });
    }

    void disarm()
    {
        m_pending.reset();
        m_target = nullptr;
        CanvasToolTip::hideIn(m_canvas);
    }

    QWidget* m_canvas;
    Clock& m_clock;
    QPointer<QWidget> m_target;
    std::unique_ptr<ScheduledCall> m_pending;
    // Where the last press was, on the canvas, until the pointer leaves it.
    std::optional<QRect> m_pressedArea;
};

} // namespace

CanvasToolTip::CanvasToolTip(QWidget* canvas, QWidget* target, QString text)
    : QWidget(canvas), m_target(target), m_text(std::move(text))
{
    setObjectName(u"canvas-tooltip"_s);
    // Were the tip to take the mouse, appearing under the pointer would make the target lose it,
    // and the resulting Leave would hide the tip again.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setFont(toolTipFont());
    setAccessibleName(m_text);
    // The tip is a child of the canvas, not of its target, so the target's end has to be tied to
    // it explicitly.
    connect(target, &QObject::destroyed, this, &QObject::deleteLater);

    const QFontMetrics metrics(font());
    // Text wraps at 560 - 2 * 12 = 536 pixels; the large height just leaves the number of lines
    // open.
    const QRect textBox = metrics.boundingRect(QRect(0, 0, kMaxWidth - 2 * kPaddingX, 100000), kTextFlags, m_text);
    const QSize size(textBox.width() + 2 * kPaddingX, textBox.height() + 2 * kPaddingY);

    const QRect bounds = canvas->rect().adjusted(kCanvasMargin, kCanvasMargin, -kCanvasMargin, -kCanvasMargin);
    const QRect anchor(target->mapTo(canvas, QPoint(0, 0)), target->size());
    // QRect::bottom() is the last row inside, hence the 1. A target at y 100, 40 high, ends at row
    // 139 and its tip starts at 148; above it, the tip would end at row 91, leaving the same 8
    // free rows.
    QRect box(QPoint(anchor.center().x() - size.width() / 2, anchor.bottom() + 1 + kGap), size);
    if (box.bottom() > bounds.bottom())
        box.moveBottom(anchor.top() - 1 - kGap);
    // Corrects a tip that sticks out sideways, or at the top when there was no room above either.
    setGeometry(placeInside(box, bounds));
}

CanvasToolTip* CanvasToolTip::showFor(QWidget* target, const QString& text)
{
    QWidget* canvas = popupHostOf(target);
    // A target that is its own top-level widget has no canvas around it, so it gets no tip and
    // callers receive null.
    if (!canvas || canvas == target)
        return nullptr;
    hideIn(canvas);
    auto* tip = new CanvasToolTip(canvas, target, text);
    // A child added to a parent already on screen stays hidden until shown, and raising puts it
    // over its siblings.
    tip->raise();
    tip->show();
    return tip;
}

CanvasToolTip* CanvasToolTip::shownIn(const QWidget* canvas)
{
    if (!canvas)
        return nullptr;
    for (CanvasToolTip* tip : canvas->findChildren<CanvasToolTip*>(QString(), Qt::FindDirectChildrenOnly)) {
        // Tips that hideIn() has hidden remain children until the event loop deletes them, so they
        // are skipped here.
        if (tip->isVisible())
            return tip;
    }
    return nullptr;
}

void CanvasToolTip::hideIn(const QWidget* canvas)
{
    if (!canvas)
        return;
    for (CanvasToolTip* tip : canvas->findChildren<CanvasToolTip*>(QString(), Qt::FindDirectChildrenOnly)) {
        // Hiding takes effect at once, while the deletion waits for the event loop, so a tip can
        // be dismissed from within event handling.
        tip->hide();
        tip->deleteLater();
    }
}

void CanvasToolTip::paintEvent(QPaintEvent*)
{
    const ColorScheme& colors = AppTheme::standard().colors;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius, kCornerRadius);
    QColor fill = colors.surfaceContainer;
    fill.setAlphaF(0.95f);
    painter.fillPath(box, fill);
    painter.setPen(QPen(colors.outlineVariant, 1));
    painter.drawPath(box);
    painter.setPen(colors.onSurface);
    // Removes the same padding that the constructor added, which leaves exactly the measured text
    // box.
    painter.drawText(rect().adjusted(kPaddingX, kPaddingY, -kPaddingX, -kPaddingY), kTextFlags, m_text);
}

void installCanvasToolTips(QWidget* canvas, Clock& clock)
{
    // The pointer is not kept because the canvas owns the watcher. Each call adds another one, so
    // call this once per canvas, with a clock that outlives it.
    new ToolTipWatcher(canvas, clock);
}

} // namespace ov
