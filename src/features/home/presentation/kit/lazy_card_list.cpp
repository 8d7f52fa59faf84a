#include "features/home/presentation/kit/lazy_card_list.h"

#include "core/presentation/focus_visibility.h"
#include "core/presentation/long_scroll_area.h"
#include "features/home/presentation/kit/kit_sizing.h"
#include "features/home/presentation/kit/text_scale.h"
#include "features/home/presentation/kit/two_column_list.h"

#include <QAbstractScrollArea>
#include <QGuiApplication>
#include <QEvent>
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

// The line holding `y`: the last whose top is at or above it.
qsizetype lineAt(const std::vector<int>& tops, int y)
{
    const qsizetype lines = qsizetype(tops.size()) - 1;
    if (lines <= 0)
        return 0;
    const auto after = std::upper_bound(tops.begin(), tops.end() - 1, y);
    return std::clamp<qsizetype>(qsizetype(after - tops.begin()) - 1, 0, lines - 1);
}

} // namespace

LazyCardList::LazyCardList(qsizetype count, Factory factory, KeyOf keyOf, Options options, QWidget* parent)
    : QWidget(parent), m_count(std::max<qsizetype>(0, count)), m_factory(std::move(factory)),
      m_keyOf(std::move(keyOf)), m_options(std::move(options))
{
    // Said in the policy too: a scroll view asks the policy, not the widget.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

LazyCardList::~LazyCardList()
{
    disconnect(m_scrolled);
    disconnect(m_placed);
    disconnect(m_focus);
}

QWidget* LazyCardList::cardAt(qsizetype row) const
{
    const auto found = m_cards.find(row);
    return found == m_cards.end() ? nullptr : found->second.data();
}

qsizetype LazyCardList::indexOfKey(const QString& key) const
{
    for (qsizetype row = 0; row < m_count; ++row) {
        if (m_keyOf(row) == key)
            return row;
    }
    return -1;
}

int LazyCardList::columnsAt(int width) const
{
    if (!m_options.twoColumns || width < TwoColumnList::kWideFrom)
        return 1;
    return m_count == 1 && !m_options.keepSingleItemInColumn ? 1 : 2;
}

int LazyCardList::cellWidth(qsizetype row, int width) const
{
    if (columnsAt(width) == 1)
        return width;
    const int left = (width - kStandardCardSpacing) / 2;
    return row % 2 == 0 ? left : width - left - kStandardCardSpacing;
}

int LazyCardList::gapAbove(qsizetype line, int columns) const
{
    // None above the first line, nor below the last.
    if (line == 0 || line * columns >= m_count)
        return 0;
    if (columns == 1 && m_options.gapAbove)
        return m_options.gapAbove(line);
    return kStandardCardSpacing;
}

QWidget* LazyCardList::card(qsizetype row) const
{
    QPointer<QWidget>& slot = m_cards[row];
    if (slot)
        return slot;
    QWidget* made = m_factory(row);
    ++m_cardsMade;
    auto* self = const_cast<LazyCardList*>(this);
    made->setParent(self);
    made->hide();
    // Measured at once: in the list's text scale already.
    TextScaleScope::applyTo(made);
    slot = made;
    if (m_options.separator && row > 0) {
        QWidget* separator = m_options.separator();
        separator->setParent(self);
        separator->hide();
        m_separators[row] = separator;
    }
    return made;
}

LazyCardList::Heights& LazyCardList::heightsAt(int width) const
{
    const double scale = TextScaleScope::scaleOf(this);
    if (scale != m_heightsScale) {
        // The texts are drawn at another size now (the list went into a
        // dialog): every measure is stale, and the cards must follow first.
        m_heights.clear();
        m_heightsScale = scale;
        for (const auto& [row, made] : m_cards) {
            if (made)
                TextScaleScope::applyTo(made);
        }
    }
    auto found = m_heights.find(width);
    if (found == m_heights.end()) {
        if (m_heights.size() >= kKeptWidths)
            m_heights.clear();
        Heights fresh;
        fresh.rows.assign(std::size_t(m_count), -1);
        found = m_heights.insert(width, std::move(fresh));
    }
    return *found;
}

int LazyCardList::measure(qsizetype row, int width) const
{
    Heights& heights = heightsAt(width);
    int& height = heights.rows[std::size_t(row)];
    if (height < 0) {
        height = heightAtWidth(card(row), cellWidth(row, width));
        ++m_cardsMeasured;
        heights.measured.push_back(height);
        findMedian(heights);
    }
    return height;
}

void LazyCardList::findMedian(Heights& heights)
{
    if (heights.measured.empty()) {
        heights.median = 0;
        return;
    }
    std::vector<int> sorted = heights.measured;
    const auto middle = sorted.begin() + std::ptrdiff_t(sorted.size() / 2);
    std::nth_element(sorted.begin(), middle, sorted.end());
    heights.median = *middle;
}

int LazyCardList::countedHeight(qsizetype row, int width) const
{
    return countedHeight(row, heightsAt(width));
}

int LazyCardList::countedHeight(qsizetype row, const Heights& heights) const
{
    const int height = heights.rows[std::size_t(row)];
    if (height >= 0)
        return height;
    if (!heights.measured.empty())
        return heights.median;
    for (const Heights& other : std::as_const(m_heights)) {
        if (!other.measured.empty())
            return other.median;
    }
    return kFirstGuess;
}

LazyCardList::Lines LazyCardList::linesAt(int width) const
{
    Lines lines;
    lines.columns = columnsAt(width);
    const qsizetype count = (m_count + lines.columns - 1) / lines.columns;
    lines.tops.reserve(std::size_t(count) + 1);
    // Looked up once: finding the text scale walks the widget's parents,
    // and a list of thousands of rows counts each of them.
    const Heights& heights = heightsAt(width);
    // A scroll stops at the int's end, which the session's largest message
    // cannot reach (millions of rows each over 300 px tall).
    constexpr qint64 kEnd = std::numeric_limits<int>::max();
    qint64 y = 0;
    for (qsizetype line = 0; line < count; ++line) {
        y = std::min(kEnd, y + gapAbove(line, lines.columns));
        lines.tops.push_back(int(y));
        int tallest = 0;
        for (qsizetype row = line * lines.columns; row < std::min(m_count, (line + 1) * lines.columns); ++row)
            tallest = std::max(tallest, countedHeight(row, heights));
        y = std::min(kEnd, y + tallest);
    }
    lines.tops.push_back(int(y));
    return lines;
}

QRect LazyCardList::cellRect(qsizetype row, int width, const Lines& lines) const
{
    const qsizetype line = row / lines.columns;
    const int top = lines.tops[std::size_t(line)];
    const int bottom = lines.tops[std::size_t(line) + 1] - gapAbove(line + 1, lines.columns);
    const int height = lines.columns == 1 ? countedHeight(row, width) : bottom - top;
    const int x = row % lines.columns == 0 ? 0 : cellWidth(0, width) + kStandardCardSpacing;
    return {x, top, cellWidth(row, width), height};
}

QRect LazyCardList::rowRect(qsizetype row) const
{
    if (row < 0 || row >= m_count)
        return {};
    return cellRect(row, width(), linesAt(width()));
}

void LazyCardList::measureFirst(int width) const
{
    // Looked up once: a layout asks for the height again and again, the
    // first rows are measured after the first time, and finding the text
    // scale walks the widget's parents.
    const Heights& heights = heightsAt(width);
    for (qsizetype row = 0; row < std::min(m_count, kMeasuredFirst); ++row) {
        if (heights.rows[std::size_t(row)] < 0)
            measure(row, width);
    }
}

int LazyCardList::heightForWidth(int width) const
{
    if (m_count == 0)
        return 0;
    measureFirst(width);
    return widgetHeightFor(linesAt(width).tops.back());
}

QSize LazyCardList::sizeHint() const
{
    if (m_count == 0)
        return {0, 0};
    int widest = 0;
    for (qsizetype row = 0; row < std::min(m_count, kMeasuredFirst); ++row)
        widest = std::max(widest, preferredSize(card(row)).width());
    const bool pairs = m_options.twoColumns && (m_count > 1 || m_options.keepSingleItemInColumn);
    const int width = pairs ? 2 * widest + kStandardCardSpacing : widest;
    return {width, heightForWidth(width)};
}

QAbstractScrollArea* LazyCardList::scrollArea() const
{
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        auto* area = qobject_cast<QAbstractScrollArea*>(w->parentWidget());
        if (area && area->viewport() == w)
            return area;
    }
    return nullptr;
}

