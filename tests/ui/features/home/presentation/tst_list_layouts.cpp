#include "features/home/presentation/kit/compact_status_meter.h"
#include "features/home/presentation/kit/dialog_support.h"
#include "features/home/presentation/kit/lazy_card_list.h"
#include "features/home/presentation/kit/list_cards.h"
#include "features/home/presentation/kit/one_line_text.h"
#include "features/home/presentation/kit/two_column_list.h"
#include "features/home/presentation/kit/view_state.h"

#include "support/direct_input.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <memory>
#include <optional>

using namespace ov;
using namespace Qt::StringLiterals;

namespace {

// A card whose height follows its width: `area` pixels of text.
class AreaBox final : public QWidget {
public:
    explicit AreaBox(int area) : m_area(area) {}
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width > 0 ? (m_area + width - 1) / width : 0; }
    QSize sizeHint() const override { return {200, heightForWidth(200)}; }

private:
    int m_area;
};

// 200,000 rows of about a hundred pixels, each named by its row, in the
// kit's scroll view of 400 × 300: taller than a widget may be.
struct TallList {
    static constexpr qsizetype kRows = 200'000;

    static LazyCardList* makeList(bool focusable = false)
    {
        LazyCardList::Options options;
        options.twoColumns = false;
        return new LazyCardList(
            kRows,
            [focusable](qsizetype row) {
                auto* card = new AreaBox(400 * 100);
                card->setObjectName(QString::number(row));
                if (focusable)
                    card->setFocusPolicy(Qt::StrongFocus);
                return card;
            },
            [](qsizetype row) { return QString::number(row); }, std::move(options));
    }

    explicit TallList(bool focusable = false) : area(verticalScrollView(QStringLiteral("tall-list"), makeList(focusable)))
    {
        area->resize(400, 300);
        area->show();
    }

    LazyCardList* list() const { return static_cast<LazyCardList*>(area->widget()); }

    void scrollTo(int value) const
    {
        area->verticalScrollBar()->setValue(value);
        QCoreApplication::processEvents();
    }

    // Where the card of `row` is in the view; none when it is not shown.
    std::optional<QRect> shown(qsizetype row) const
    {
        QWidget* card = list()->cardAt(row);
        if (!card || !card->isVisible())
            return std::nullopt;
        const QRect at(card->mapTo(area->viewport(), QPoint(0, 0)), card->size());
        return at.intersects(area->viewport()->rect()) ? std::optional(at) : std::nullopt;
    }

    qsizetype firstRowShown() const
    {
        qsizetype first = kRows;
        for (const AreaBox* card : list()->findChildren<AreaBox*>()) {
            if (const qsizetype row = card->objectName().toLongLong(); shown(row))
                first = std::min(first, row);
        }
        return first;
    }

    // How many rows are in view, each at the place the scroll puts it (-1
    // when one is not).
    int rowsInPlace() const
    {
        int seen = 0;
        for (const AreaBox* card : list()->findChildren<AreaBox*>()) {
            const qsizetype row = card->objectName().toLongLong();
            const std::optional<QRect> at = shown(row);
            if (!at)
                continue;
            if (list()->cardAt(row) != card
                || at->top() != list()->rowRect(row).top() - area->verticalScrollBar()->value())
                return -1;
            ++seen;
        }
        return seen;
    }

    std::unique_ptr<QScrollArea> area;
};

QLabel* wrappingLabel(const QString& text)
{
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    return label;
}

} // namespace

class TestListLayouts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void twoColumnList_data();
    void twoColumnList();
    void standardSpacing();
    void cardsAroundEntries();
    void clickOnTheChevronRunsTheRow();
    void titlesWrapAndTheCardGrows();
    void meterKeepsItsFraction_data();
    void meterKeepsItsFraction();
    void aLazyListKeepsTheViewStillAsRowsAboveAreMeasured();
    void tabGoesRowByRowWhateverOrderRowsWereMadeIn();
    void aListTallerThanAWidgetScrollsToItsEnd();
    void aTallListScrollsOnWhereItsWindowMoves();
};

