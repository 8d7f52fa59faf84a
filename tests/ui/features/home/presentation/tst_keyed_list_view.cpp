#include "core/presentation/scroll_indicator.h"
#include "support/area_box.h"
#include "features/home/presentation/kit/indicated_list_view.h"
#include "features/home/presentation/kit/keyed_list_view.h"
#include "features/home/presentation/kit/kept_control.h"
#include "features/home/presentation/kit/rows_memo.h"

#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <functional>
#include <memory>
#include <optional>

using namespace ov;
using ov::test::AreaBox;
using namespace Qt::StringLiterals;

namespace {

struct Row {
    int id = 0;
    int area = 400 * 100;
    int version = 0;
    friend bool operator==(const Row&, const Row&) = default;
};

QString keyOf(const Row& row)
{
    return QString::number(row.id);
}

KeyedRows<Row> rowsOf(const QList<Row>& rows)
{
    return KeyedRows<Row>(rows, keyOf);
}

// `count` rows `height` pixels tall at 400 wide (every third one 150 when
// `mixed`), ids from 0.
QList<Row> numbered(qsizetype count, int height = 40, bool mixed = false)
{
    QList<Row> rows;
    rows.reserve(count);
    for (qsizetype id = 0; id < count; ++id)
        rows.append({int(id), 400 * (mixed && id % 3 == 0 ? 150 : height)});
    return rows;
}

// A list of `rows` in a window of 400 × `height`, its cards named by their
// keys.
QWidget* makeCard(const Row& row, bool focusable = false)
{
    auto* card = new AreaBox(row.area);
    card->setObjectName(keyOf(row));
    if (focusable)
        card->setFocusPolicy(Qt::StrongFocus);
    return card;
}

struct ListWindow {
    explicit ListWindow(const QList<Row>& rows, int height = 300, bool focusable = false,
                        KeyedListOptions options = KeyedListOptions())
    {
        window.resize(400, height);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        list = new KeyedListView(std::move(options));
        layout->addWidget(list);
        list->setRows<Row>(rowsOf(rows), [focusable](const Row& row) { return makeCard(row, focusable); });
        window.show();
    }

    QScrollBar* bar() const { return list->verticalScrollBar(); }

    void scrollTo(int value) const
    {
        bar()->setValue(value);
        QCoreApplication::processEvents();
    }

    // Where the card of `row` is in the view; none when it is not shown.
    std::optional<QRect> shown(qsizetype row) const
    {
        QWidget* card = list->cardAt(row);
        if (!card || !card->isVisible())
            return std::nullopt;
        const QRect at(card->mapTo(list->viewport(), QPoint(0, 0)), card->size());
        return at.intersects(list->viewport()->rect()) ? std::optional(at) : std::nullopt;
    }

    qsizetype firstRowShown() const
    {
        for (qsizetype row = 0; row < list->count(); ++row) {
            if (shown(row))
                return row;
        }
        return -1;
    }

    // How many rows are in view, each at the place the scroll puts it (-1
    // when one is not).
    int rowsInPlace() const
    {
        int seen = 0;
        for (const AreaBox* card : list->viewport()->findChildren<AreaBox*>()) {
            // One made again is let go later.
            if (!card->isVisible())
                continue;
            const qsizetype row = list->indexOfKey(card->objectName());
            const std::optional<QRect> at = shown(row);
            if (!at)
                continue;
            if (list->cardAt(row) != card || at->top() != list->rowRect(row).top() - bar()->value())
                return -1;
            ++seen;
        }
        return seen;
    }

    QWidget window;
    KeyedListView* list = nullptr;
};

} // namespace

class TestKeyedListView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aListLongerThanAWidgetReachesItsEnd();
    void theViewStaysStillAsRowsAboveAreMeasured();
    void tabGoesRowByRowWhateverOrderRowsWereMadeIn();
    void aChangeMakesTheCardsItChangedInView_data();
    void aChangeMakesTheCardsItChangedInView();
    void aListAtRestStaysWhereItWasScrolled();
    void theScrollBarLaneKeepsTheRowsWidth();
    void anIndicatedListFollowsItsRows();
    void rowsWorkedOutAgainFromTheSameInputsAreTheLastOnes();
    void cardsTakeTheTextColourAroundThem();
    void aNewWidthCountsRowsByTheMedianOfAnother();
    void uniformRowsAreMeasuredOncePerWidth();
};

