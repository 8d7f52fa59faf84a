#include "features/home/presentation/kit/keyed_list_view.h"

#include "core/presentation/far_first.h"
#include "core/presentation/focus_visibility.h"
#include "core/presentation/list_scrolling.h"
#include "features/home/presentation/kit/kit_sizing.h"
#include "features/home/presentation/kit/text_scale.h"

#include <QGuiApplication>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QScrollBar>

#include <algorithm>
#include <limits>

namespace ov {

namespace {

// Counted for a row before any card of the list was measured.
constexpr int kFirstGuess = 72;
// Made cards kept beyond the range shown, for a player scrolling back and
// forth; the farthest go first once there are more.
constexpr std::size_t kKeptCards = 160;
// Widths the measures are kept for; a dialog finding its size asks a few.
constexpr qsizetype kKeptWidths = 4;
// A scroll stops at the int's end, which the session's largest message
// cannot reach (millions of rows each over 300 px tall).
constexpr qint64 kEnd = std::numeric_limits<int>::max();

} // namespace

KeyedListView::KeyedListView(Options options, QWidget* parent)
    : QAbstractScrollArea(parent), m_options(std::move(options))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    // The cards stand on what holds the list, as in the kit's scroll views
    // (a QScrollArea's viewport takes no role of its own): a text field's
    // ground role would draw their labels in the text field's colour.
    viewport()->setBackgroundRole(QPalette::NoRole);
    // No control, as every scroll view of the kit: a press on a card leaves
    // the keyboard with the dialog (which pages the list), and Tab goes from
    // control to control. Keys its cards leave alone still reach it.
    setFocusPolicy(Qt::NoFocus);
    verticalScrollBar()->setSingleStep(m_options.singleStep);
    // The wheel, a drag of the cards, the page keys, Home and End.
    enableListScrolling(this);
    QSizePolicy policy(QSizePolicy::Expanding, m_options.sizeToRows ? QSizePolicy::Preferred : QSizePolicy::Expanding);
    policy.setHeightForWidth(m_options.sizeToRows);
    setSizePolicy(policy);
    m_focus = connect(&FocusMoves::instance(), &FocusMoves::movedTo, this, &KeyedListView::focusMoved);
    keepScrollBarLane();
}

KeyedListView::~KeyedListView()
{
    disconnect(m_focus);
}

// ---- Rows

void KeyedListView::setRows(ListRows rows, Factory factory)
{
    m_factory = std::move(factory);
    setRows(std::move(rows));
}

void KeyedListView::setRows(ListRows rows)
{
    if (rows.isSharedWith(m_rows))
        return;
    const RowMapping mapping = mapRows(m_rows, rows);
    const qsizetype count = rows.size();

    // Where the player stands, found again among the new rows: the row at
    // the top of the view, or the first one after it that stays.
    std::optional<Anchor> anchor = m_anchor ? m_anchor : m_placed;
    if (anchor && anchor->at == Anchor::At::row) {
        qsizetype row = anchor->row;
        while (row < qsizetype(mapping.movedTo.size()) && mapping.movedTo[std::size_t(row)] < 0)
            ++row;
        if (row < qsizetype(mapping.movedTo.size()))
            *anchor = Anchor{Anchor::At::row, mapping.movedTo[std::size_t(row)], row == anchor->row ? anchor->into : 0};
        else
            anchor = Anchor{Anchor::At::end};
    }

    // The measures of the rows that stay as they were go with them.
    for (Heights& heights : m_heights) {
        Heights kept;
        kept.rows.assign(std::size_t(count), -1);
        for (std::size_t row = 0; row < mapping.movedTo.size(); ++row) {
            const int height = heights.rows[row];
            if (mapping.same[row] && height >= 0) {
                kept.rows[std::size_t(mapping.movedTo[row])] = height;
                kept.measured.push_back(height);
            }
        }
        heights = std::move(kept);
    }

    // So do their cards; a card in view whose row changed is made again.
    std::map<qsizetype, Card> cards;
    std::vector<std::pair<Card, qsizetype>> remade;
    std::vector<QPointer<QWidget>> gone;
    for (const auto& [row, made] : m_cards) {
        const qsizetype to = mapping.movedTo[std::size_t(row)];
        if (made.widget && to >= 0 && mapping.same[std::size_t(row)]) {
            cards[to] = made;
            continue;
        }
        if (made.widget && to >= 0 && made.widget->isVisibleTo(this))
            remade.emplace_back(made, to);
        else
            gone.insert(gone.end(), {made.widget, made.separator});
    }
    m_rows = std::move(rows);
    m_cards = std::move(cards);
    forgetLines();
    for (const auto& [shown, row] : remade) {
        QWidget* made = card(row);
        made->setGeometry(shown.widget->geometry());
        // What the player presses again and again stays under the pointer.
        keepControls(shown.widget, made);
        gone.insert(gone.end(), {shown.widget, shown.separator});
    }
    // Hidden before the new cards show: the keyboard on a control that goes
    // rests on the dialog and comes back to the control of its key. Deleted
    // later: an action of one of them may be running now.
    for (const QPointer<QWidget>& widget : gone) {
        if (widget) {
            widget->hide();
            widget->deleteLater();
        }
    }
    m_anchor = anchor;
    if (m_options.sizeToRows)
        updateGeometry();
    relayout();
}