void TestListLayouts::twoColumnList_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QList<int>>("areas");
    QTest::addColumn<bool>("keepSingle");
    QTest::addColumn<QList<QRect>>("cells");

    QTest::newRow("one child, full width") << 800 << QList<int>{8000} << false << QList<QRect>{QRect(0, 0, 800, 10)};
    QTest::newRow("one child kept in its column")
        << 800 << QList<int>{3960} << true << QList<QRect>{QRect(0, 0, 396, 10)};
    QTest::newRow("three children, wide")
        << 1000 << QList<int>{4960, 9920, 4960} << false
        << QList<QRect>{QRect(0, 0, 496, 20), QRect(504, 0, 496, 20), QRect(0, 28, 496, 10)};
    QTest::newRow("767 is narrow") << 767 << QList<int>{767, 1534} << false
                                   << QList<QRect>{QRect(0, 0, 767, 1), QRect(0, 9, 767, 2)};
    QTest::newRow("768 is wide") << 768 << QList<int>{380, 380} << false
                                 << QList<QRect>{QRect(0, 0, 380, 1), QRect(388, 0, 380, 1)};
    QTest::newRow("none") << 800 << QList<int>{} << false << QList<QRect>{};
}

void TestListLayouts::twoColumnList()
{
    QFETCH(int, width);
    QFETCH(QList<int>, areas);
    QFETCH(bool, keepSingle);
    QFETCH(QList<QRect>, cells);

    QList<QWidget*> children;
    for (int area : areas)
        children.append(new AreaBox(area));
    std::unique_ptr<TwoColumnList> list(buildTwoColumnList(children, keepSingle));
    list->resize(width, list->heightForWidth(width));
    list->show();
    QList<QRect> placed;
    for (QWidget* child : children)
        placed.append(child->geometry());
    QCOMPARE(placed, cells);
    if (areas.isEmpty()) {
        QCOMPARE(list->sizeHint(), QSize(0, 0));
        QCOMPARE(list->heightForWidth(width), 0);
    }

    // Narrower, it flows again into one column.
    if (areas.size() > 1) {
        list->resize(500, list->heightForWidth(500));
        for (QWidget* child : children)
            QCOMPARE(child->width(), 500);
    }
}

void TestListLayouts::standardSpacing()
{
    auto* a = new QWidget;
    auto* b = new QWidget;
    auto* c = new QWidget;
    const QList<QWidget*> spaced = withStandardCardSpacing({a, b, c});
    QCOMPARE(spaced.size(), 5);
    QCOMPARE(spaced[0], a);
    QCOMPARE(spaced[2], b);
    QCOMPARE(spaced[4], c);
    QCOMPARE(spaced[1]->height(), 8);
    QVERIFY(withStandardCardSpacing({}).isEmpty());
    QCOMPARE(withStandardCardSpacing({a}), QList<QWidget*>{a});
    for (QWidget* widget : spaced)
        delete widget;
}

void TestListLayouts::cardsAroundEntries()
{
    auto* entry = new QLabel(u"無効"_s);
    QWidget* alone = buildInteractiveListCard(entry, false);
    QCOMPARE(alone, entry); // no card, no margin
    delete alone;

    ListCardOptions withChevron;
    withChevron.centerTrailingChevron = true;
    withChevron.key = u"card-key"_s;
    std::unique_ptr<QWidget> card(buildInteractiveListCard(new QLabel(u"無効"_s), false, withChevron));
    auto* listCard = qobject_cast<ListCard*>(card.get());
    QVERIFY(listCard);
    QCOMPARE(card->objectName(), u"card-key"_s);
    QVERIFY(listCard->indicator());
    card->resize(300, 60);
    card->show();
    QCOMPARE(listCard->entry()->geometry(), QRect(4, 4, 292, 52));
    QCOMPARE(listCard->indicator()->geometry().right(), 4 + 292 - 6 - 1);
    QCOMPARE(listCard->indicator()->geometry().center().y(), listCard->entry()->geometry().center().y());
}

void TestListLayouts::clickOnTheChevronRunsTheRow()
{
    QWidget window;
    window.resize(400, 200);
    int taps = 0;
    ListRow row;
    row.key = u"row"_s;
    row.title = new QLabel(u"選ぶ"_s);
    row.onTap = [&taps] { ++taps; };
    ListCardOptions options;
    options.centerTrailingChevron = true;
    QWidget* card = buildInteractiveListCard(row, true, options);
    card->setParent(&window);
    card->setGeometry(0, 0, 400, 80);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* listCard = qobject_cast<ListCard*>(card);
    const QPoint onChevron = listCard->indicator()->geometry().center();
    QCOMPARE(window.childAt(card->mapTo(&window, onChevron)), listCard->entry());
    test::sendClickAt(&window, card->mapTo(&window, onChevron));
    QCOMPARE(taps, 1);
}