LongScrollArea* LazyCardList::longScrollArea() const
{
    return qobject_cast<LongScrollArea*>(m_area ? m_area.data() : scrollArea());
}

int LazyCardList::widgetHeightFor(int length) const
{
    return longScrollArea() ? std::min(length, kWindow) : length;
}

int LazyCardList::windowTop() const
{
    const LongScrollArea* area = longScrollArea();
    return area ? area->windowTopOf(this) : 0;
}

void LazyCardList::tellLength(int length)
{
    if (LongScrollArea* area = longScrollArea())
        area->setLongPart(this, length);
}

QRect LazyCardList::shownRect() const
{
    if (!m_area || !m_area->viewport()->isAncestorOf(this))
        return rect();
    QWidget* viewport = m_area->viewport();
    return (QRect(mapFrom(viewport, QPoint(0, 0)), viewport->size()) & rect()).translated(0, windowTop());
}

void LazyCardList::watchScrollArea()
{
    QAbstractScrollArea* area = scrollArea();
    if (area != m_area) {
        disconnect(m_scrolled);
        disconnect(m_placed);
        if (m_viewport)
            m_viewport->removeEventFilter(this);
        m_area = area;
        m_viewport = area ? area->viewport() : nullptr;
        if (area) {
            m_scrolled = connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, &LazyCardList::layoutCards);
            area->viewport()->installEventFilter(this);
        }
        if (auto* longArea = qobject_cast<LongScrollArea*>(area))
            m_placed = connect(longArea, &LongScrollArea::partPlaced, this, &LazyCardList::layoutCards);
    }
    if (!m_focus)
        m_focus = connect(&FocusMoves::instance(), &FocusMoves::movedTo, this, &LazyCardList::focusMoved);
}

