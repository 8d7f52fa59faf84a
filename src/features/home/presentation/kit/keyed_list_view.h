#pragma once

#include "features/home/presentation/kit/kept_control.h"
#include "features/home/presentation/kit/list_rows.h"
#include "features/home/presentation/kit/two_column_list.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QMetaObject>
#include <QPointer>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace ov {

// Makes the card of `row`; it sees nothing but the row, so that rows
// handed over without their dialog show right.
using ListCardFactory = std::function<QWidget*(const ListRows& rows, qsizetype row)>;
// The height of `row` at `width` when it is known without its card.
using ListRowHeight = std::function<int(const ListRows& rows, qsizetype row, int width)>;

struct KeyedListOptions {
    bool twoColumns = false;
    bool keepSingleItemInColumn = false;
    // Between two rows (a row's shape may say otherwise), and below the
    // last one.
    int gap = kStandardCardSpacing;
    int trailingGap = 0;
    // Laid over the gap above each row but the first (a divider), made
    // and let go with the row.
    std::function<QWidget*()> separator;
    ListRowHeight rowHeight;
    // Every row is as tall as any other (a card of one line, say), at a
    // height its card's texts decide: the first card measured at a width
    // tells every row's height there, and no other card is measured.
    bool uniformRows = false;
    // Asks for the height its rows take, up to its maximum height (a
    // list in a dialog that sizes itself to it), rather than for the
    // room it is given: the first rows are measured for it.
    bool sizeToRows = false;
    // How far a notch of the wheel and an arrow key scroll.
    int singleStep = 20;
    // A lane this wide kept at the right of the rows whether or not the
    // scroll bar shows: the bar stands in it, so the rows keep their width
    // when the list grows past its view.
    int scrollBarLane = 0;
};

// A list the server can make as long as it likes, and the one way the kit
// shows one. It holds rows (a key and a value each, ListRows) and makes a
// card widget, by its factory, only for the rows in or near its view; only
// the cards made are measured (once per width and text scale), and a row not
// measured yet counts as tall as the median of those that are (one card
// holding a server's hundred thousand characters must not make every other
// row count as tall). It scrolls itself: the scroll bar runs over the whole
// list, and no widget is taller than the view, so a list of any length
// reaches its last row.
//
// New rows (setRows) change it in place: a row whose key and value stay
// keeps its card and its measure, a card in view whose row changed is made
// again (its kept controls taken over, the keyboard given back to the
// control of the same key), and the rest are let go. A change costs what
// changed and what is in view, not what the list holds. A list built again
// with its dialog hands its rows to the one shown (KeptControl), which
// stays on screen.
//
// What the player looks at stays put: at the top the list stays at the top
// (a new first row shows), at the end it stays at the end, and elsewhere the
// row at the top of the view keeps its place while rows above it come, go
// or turn out taller than counted. At rest it costs nothing.
//
// Laid out as TwoColumnList lays out its cards when asked to (two columns
// from 768 wide, a pair's cells as tall as the taller, a lone card the whole
// width unless kept in its column); a row may take a whole line (a heading,
// what stands above the cards). The focus reaches every row in order: Tab
// and Backtab go from card to card by row (a card made later would
// otherwise come last), making the next card and scrolling it into view,
// and a card that takes the focus any other way is scrolled into view.
class KeyedListView final : public QAbstractScrollArea, public KeptControl {
    Q_OBJECT

public:
    using Factory = ListCardFactory;
    using Options = KeyedListOptions;

    // How many rows a list that sizes itself to its rows measures first.
    static constexpr qsizetype kMeasuredFirst = 32;

    explicit KeyedListView(Options options = Options(), QWidget* parent = nullptr);
    ~KeyedListView() override;

    // The rows shown from now on, and the factory of their cards.
    void setRows(ListRows rows, Factory factory);
    // New rows, made by the factory the list has.
    void setRows(ListRows rows);
    template <typename Row>
    void setRows(KeyedRows<Row> rows, std::function<QWidget*(const Row&)> make)
    {
        setRows(std::move(rows), [make = std::move(make)](const ListRows& shown, qsizetype row) {
            return make(KeyedRows<Row>::at(shown, row));
        });
    }