void TestListLayouts::titlesWrapAndTheCardGrows()
{
    ListRow row;
    row.leading = new QLabel(u"◆"_s);
    row.title = wrappingLabel(u"とても長い題名がここに入り、狭いカードでは何行にも折り返されます"_s);
    row.subtitle = wrappingLabel(u"副題も同じように折り返されてカードが高くなります"_s);
    std::unique_ptr<ContentSizedCardTile> tile(buildContentSizedCardTile(row));
    const int wide = tile->heightForWidth(1200);
    const int narrow = tile->heightForWidth(260);
    QVERIFY(narrow > wide);
    tile->resize(260, narrow);
    tile->show();
    // The leading mark lines up with the top of the title.
    QCOMPARE(row.leading->y(), row.title->y());
    QVERIFY(row.subtitle->y() >= row.title->geometry().bottom() + 4);
    QCOMPARE(row.leading->width(), ContentSizedCardTile::kMinimumLeadingWidth);
}

void TestListLayouts::meterKeepsItsFraction_data()
{
    QTest::addColumn<double>("fraction");
    QTest::addColumn<double>("shown");
    QTest::newRow("half") << 0.5 << 0.5;
    QTest::newRow("over") << 1.7 << 1.0;
    QTest::newRow("under") << -0.2 << 0.0;
    QTest::newRow("not a number") << std::nan("") << 0.0;
}

void TestListLayouts::meterKeepsItsFraction()
{
    QFETCH(double, fraction);
    QFETCH(double, shown);
    CompactStatusMeter meter(u"CP"_s, u"50 / 100"_s, fraction, Qt::green,
                             AppTheme::standard().textStyle(TextRole::labelSmall), u"cp-meter"_s);
    QCOMPARE(meter.shownFraction(), shown);
    QCOMPARE(meter.sizeHint().height(), meter.labelText()->sizeHint().height() + 2 + 3);
}

// Rows of two heights, a third of them tall: the median counts each row
// short, so every tall row measured above the view moves what is below it
// unless the view follows.
void TestListLayouts::aLazyListKeepsTheViewStillAsRowsAboveAreMeasured()
{
    QScrollArea area;
    area.setWidgetResizable(true);
    LazyCardList::Options options;
    options.twoColumns = false;
    auto* list = new LazyCardList(
        2000, [](qsizetype row) { return new AreaBox(row % 3 == 0 ? 400 * 150 : 400 * 40); },
        [](qsizetype row) { return QString::number(row); }, std::move(options));
    area.setWidget(list);
    area.resize(400, 300);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    list->ensureRowVisible(1999);
    QCoreApplication::processEvents();
    QWidget* watched = list->cardAt(1999);
    QVERIFY(watched && watched->isVisible());
    for (int step = 0; step < 5; ++step) {
        const int before = watched->mapTo(area.viewport(), QPoint(0, 0)).y();
        const int measured = list->cardsMeasured();
        area.verticalScrollBar()->setValue(area.verticalScrollBar()->value() - 400);
        QCoreApplication::processEvents();
        QVERIFY(list->cardsMeasured() > measured);
        QCOMPARE(watched->mapTo(area.viewport(), QPoint(0, 0)).y(), before + 400);
    }
    QVERIFY2(list->cardsMade() < 100, qPrintable(QString::number(list->cardsMade())));
}

// Rows are made in the order the view reaches them, so scrolling up puts the
// newer rows above the older ones: Tab and Shift+Tab still go row by row,
// where the window's own focus order would jump to the rows made last.
void TestListLayouts::tabGoesRowByRowWhateverOrderRowsWereMadeIn()
{
    QScrollArea area;
    area.setWidgetResizable(true);
    LazyCardList::Options options;
    options.twoColumns = false;
    auto* list = new LazyCardList(
        2000,
        [](qsizetype) {
            auto* card = new AreaBox(400 * 40);
            card->setFocusPolicy(Qt::StrongFocus);
            return card;
        },
        [](qsizetype row) { return QString::number(row); }, std::move(options));
    area.setWidget(list);
    area.resize(400, 400);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    area.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&area));
    list->ensureRowVisible(1000);
    QCoreApplication::processEvents();
    qsizetype top = 1000;
    while (list->cardAt(top - 1))
        --top;
    // Two steps up, each making a few rows above the ones already made.
    for (int step = 0; step < 2; ++step) {
        area.verticalScrollBar()->setValue(area.verticalScrollBar()->value() - 120);
        QCoreApplication::processEvents();
    }
    QWidget* older = list->cardAt(top);
    QWidget* newer = list->cardAt(top - 1);
    QVERIFY(older && older->isVisible() && newer && newer->isVisible());
    QVERIFY(list->cardAt(top - 4));

    newer->setFocus(Qt::TabFocusReason);
    QTest::keyClick(newer, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), older);
    QTest::keyClick(older, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), newer);

    // Far down, through rows not made yet: each one is made and shown.
    for (int press = 0; press < 150; ++press)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* focused = QApplication::focusWidget();
    QCOMPARE(focused, list->cardAt(top + 149));
    const QRect inView(focused->mapTo(area.viewport(), QPoint(0, 0)), focused->size());
    QVERIFY2(area.viewport()->rect().contains(inView), qPrintable(QString::number(inView.y())));
    QVERIFY2(list->cardsMade() < 400, qPrintable(QString::number(list->cardsMade())));
}