void LazyCardList::layoutCards()
{
    // Nothing is shown before the list is: its view is not known yet.
    if (m_laying || width() <= 0 || m_count == 0 || !isVisible())
        return;
    m_laying = true;
    // The view may have changed (a dialog taking back its content).
    if (!m_area || !m_area->viewport()->isAncestorOf(this))
        watchScrollArea();
    // While the view is fitted to its content again its scroll may stand
    // anywhere; it says when it is done.
    if (const LongScrollArea* area = longScrollArea(); area && area->isFitting()) {
        m_laying = false;
        return;
    }
    const int width = this->width();
    Lines lines = linesAt(width);
    // The view scrolls over the whole list before anything moves it.
    tellLength(lines.tops.back());
    QRect shown = shownRect();
    // What the player sees stays where it is while the lines above it are
    // measured: the first line in view measured already (or the top one).
    qsizetype anchor = -1;
    if (shown.top() > 0) {
        const Heights& heights = heightsAt(width);
        anchor = lineAt(lines.tops, shown.top());
        for (qsizetype line = anchor; line <= lineAt(lines.tops, shown.bottom()); ++line) {
            const qsizetype end = std::min(m_count, (line + 1) * lines.columns);
            bool measured = true;
            for (qsizetype row = line * lines.columns; row < end; ++row)
                measured = measured && heights.rows[std::size_t(row)] >= 0;
            if (measured) {
                anchor = line;
                break;
            }
        }
    }
    int anchorTop = anchor >= 0 ? lines.tops[std::size_t(anchor)] : 0;
    qsizetype first = 0;
    qsizetype last = -1;
    // Measuring may move the range; a few passes settle it (cards of other
    // heights than counted could otherwise move it back and forth for ever).
    for (int pass = 0; pass < 4; ++pass) {
        const int margin = std::max(shown.height() / 2, 2 * kFirstGuess);
        first = lineAt(lines.tops, shown.top() - margin) * lines.columns;
        last = std::min(m_count, (lineAt(lines.tops, shown.bottom() + margin) + 1) * lines.columns) - 1;
        const Heights& heights = heightsAt(width);
        bool measured = false;
        for (qsizetype row = first; row <= last; ++row) {
            if (heights.rows[std::size_t(row)] < 0 || !cardAt(row)) {
                measure(row, width);
                card(row);
                measured = true;
            }
        }
        if (!measured)
            break;
        lines = linesAt(width);
        const int moved = anchor >= 0 ? lines.tops[std::size_t(anchor)] - anchorTop : 0;
        if (widgetHeightFor(lines.tops.back()) != this->height())
            updateGeometry();
        tellLength(lines.tops.back());
        if (moved != 0 && m_area) {
            // The view can only move once the content has its new height,
            // which climbs one layout a round to the view.
            settleHeight();
            QScrollBar* bar = m_area->verticalScrollBar();
            bar->setValue(bar->value() + moved);
            anchorTop += moved;
        }
        shown = shownRect();
    }
    // Along the list, the widget starts here.
    const int top = windowTop();
    for (const auto& [row, made] : m_cards) {
        if (!made)
            continue;
        // Hidden cards are in their place too: where a card is never
        // misleads.
        const bool inRange = row >= first && row <= last;
        const QRect cell = cellRect(row, width, lines).translated(0, -top);
        made->setGeometry(cell);
        made->setVisible(inRange);
        if (QWidget* separator = m_separators.count(row) ? m_separators[row].data() : nullptr) {
            const int gap = gapAbove(row / lines.columns, lines.columns);
            separator->setGeometry(0, cell.top() - gap, width, gap);
            separator->setVisible(inRange);
        }
    }
    letGoOfFarCards(first, last);
    m_laying = false;
}