void KeyedListView::scrollToTop()
{
    m_anchor = Anchor{Anchor::At::top};
    relayout();
}

void KeyedListView::setEmptyNotice(QWidget* notice)
{
    if (notice == m_emptyNotice)
        return;
    delete m_emptyNotice.data();
    m_emptyNotice = notice;
    if (notice) {
        notice->setParent(viewport());
        notice->setGeometry(viewport()->rect());
        notice->setVisible(count() == 0);
    }
}

qsizetype KeyedListView::indexOfKey(const QString& key) const
{
    for (qsizetype row = 0; row < count(); ++row) {
        if (m_rows.key(row) == key)
            return row;
    }
    return -1;
}

bool KeyedListView::ensureKeyVisible(const QString& key)
{
    const qsizetype row = indexOfKey(key);
    if (row < 0)
        return false;
    ensureRowVisible(row);
    return true;
}

bool KeyedListView::adoptTwin(QWidget& twin)
{
    auto* rebuilt = qobject_cast<KeyedListView*>(&twin);
    if (!rebuilt || rebuilt == this)
        return false;
    m_options.separator = rebuilt->m_options.separator;
    m_options.rowHeight = rebuilt->m_options.rowHeight;
    setRows(rebuilt->m_rows, rebuilt->m_factory);
    return true;
}

// ---- Measures and lines

int KeyedListView::viewWidth() const
{
    return viewport()->width();
}

int KeyedListView::columnsAt(int width) const
{
    if (!m_options.twoColumns || width < TwoColumnList::kWideFrom)
        return 1;
    return count() == 1 && !m_options.keepSingleItemInColumn ? 1 : 2;
}

bool KeyedListView::isWholeLine(qsizetype row) const
{
    return m_rows.data()->hasShapes() && m_rows.shape(row).wholeLine;
}

int KeyedListView::gapAbove(qsizetype row) const
{
    if (row == 0)
        return 0;
    if (!m_rows.data()->hasShapes())
        return m_options.gap;
    return m_rows.shape(row).gapAbove.value_or(m_options.gap);
}

KeyedListView::Heights& KeyedListView::heightsAt(int width) const
{
    const double scale = TextScaleScope::scaleOf(this);
    if (scale != m_heightsScale) {
        // The texts are drawn at another size now (the list went into a
        // dialog): every measure is stale, and the cards must follow first.
        m_heights.clear();
        forgetLines();
        m_heightsScale = scale;
        for (const auto& [row, made] : m_cards) {
            if (made.widget)
                TextScaleScope::applyTo(made.widget);
        }
    }
    auto found = m_heights.find(width);
    if (found == m_heights.end()) {
        if (m_heights.size() >= kKeptWidths) {
            m_heights.clear();
            forgetLines();
        }
        Heights fresh;
        fresh.rows.assign(std::size_t(count()), -1);
        found = m_heights.insert(width, std::move(fresh));
    }
    return *found;
}

int KeyedListView::median(Heights& heights) const
{
    if (heights.median >= 0)
        return heights.median;
    if (!heights.measured.empty()) {
        std::vector<int> sorted = heights.measured;
        const auto middle = sorted.begin() + std::ptrdiff_t(sorted.size() / 2);
        std::nth_element(sorted.begin(), middle, sorted.end());
        heights.median = *middle;
        return heights.median;
    }
    // Nothing measured at this width yet: as tall as at another one, by its
    // median too (its first measure may be the one card of a hundred
    // thousand characters, and every row counted as tall would leave the
    // rows in view unmeasured).
    for (Heights& other : m_heights) {
        if (!other.measured.empty())
            return median(other);
    }
    return kFirstGuess;
}

