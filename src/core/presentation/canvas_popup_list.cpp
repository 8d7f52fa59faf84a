/*
 * Keeps a list of rows, a highlighted index and a pixel scroll offset, and turns keys, pointer and
 * wheel into changes of them. Keys step through nextEnabled() to setHighlighted(), which also
 * scrolls; pointer positions become rows through rowAt(). Both paths end in choose(), which closes
 * the popup before it reports the row. Painting and hit testing share viewRect(), the row height
 * and the offset, so the row geometry must change in both together. Disabled rows are drawn but
 * never highlighted or chosen.
 */
#include "core/presentation/canvas_popup_list.h"

#include "core/presentation/painted_text.h"
#include "core/presentation/scroll_indicator.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

constexpr double kCornerRadius = 6;

} // namespace

// The row height is raised to at least 1 because rowAt() divides by it.
CanvasPopupList::CanvasPopupList(QWidget* owner, QList<PopupRow> rows, TextStyle style, int rowHeight,
                                 bool pressesOnOwnerPassThrough)
    : CanvasPopup(owner, pressesOnOwnerPassThrough), m_rows(std::move(rows)), m_style(std::move(style)),
      m_rowHeight(std::max(1, rowHeight))
{
    // Without tracking, moves would arrive only while a button is held and hovering would
    // highlight nothing.
    setMouseTracking(true);
    setFont(m_style.font());
}

int CanvasPopupList::heightFor(int visibleRows) const
{
    // Three rows of 40 give 122: 120 for the rows and 1 for the border at each end.
    return std::max(0, visibleRows) * m_rowHeight + 2 * kBorder;
}

int CanvasPopupList::naturalWidth() const
{
    double widest = 0;
    for (const PopupRow& row : m_rows) {
        const QFontMetricsF metrics(row.style ? row.style->font() : font());
        widest = std::max(widest, metrics.horizontalAdvance(row.text));
    }
    return int(std::ceil(widest)) + 2 * kPadding + 2 * kBorder;
}

QRect CanvasPopupList::viewRect() const
{
    return rect().adjusted(kBorder, kBorder, -kBorder, -kBorder);
}

int CanvasPopupList::maxScroll() const
{
    // Ten rows of 40 in a view 300 high can scroll by 100; a list that fits gives 0, which also
    // means no indicator.
    return std::max(0, int(m_rows.size()) * m_rowHeight - viewRect().height());
}

void CanvasPopupList::scrollTo(int offset)
{
    const int clamped = std::max(0, std::min(offset, maxScroll()));
    if (clamped == m_scroll)
        return;
    m_scroll = clamped;
    update();
}

// Scrolls by the least that shows the whole row. With rows of 40, a view of 100 and offset 0, row
// 3 spans 120 to 160, so the offset becomes 60. A disabled or out-of-range row clears the
// highlight and leaves the offset alone.
void CanvasPopupList::setHighlighted(int row)
{
    const bool usable = row >= 0 && row < m_rows.size() && m_rows[row].enabled;
    const int wanted = usable ? row : -1;
    if (wanted >= 0) {
        const int top = wanted * m_rowHeight;
        if (top < m_scroll)
            scrollTo(top);
        else if (top + m_rowHeight > m_scroll + viewRect().height())
            scrollTo(top + m_rowHeight - viewRect().height());
    }
    if (wanted != m_highlighted) {
        m_highlighted = wanted;
        update();
    }
}

int CanvasPopupList::rowAt(QPoint point) const
{
    if (!viewRect().contains(point))
        return -1;
    // With rows of 40 and offset 60, a point 50 below the view's top gives 110 / 40, row 2. Space
    // below the last row yields an index past the end, hence the check.
    const int row = (point.y() - viewRect().top() + m_scroll) / m_rowHeight;
    return row >= 0 && row < m_rows.size() ? row : -1;
}

void CanvasPopupList::choose(int row)
{
    if (row < 0 || row >= m_rows.size() || !m_rows[row].enabled)
        return;
    // The callback is copied out first because dismiss() gives the popup up for deletion; from
    // there on only locals are used.
    std::function<void(int)> onChosen = m_onChosen;
    dismiss();
    if (onChosen)
        onChosen(row);
}

// `from` itself is not tested, so callers may pass -1 or the row count to start just outside the
// list. There is no wrapping: past either end the result is -1.
int CanvasPopupList::nextEnabled(int from, int step) const
{
    for (int row = from + step; row >= 0 && row < m_rows.size(); row += step) {
        if (m_rows[row].enabled)
            return row;
    }
    return -1;
}

