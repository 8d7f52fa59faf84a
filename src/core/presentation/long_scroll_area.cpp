#include "core/presentation/long_scroll_area.h"

#include <QEvent>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <limits>

namespace ov {

namespace {

int clampedToInt(qint64 value)
{
    return int(std::clamp<qint64>(value, 0, std::numeric_limits<int>::max()));
}

// Moves `bar` as QScrollArea::ensureWidgetVisible moves it along one axis:
// the least that brings the wanted stretch into the shown one, its middle
// when it is longer.
void bringIntoShown(QScrollBar* bar, int wantedFrom, int wantedLength, int shownFrom, int shownLength)
{
    const qint64 wantedEnd = qint64(wantedFrom) + wantedLength;
    if (wantedLength > shownLength)
        bar->setValue(clampedToInt(wantedFrom + qint64(wantedLength) / 2 - shownLength / 2));
    else if (wantedEnd > qint64(shownFrom) + shownLength)
        bar->setValue(clampedToInt(wantedEnd - shownLength));
    else if (wantedFrom < shownFrom)
        bar->setValue(wantedFrom);
}

} // namespace

LongScrollArea::LongScrollArea(QWidget* parent) : QScrollArea(parent) {}

void LongScrollArea::setLongPart(QWidget* part, int length)
{
    if (part == m_part && length == m_length)
        return;
    const bool wasLong = isLong();
    m_part = part;
    m_length = length;
    if ((!wasLong && !isLong()) || m_fitting)
        return;
    fitAround([this] {
        QEvent request(QEvent::LayoutRequest);
        QScrollArea::event(&request);
    });
}

int LongScrollArea::windowTopOf(const QWidget* part) const
{
    return part == m_part && isLong() ? windowTopAt(verticalScrollBar()->value()) : 0;
}

bool LongScrollArea::isLong() const
{
    return m_part && widget() && widget()->isAncestorOf(m_part) && m_length > m_part->height();
}

int LongScrollArea::partTop() const
{
    return m_part->mapTo(widget(), QPoint(0, 0)).y();
}

qint64 LongScrollArea::beyondWindow() const
{
    return qint64(m_length) - m_part->height();
}

int LongScrollArea::windowTopAt(int value) const
{
    // The view stays inside the window: at least a stride below its top
    // and above its bottom, so the window moves only once in a stride.
    const qint64 stride = std::max<qint64>(1, (m_part->height() - viewport()->height()) / 2);
    const qint64 into = qint64(value) - partTop();
    return int(std::clamp<qint64>((into / stride - 1) * stride, 0, beyondWindow()));
}

qint64 LongScrollArea::scrollOf(int contentY) const
{
    const int top = partTop();
    if (contentY < top)
        return contentY;
    if (contentY >= top + m_part->height())
        return contentY + beyondWindow();
    return qint64(contentY) + windowTopAt(verticalScrollBar()->value());
}

void LongScrollArea::revealWidget(QWidget* child, int xmargin, int ymargin)
{
    QWidget* content = widget();
    if (!isLong() || !content->isAncestorOf(child)) {
        ensureWidgetVisible(child, xmargin, ymargin);
        return;
    }
    // QScrollArea::ensureWidgetVisible, with the content's rectangle of the
    // child (a text field's cursor, else the whole child) counted in the
    // scroll.
    const QRect cursor = child->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const bool ownCursor = cursor != child->QWidget::inputMethodQuery(Qt::ImCursorRectangle).toRect();
    QRect wanted = ownCursor ? QRect(child->mapTo(content, cursor.topLeft()), cursor.size())
                             : QRect(child->mapTo(content, QPoint(0, 0)), child->size());
    wanted.moveTop(clampedToInt(scrollOf(wanted.top())));
    const QRect visible(-content->x(), verticalScrollBar()->value(), viewport()->width(), viewport()->height());
    if (visible.contains(wanted))
        return;
    wanted.adjust(-xmargin, -ymargin, xmargin, ymargin);
    bringIntoShown(horizontalScrollBar(), wanted.left(), wanted.width(), visible.left(), visible.width());
    bringIntoShown(verticalScrollBar(), wanted.top(), wanted.height(), visible.top(), visible.height());
}

void LongScrollArea::fitAround(const std::function<void()>& update)
{
    QScrollBar* bar = verticalScrollBar();
    const int value = bar->value();
    const int maximum = bar->maximum();
    {
        // QScrollArea fits the bar to the content widget, which pulls the
        // value back into the widget's height: nothing hears of that until
        // the bar runs over the whole length again.
        const QSignalBlocker quiet(bar);
        m_fitting = true;
        update();
        m_fitting = false;
        if (isLong()) {
            bar->setRange(0, clampedToInt(widget()->height() + beyondWindow() - viewport()->height()));
            bar->setValue(value);
        }
    }
    if (bar->maximum() != maximum)
        Q_EMIT bar->rangeChanged(bar->minimum(), bar->maximum());
    if (bar->value() != value)
        Q_EMIT bar->valueChanged(bar->value());
    placeContent(true);
}

void LongScrollArea::placeContent(bool fitted)
{
    const bool isLong = this->isLong();
    const int value = verticalScrollBar()->value();
    const int windowTop = isLong ? windowTopAt(value) : 0;
    if (isLong) {
        // Across as QScrollArea places it; along, by the window. In one
        // move: a part that is the content itself lays out as it moves.
        QWidget* content = widget();
        const Qt::LayoutDirection direction = layoutDirection();
        const QRect view = viewport()->rect();
        const int x = content->width() < view.width()
                          ? QStyle::alignedRect(direction, alignment(), content->size(), view).x()
                          : QStyle::visualRect(direction, view,
                                               QRect(QPoint(-horizontalScrollBar()->value(), 0), content->size()))
                                .x();
        content->move(x, windowTop - value);
    }
    if (windowTop != m_placedWindowTop || (fitted && m_part)) {
        m_placedWindowTop = windowTop;
        Q_EMIT partPlaced();
    }
}

bool LongScrollArea::event(QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::LayoutRequest && type != QEvent::StyleChange) || !isLong() || m_fitting)
        return QScrollArea::event(event);
    bool handled = false;
    fitAround([&] { handled = QScrollArea::event(event); });
    return handled;
}

bool LongScrollArea::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != widget() || event->type() != QEvent::Resize || !isLong() || m_fitting)
        return QScrollArea::eventFilter(watched, event);
    bool handled = false;
    fitAround([&] { handled = QScrollArea::eventFilter(watched, event); });
    return handled;
}

bool LongScrollArea::focusNextPrevChild(bool next)
{
    // QScrollArea's, which brings the control Tab reached into sight with
    // ensureWidgetVisible: in the widget's pixels, wrong where a part is
    // long. Same margins.
    if (!QWidget::focusNextPrevChild(next))
        return false;
    if (QWidget* focused = focusWidget())
        revealWidget(focused, 50, 50);
    return true;
}

void LongScrollArea::resizeEvent(QResizeEvent* event)
{
    if (!isLong() || m_fitting) {
        QScrollArea::resizeEvent(event);
        return;
    }
    fitAround([&] { QScrollArea::resizeEvent(event); });
}

void LongScrollArea::scrollContentsBy(int dx, int dy)
{
    if (!isLong())
        QScrollArea::scrollContentsBy(dx, dy);
    placeContent(false);
}

} // namespace ov