// Qt makes no widget taller than 16,777,215 px; a list of 200,000 rows of
// about a hundred is longer. Everywhere along it the rows in view stand
// where the scroll puts them, no widget is taller than the view, and the end
// shows the last row.
void TestKeyedListView::aListLongerThanAWidgetReachesItsEnd()
{
    constexpr qsizetype kRows = 200'000;
    ListWindow shown(numbered(kRows, 100));
    QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
    QScrollBar* bar = shown.bar();
    QVERIFY(bar->maximum() > 16'777'215);
    for (int step = 0; step <= 60; ++step) {
        shown.scrollTo(int(qint64(bar->maximum()) * step / 60));
        QVERIFY2(shown.rowsInPlace() >= 2, qPrintable(QString::number(bar->value())));
    }
    for (const QWidget* child : shown.list->viewport()->findChildren<QWidget*>())
        QVERIFY(child->height() <= shown.list->viewport()->height());

    shown.scrollTo(bar->maximum());
    const std::optional<QRect> last = shown.shown(kRows - 1);
    QVERIFY2(last, qPrintable(QString::number(bar->maximum())));
    QCOMPARE(last->bottom(), shown.list->viewport()->rect().bottom());
    QVERIFY2(shown.list->cardsMade() < 2000, qPrintable(QString::number(shown.list->cardsMade())));

    // Over a wheel's turn at a time, a row seen before and after moved by
    // the scroll alone.
    shown.scrollTo(bar->maximum() / 2);
    for (int turn = 0; turn < 10; ++turn) {
        const qsizetype watched = shown.firstRowShown() + 1;
        const QRect before = *shown.shown(watched);
        shown.scrollTo(bar->value() + 40);
        QVERIFY(shown.shown(watched));
        QCOMPARE(shown.shown(watched)->top(), before.top() - 40);
    }
}

// Rows of two heights, a third of them tall: the median counts each row
// short, so every tall row measured above the view moves what is below it
// unless the view follows.
void TestKeyedListView::theViewStaysStillAsRowsAboveAreMeasured()
{
    ListWindow shown(numbered(2000, 40, true));
    QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
    shown.list->ensureRowVisible(1998);
    QCoreApplication::processEvents();
    QWidget* watched = shown.list->cardAt(1998);
    QVERIFY(watched && watched->isVisible());
    for (int step = 0; step < 5; ++step) {
        const int before = watched->mapTo(shown.list->viewport(), QPoint(0, 0)).y();
        const int measured = shown.list->cardsMeasured();
        shown.scrollTo(shown.bar()->value() - 400);
        QVERIFY(shown.list->cardsMeasured() > measured);
        QCOMPARE(watched->mapTo(shown.list->viewport(), QPoint(0, 0)).y(), before + 400);
    }
    QVERIFY2(shown.list->cardsMade() < 100, qPrintable(QString::number(shown.list->cardsMade())));
}

// Rows are made in the order the view reaches them, so scrolling up puts the
// newer rows above the older ones: Tab and Shift+Tab still go row by row,
// where the window's own focus order would jump to the rows made last, and
// on through rows not made yet, each brought into sight.
void TestKeyedListView::tabGoesRowByRowWhateverOrderRowsWereMadeIn()
{
    ListWindow shown(numbered(2000), 400, true);
    QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
    shown.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&shown.window));
    shown.list->ensureRowVisible(1000);
    QCoreApplication::processEvents();
    qsizetype top = 1000;
    while (shown.list->cardAt(top - 1))
        --top;
    // Two steps up, each making a few rows above the ones already made.
    for (int step = 0; step < 2; ++step)
        shown.scrollTo(shown.bar()->value() - 120);
    QWidget* older = shown.list->cardAt(top);
    QWidget* newer = shown.list->cardAt(top - 1);
    QVERIFY(older && older->isVisible() && newer && newer->isVisible());

    QWindow* window = shown.window.windowHandle();
    newer->setFocus(Qt::TabFocusReason);
    QTest::keyClick(window, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), older);
    QTest::keyClick(window, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), newer);

    for (int press = 0; press < 150; ++press)
        QTest::keyClick(window, Qt::Key_Tab);
    QWidget* focused = QApplication::focusWidget();
    QCOMPARE(focused, shown.list->cardAt(top + 149));
    const QRect inView(focused->mapTo(shown.list->viewport(), QPoint(0, 0)), focused->size());
    QVERIFY2(shown.list->viewport()->rect().contains(inView), qPrintable(QString::number(inView.y())));
    QVERIFY2(shown.list->cardsMade() < 400, qPrintable(QString::number(shown.list->cardsMade())));
}

