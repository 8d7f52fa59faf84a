#include "core/presentation/app_theme.h"
#include "core/presentation/canvas_view.h"
#include "features/game/application/game_client.h"
#include "features/home/presentation/kit/command_press_guard.h"
#include "features/home/presentation/kit/dialog_heading.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/game_dialog.h"
#include "features/home/presentation/kit/keyed_list_view.h"
#include "kit_test_images.h"
#include "support/canvas_input.h"
#include "support/canvas_picture.h"
#include "support/game_session_fixture.h"
#include "support/long_list_dialogs.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <numeric>

using namespace ov;
using namespace ov::test;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(ov::test::LongListDialog)

// A list the server can make as long as it likes (three thousand requests,
// friends, tickets, listings) makes and measures the cards in view, not all
// of them, through each dialog that shows one.
class TestLongLists : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { applyAppTheme(*qApp); }
    void init();
    void cleanup();
    void aLongListMakesTheRowsInView_data() { rows(); }
    void aLongListMakesTheRowsInView();
    void aShortListMakesEveryRow_data() { rows(); }
    void aShortListMakesEveryRow();
    void aListTallerThanAWidgetShowsItsLastRow_data();
    void aListTallerThanAWidgetShowsItsLastRow();
    void holdersBuiltAgainKeepThePlayersPlace();
    void tabFromTheLastRowBringsWhatFollowsIntoSight_data();
    void tabFromTheLastRowBringsWhatFollowsIntoSight();

private:
    static void rows();
    ShownList open(const LongListDialog& dialog, int rows);

    ShippedGameImages m_images;
    std::unique_ptr<GameSessionFixture> m_fixture;
    std::unique_ptr<GameClient> m_client;
    std::unique_ptr<CommandPressGuard> m_guard;
    std::unique_ptr<QWidget> m_window;
    CanvasView* m_view = nullptr;
    QWidget* m_page = nullptr;
};

void TestLongLists::rows()
{
    QTest::addColumn<LongListDialog>("dialog");
    for (const LongListDialog& dialog : longListDialogs())
        QTest::newRow(qPrintable(dialog.name)) << dialog;
}