int KeyedListView::measure(qsizetype row, int width) const
{
    Heights& heights = heightsAt(width);
    int& height = heights.rows[std::size_t(row)];
    if (height >= 0)
        return height;
    if (m_options.uniformRows && !heights.measured.empty()) {
        height = heights.measured.front();
        return height;
    }
    // A pair's cells are near enough one width: the left one's.
    const int cellWidth = columnsAt(width) == 1 || isWholeLine(row) ? width : (width - kStandardCardSpacing) / 2;
    const int measured = m_options.rowHeight ? m_options.rowHeight(m_rows, row, cellWidth)
                                             : heightAtWidth(card(row), cellWidth);
    // Looked up again: making a card may have found a new text scale.
    Heights& now = heightsAt(width);
    now.rows[std::size_t(row)] = measured;
    now.measured.push_back(measured);
    now.median = -1;
    ++m_cardsMeasured;
    if (width == m_linesWidth)
        forgetLines();
    return measured;
}

int KeyedListView::countedHeight(qsizetype row, Heights& heights) const
{
    const int height = heights.rows[std::size_t(row)];
    return height >= 0 ? height : median(heights);
}

const KeyedListView::Lines& KeyedListView::linesAt(int width) const
{
    Heights& heights = heightsAt(width);
    if (m_lines && m_linesWidth == width)
        return *m_lines;
    Lines lines;
    lines.columns = columnsAt(width);
    const qsizetype count = this->count();
    const bool shaped = count > 0 && m_rows.data()->hasShapes();
    lines.top.reserve(std::size_t(count));
    lines.height.reserve(std::size_t(count));
    qint64 y = 0;
    // Two columns: the cards between whole lines go in pairs.
    for (qsizetype row = 0; row < count;) {
        qsizetype end = row + 1;
        if (lines.columns == 2) {
            const bool whole = shaped && isWholeLine(row);
            if (!whole && end < count && !(shaped && isWholeLine(end)))
                end = row + 2;
            lines.first.push_back(row);
        }
        y = std::min(kEnd, y + gapAbove(row));
        int tallest = 0;
        for (qsizetype cell = row; cell < end; ++cell)
            tallest = std::max(tallest, countedHeight(cell, heights));
        lines.top.push_back(int(y));
        lines.height.push_back(tallest);
        y = std::min(kEnd, y + tallest);
        row = end;
    }
    if (count > 0)
        y = std::min(kEnd, y + m_options.trailingGap);
    lines.length = int(y);
    m_lines = std::move(lines);
    m_linesWidth = width;
    return *m_lines;
}

qsizetype KeyedListView::lineOf(const Lines& lines, qsizetype row) const
{
    if (lines.columns == 1)
        return row;
    const auto after = std::upper_bound(lines.first.begin(), lines.first.end(), row);
    return qsizetype(after - lines.first.begin()) - 1;
}

qsizetype KeyedListView::lineAt(const Lines& lines, int y) const
{
    if (lines.count() <= 1)
        return 0;
    const auto after = std::upper_bound(lines.top.begin(), lines.top.end(), y);
    return std::clamp<qsizetype>(qsizetype(after - lines.top.begin()) - 1, 0, lines.count() - 1);
}

qsizetype KeyedListView::lastRowOf(const Lines& lines, qsizetype line) const
{
    if (lines.columns == 1)
        return line;
    return (line + 1 < lines.count() ? lines.first[std::size_t(line) + 1] : count()) - 1;
}

QRect KeyedListView::cellRect(const Lines& lines, qsizetype row, int width) const
{
    const qsizetype line = lineOf(lines, row);
    const int top = lines.top[std::size_t(line)];
    const int height = lines.height[std::size_t(line)];
    if (lines.columns == 1 || isWholeLine(row))
        return {0, top, width, height};
    const int left = (width - kStandardCardSpacing) / 2;
    if (row == lines.first[std::size_t(line)])
        return {0, top, left, height};
    return {left + kStandardCardSpacing, top, width - left - kStandardCardSpacing, height};
}

QRect KeyedListView::rowRect(qsizetype row) const
{
    if (row < 0 || row >= count())
        return {};
    const int width = viewWidth();
    return cellRect(linesAt(width), row, width);
}