using RowsChange = std::function<void(QList<Row>& rows, qsizetype firstShown)>;
Q_DECLARE_METATYPE(RowsChange)

void TestKeyedListView::aChangeMakesTheCardsItChangedInView_data()
{
    QTest::addColumn<RowsChange>("change");
    QTest::addColumn<int>("made");
    QTest::newRow("a row in view") << RowsChange([](QList<Row>& rows, qsizetype first) { ++rows[first + 1].version; })
                                   << 1;
    QTest::newRow("a row far away") << RowsChange([](QList<Row>& rows, qsizetype) { ++rows[2900].version; }) << 0;
    QTest::newRow("a row come above") << RowsChange([](QList<Row>& rows, qsizetype) { rows.insert(3, {-1}); }) << 0;
    QTest::newRow("a row gone above") << RowsChange([](QList<Row>& rows, qsizetype) { rows.removeAt(3); }) << 0;
    QTest::newRow("the same rows again") << RowsChange([](QList<Row>&, qsizetype) {}) << 0;
}

// One change among 3,000 rows makes again the cards in view whose row
// changed, and no other: the rows that stay keep their cards, and what the
// player looks at stays where it was.
void TestKeyedListView::aChangeMakesTheCardsItChangedInView()
{
    QFETCH(RowsChange, change);
    QFETCH(int, made);
    QList<Row> rows = numbered(3000);
    ListWindow shown(rows);
    QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
    shown.scrollTo(1200);
    const qsizetype first = shown.firstRowShown();
    const qsizetype watchedRow = first + 2;
    QWidget* watched = shown.list->cardAt(watchedRow);
    const std::optional<QRect> before = shown.shown(watchedRow);
    QVERIFY(watched && before);
    const int madeBefore = shown.list->cardsMade();

    change(rows, first);
    shown.list->setRows(rowsOf(rows));
    QCoreApplication::processEvents();

    QCOMPARE(shown.list->cardsMade() - madeBefore, made);
    const qsizetype watchedNow = shown.list->indexOfKey(watched->objectName());
    QCOMPARE(shown.list->cardAt(watchedNow), watched);
    QCOMPARE(shown.shown(watchedNow), before);
    QCOMPARE(shown.rowsInPlace() >= 2, true);
}

