/*
 * Glides a scroll view down to a control: reveal works out the end position and starts the
 * animation, and a ticker copies its value to the scroll bar until it has ended.
 */
#include "features/home/presentation/kit/scroll_into_view.h"

#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace ov {

ScrollIntoView::ScrollIntoView(Clock& clock, QScrollArea* area)
    : QObject(area), m_clock(clock), m_area(area), m_value(clock, nullptr, kDuration, QEasingCurve::OutCubic)
{
}

void ScrollIntoView::reveal(const QWidget* target)
{
    QWidget* content = m_area->widget();
    if (!target || !content || !content->isAncestorOf(target))
        return;
    QScrollBar* bar = m_area->verticalScrollBar();
    const int bottom = target->mapTo(content, QPoint(0, target->height())).y();
    const int visibleBottom = bar->value() + m_area->viewport()->height();
    if (bottom <= visibleBottom)
        return;
    // With a lower edge at 500 and a viewport of 300 the bar goes to 200, or to its maximum if
    // that is less.
    const int to = std::min(bar->maximum(), bottom - m_area->viewport()->height());
    // Starts from where the view stands now, even in the middle of an earlier glide, whose ticker
    // is then kept.
    m_value.jumpTo(bar->value());
    m_value.animateTo(to);
    if (!m_ticker)
        m_ticker = m_clock.callEvery(ClockAnimation::kFrame, [this] { step(); });
}

void ScrollIntoView::step()
{
    m_area->verticalScrollBar()->setValue(int(std::lround(m_value.value())));
    // Dropping the ticker inside its own call is safe: the clock keeps the
    // running call alive until it returns.
    if (!m_value.isRunning())
        m_ticker.reset();
}

} // namespace ov