int KeyedListView::contentLength() const
{
    return linesAt(viewWidth()).length;
}

void KeyedListView::measureFirst(int width) const
{
    const Heights& heights = heightsAt(width);
    for (qsizetype row = 0; row < std::min(count(), kMeasuredFirst); ++row) {
        if (heights.rows[std::size_t(row)] < 0)
            measure(row, width);
    }
}

int KeyedListView::heightForWidth(int width) const
{
    if (count() == 0)
        return 0;
    const int rowsWidth = std::max(0, width - m_options.scrollBarLane);
    measureFirst(rowsWidth);
    return std::min(linesAt(rowsWidth).length, maximumHeight());
}

QSize KeyedListView::sizeHint() const
{
    if (!m_options.sizeToRows || count() == 0)
        return {0, 0};
    int widest = 0;
    for (qsizetype row = 0; row < std::min(count(), kMeasuredFirst); ++row)
        widest = std::max(widest, preferredSize(card(row)).width());
    const bool pairs = m_options.twoColumns && (count() > 1 || m_options.keepSingleItemInColumn);
    const int width = (pairs ? 2 * widest + kStandardCardSpacing : widest) + m_options.scrollBarLane;
    return {width, heightForWidth(width)};
}

QSize KeyedListView::minimumSizeHint() const
{
    return {0, 0};
}

// ---- Cards

QWidget* KeyedListView::cardAt(qsizetype row) const
{
    const auto found = m_cards.find(row);
    return found == m_cards.end() ? nullptr : found->second.widget.data();
}

QWidget* KeyedListView::card(qsizetype row) const
{
    Card& slot = m_cards[row];
    if (slot.widget)
        return slot.widget;
    auto* self = const_cast<KeyedListView*>(this);
    QWidget* made = m_factory ? m_factory(m_rows, row) : new QWidget;
    ++m_cardsMade;
    made->setParent(self->viewport());
    made->hide();
    // Measured at once: in the list's text scale already.
    TextScaleScope::applyTo(made);
    slot.widget = made;
    if (m_options.separator && row > 0 && !slot.separator) {
        QWidget* separator = m_options.separator();
        separator->setParent(self->viewport());
        separator->hide();
        slot.separator = separator;
    }
    return made;
}

KeyedListView::Anchor KeyedListView::anchorAt(const Lines& lines, int value) const
{
    const int view = viewport()->height();
    const int end = std::max(0, lines.length - view);
    if (value <= 0 || lines.count() == 0)
        return {Anchor::At::top};
    if (value >= end)
        return {Anchor::At::end};
    // The first line in view measured already: rows above it may turn out
    // taller or shorter than counted, it will not.
    const qsizetype top = lineAt(lines, value);
    const qsizetype bottom = lineAt(lines, value + view - 1);
    const Heights* heights = m_heights.contains(m_linesWidth) ? &m_heights[m_linesWidth] : nullptr;
    qsizetype line = top;
    for (qsizetype candidate = top; heights && candidate <= bottom; ++candidate) {
        const qsizetype first = lines.columns == 1 ? candidate : lines.first[std::size_t(candidate)];
        bool measured = true;
        for (qsizetype row = first; row <= lastRowOf(lines, candidate); ++row)
            measured = measured && heights->rows[std::size_t(row)] >= 0;
        if (measured) {
            line = candidate;
            break;
        }
    }
    const qsizetype row = lines.columns == 1 ? line : lines.first[std::size_t(line)];
    return {Anchor::At::row, row, value - lines.top[std::size_t(line)]};
}

int KeyedListView::valueFor(const Anchor& anchor, const Lines& lines) const
{
    const int end = std::max(0, lines.length - viewport()->height());
    switch (anchor.at) {
    case Anchor::At::top:
        return 0;
    case Anchor::At::end:
        return end;
    case Anchor::At::row:
        break;
    }
    if (anchor.row < 0 || anchor.row >= count())
        return std::clamp(verticalScrollBar()->value(), 0, end);
    const qint64 top = lines.top[std::size_t(lineOf(lines, anchor.row))];
    return int(std::clamp<qint64>(top + anchor.into, 0, end));
}