void TestLongLists::init()
{
    m_fixture = std::make_unique<GameSessionFixture>();
    m_client = m_fixture->makeClient();
    m_guard = std::make_unique<CommandPressGuard>(*m_client, m_fixture->clock());
    m_window = std::make_unique<QWidget>();
    m_window->resize(1280, 720);
    m_view = new CanvasView(m_fixture->clock(), m_window.get());
    m_view->setGeometry(m_window->rect());
    m_page = new QWidget;
    m_view->setContent(m_page);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestLongLists::cleanup()
{
    m_window.reset();
    m_guard.reset();
    m_client.reset();
    m_fixture.reset();
}

ShownList TestLongLists::open(const LongListDialog& dialog, int rows)
{
    const KitServices kit{m_images, m_fixture->clock()};
    CommandPressGuard& guard = *m_guard;
    QPointer<QWidget> shown;
    showGameDialog<int>(m_page, [&] {
        shown = dialog.open(kit, guard, rows);
        return shown.data();
    });
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    return ShownList::in(shown);
}

void TestLongLists::aLongListMakesTheRowsInView()
{
    QFETCH(LongListDialog, dialog);
    constexpr int kRows = 3000;
    const ShownList list = open(dialog, kRows);
    QVERIFY(list);
    QAbstractScrollArea* area = list.view();
    QVERIFY(area);
    QVERIFY(list.count() >= kRows);

    // Made and measured: the first rows, and what the view shows around
    // them; at a few widths while the dialog finds its size.
    QVERIFY2(list.cardsMade() < 100, qPrintable(QString::number(list.cardsMade())));
    QVERIFY2(list.cardsMeasured() < 300, qPrintable(QString::number(list.cardsMeasured())));
    // The rows shown are the first ones, with their own keys.
    QVERIFY(!shownAt(list, 0).isEmpty());
    int shownRows = 0;
    for (qsizetype row = 0; row < list.count(); ++row) {
        if (shownAt(list, row).isEmpty())
            continue;
        ++shownRows;
        if (!dialog.keyOf(int(row)).isEmpty())
            QCOMPARE(list.cardAt(row)->objectName(), dialog.keyOf(int(row)));
    }
    QVERIFY(shownRows >= 1);

    // To the end: the last row is made and shown; the first rows stay where
    // they were, and nothing between is made.
    const QRect first = list.rowRect(0);
    const QRect second = list.rowRect(1);
    const qsizetype last = list.count() - 1;
    list.ensureRowVisible(last);
    QCoreApplication::processEvents();
    QVERIFY(list.cardAt(last));
    QCOMPARE(shownAt(list, last).height(), list.cardAt(last)->height());
    if (!dialog.keyOf(int(last)).isEmpty())
        QCOMPARE(list.cardAt(last)->objectName(), dialog.keyOf(int(last)));
    QCOMPARE(list.rowRect(0), first);
    QCOMPARE(list.rowRect(1), second);
    QVERIFY2(list.cardsMade() < 200, qPrintable(QString::number(list.cardsMade())));

    // Back up a little: the rows above are measured now, and what the
    // player looks at moves by the scroll alone, whatever they measure.
    QWidget* watched = list.cardAt(last);
    QScrollBar* bar = area->verticalScrollBar();
    const int before = watched->mapTo(area->viewport(), QPoint(0, 0)).y();
    const int measured = list.cardsMeasured();
    bar->setValue(bar->value() - 600);
    QCoreApplication::processEvents();
    QVERIFY(list.cardsMeasured() > measured);
    QCOMPARE(watched->mapTo(area->viewport(), QPoint(0, 0)).y(), before + 600);
}

void TestLongLists::aShortListMakesEveryRow()
{
    QFETCH(LongListDialog, dialog);
    const ShownList list = open(dialog, 5);
    QVERIFY(list);
    QCOMPARE(list.cardsMade(), int(list.count()));
    for (qsizetype row = 0; row < list.count(); ++row) {
        QVERIFY(list.cardAt(row));
        if (!dialog.keyOf(int(row)).isEmpty())
            QCOMPARE(list.cardAt(row)->objectName(), dialog.keyOf(int(row)));
    }
}

void TestLongLists::aListTallerThanAWidgetShowsItsLastRow_data()
{
    QTest::addColumn<LongListDialog>("dialog");
    // Past where each lost its tail: a widget is at most 16,777,215 px tall.
    for (const LongListDialog& dialog : longListDialogs()) {
        if (dialog.name == u"link stone holders"_s || dialog.name == u"link stones held"_s
            || dialog.name == u"inquiries"_s)
            QTest::newRow(qPrintable(dialog.name)) << dialog;
    }
}

// End, pressed in the list as the player does, brings its last row into
// sight however long the list; Home brings back the first.
void TestLongLists::aListTallerThanAWidgetShowsItsLastRow()
{
    QFETCH(LongListDialog, dialog);
    constexpr int kRows = 200'000;
    const ShownList list = open(dialog, kRows);
    QVERIFY(list);
    QAbstractScrollArea* area = list.view();
    QVERIFY(area);
    QScrollBar* bar = area->verticalScrollBar();
    QWidget* first = list.cardAt(0);
    QVERIFY(first);
    first->setFocus(Qt::TabFocusReason);
    WindowKeys keys(*m_view);

    keys.click(Qt::Key_End);
    QCoreApplication::processEvents();
    QCOMPARE(bar->value(), bar->maximum());
    const qsizetype last = list.count() - 1;
    QWidget* card = list.cardAt(last);
    QVERIFY2(card, "the last row is not made");
    QCOMPARE(card->objectName(), dialog.keyOf(int(last)));
    QCOMPARE(shownAt(list, last).size(), card->size());
    const QString picture = savePagePicture(m_view->canvas(), u"long_list_end_"_s + QString(dialog.name).replace(u' ', u'_'));
    QVERIFY(!picture.isEmpty());
    OV_VERIFY_PAINTED(QImage(picture));

    // Back up the list with Shift+Tab from the last row, each row reached
    // in sight.
    QWidget* stop = card;
    for (QWidget* inside : card->findChildren<QWidget*>()) {
        if (inside->isVisible() && (inside->focusPolicy() & Qt::TabFocus)) {
            stop = inside;
            break;
        }
    }
    stop->setFocus(Qt::TabFocusReason);
    QSet<qsizetype> rows;
    for (int press = 0; press < 8; ++press) {
        keys.click(Qt::Key_Backtab, Qt::ShiftModifier);
        QCoreApplication::processEvents();
        QWidget* focused = m_view->canvas()->focusWidget();
        QVERIFY(focused && list.holds(focused));
        QVERIFY2(!focused->visibleRegion().isEmpty(), qPrintable(focused->objectName()));
        for (qsizetype row = last; row > last - 20; --row) {
            if (list.cardAt(row) && list.cardAt(row)->isAncestorOf(focused))
                rows.insert(row);
        }
    }
    QVERIFY2(rows.size() >= 3, qPrintable(QString::number(rows.size())));

    keys.click(Qt::Key_Home);
    QCoreApplication::processEvents();
    QCOMPARE(bar->value(), 0);
    QVERIFY(list.cardAt(0));
    QCOMPARE(shownAt(list, 0).topLeft(), list.cardAt(0)->mapTo(area->viewport(), QPoint(0, 0)));

    // The scroll bar's thumb pulled past the end of its track reaches the
    // last row too, and a turn of the wheel there moves the rows by the
    // scroll.
    QVERIFY(bar->isVisible());
    CanvasPointer pointer(*m_view);
    const QPoint from = bar->mapTo(m_view->canvas(), QPoint(bar->width() / 2, 14));
    const QPoint to = from + QPoint(0, area->viewport()->height() + 100);
    pointer.moveTo(from);
    pointer.press(from);
    pointer.dragTo(from, to);
    pointer.release(to);
    QCoreApplication::processEvents();
    QCOMPARE(bar->value(), bar->maximum());
    QVERIFY(!shownAt(list, last).isEmpty());
    const int atEnd = bar->value();
    const int lastTop = list.cardAt(last)->mapTo(area->viewport(), QPoint(0, 0)).y();
    QVERIFY(turnWheel(*m_view, area->viewport(), area->viewport()->rect().center(), 1));
    QCoreApplication::processEvents();
    QVERIFY(bar->value() < atEnd);
    QCOMPARE(list.cardAt(last)->mapTo(area->viewport(), QPoint(0, 0)).y(), lastTop + atEnd - bar->value());
}

// A stone's holders are built again when one of them changes (a holder
// comes online): far down a list longer than a widget may be, the row the
// player looks at stays where it was.
void TestLongLists::holdersBuiltAgainKeepThePlayersPlace()
{
    constexpr int kRows = 200'000;
    constexpr qsizetype kPlace = 170'000;
    LinkStoneModel stone;
    stone.id = u"stone"_s;
    stone.name = u"石"_s;
    stone.isMember = true;
    stone.memberCount = kRows;
    for (int row = 0; row < kRows; ++row) {
        LinkStoneHolderModel holder;
        holder.playerId = u"id-"_s + QString::number(row);
        holder.displayName = u"所持者"_s + QString::number(row);
        stone.holders.append(holder);
    }
    const KitServices kit{m_images, m_fixture->clock()};
    QPointer<QWidget> shown;
    showGameDialog<int>(m_page, [&] {
        shown = LinkStoneDetailDialog(kit, *m_guard, linkStoneDetailDialogModel(stone, QString()), {}).build();
        return shown.data();
    });
    QCoreApplication::processEvents();
    const ShownList list = ShownList::in(shown);
    QVERIFY(list);
    list.ensureRowVisible(kPlace);
    QCoreApplication::processEvents();
    const QRect before = shownAt(list, kPlace);
    QVERIFY(!before.isEmpty());

    stone.holders[3].isOnline = true;
    LinkStoneDetailDialog::update(shown, linkStoneDetailDialogModel(stone, QString()));
    QCoreApplication::processEvents();
    const ShownList again = ShownList::in(shown);
    QVERIFY(again);
    QCOMPARE(shownAt(again, kPlace), before);
}

void TestLongLists::tabFromTheLastRowBringsWhatFollowsIntoSight_data()
{
    QTest::addColumn<int>("height");
    QTest::newRow("a button's height") << 60;
    // Its middle in the middle of the view.
    QTest::newRow("taller than the view") << 2000;
}

// Under the rows of a list longer than a widget may be, a control, as the
// list's last row (a whole line of its own, as a dialog puts what follows
// its list): Tab from the row before it, shown at the bottom of the view,
// brings it into sight, as much of it as the view holds.
void TestLongLists::tabFromTheLastRowBringsWhatFollowsIntoSight()
{
    QFETCH(int, height);
    constexpr int kRows = 200'000;
    const KitServices kit{m_images, m_fixture->clock()};
    QList<int> rows(kRows + 1);
    std::iota(rows.begin(), rows.end(), 0);
    const auto keyOf = [](int row) { return row == kRows ? u"after-the-list"_s : u"row-"_s + QString::number(row); };
    auto* list = new KeyedListView(KeyedListOptions());
    list->setRows<int>(KeyedRows<int>(rows, keyOf, [](const QList<int>&, qsizetype row) {
                           return RowShape{row == kRows, 0};
                       }),
                       [&](int row) {
                           auto* card = new QWidget;
                           card->setObjectName(keyOf(row));
                           card->setFixedHeight(row == kRows ? height : 100);
                           card->setFocusPolicy(Qt::StrongFocus);
                           return card;
                       });
    list->setMinimumSize(600, 400);
    showGameDialog<int>(m_page, [&] {
        return new FramedDialog(kit, new DialogHeading(kit, u"一覧"_s, QString()), list, {}, FramedDialogOptions());
    });
    QCoreApplication::processEvents();

    list->ensureRowVisible(kRows - 1);
    QCoreApplication::processEvents();
    list->cardAt(kRows - 1)->setFocus(Qt::TabFocusReason);
    QVERIFY(!shownAt(ShownList::in(list->parentWidget()), kRows - 1).isEmpty());
    QVERIFY(!list->cardAt(kRows) || list->cardAt(kRows)->visibleRegion().isEmpty());
    WindowKeys(*m_view).click(Qt::Key_Tab);
    QCoreApplication::processEvents();
    QWidget* after = list->cardAt(kRows);
    QVERIFY(after);
    QCOMPARE(m_view->canvas()->focusWidget(), after);
    const QRect view = list->viewport()->rect();
    const QRect shown(after->mapTo(list->viewport(), QPoint(0, 0)), after->size());
    QVERIFY2((shown & view).height() == std::min(shown.height(), view.height()), qPrintable(QString::number(shown.y())));
}

QTEST_MAIN(TestLongLists)
#include "tst_long_lists.moc"
