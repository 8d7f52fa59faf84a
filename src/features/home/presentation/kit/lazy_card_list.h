#pragma once

#include "features/home/presentation/kit/kept_control.h"

#include <QHash>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QAbstractScrollArea;

namespace ov {

class LongScrollArea;

// What a list shows in each row, for a list kept across a rebuild
// (LazyCardList::Options::rows) to tell the rows that changed.
class LazyRows {
public:
    virtual ~LazyRows() = default;
    // Whether `row` shows what `other`'s `otherRow` shows.
    virtual bool sameRow(qsizetype row, const LazyRows& other, qsizetype otherRow) const = 0;

protected:
    LazyRows() = default;
    LazyRows(const LazyRows&) = default;
    LazyRows& operator=(const LazyRows&) = default;
};

// A card list the server can make as long as it likes, laid out as
// TwoColumnList lays out its cards (two columns from 768 wide, a pair's
// cells as tall as the taller, a lone card the whole width unless kept in
// the column), but the card widgets exist only for the rows in or near the
// part of the scroll view shown, made by the factory when first needed, and
// only the cards made are measured (once per width and text scale). A row
// not measured yet counts as tall as the median of the measured ones (one
// card holding a server's hundred thousand characters must not make every
// other row count as tall). The
// first rows are measured at once, so a short list lays out exactly as a
// list of all its cards would.
//
// In a LongScrollArea (every scroll view of the kit) the list's widget is
// at most kWindow tall, whatever its length: a longer list shows a window of
// its rows, which the view moves along it, so a list of any length reaches
// its last row (Qt makes no widget taller than 16,777,215 px).
//
// Cards never go away while the player may hold one: a card that leaves the
// range is hidden; far-away cards are let go only while no button is down
// and the focus is not in them. When a row above the shown part turns out
// taller or shorter than counted, the view moves along with it, so what the
// player looks at stays put. The focus reaches every row in order: Tab and
// Backtab go from card to card by row (a card made later would otherwise
// come last), making the next card and scrolling it into view, and a card
// that takes the focus any other way is scrolled into view.
//
// A list given its rows' values and a key of its own (its object name)
// stays on screen when its dialog is built again (KeptControl): it takes
// over the rebuilt list's rows, and keeps the cards and the measures of the
// rows whose key and value stay; a card in view whose row changed is made
// again, its own kept controls taken over, and the rest are let go. What
// the player looks at stays put, and a refresh costs what changed and what
// is in view, not what the list holds.
class LazyCardList final : public QWidget, public KeptControl {
    Q_OBJECT

public:
    using Factory = std::function<QWidget*(qsizetype row)>;
    using KeyOf = std::function<QString(qsizetype row)>;

    struct Options {
        bool twoColumns = true;
        bool keepSingleItemInColumn = false;
        // The gap above a row of a one-column list (the first row has
        // none); kStandardCardSpacing when not given. Lets a list hold its
        // section headings as rows of their own.
        std::function<int(qsizetype row)> gapAbove;
        // A widget laid over the gap above each row but the first (a
        // divider), made and let go with the row.
        std::function<QWidget*()> separator;
        // What each row shows; given, with an object name, the list is kept
        // across a rebuild (see above).
        std::shared_ptr<const LazyRows> rows;
    };

    // How many rows are measured before the list is shown.
    static constexpr qsizetype kMeasuredFirst = 32;
    // The tallest the list's widget is in a view that scrolls further.
    static constexpr int kWindow = 1 << 23;

    // `keyOf(row)` is the object name the factory gives the card of `row`.
    LazyCardList(qsizetype count, Factory factory, KeyOf keyOf, Options options, QWidget* parent = nullptr);
    LazyCardList(qsizetype count, Factory factory, KeyOf keyOf, QWidget* parent = nullptr)
        : LazyCardList(count, std::move(factory), std::move(keyOf), Options{}, parent)
    {
    }
    ~LazyCardList() override;

    qsizetype count() const { return m_count; }
    // The card of `row` when it exists, else none.
    QWidget* cardAt(qsizetype row) const;
    // The row whose card is `key`, -1 when none.
    qsizetype indexOfKey(const QString& key) const;
    // Scrolls the view holding the list until the card `key` is shown, and
    // makes it; false when no row has that key.
    bool ensureKeyVisible(const QString& key);
    void ensureRowVisible(qsizetype row);
    // Where `row` lies at the list's width (as counted until measured),
    // along the whole list: past kWindow its widget shows a part of it.
    QRect rowRect(qsizetype row) const;

    // How many cards the factory made, and how many times a card was
    // measured, since the list was made.
    int cardsMade() const { return m_cardsMade; }
    int cardsMeasured() const { return m_cardsMeasured; }

    bool adoptTwin(QWidget& twin) override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, 0}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    struct Heights {
        std::vector<int> rows;     // -1: not measured
        std::vector<int> measured; // the heights measured, in no order
        int median = 0;            // of the measured ones
    };
    struct Lines {
        int columns = 1;
        std::vector<int> tops; // one a line, and the bottom after the last
    };

    int columnsAt(int width) const;
    int cellWidth(qsizetype row, int width) const;
    int gapAbove(qsizetype line, int columns) const;
    QWidget* card(qsizetype row) const;
    Heights& heightsAt(int width) const;
    int measure(qsizetype row, int width) const;
    int countedHeight(qsizetype row, int width) const;
    int countedHeight(qsizetype row, const Heights& heights) const;
    Lines linesAt(int width) const;
    QRect cellRect(qsizetype row, int width, const Lines& lines) const;
    void measureFirst(int width) const;
    QAbstractScrollArea* scrollArea() const;
    LongScrollArea* longScrollArea() const;
    int widgetHeightFor(int length) const;
    int windowTop() const;
    void tellLength(int length);
    QRect shownRect() const;
    void watchScrollArea();
    void layoutCards();
    qsizetype rowHolding(const QWidget* widget) const;
    void letGoOfFarCards(qsizetype first, qsizetype last);
    void focusMoved(QWidget* now);
    void settleHeight();
    static void findMedian(Heights& heights);

    qsizetype m_count;
    Factory m_factory;
    KeyOf m_keyOf;
    Options m_options;
    mutable std::map<qsizetype, QPointer<QWidget>> m_cards;
    mutable std::map<qsizetype, QPointer<QWidget>> m_separators; // by the row under each
    mutable QHash<int, Heights> m_heights; // by the list's width
    mutable double m_heightsScale = 0;     // the text scale they were measured at
    mutable int m_cardsMade = 0;
    mutable int m_cardsMeasured = 0;
    bool m_laying = false;
    QPointer<QAbstractScrollArea> m_area;
    QPointer<QObject> m_viewport; // m_area's, watched for its size
    QMetaObject::Connection m_scrolled;
    QMetaObject::Connection m_placed;
    QMetaObject::Connection m_focus;
};

} // namespace ov
