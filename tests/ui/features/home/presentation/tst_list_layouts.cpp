/*
 * Checks, with real widgets and exact pixels, how list layouts place their children and how cards
 * and a status meter size themselves. Most tests build widgets, ask for a height at a given width,
 * resize to it, show the result and compare geometry with worked numbers. The table-driven tests
 * take their inputs and expected values from the matching data slot, which Qt Test runs first. No
 * state is shared between tests, so each one builds and frees its own widgets.
 */
#include "features/home/presentation/kit/compact_status_meter.h"
#include "support/area_box.h"
#include "features/home/presentation/kit/dialog_support.h"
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
using ov::test::AreaBox;
using namespace Qt::StringLiterals;

namespace {

// The label comes back without a parent, so the caller has to hand it to a widget that will own
// it. Word wrap makes its height depend on its width, which the growth test relies on.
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
};

void TestListLayouts::twoColumnList_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QList<int>>("areas");
    QTest::addColumn<bool>("keepSingle");
    QTest::addColumn<QList<QRect>>("cells");

    QTest::newRow("one child, full width") << 800 << QList<int>{8000} << false << QList<QRect>{QRect(0, 0, 800, 10)};
    // A lone child keeps half the width when asked: (800 - 8) / 2 = 396, and an area of 3960 over
    // 396 gives a height of 10.
    QTest::newRow("one child kept in its column")
        << 800 << QList<int>{3960} << true << QList<QRect>{QRect(0, 0, 396, 10)};
    // Columns are (1000 - 8) / 2 = 496 wide. The areas give heights 10, 20 and 10; the first row
    // takes the taller 20 for both cells, so the third child starts at 20 + 8 = 28.
    QTest::newRow("three children, wide")
        << 1000 << QList<int>{4960, 9920, 4960} << false
        << QList<QRect>{QRect(0, 0, 496, 20), QRect(504, 0, 496, 20), QRect(0, 28, 496, 10)};
    QTest::newRow("767 is narrow") << 767 << QList<int>{767, 1534} << false
                                   << QList<QRect>{QRect(0, 0, 767, 1), QRect(0, 9, 767, 2)};
    // Two columns begin at exactly 768: (768 - 8) / 2 = 380, with the second starting at 380 + 8 =
    // 388. One pixel less stacks the children.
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
        // 500 is under the 768 limit, so even a list first laid out wide must give each child the
        // full width.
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
    // Gaps go between cards only, so three cards make 3 + 2 = 5 widgets, with the cards at the
    // even indexes.
    QCOMPARE(spaced.size(), 5);
    QCOMPARE(spaced[0], a);
    QCOMPARE(spaced[2], b);
    QCOMPARE(spaced[4], c);
    QCOMPARE(spaced[1]->height(), 8);
    QVERIFY(withStandardCardSpacing({}).isEmpty());
    QCOMPARE(withStandardCardSpacing({a}), QList<QWidget*>{a});
    // Nothing here has a parent, so the loop frees cards and spacers alike. It runs last because
    // the single-card check still uses the first card.
    for (QWidget* widget : spaced)
        delete widget;
}

void TestListLayouts::cardsAroundEntries()
{
    auto* entry = new QLabel(u"無効"_s);
    QWidget* alone = buildInteractiveListCard(entry, false);
    QCOMPARE(alone, entry); // no card, no margin
    // This is the entry itself, so one delete frees both names.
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
    // QRect::right() is the last pixel inside, hence the final - 1: the entry ends at 4 + 292 =
    // 296, and an inset of 6 puts the chevron's last pixel at 289.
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
    // The hit test must find the entry under the chevron's centre, otherwise the click would not
    // reach the row's handler.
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
    // QRect::bottom() is also the last pixel inside, so starting at bottom + 4 leaves at least
    // three clear pixel rows between the texts.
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
    // NaN compares false with everything, so an ordinary range clamp can let it through; it must
    // show as empty.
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

QTEST_MAIN(TestListLayouts)
#include "tst_list_layouts.moc"