void KeyedListView::relayout()
{
    if (m_laying) {
        // The view changed while it was being laid out (its scroll bar came
        // or went): once more when done.
        m_layoutAgain = true;
        return;
    }
    const QScopedValueRollback laying(m_laying, true);
    for (int round = 0; round < 3; ++round) {
        m_layoutAgain = false;
        layOut();
        if (!m_layoutAgain)
            break;
    }
}

void KeyedListView::layOut()
{
    if (m_emptyNotice) {
        m_emptyNotice->setGeometry(viewport()->rect());
        m_emptyNotice->setVisible(count() == 0);
    }
    // Nothing is shown before the list is: its view is not known yet.
    const int width = viewWidth();
    if (!isVisible() || width <= 0)
        return;
    QScrollBar* bar = verticalScrollBar();
    if (count() == 0) {
        m_anchor.reset();
        bar->setRange(0, 0);
        placeCards(linesAt(width), 0, 0, -1);
        return;
    }
    const Anchor anchor = m_anchor ? *m_anchor : anchorAt(linesAt(width), bar->value());
    m_anchor.reset();
    const int view = viewport()->height();
    const int margin = std::max(view / 2, 2 * kFirstGuess);
    // Measuring may move the range; a few passes settle it (cards of other
    // heights than counted could otherwise move it back and forth for ever).
    for (int pass = 0; pass < 8; ++pass) {
        const Lines& lines = linesAt(width);
        const int value = valueFor(anchor, lines);
        const qsizetype firstLine = lineAt(lines, value - margin);
        const qsizetype first = lines.columns == 1 ? firstLine : lines.first[std::size_t(firstLine)];
        const qsizetype last = lastRowOf(lines, lineAt(lines, value + view + margin));
        std::vector<qsizetype> unmeasured;
        const Heights& heights = heightsAt(width);
        for (qsizetype row = first; row <= last; ++row) {
            if (heights.rows[std::size_t(row)] < 0)
                unmeasured.push_back(row);
        }
        if (unmeasured.empty())
            break;
        for (const qsizetype row : unmeasured)
            measure(row, width);
    }
    const Lines& lines = linesAt(width);
    const int value = valueFor(anchor, lines);
    // The page first: whoever follows the range (a scroll indicator) reads
    // it as the view's length.
    bar->setPageStep(view);
    bar->setRange(0, std::max(0, lines.length - view));
    bar->setValue(value);
    const qsizetype firstLine = lineAt(lines, value - margin);
    const qsizetype first = lines.columns == 1 ? firstLine : lines.first[std::size_t(firstLine)];
    placeCards(lines, value, first, lastRowOf(lines, lineAt(lines, value + view + margin)));
}

void KeyedListView::placeCards(const Lines& lines, int value, qsizetype first, qsizetype last)
{
    const int width = viewWidth();
    for (qsizetype row = first; row <= last; ++row)
        card(row);
    for (const auto& [row, made] : m_cards) {
        if (!made.widget)
            continue;
        // Hidden cards are in their place too: where a card is never
        // misleads.
        const bool inRange = row >= first && row <= last;
        const QRect cell = cellRect(lines, row, width).translated(0, -value);
        made.widget->setGeometry(cell);
        made.widget->setVisible(inRange);
        if (made.separator) {
            const int gap = gapAbove(row);
            made.separator->setGeometry(0, cell.top() - gap, width, gap);
            made.separator->setVisible(inRange);
        }
    }
    letGoOfFarCards(first, last);
    m_placed = anchorAt(lines, value);
}

void KeyedListView::letGoOfFarCards(qsizetype first, qsizetype last)
{
    // A press may be on one of them (a drag scrolls from a card).
    if (m_cards.size() <= kKeptCards || QGuiApplication::mouseButtons() != Qt::NoButton)
        return;
    const std::vector<qsizetype> far = farthestFirst(m_cards, first, last);
    // The window's focus widget: in the canvas the application only sees
    // the view that embeds it.
    const QWidget* focus = window()->focusWidget();
    for (const qsizetype row : far) {
        if (m_cards.size() <= kKeptCards)
            break;
        const Card made = m_cards[row];
        if (made.widget && focus && (made.widget == focus || made.widget->isAncestorOf(focus)))
            continue;
        m_cards.erase(row);
        delete made.widget.data();
        delete made.separator.data();
    }
}