bool CanvasPopupList::handleKey(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Down: {
        const int next = nextEnabled(m_highlighted, 1);
        if (next >= 0)
            setHighlighted(next);
        return true;
    }
    case Qt::Key_Up: {
        // With no highlight, Up starts from the bottom; Down needs no such case, as -1 already
        // leads to row 0.
        const int previous = nextEnabled(m_highlighted < 0 ? int(m_rows.size()) : m_highlighted, -1);
        if (previous >= 0)
            setHighlighted(previous);
        return true;
    }
    case Qt::Key_Home:
        setHighlighted(nextEnabled(-1, 1));
        return true;
    case Qt::Key_End:
        setHighlighted(nextEnabled(int(m_rows.size()), -1));
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // A held key chooses nothing by repeating, but the repeat still counts as used and does
        // not reach the owner.
        if (!event->isAutoRepeat())
            choose(m_highlighted);
        return true;
    default:
        return false;
    }
}

void CanvasPopupList::paintEvent(QPaintEvent*)
{
    const ColorScheme& colors = AppTheme::standard().colors;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    QPainterPath outline;
    // The half-pixel inset centres the one-pixel outline on whole pixels, inside the widget.
    outline.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius, kCornerRadius);
    painter.fillPath(outline, colors.surfaceContainer);
    painter.setPen(QPen(colors.outlineVariant, kBorder));
    painter.drawPath(outline);

    const QRect view = viewRect();
    painter.setClipRect(view);
    const bool scrolls = maxScroll() > 0;
    const int textRoom = view.width() - 2 * kPadding - (scrolls ? AlwaysVisibleScrollIndicator::kVerticalLane : 0);
    QList<PaintedText> painted;
    for (int row = 0; row < m_rows.size(); ++row) {
        const QRect box(view.left(), view.top() + row * m_rowHeight - m_scroll, view.width(), m_rowHeight);
        if (!box.intersects(view))
            continue;
        const PopupRow& entry = m_rows[row];
        if (row == m_highlighted) {
            QColor highlight = colors.primary;
            highlight.setAlphaF(0.16f);
            painter.fillRect(box, highlight);
        }
        const TextStyle style = entry.style.value_or(m_style);
        const QFont rowFont = style.font();
        const QFontMetricsF metrics(rowFont);
        const QString shown = metrics.elidedText(entry.text, Qt::ElideRight, textRoom);
        painter.setFont(rowFont);
        painter.setPen(entry.enabled ? (style.color.isValid() ? style.color : colors.onSurface) : colors.disabled);
        const double baseline = box.top() + (box.height() - metrics.height()) / 2 + metrics.ascent();
        painter.drawText(QPointF(box.left() + kPadding, baseline), shown);
        // The full text and its uncut width are recorded, not the elided string that was drawn.
        painted.append({objectName() + u" row "_s + QString::number(row), entry.text,
                        metrics.horizontalAdvance(entry.text), double(textRoom), true});
    }
    painter.setClipping(false);
    if (scrolls) {
        ScrollMetrics metrics;
        metrics.pixels = m_scroll;
        metrics.maxScrollExtent = maxScroll();
        metrics.viewportDimension = view.height();
        // Moves the origin to the view's corner for the indicator, so anything painted in widget
        // coordinates has to come before this.
        painter.translate(view.topLeft());
        paintScrollIndicator(painter, QSizeF(view.size()), metrics, Qt::Vertical);
    }
    recordPaintedTexts(this, painted);
}

void CanvasPopupList::mouseMoveEvent(QMouseEvent* event)
{
    const int row = rowAt(event->position().toPoint());
    // Sets the field directly instead of calling setHighlighted(), so a partly visible row does
    // not scroll under the pointer. Over a disabled row or a gap the last highlight stays.
    if (row >= 0 && m_rows[row].enabled && row != m_highlighted) {
        m_highlighted = row;
        update();
    }
}

void CanvasPopupList::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void CanvasPopupList::mouseReleaseEvent(QMouseEvent* event)
{
    // The row under the release counts, wherever the press was; -1 is ignored by choose().
    if (event->button() == Qt::LeftButton)
        choose(rowAt(event->position().toPoint()));
}

void CanvasPopupList::wheelEvent(QWheelEvent* event)
{
    // A usual wheel notch reports 120, so it moves one row: -120 with rows of 40 adds 40 to the
    // offset.
    scrollTo(m_scroll - event->angleDelta().y() * m_rowHeight / 120);
    event->accept();
}

void CanvasPopupList::resizeEvent(QResizeEvent*)
{
    // A taller box lowers maxScroll(), so the old offset is clamped again.
    scrollTo(m_scroll);
}

} // namespace ov