bool LazyCardList::adoptTwin(QWidget& twin)
{
    auto* rebuilt = qobject_cast<LazyCardList*>(&twin);
    if (!rebuilt || rebuilt == this || !m_options.rows || !rebuilt->m_options.rows)
        return false;
    const LazyRows& before = *m_options.rows;
    const LazyRows& after = *rebuilt->m_options.rows;
    // Where each row went among the rebuilt ones (its key's row, -1 when
    // gone), and whether it shows the same there.
    QHash<QString, qsizetype> rebuiltRowOf;
    rebuiltRowOf.reserve(rebuilt->m_count);
    for (qsizetype row = 0; row < rebuilt->m_count; ++row) {
        const QString key = rebuilt->m_keyOf(row);
        if (!key.isEmpty() && !rebuiltRowOf.contains(key))
            rebuiltRowOf.insert(key, row);
    }
    std::vector<qsizetype> movedTo(std::size_t(m_count), -1);
    std::vector<bool> same(std::size_t(m_count), false);
    std::vector<bool> claimed(std::size_t(rebuilt->m_count), false);
    for (qsizetype row = 0; row < m_count; ++row) {
        const auto found = rebuiltRowOf.constFind(m_keyOf(row));
        if (found == rebuiltRowOf.cend() || claimed[std::size_t(*found)])
            continue;
        claimed[std::size_t(*found)] = true;
        movedTo[std::size_t(row)] = *found;
        same[std::size_t(row)] = before.sameRow(row, after, *found);
    }

    // The measures of the rows that stay as they were go with them.
    for (Heights& heights : m_heights) {
        Heights kept;
        kept.rows.assign(std::size_t(rebuilt->m_count), -1);
        for (qsizetype row = 0; row < m_count; ++row) {
            const int height = heights.rows[std::size_t(row)];
            if (same[std::size_t(row)] && height >= 0) {
                kept.rows[std::size_t(movedTo[std::size_t(row)])] = height;
                kept.measured.push_back(height);
            }
        }
        findMedian(kept);
        heights = std::move(kept);
    }

    // So do their cards; a card in view whose row changed is made again.
    std::map<qsizetype, QPointer<QWidget>> cards;
    std::map<qsizetype, QPointer<QWidget>> separators;
    std::vector<std::pair<QPointer<QWidget>, qsizetype>> remade;
    std::vector<QPointer<QWidget>> gone;
    for (const auto& [row, made] : m_cards) {
        const auto separator = m_separators.find(row);
        QPointer<QWidget> line = separator == m_separators.end() ? nullptr : separator->second;
        if (!made) {
            gone.push_back(line);
            continue;
        }
        const qsizetype to = movedTo[std::size_t(row)];
        if (to >= 0 && same[std::size_t(row)]) {
            cards[to] = made;
            if (line)
                separators[to] = line;
            continue;
        }
        if (to >= 0 && made->isVisibleTo(this))
            remade.emplace_back(made, to);
        else
            gone.push_back(made);
        gone.push_back(line);
    }
    m_count = rebuilt->m_count;
    m_factory = rebuilt->m_factory;
    m_keyOf = rebuilt->m_keyOf;
    m_options = rebuilt->m_options;
    m_cards = std::move(cards);
    m_separators = std::move(separators);
    for (const auto& [shown, row] : remade) {
        if (!shown)
            continue;
        QWidget* made = card(row);
        made->setGeometry(shown->geometry());
        // What the player presses again and again stays under the pointer.
        keepControls(shown, made);
        gone.push_back(shown);
    }
    // Let go later: an action of one of them may be running now.
    for (const QPointer<QWidget>& widget : gone) {
        if (widget) {
            widget->hide();
            widget->deleteLater();
        }
    }
    updateGeometry();
    layoutCards();
    return true;
}