// Qt makes no widget taller than 16,777,215 px; a list of 200,000 rows of
// about a hundred is. In the kit's scroll view every place of it shows its
// rows where the scroll puts them, the last row is reached, and a list built
// again comes back to the place the player had.
void TestListLayouts::aListTallerThanAWidgetScrollsToItsEnd()
{
    TallList tall;
    QVERIFY(QTest::qWaitForWindowExposed(tall.area.get()));
    QScrollBar* bar = tall.area->verticalScrollBar();

    // Everywhere, the rows in view in order, each where the scroll puts it.
    for (int step = 0; step <= 60; ++step) {
        tall.scrollTo(int(qint64(bar->maximum()) * step / 60));
        QVERIFY2(tall.rowsInPlace() >= 2, qPrintable(QString::number(bar->value())));
    }

    // The end: the last row whole at the bottom of the view.
    tall.scrollTo(bar->maximum());
    const std::optional<QRect> last = tall.shown(TallList::kRows - 1);
    QVERIFY2(last, qPrintable(QString::number(bar->maximum())));
    QCOMPARE(last->bottom(), tall.area->viewport()->rect().bottom());

    // Far down, built again: the same row at the same place.
    constexpr qsizetype kPlace = 170'000;
    tall.list()->ensureRowVisible(kPlace);
    QCoreApplication::processEvents();
    const std::optional<QRect> before = tall.shown(kPlace);
    QVERIFY(before);
    const ViewState state = ViewState::of(tall.area.get());
    tall.area->setWidget(TallList::makeList());
    state.applyTo(tall.area.get());
    QCoreApplication::processEvents();
    QCOMPARE(tall.shown(kPlace), before);
    QVERIFY2(tall.list()->cardsMade() < 100, qPrintable(QString::number(tall.list()->cardsMade())));
}

// The widget of such a list shows a window of its rows, which moves along
// them in long strides. Across such a stride the rows move with the scroll,
// pixel by pixel, and Tab goes on from row to row, each brought into sight.
void TestListLayouts::aTallListScrollsOnWhereItsWindowMoves()
{
    TallList tall(true);
    QVERIFY(QTest::qWaitForWindowExposed(tall.area.get()));
    tall.area->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(tall.area.get()));
    // The keyboard away from the rows while they scroll by.
    tall.area->setFocus();
    QScrollBar* bar = tall.area->verticalScrollBar();
    QWidget* viewport = tall.area->viewport();
    // Where the list's widget stands against the scroll, which changes
    // where the window moves: the first such place below the top.
    const auto windowAt = [&](int value) {
        tall.scrollTo(value);
        return tall.list()->mapTo(viewport, QPoint(0, 0)).y() + value;
    };
    int still = 0;
    int moved = bar->maximum();
    QVERIFY(windowAt(moved) != windowAt(still));
    while (moved - still > 1) {
        const int middle = still + (moved - still) / 2;
        (windowAt(middle) == windowAt(0) ? still : moved) = middle;
    }

    // Over it in steps of a wheel's turn: a row seen before and after moved
    // by the scroll.
    tall.scrollTo(moved - 200);
    for (int value = moved - 200; value <= moved + 200; value += 40) {
        QCOMPARE(tall.rowsInPlace() >= 2, true);
        // Below the one the view's top cuts.
        const qsizetype watched = tall.firstRowShown() + 1;
        const QRect before = *tall.shown(watched);
        tall.scrollTo(value + 40);
        QVERIFY(tall.shown(watched));
        QCOMPARE(tall.shown(watched)->top(), before.top() - 40);
    }

    // Tab from a few rows above it, row by row through it.
    tall.scrollTo(moved - 600);
    const qsizetype from = tall.firstRowShown() + 1;
    tall.list()->cardAt(from)->setFocus(Qt::TabFocusReason);
    for (qsizetype row = from + 1; row <= from + 12; ++row) {
        QTest::keyClick(tall.area->windowHandle(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), tall.list()->cardAt(row));
        const std::optional<QRect> at = tall.shown(row);
        QVERIFY2(at && viewport->rect().contains(*at), qPrintable(QString::number(row)));
    }
    QVERIFY(bar->value() > moved);
}

QTEST_MAIN(TestListLayouts)
#include "tst_list_layouts.moc"
