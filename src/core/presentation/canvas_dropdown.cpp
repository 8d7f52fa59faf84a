/*
 * Draws an outlined field that shows one of several entries and lets the user pick another from a
 * popup list placed in the same window. A press or key calls openList, which copies the entries
 * into rows and positions the list; a chosen row returns through choose, which stores the value
 * and then calls the callback. Whether the field reacts at all depends on the enabled state, the
 * callback and the entries together, so each change to one of them also refreshes the focus
 * policy. The popup belongs to the window and not to the field, and therefore has to be closed
 * explicitly.
 */
#include "core/presentation/canvas_dropdown.h"

#include "core/presentation/canvas_popup_list.h"
#include "core/presentation/painted_text.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

constexpr int kPaddingX = 12;
constexpr int kArrowWidth = 12;
// 12 + 2 * 12 = 36: the arrow with padding on both sides.
constexpr int kArrowRoom = kArrowWidth + 2 * kPaddingX;
constexpr int kCanvasMargin = 8;
constexpr double kCornerRadius = 4;

} // namespace

CanvasDropdown::CanvasDropdown(QString label, QList<DropdownEntry> entries, QString value,
                               std::function<void(const QString&)> onChanged, QWidget* parent)
    : QWidget(parent), m_label(std::move(label)), m_entries(std::move(entries)), m_value(std::move(value)),
      m_onChanged(std::move(onChanged))
{
    setTextPixelSize(AppTheme::standard().textSize(TextRole::bodyLarge));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(m_label);
    // Depends on the entries and the callback, which the initialiser list has already set.
    updateFocusPolicy();
}

CanvasDropdown::~CanvasDropdown()
{
    // The list is a child of the window, so it would not be deleted along with this field.
    closeList();
}

void CanvasDropdown::setEntries(QList<DropdownEntry> entries)
{
    // An open list shows copies of the old entries, and its row numbers would be looked up in the
    // new ones.
    closeList();
    m_entries = std::move(entries);
    updateFocusPolicy();
    updateGeometry();
    update();
}

// Does not call the callback; only a choice made in the list does, through choose.
void CanvasDropdown::setValue(const QString& value)
{
    if (m_value == value)
        return;
    m_value = value;
    update();
}

void CanvasDropdown::setOnChanged(std::function<void(const QString&)> onChanged)
{
    m_onChanged = std::move(onChanged);
    // An empty callback makes the field inert, and a list left open could then choose nothing
    // useful.
    if (!isInteractive())
        closeList();
    updateFocusPolicy();
    update();
}

void CanvasDropdown::setTextPixelSize(double pixels)
{
    TextStyle style = AppTheme::standard().textStyle(TextRole::bodyLarge);
    style.pixelSize = pixels;
    // The resulting FontChange reaches changeEvent, which asks the layout for new size hints.
    setFont(style.font());
}

int CanvasDropdown::shownIndex() const
{
    if (m_entries.isEmpty())
        return -1;
    // With duplicate values the first match wins. The fallback to 0 leaves m_value as it is, so a
    // value that is absent now is shown again once setEntries brings it.
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].value == m_value)
            return int(i);
    }
    return 0;
}

QString CanvasDropdown::shownValue() const
{
    const int index = shownIndex();
    return index < 0 ? QString() : m_entries[index].value;
}

bool CanvasDropdown::isInteractive() const
{
    return isEnabled() && m_onChanged && !m_entries.isEmpty();
}

QFont CanvasDropdown::textFont() const
{
    // The widget's own font, so that a surrounding text scale reaches the
    // field too.
    return font();
}

QFont CanvasDropdown::labelFont() const
{
    QFont result = textFont();
    // A text size of 16 gives a label of 12. The lower bound is there because setPixelSize needs a
    // positive size.
    result.setPixelSize(std::max(1, int(std::lround(result.pixelSize() * 0.75))));
    return result;
}

int CanvasDropdown::labelBand() const
{
    // Half the label's height lies above the outline, so the label is centred on the top edge: a
    // height of 15 gives a band of 8.
    return int(std::ceil(QFontMetricsF(labelFont()).height() / 2));
}

int CanvasDropdown::rowHeight() const
{
    // At least 48, growing with the font: a line spacing of 30 still gives 48, while 40 gives 56.
    return std::max(48, int(std::ceil(QFontMetricsF(textFont()).lineSpacing())) + 16);
}