void LazyCardList::settleHeight()
{
    // The content takes the list's new height one layout a round, up to
    // the view; the view can only scroll as far as it reaches.
    const int length = linesAt(width()).tops.back();
    const int wanted = widgetHeightFor(length);
    if (wanted != height()) {
        updateGeometry();
        for (int round = 0; round < 8 && height() != wanted; ++round)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
    tellLength(length);
}

void LazyCardList::letGoOfFarCards(qsizetype first, qsizetype last)
{
    // A press may be on one of them (a drag scrolls from a card).
    if (m_cards.size() <= kKeptCards || QGuiApplication::mouseButtons() != Qt::NoButton)
        return;
    std::vector<qsizetype> far;
    for (const auto& [row, made] : m_cards) {
        if (row < first || row > last)
            far.push_back(row);
    }
    const auto distance = [first, last](qsizetype row) { return row < first ? first - row : row - last; };
    std::sort(far.begin(), far.end(), [&](qsizetype a, qsizetype b) { return distance(a) > distance(b); });
    // The window's focus widget: in the canvas the application only sees
    // the view that embeds it.
    const QWidget* focus = window()->focusWidget();
    for (qsizetype row : far) {
        if (m_cards.size() <= kKeptCards)
            break;
        QWidget* made = m_cards[row];
        if (made && focus && (made == focus || made->isAncestorOf(focus)))
            continue;
        m_cards.erase(row);
        delete made;
        if (const auto separator = m_separators.find(row); separator != m_separators.end()) {
            delete separator->second.data();
            m_separators.erase(separator);
        }
    }
}

qsizetype LazyCardList::rowHolding(const QWidget* widget) const
{
    if (!widget || !isAncestorOf(widget))
        return -1;
    for (const auto& [row, made] : m_cards) {
        if (made && (made == widget || made->isAncestorOf(widget)))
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

bool LazyCardList::focusNextPrevChild(bool next)
{
    QWidget* focus = window()->focusWidget();
    const qsizetype row = rowHolding(focus);
    // Not a Tab of the player's when the focused control is leaving (Qt
    // moves the focus on from a control it disables): the dialog decides.
    if (row < 0 || !focus->isEnabled() || !focus->isVisibleTo(this))
        return QWidget::focusNextPrevChild(next);
    const Qt::FocusReason reason = next ? Qt::TabFocusReason : Qt::BacktabFocusReason;
    if (QWidget* inside = tabStopIn(cardAt(row), focus, next)) {
        inside->setFocus(reason);
        return true;
    }
    const qsizetype other = row + (next ? 1 : -1);
    if (other >= 0 && other < m_count) {
        ensureRowVisible(other);
        if (QWidget* target = tabStopIn(cardAt(other), nullptr, next)) {
            target->setFocus(reason);
            return true;
        }
    }
    return QWidget::focusNextPrevChild(next);
}

void LazyCardList::ensureRowVisible(qsizetype row)
{
    if (row < 0 || row >= m_count)
        return;
    watchScrollArea();
    // Twice: the first look measures the row, which may move it.
    for (int pass = 0; pass < 2; ++pass) {
        measure(row, width());
        settleHeight();
        const QRect cell = rowRect(row).translated(0, -windowTop());
        if (m_area) {
            QWidget* viewport = m_area->viewport();
            const int top = mapTo(viewport, cell.topLeft()).y();
            const int bottom = top + cell.height();
            QScrollBar* bar = m_area->verticalScrollBar();
            if (top < 0)
                bar->setValue(bar->value() + top);
            else if (bottom > viewport->height())
                bar->setValue(bar->value() + std::min(top, bottom - viewport->height()));
        }
        layoutCards();
    }
}

bool LazyCardList::ensureKeyVisible(const QString& key)
{
    const qsizetype row = indexOfKey(key);
    if (row < 0)
        return false;
    ensureRowVisible(row);
    return true;
}

void LazyCardList::focusMoved(QWidget* now)
{
    // A press that gives a card the focus must not scroll under the
    // pointer (it may be the start of a drag).
    const qsizetype row = rowHolding(now);
    if (row >= 0 && QGuiApplication::mouseButtons() == Qt::NoButton)
        ensureRowVisible(row);
}

void LazyCardList::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutCards();
}

void LazyCardList::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    layoutCards();
}

void LazyCardList::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    watchScrollArea();
    layoutCards();
}

bool LazyCardList::eventFilter(QObject* watched, QEvent* event)
{
    // Compared as objects: the view may be half destroyed when its
    // viewport's last events come.
    if (watched == m_viewport.data() && event->type() == QEvent::Resize)
        layoutCards();
    return QWidget::eventFilter(watched, event);
}

} // namespace ov
