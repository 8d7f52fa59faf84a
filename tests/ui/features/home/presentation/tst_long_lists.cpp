#include "core/presentation/app_theme.h"
#include "core/presentation/canvas_view.h"
#include "features/game/application/game_client.h"
#include "features/home/presentation/kit/command_press_guard.h"
#include "features/home/presentation/kit/game_dialog.h"
#include "features/home/presentation/kit/lazy_card_list.h"
#include "kit_test_images.h"
#include "support/game_session_fixture.h"
#include "support/long_list_dialogs.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QTest>

#include <memory>

using namespace ov;
using namespace ov::test;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(ov::test::LongListDialog)

namespace {

QAbstractScrollArea* viewOf(QWidget* list)
{
    for (QWidget* w = list->parentWidget(); w; w = w->parentWidget()) {
        auto* area = qobject_cast<QAbstractScrollArea*>(w->parentWidget());
        if (area && area->viewport() == w)
            return area;
    }
    return nullptr;
}

// Where the card of `row` is in the view, or an empty rect when it is not
// made or not shown.
QRect shownAt(const LazyCardList& list, qsizetype row)
{
    QWidget* card = list.cardAt(row);
    QAbstractScrollArea* area = viewOf(const_cast<LazyCardList*>(&list));
    if (!card || !card->isVisible() || !area)
        return {};
    const QRect at(card->mapTo(area->viewport(), QPoint(0, 0)), card->size());
    return at & area->viewport()->rect();
}

} // namespace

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

private:
    static void rows();
    LazyCardList* open(const LongListDialog& dialog, int rows);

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

LazyCardList* TestLongLists::open(const LongListDialog& dialog, int rows)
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
    return shown ? shown->findChild<LazyCardList*>() : nullptr;
}

void TestLongLists::aLongListMakesTheRowsInView()
{
    QFETCH(LongListDialog, dialog);
    constexpr int kRows = 3000;
    LazyCardList* list = open(dialog, kRows);
    QVERIFY(list);
    QAbstractScrollArea* area = viewOf(list);
    QVERIFY(area);
    QVERIFY(list->count() >= kRows);

    // Made and measured: the first rows, and what the view shows around
    // them; at a few widths while the dialog finds its size.
    QVERIFY2(list->cardsMade() < 100, qPrintable(QString::number(list->cardsMade())));
    QVERIFY2(list->cardsMeasured() < 300, qPrintable(QString::number(list->cardsMeasured())));
    // The rows shown are the first ones, with their own keys.
    QVERIFY(!shownAt(*list, 0).isEmpty());
    int shownRows = 0;
    for (qsizetype row = 0; row < list->count(); ++row) {
        if (shownAt(*list, row).isEmpty())
            continue;
        ++shownRows;
        if (!dialog.keyOf(int(row)).isEmpty())
            QCOMPARE(list->cardAt(row)->objectName(), dialog.keyOf(int(row)));
    }
    QVERIFY(shownRows >= 1);

    // To the end: the last row is made and shown; the first rows stay where
    // they were, and nothing between is made.
    const QRect first = list->rowRect(0);
    const QRect second = list->rowRect(1);
    const qsizetype last = list->count() - 1;
    list->ensureRowVisible(last);
    QCoreApplication::processEvents();
    QVERIFY(list->cardAt(last));
    QCOMPARE(shownAt(*list, last).height(), list->cardAt(last)->height());
    if (!dialog.keyOf(int(last)).isEmpty())
        QCOMPARE(list->cardAt(last)->objectName(), dialog.keyOf(int(last)));
    QCOMPARE(list->rowRect(0), first);
    QCOMPARE(list->rowRect(1), second);
    QVERIFY2(list->cardsMade() < 200, qPrintable(QString::number(list->cardsMade())));

    // Back up a little: the rows above are measured now, and what the
    // player looks at moves by the scroll alone, whatever they measure.
    QWidget* watched = list->cardAt(last);
    QScrollBar* bar = area->verticalScrollBar();
    const int before = watched->mapTo(area->viewport(), QPoint(0, 0)).y();
    const int measured = list->cardsMeasured();
    bar->setValue(bar->value() - 600);
    QCoreApplication::processEvents();
    QVERIFY(list->cardsMeasured() > measured);
    QCOMPARE(watched->mapTo(area->viewport(), QPoint(0, 0)).y(), before + 600);
}

void TestLongLists::aShortListMakesEveryRow()
{
    QFETCH(LongListDialog, dialog);
    LazyCardList* list = open(dialog, 5);
    QVERIFY(list);
    QCOMPARE(list->cardsMade(), int(list->count()));
    for (qsizetype row = 0; row < list->count(); ++row) {
        QVERIFY(list->cardAt(row));
        if (!dialog.keyOf(int(row)).isEmpty())
            QCOMPARE(list->cardAt(row)->objectName(), dialog.keyOf(int(row)));
    }
}

QTEST_MAIN(TestLongLists)
#include "tst_long_lists.moc"