QSize CanvasDropdown::sizeHint() const
{
    const QFontMetricsF metrics(textFont());
    double widest = QFontMetricsF(labelFont()).horizontalAdvance(m_label) + 2 * kPaddingX;
    // Measured over all entries, so the width does not jump when another value is chosen. An entry
    // 100 wide asks for 100 + 24 + 36 = 160.
    for (const DropdownEntry& entry : m_entries)
        widest = std::max(widest, metrics.horizontalAdvance(entry.text) + 2 * kPaddingX + kArrowRoom);
    const int fieldHeight = std::max(48, int(std::ceil(metrics.lineSpacing())) + 24);
    return {int(std::ceil(widest)), labelBand() + fieldHeight};
}

QSize CanvasDropdown::minimumSizeHint() const
{
    return {kArrowRoom + 2 * kPaddingX, sizeHint().height()};
}

void CanvasDropdown::updateFocusPolicy()
{
    setFocusPolicy(isInteractive() ? Qt::StrongFocus : Qt::NoFocus);
}

bool CanvasDropdown::isListOpen() const
{
    return m_list && m_list->isOpen();
}

void CanvasDropdown::openList()
{
    if (!isInteractive() || isListOpen())
        return;
    QWidget* canvas = window();
    // A field that is itself the top-level widget has no canvas to hold the list.
    if (!canvas || canvas == this)
        return;
    // The popup never takes focus: it reads keys sent to this field and closes when the field
    // loses focus.
    if (!hasFocus())
        setFocus(Qt::PopupFocusReason);

    QList<PopupRow> rows;
    TextStyle style = AppTheme::standard().textStyle(TextRole::bodyLarge);
    style.pixelSize = textFont().pixelSize();
    for (const DropdownEntry& entry : m_entries) {
        // An entry's style gives its colour and weight; every row has the
        // field's size.
        std::optional<TextStyle> rowStyle = entry.style;
        if (rowStyle) {
            rowStyle->family = style.family;
            rowStyle->pixelSize = style.pixelSize;
        }
        rows.append({entry.text, true, rowStyle});
    }
    auto* list = new CanvasPopupList(this, rows, style, rowHeight(), true);
    list->setObjectName(objectName().isEmpty() ? u"canvas-dropdown-list"_s : objectName() + u"-list"_s);
    // The list can outlive the field for a moment, since the window owns it.
    list->setOnChosen([this, guard = QPointer<CanvasDropdown>(this)](int index) {
        if (guard)
            choose(index);
    });
    // The border depends on whether the list is open, so closing it needs a repaint.
    connect(list, &CanvasPopup::dismissed, this, [this] { update(); });

    // Below the field when the whole list fits there, else above it when it
    // fits there, else on the roomier side, cut to the room. Above, it stays
    // clear of the label that floats on the field's top edge.
    const QRect field(mapTo(canvas, QPoint(0, labelBand())), QSize(width(), height() - labelBand()));
    const int top = mapTo(canvas, QPoint(0, 0)).y();
    // At most kMaxVisibleRows rows are shown at once.
    const int wanted = list->heightFor(std::min<int>(kMaxVisibleRows, int(rows.size())));
    const int roomBelow = canvas->height() - kCanvasMargin - (field.bottom() + 1 + kListGap);
    const int roomAbove = top - kListGap - kCanvasMargin;
    const int minimum = list->heightFor(1);
    QRect box;
    // With a canvas 600 high, a field bottom of 499 and a top of 440, the room is 90 below and 430
    // above. A list wanting 384 then goes above, at 440 - 2 - 384 = 54. When neither side has room
    // for one row, the box keeps one row's height and open() moves it inside the canvas.
    if (wanted <= roomBelow || (roomBelow >= roomAbove && roomBelow >= minimum)) {
        box = QRect(field.left(), field.bottom() + 1 + kListGap, field.width(), std::min(wanted, std::max(minimum, roomBelow)));
    } else {
        const int height = std::min(wanted, std::max(minimum, roomAbove));
        box = QRect(field.left(), top - kListGap - height, field.width(), height);
    }
    m_list = list;
    list->open(box);
    list->setHighlighted(shownIndex());
    update();
}

void CanvasDropdown::closeList()
{
    // dismiss() only schedules the deletion, so the pointer is cleared here at once.
    if (m_list)
        m_list->dismiss();
    m_list = nullptr;
    update();
}

void CanvasDropdown::choose(int index)
{
    if (index < 0 || index >= m_entries.size())
        return;
    // A copy, because the callback may call setEntries and replace the entry. The value is stored
    // first, so the callback already sees it as shown, and it runs even when the same entry is
    // chosen again.
    const QString value = m_entries[index].value;
    setValue(value);
    if (m_onChanged)
        m_onChanged(value);
}