void KeyedListView::ensureRowVisible(qsizetype row)
{
    if (row < 0 || row >= count())
        return;
    // Twice: the first look measures the row, which may move it.
    for (int pass = 0; pass < 2; ++pass) {
        const int width = viewWidth();
        if (width <= 0)
            return;
        measure(row, width);
        const QRect cell = rowRect(row);
        const int value = verticalScrollBar()->value();
        const int view = viewport()->height();
        int wanted = value;
        if (cell.top() < value)
            wanted = cell.top();
        else if (cell.bottom() + 1 > value + view)
            wanted = std::min(cell.top(), cell.bottom() + 1 - view);
        m_anchor = Anchor{Anchor::At::row, row, wanted - cell.top()};
        relayout();
    }
}

// ---- Events

void KeyedListView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    if (!m_anchor)
        m_anchor = m_placed;
    relayout();
}

void KeyedListView::keepScrollBarLane()
{
    if (m_options.scrollBarLane <= 0)
        return;
    const QScrollBar* bar = verticalScrollBar();
    const int shown = bar->isVisibleTo(this) ? bar->sizeHint().width() : 0;
    const int right = std::max(0, m_options.scrollBarLane - shown);
    if (viewportMargins().right() != right)
        setViewportMargins(0, 0, right, 0);
}

bool KeyedListView::viewportEvent(QEvent* event)
{
    // The viewport also changes size when the scroll bar comes or goes.
    if (event->type() == QEvent::Resize) {
        keepScrollBarLane();
        if (!m_anchor)
            m_anchor = m_placed;
        relayout();
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void KeyedListView::showEvent(QShowEvent* event)
{
    QAbstractScrollArea::showEvent(event);
    relayout();
}

void KeyedListView::scrollContentsBy(int, int)
{
    // The cards move themselves: the viewport's scroll would move them too.
    relayout();
}

qsizetype KeyedListView::rowHolding(const QWidget* widget) const
{
    if (!widget || !viewport()->isAncestorOf(widget))
        return -1;
    for (const auto& [row, made] : m_cards) {
        if (made.widget && (made.widget == widget || made.widget->isAncestorOf(widget)))
            return row;
    }
    return -1;
}

namespace {

// The next (or previous) control of `card` the Tab key stops at after
// `from`; from none, its first (or last).
QWidget* tabStopIn(QWidget* card, const QWidget* from, bool next)
{
    if (!card)
        return nullptr;
    QList<QWidget*> stops;
    QWidget* w = card;
    do {
        if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isEnabled() && w->isVisibleTo(card))
            stops.append(w);
        w = w->nextInFocusChain();
    } while (w && w != card && card->isAncestorOf(w));
    if (stops.isEmpty())
        return nullptr;
    if (!from)
        return next ? stops.first() : stops.last();
    const qsizetype at = stops.indexOf(from);
    if (at < 0)
        return nullptr;
    const qsizetype to = at + (next ? 1 : -1);
    return to >= 0 && to < stops.size() ? stops.at(to) : nullptr;
}

} // namespace

bool KeyedListView::focusNextPrevChild(bool next)
{
    QWidget* focus = window()->focusWidget();
    const qsizetype row = rowHolding(focus);
    // Not a Tab of the player's when the focused control is leaving (Qt
    // moves the focus on from a control it disables): the dialog decides.
    if (row < 0 || !focus->isEnabled() || !focus->isVisibleTo(this))
        return QAbstractScrollArea::focusNextPrevChild(next);
    const Qt::FocusReason reason = next ? Qt::TabFocusReason : Qt::BacktabFocusReason;
    if (QWidget* inside = tabStopIn(cardAt(row), focus, next)) {
        inside->setFocus(reason);
        return true;
    }
    // The next row holding a control, made and brought into view.
    for (qsizetype other = row + (next ? 1 : -1); other >= 0 && other < count(); other += next ? 1 : -1) {
        ensureRowVisible(other);
        if (QWidget* target = tabStopIn(cardAt(other), nullptr, next)) {
            target->setFocus(reason);
            return true;
        }
        // Past a few rows without controls (headings) it is not this list's.
        if (std::abs(other - row) >= 4)
            break;
    }
    return QAbstractScrollArea::focusNextPrevChild(next);
}

void KeyedListView::focusMoved(QWidget* now)
{
    // A press that gives a card the focus must not scroll under the
    // pointer (it may be the start of a drag).
    const qsizetype row = rowHolding(now);
    if (row >= 0 && QGuiApplication::mouseButtons() == Qt::NoButton)
        ensureRowVisible(row);
}

} // namespace ov