    // The list shows its first row at the top now (another conversation, say).
    void scrollToTop();
    // Shown over the list while it has no rows; the list holds it.
    void setEmptyNotice(QWidget* notice);

    const ListRows& rows() const { return m_rows; }
    qsizetype count() const { return m_rows.size(); }
    // The card of `row` when it is made, else none.
    QWidget* cardAt(qsizetype row) const;
    // The row whose key is `key`, -1 when none.
    qsizetype indexOfKey(const QString& key) const;
    // Scrolls until the card `key` is in view, and makes it; false when no
    // row has that key.
    bool ensureKeyVisible(const QString& key);
    void ensureRowVisible(qsizetype row);
    // Where `row` lies along the whole list (as counted until measured).
    QRect rowRect(qsizetype row) const;
    // The length of the whole list at the view's width, as counted now.
    int contentLength() const;

    // How many cards the factory made, and how many times a card was
    // measured, since the list was made.
    int cardsMade() const { return m_cardsMade; }
    int cardsMeasured() const { return m_cardsMeasured; }

    bool adoptTwin(QWidget& twin) override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return m_options.sizeToRows; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    struct Heights {
        std::vector<int> rows; // -1: not measured
        std::vector<int> measured; // the heights measured, in no order
        int median = -1; // of the measured ones; -1: to be found
    };
    struct Lines {
        int columns = 1;
        // Of each line: its first row (two columns only; one column: the
        // row itself), its top and its height.
        std::vector<qsizetype> first;
        std::vector<int> top;
        std::vector<int> height;
        int length = 0;
        qsizetype count() const { return qsizetype(top.size()); }
    };
    // What stays put while the list changes: its top, its end, or a row
    // and how far into it the view starts.
    struct Anchor {
        enum class At { top, end, row } at = At::top;
        qsizetype row = 0;
        int into = 0;
    };
    struct Card {
        QPointer<QWidget> widget;
        QPointer<QWidget> separator;
    };

    int columnsAt(int width) const;
    bool isWholeLine(qsizetype row) const;
    int gapAbove(qsizetype row) const;
    Heights& heightsAt(int width) const;
    int median(Heights& heights) const;
    int measure(qsizetype row, int width) const;
    int countedHeight(qsizetype row, Heights& heights) const;
    const Lines& linesAt(int width) const;
    qsizetype lineOf(const Lines& lines, qsizetype row) const;
    qsizetype lineAt(const Lines& lines, int y) const;
    qsizetype lastRowOf(const Lines& lines, qsizetype line) const;
    QRect cellRect(const Lines& lines, qsizetype row, int width) const;
    void measureFirst(int width) const;
    int viewWidth() const;

    QWidget* card(qsizetype row) const;
    Anchor anchorAt(const Lines& lines, int value) const;
    int valueFor(const Anchor& anchor, const Lines& lines) const;
    void relayout();
    void layOut();
    void placeCards(const Lines& lines, int value, qsizetype first, qsizetype last);
    void letGoOfFarCards(qsizetype first, qsizetype last);
    void forgetLines() const { m_lines.reset(); }
    qsizetype rowHolding(const QWidget* widget) const;
    void focusMoved(QWidget* now);
    void keepScrollBarLane();

    Options m_options;
    ListRows m_rows;
    Factory m_factory;
    mutable std::map<qsizetype, Card> m_cards;
    mutable QHash<int, Heights> m_heights; // by the list's width
    mutable double m_heightsScale = 0;     // the text scale they were measured at
    mutable std::optional<Lines> m_lines;  // at m_linesWidth
    mutable int m_linesWidth = -1;
    std::optional<Anchor> m_anchor; // to keep at the next layout, when not the scroll's
    std::optional<Anchor> m_placed; // where the cards were placed last
    mutable int m_cardsMade = 0;
    mutable int m_cardsMeasured = 0;
    QPointer<QWidget> m_emptyNotice;
    bool m_laying = false;
    bool m_layoutAgain = false;
    QMetaObject::Connection m_focus;
};

} // namespace ov