void CanvasDropdown::paintEvent(QPaintEvent*)
{
    const AppTheme& theme = AppTheme::standard();
    const ColorScheme& colors = theme.colors;
    const bool interactive = isInteractive();
    const bool active = interactive && (hasFocus() || isListOpen());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    const QFont label = labelFont();
    const QFontMetricsF labelMetrics(label);
    const QRectF field = QRectF(0, labelBand(), width(), height() - labelBand());
    const double borderWidth = active ? theme.textField.focusedBorderWidth : theme.textField.borderWidth;
    const QColor borderColor = !interactive ? colors.disabled : active ? theme.textField.focusedBorder : theme.textField.border;

    // The outline, open on the top edge where the label sits.
    const double labelWidth = m_label.isEmpty() ? 0 : labelMetrics.horizontalAdvance(m_label) + 8;
    // The pen is centred on the path, so half its width is taken off each side to keep the stroke
    // within the field.
    const double inset = borderWidth / 2;
    QPainterPath outline;
    outline.addRoundedRect(field.adjusted(inset, inset, -inset, -inset), kCornerRadius, kCornerRadius);
    painter.save();
    if (labelWidth > 0) {
        QPainterPath gap;
        // The gap leaves 4 pixels on each side of the label: one 40 wide is drawn from 12 to 52
        // and the gap runs from 8 to 56.
        gap.addRect(QRectF(kPaddingX - 4, 0, labelWidth, labelBand() + borderWidth + 1));
        QPainterPath visible;
        visible.addRect(QRectF(rect()));
        painter.setClipPath(visible.subtracted(gap));
    }
    painter.setPen(QPen(borderColor, borderWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(outline);
    // Lifts the clip, which would otherwise cut away the label drawn in the gap.
    painter.restore();

    QList<PaintedText> painted;
    if (!m_label.isEmpty()) {
        painter.setFont(label);
        painter.setPen(!interactive ? colors.disabled : active ? theme.textField.floatingLabelColor : colors.onSurfaceVariant);
        painter.drawText(QPointF(kPaddingX, labelMetrics.ascent()), m_label);
        painted.append({objectName() + u" label"_s, m_label, labelMetrics.horizontalAdvance(m_label),
                        double(width() - 2 * kPaddingX), false});
    }

    const int index = shownIndex();
    if (index >= 0) {
        const DropdownEntry& entry = m_entries[index];
        QFont textFontShown = textFont();
        QColor color = colors.onSurface;
        // Only weight and colour come from the entry's style; the size stays the field's, as in
        // the list.
        if (entry.style) {
            textFontShown.setWeight(entry.style->weight);
            if (entry.style->color.isValid())
                color = entry.style->color;
        }
        const QFontMetricsF metrics(textFontShown);
        const double room = field.width() - kPaddingX - kArrowRoom;
        painter.setFont(textFontShown);
        painter.setPen(interactive ? color : colors.disabled);
        const double baseline = field.top() + (field.height() - metrics.height()) / 2 + metrics.ascent();
        painter.drawText(QPointF(kPaddingX, baseline), metrics.elidedText(entry.text, Qt::ElideRight, room));
        // Records the full text and its uncut width beside the room, although the drawn text may
        // be elided.
        painted.append({objectName() + u" value"_s, entry.text, metrics.horizontalAdvance(entry.text), room, true});
    }

    // The drop-down arrow.
    const double arrowX = field.right() - kPaddingX - kArrowWidth;
    // The arrow is 12 wide and 6 high, so starting 3 above the centre puts it in the middle.
    const double arrowY = field.center().y() - kArrowWidth / 4.0;
    QPainterPath arrow;
    arrow.moveTo(arrowX, arrowY);
    arrow.lineTo(arrowX + kArrowWidth, arrowY);
    arrow.lineTo(arrowX + kArrowWidth / 2.0, arrowY + kArrowWidth / 2.0);
    arrow.closeSubpath();
    painter.fillPath(arrow, interactive ? colors.onSurfaceVariant : colors.disabled);
    recordPaintedTexts(this, painted);
}

void CanvasDropdown::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !isInteractive()) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Reached with an open list when the popup lets presses on its owner through; the press then
    // works as a toggle.
    if (isListOpen())
        closeList();
    else
        openList();
    event->accept();
}

void CanvasDropdown::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down:
    case Qt::Key_Up:
        // Only opening is handled here: while a list is open, its event filter takes the field's
        // key presses first.
        if (isInteractive()) {
            openList();
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

void CanvasDropdown::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void CanvasDropdown::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

void CanvasDropdown::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange) {
        // An already open list must not go on offering choices for a disabled field.
        if (!isInteractive())
            closeList();
        updateFocusPolicy();
    }
    // Both size hints are computed from the font, which may also change through a parent.
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    QWidget::changeEvent(event);
}

} // namespace ov