// Rows at the end taller than those before (two lines of text where the
// others have one): scrolled to the end and left there, the list stays at
// its end and at rest, and a notch up stays up.
void TestKeyedListView::aListAtRestStaysWhereItWasScrolled()
{
    QList<Row> rows = numbered(40);
    for (qsizetype id = 32; id < 40; ++id)
        rows[id].area = 400 * 70;
    ListWindow shown(rows);
    QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
    QScrollBar* bar = shown.bar();
    const auto wheel = [&](int notches) {
        const QPointF at(200, 150);
        QWheelEvent event(at, shown.list->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(shown.list->viewport(), &event);
        QCoreApplication::processEvents();
    };
    for (int notch = 0; notch < 60; ++notch)
        wheel(-1);
    QCOMPARE(bar->value(), bar->maximum());
    QVERIFY(shown.shown(39));
    QCOMPARE(shown.shown(39)->bottom(), shown.list->viewport()->rect().bottom());

    QSignalSpy ranges(bar, &QScrollBar::rangeChanged);
    QSignalSpy values(bar, &QScrollBar::valueChanged);
    for (int turn = 0; turn < 20; ++turn)
        QCoreApplication::processEvents();
    QCOMPARE(ranges.count(), 0);
    QCOMPARE(values.count(), 0);

    const int end = bar->value();
    wheel(1);
    QVERIFY(bar->value() < end);
    const int up = bar->value();
    for (int turn = 0; turn < 20; ++turn)
        QCoreApplication::processEvents();
    QCOMPARE(bar->value(), up);
}

// A lane kept for the scroll bar: the rows are as wide while the list fits
// its view as once it outgrows it, and a list sized to its rows asks for
// the lane beside them.
void TestKeyedListView::theScrollBarLaneKeepsTheRowsWidth()
{
    KeyedListOptions options;
    options.scrollBarLane = std::max(16, QScrollBar(Qt::Vertical).sizeHint().width());
    const int rowsWidth = 400 - options.scrollBarLane;
    ListWindow shown(numbered(2), 300, false, options);
    QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
    QVERIFY(!shown.bar()->isVisible());
    QVERIFY(shown.list->cardAt(0));
    QCOMPARE(shown.list->cardAt(0)->width(), rowsWidth);

    shown.list->setRows(rowsOf(numbered(40)));
    QCoreApplication::processEvents();
    QVERIFY(shown.bar()->isVisible());
    QCOMPARE(shown.list->cardAt(0)->width(), rowsWidth);
    QCOMPARE(shown.list->cardAt(1)->width(), rowsWidth);

    options.sizeToRows = true;
    KeyedListView laned(options);
    laned.setRows<Row>(rowsOf(numbered(3)), [](const Row& row) { return makeCard(row); });
    KeyedListOptions plain;
    plain.sizeToRows = true;
    KeyedListView without(plain);
    without.setRows<Row>(rowsOf(numbered(3)), [](const Row& row) { return makeCard(row); });
    QCOMPARE(laned.heightForWidth(400), without.heightForWidth(rowsWidth));
    QVERIFY(laned.heightForWidth(400) > without.heightForWidth(400));
}

// A list with the kit's indicator in a lane beside it: it asks for its
// list's height at the width beside the lane and grows with the rows; built
// again, the one shown stays, its list and its cards too, and takes the
// rebuilt one's rows.
void TestKeyedListView::anIndicatedListFollowsItsRows()
{
    const auto make = [](const QList<Row>& rows) {
        KeyedListOptions options;
        options.sizeToRows = true;
        auto* list = new KeyedListView(options);
        list->setObjectName(u"rows"_s);
        list->setRows<Row>(rowsOf(rows), [](const Row& row) { return makeCard(row); });
        return new IndicatedListView(list);
    };
    QWidget window;
    window.resize(400, 600);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    IndicatedListView* shown = make(numbered(2));
    layout->addWidget(shown);
    layout->addStretch(1);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(shown->objectName(), u"rows-indicator"_s);
    const int lane = AlwaysVisibleScrollIndicator::kVerticalLane;
    QCOMPARE(shown->heightForWidth(400), shown->list()->heightForWidth(400 - lane));
    QCOMPARE(shown->height(), shown->heightForWidth(400));
    const int two = shown->height();

    const std::unique_ptr<IndicatedListView> rebuilt(make(numbered(4)));
    const KeyedListView* list = shown->list();
    const QWidget* first = list->cardAt(0);
    QVERIFY(first);
    QVERIFY(shown->adoptTwin(*rebuilt));
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents();
    QCOMPARE(shown->list(), list);
    QCOMPARE(list->count(), 4);
    QCOMPARE(list->cardAt(0), first);
    QVERIFY2(shown->height() > two, qPrintable(QString::number(shown->height())));
    QCOMPARE(shown->height(), shown->heightForWidth(400));
}

// A dialog's rows are worked out from the session's lists only when they
// changed, and rows worked out again that show the same are the last ones,
// so the list shown finds them the same at a glance.
void TestKeyedListView::rowsWorkedOutAgainFromTheSameInputsAreTheLastOnes()
{
    RowsMemo<QList<int>, Row> memo;
    int worked = 0;
    const auto work = [&worked](const QList<int>& heights) {
        ++worked;
        QList<Row> rows;
        for (qsizetype id = 0; id < heights.size(); ++id)
            rows.append({int(id), 400 * heights.at(id)});
        return rowsOf(rows);
    };
    const KeyedRows<Row> first = memo.rows({40, 50}, work);
    QCOMPARE(worked, 1);
    QVERIFY(memo.rows({40, 50}, work).isSharedWith(first));
    QCOMPARE(worked, 1);

    // Other inputs that come to the same rows: worked out, the last ones kept.
    RowsMemo<std::pair<QList<int>, int>, Row> ignoring;
    const auto firstOnly = [&work](const std::pair<QList<int>, int>& inputs) { return work(inputs.first); };
    const KeyedRows<Row> before = ignoring.rows({{40, 50}, 1}, firstOnly);
    QVERIFY(ignoring.rows({{40, 50}, 2}, firstOnly).isSharedWith(before));

    const KeyedRows<Row> changed = memo.rows({40, 60}, work);
    QVERIFY(!changed.isSharedWith(first));
    QCOMPARE(changed.at(1).area, 400 * 60);
}

// A card's texts take the colour of the texts around the list, as in the
// kit's scroll views, not the colour of a text field's text.
void TestKeyedListView::cardsTakeTheTextColourAroundThem()
{
    QWidget window;
    QPalette colours = window.palette();
    colours.setColor(QPalette::WindowText, Qt::red);
    colours.setColor(QPalette::Text, Qt::blue);
    window.setPalette(colours);
    window.resize(400, 300);
    auto* layout = new QVBoxLayout(&window);
    auto* list = new KeyedListView;
    layout->addWidget(list);
    list->setRows<Row>(rowsOf(numbered(2)), [](const Row& row) -> QWidget* { return new QLabel(keyOf(row)); });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* label = qobject_cast<QLabel*>(list->cardAt(0));
    QVERIFY(label);
    QCOMPARE(label->palette().color(label->foregroundRole()), QColor(Qt::red));
}

// A first row of a hundred thousand characters over short ones: at a width
// the list has not measured yet (its scroll bar came, its dialog found its
// size) the rows count as the rows measured at another width mostly are,
// not as tall as the first, so the rows in view are measured at once and
// stay where they are while the list goes to its end.
void TestKeyedListView::aNewWidthCountsRowsByTheMedianOfAnother()
{
    QList<Row> rows = numbered(3000);
    rows[0].area = 400 * 100'000;
    ListWindow shown(rows);
    QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
    shown.window.resize(380, 300);
    QCoreApplication::processEvents();
    const int width = shown.list->viewport()->width();
    const QRect second = shown.list->rowRect(1);
    QCOMPARE(second.height(), AreaBox(rows[1].area).heightForWidth(width));

    shown.list->ensureRowVisible(2999);
    QCoreApplication::processEvents();
    QVERIFY(shown.shown(2999));
    QCOMPARE(shown.list->viewport()->width(), width);
    QCOMPARE(shown.list->rowRect(1), second);
}

// Rows all as tall as one another: the first card made at a width is the
// only one measured there, and every row stands where that height puts it,
// made or not, down to the last.
void TestKeyedListView::uniformRowsAreMeasuredOncePerWidth()
{
    KeyedListView::Options options;
    options.uniformRows = true;
    options.gap = 8;
    ListWindow shown(numbered(3000), 300, false, options);
    QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
    // At the list's width, and once more as its scroll bar takes room.
    const int measured = shown.list->cardsMeasured();
    QVERIFY2(measured <= 2, qPrintable(QString::number(measured)));
    const int width = shown.list->viewport()->width();
    const int height = (400 * 40 + width - 1) / width;
    QCOMPARE(shown.list->contentLength(), 3000 * height + 2999 * 8);
    for (const int value : {shown.bar()->maximum() / 2, shown.bar()->maximum()}) {
        shown.scrollTo(value);
        QVERIFY(shown.rowsInPlace() >= 2);
    }
    QCOMPARE(shown.shown(2999)->bottom(), shown.list->viewport()->rect().bottom());
    shown.list->ensureRowVisible(1000);
    QVERIFY(shown.shown(1000));
    QCOMPARE(shown.list->cardsMeasured(), measured);

    // Narrower, the rows are taller: measured once more.
    shown.window.resize(200, 300);
    QCoreApplication::processEvents();
    QCOMPARE(shown.list->cardsMeasured(), measured + 1);
    const int narrow = shown.list->viewport()->width();
    QCOMPARE(shown.list->contentLength(), 3000 * ((400 * 40 + narrow - 1) / narrow) + 2999 * 8);
    QVERIFY(shown.rowsInPlace() >= 2);
}

QTEST_MAIN(TestKeyedListView)
#include "tst_keyed_list_view.moc"
