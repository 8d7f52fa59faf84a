#include "core/presentation/scroll_indicator.h"
#include "features/home/presentation/kit/list_cards.h"
#include "features/home/presentation/kit/selection_dialog.h"
#include "features/home/presentation/resource_entry/resource_entry_screens.h"
#include "features/home/presentation/travel/travel_screens.h"
#include "live_dialog_rows.h"
#include "support/canvas_input.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace ov;
using namespace ov::test;
using namespace Qt::StringLiterals;

namespace {

// A list of the game long enough to scroll, opened the way a player opens
// it.
struct ScrollingList {
    QString name;
    std::function<void(LiveDialogHarness&)> open;
    // The scroll view's key; none for a selection dialog's.
    QString view;
    // The widget that draws a card's hover and press: one near the top.
    QString card;
};

QList<MemberModel> crowd(int count)
{
    QList<MemberModel> members{present(kOwnId, u"アリス"_s)};
    for (int i = 2; i <= count; ++i)
        members.append(present(u"p"_s + QString::number(i), u"冒険者"_s + QString::number(i)));
    return members;
}

Json friendsOf(int count)
{
    Json list = Json::array();
    for (int i = 2; i < 2 + count; ++i)
        list.push_back(socialPlayerJson(u"p"_s + QString::number(i), u"フレンド"_s + QString::number(i)));
    return list;
}

Json rankingOf(int players)
{
    Json state = Json::object({{"current_region_id", "north"}, {"current_fame", 5}, {"current_rank", 2}});
    Json rankings = Json::array();
    for (int rank = 1; rank <= players; ++rank)
        rankings.push_back(Json::object({{"rank", rank},
                                         {"player_id", json::toJsonText(u"p"_s + QString::number(rank))},
                                         {"display_name", json::toJsonText(u"冒険者"_s + QString::number(rank))},
                                         {"fame", 1000 - rank}}));
    state["rankings"] = rankings;
    return state;
}

ShopModel shopOf(int products)
{
    QList<ShopProductModel> goods;
    for (int i = 0; i < products; ++i) {
        ShopProductModel product;
        product.itemId = u"goods-"_s + QString::number(i);
        product.priceSilver = 10 + i;
        product.itemKind = u"material"_s;
        goods.append(product);
    }
    return shopWith(goods);
}

const QList<ScrollingList>& scrollingLists()
{
    static const QList<ScrollingList> lists{
        {u"members list"_s,
         [](LiveDialogHarness& h) {
             h.useMembers(crowd(30));
             (void)h.state().resourceEntry().showLocationMemberDialog();
             h.opened();
         },
         u"location-member-list-dialog-content"_s, u"location-member-p3"_s},
        {u"visit list"_s,
         [](LiveDialogHarness& h) {
             GameClientProbe::location(*h.client) = townOfRooms(16);
             h.changed();
             h.state().travel().showSubLocationSelector();
             h.opened();
         },
         QString(), u"sub-location-target-room-2"_s},
        {u"bag"_s,
         [](LiveDialogHarness& h) {
             h.holdInBag(manyStacks(120), 200);
             h.items().showInventoryDialog();
             h.opened();
         },
         u"inventory-item-list"_s, u"inventory-item-stack-2"_s},
        {u"friend list"_s,
         [](LiveDialogHarness& h) {
             h.socialState(socialStateJson(friendsOf(30)));
             h.social().showFriendDialog();
             h.opened();
         },
         u"friend-list-dialog-content"_s, u"friend-list-p3"_s},
        {u"reputation ranking"_s,
         [](LiveDialogHarness& h) {
             h.deliver(u"quest.state"_s, rankingOf(40));
             h.notices().showReputationDialog();
             h.opened();
         },
         u"reputation-ranking-list"_s, u"reputation-ranking-p2"_s},
        {u"shop"_s,
         [](LiveDialogHarness& h) {
             h.wear(characterWithPurse(500, 500));
             GameClientProbe::shop(*h.client) = shopOf(30);
             h.changed();
             h.economy().showShopDialog();
             h.opened();
         },
         u"shop-product-list"_s, QString()},
    };
    return lists;
}

const ScrollingList& listNamed(const QString& name)
{
    for (const ScrollingList& list : scrollingLists()) {
        if (list.name == name)
            return list;
    }
    qFatal("no such list");
}

QAbstractScrollArea* scrollViewOf(LiveDialogHarness& h, const ScrollingList& list)
{
    if (list.view.isEmpty()) {
        auto* content = dynamic_cast<SelectionDialogContent*>(h.in(u"selection-dialog-content"_s));
        return content ? content->scrollArea() : nullptr;
    }
    return h.in<QAbstractScrollArea>(list.view);
}

// Opens the list `name` and finds its scroll view (none when it is not
// there).
QAbstractScrollArea* openList(LiveDialogHarness& h, const QString& name)
{
    const ScrollingList& list = listNamed(name);
    list.open(h);
    return scrollViewOf(h, list);
}

// What a player takes to drag the list by its side: the toolkit's scroll
// bar where the list has one, else the scroll indicator's handle.
QWidget* handleOf(LiveDialogHarness& h, QAbstractScrollArea* view)
{
    if (view->verticalScrollBar()->isVisible())
        return view->verticalScrollBar();
    for (auto* indicator : h.dialog->findChildren<AlwaysVisibleScrollIndicator*>()) {
        if (indicator->child() == view)
            return indicator->grip()->isVisible() ? indicator->grip() : nullptr;
    }
    return nullptr;
}

QPoint onCanvas(LiveDialogHarness& h, const QWidget* widget, QPoint at)
{
    return widget->mapTo(h.canvas(), at);
}

// The keyboard focus in the list: on a card that takes it, else on the list.
QWidget* focusInside(QAbstractScrollArea* view)
{
    for (QWidget* inside : view->viewport()->findChildren<QWidget*>()) {
        if (inside->isVisible() && (inside->focusPolicy() & Qt::TabFocus)) {
            inside->setFocus(Qt::TabFocusReason);
            return inside;
        }
    }
    view->setFocus(Qt::TabFocusReason);
    return view;
}

// A list of the table scrolled 40 down, and the pointer come to rest on its
// card: how the card looks without the pointer and with it.
class PointerOnCard {
public:
    PointerOnCard(LiveDialogHarness& h, const QString& list) : pointer(*h.view)
    {
        view = openList(h, list);
        card = view ? h.in(listNamed(list).card) : nullptr;
        if (!card)
            return;
        view->verticalScrollBar()->setValue(40);
        h.frame();
        plain = look();
        at = onCanvas(h, card, card->rect().center());
        pointer.moveTo(at);
        h.frame();
        hovered = look();
    }

    QImage look() const { return card->grab().toImage(); }
    int scrolled() const { return view->verticalScrollBar()->value(); }

    CanvasPointer pointer;
    QAbstractScrollArea* view = nullptr;
    QWidget* card = nullptr; // none when the list or its card is missing
    QImage plain;
    QImage hovered;
    QPoint at;
};

} // namespace

// Every list of the game scrolls as a desktop list does: by the wheel, by a
// drag of its scroll bar or indicator, by a drag of its content, and by the
// page keys; and a drag of the content taps nothing and leaves no card
// looking pressed or hovered.
class TestGameListScrolling : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { applyAppTheme(*qApp); }
    void everyWayMovesTheList_data();
    void everyWayMovesTheList();
    void aDragLeavesNoCardLookingPressed_data();
    void aDragLeavesNoCardLookingPressed();
    void theCardUnderThePointerLooksHoveredAgain_data();
    void theCardUnderThePointerLooksHoveredAgain();
};

void TestGameListScrolling::everyWayMovesTheList_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("way");
    for (const ScrollingList& list : scrollingLists()) {
        for (const QString& way : {u"wheel"_s, u"indicator drag"_s, u"content drag"_s, u"page keys"_s, u"Tab"_s})
            QTest::newRow(qPrintable(list.name + u", "_s + way)) << list.name << way;
    }
}

void TestGameListScrolling::everyWayMovesTheList()
{
    QFETCH(QString, list);
    QFETCH(QString, way);
    LiveDialogHarness h;
    QAbstractScrollArea* view = openList(h, list);
    QVERIFY(view);
    const QStringList opened = h.openKeys();
    QScrollBar* bar = view->verticalScrollBar();
    QVERIFY2(bar->maximum() > 0, "the list fits its view");
    QCOMPARE(bar->value(), 0);
    QWidget* viewport = view->viewport();
    CanvasPointer pointer(*h.view);

    if (way == u"wheel"_s) {
        turnWheel(*h.view, viewport, viewport->rect().center());
        h.settle();
        QVERIFY(bar->value() > 0);
    } else if (way == u"indicator drag"_s) {
        QWidget* handle = handleOf(h, view);
        QVERIFY2(handle, "no indicator to take");
        // The thumb is at the top of the track; taken there and pulled down.
        const QPoint from = onCanvas(h, handle, QPoint(handle->width() / 2, 14));
        pointer.moveTo(from);
        pointer.press(from);
        pointer.dragTo(from, from + QPoint(0, 120));
        pointer.release(from + QPoint(0, 120));
        h.settle();
        QVERIFY(bar->value() > 0);
        QVERIFY(bar->value() < bar->maximum());
    } else if (way == u"content drag"_s) {
        const QPoint from = onCanvas(h, viewport, QPoint(viewport->width() / 4, viewport->height() - 30));
        const QPoint to = onCanvas(h, viewport, QPoint(viewport->width() / 4, 30));
        pointer.moveTo(from);
        pointer.press(from);
        pointer.dragTo(from, to);
        // The list moved with the pointer.
        QCOMPARE(bar->value(), std::min(bar->maximum(), from.y() - to.y()));
        pointer.release(to);
        h.settle();
        QVERIFY(bar->value() > 0);
        // A drag taps nothing.
        QCOMPARE(h.openKeys(), opened);
        QCOMPARE(h.framesSent(), QStringList());
    } else if (way == u"page keys"_s) {
        focusInside(view);
        WindowKeys keys(*h.view);
        keys.click(Qt::Key_PageDown);
        const int page = bar->value();
        QVERIFY(page > 0);
        keys.click(Qt::Key_End);
        QCOMPARE(bar->value(), bar->maximum());
        keys.click(Qt::Key_PageUp);
        QCOMPARE(bar->value(), std::max(0, bar->maximum() - page));
        keys.click(Qt::Key_Home);
        QCOMPARE(bar->value(), 0);
    } else {
        // Tab goes down the list card by card, each one brought into sight,
        // past the cards shown when it opened.
        WindowKeys keys(*h.view);
        QSet<const QWidget*> cards;
        for (int press = 0; press < 60; ++press) {
            keys.click(Qt::Key_Tab);
            h.settle();
            QWidget* focused = h.canvas()->focusWidget();
            QVERIFY(focused && h.dialog->isAncestorOf(focused));
            if (!view->isAncestorOf(focused))
                continue;
            QVERIFY2(!focused->visibleRegion().isEmpty(), qPrintable(focused->objectName()));
            cards.insert(focused);
        }
        QVERIFY(bar->value() > 0);
        QVERIFY(cards.size() > 12);
    }
    QCOMPARE(h.openKeys(), opened);
}

void TestGameListScrolling::aDragLeavesNoCardLookingPressed_data()
{
    QTest::addColumn<QString>("list");
    for (const ScrollingList& list : scrollingLists()) {
        if (!list.card.isEmpty())
            QTest::newRow(qPrintable(list.name)) << list.name;
    }
}

// The pointer rests on a card, presses it and drags the list to its top and
// on past it: the card it started on looks as it did before the pointer
// came, while the drag lasts and after it (the pointer then rests elsewhere).
void TestGameListScrolling::aDragLeavesNoCardLookingPressed()
{
    QFETCH(QString, list);
    LiveDialogHarness h;
    PointerOnCard on(h, list);
    QVERIFY(on.card);
    const QStringList opened = h.openKeys();
    QVERIFY2(on.hovered != on.plain || !dynamic_cast<ContentSizedCardTile*>(on.card),
             "a card under the pointer looks hovered");
    on.pointer.press(on.at);
    // Down: the list follows to its top, and the pointer goes on past the
    // card.
    const QPoint below = on.at + QPoint(0, 160);
    on.pointer.dragTo(on.at, below);
    // Past the fade of a press the card let go of.
    h.fixture.advance(std::chrono::milliseconds(300), std::chrono::milliseconds(20));
    QCOMPARE(on.scrolled(), 0);
    QVERIFY2(on.look() == on.plain, "the card looks pressed or hovered during the drag");
    on.pointer.release(below);
    h.settle();
    QVERIFY2(on.look() == on.plain, "the card looks pressed or hovered after the drag");
    QCOMPARE(h.openKeys(), opened);
    QCOMPARE(h.framesSent(), QStringList());
}

void TestGameListScrolling::theCardUnderThePointerLooksHoveredAgain_data()
{
    QTest::addColumn<QString>("list");
    QTest::newRow("visit list") << u"visit list"_s;
    QTest::newRow("bag") << u"bag"_s;
}

// A drag the list follows all the way ends with the pointer on the card it
// started on: once let go, that card looks hovered as it did before.
void TestGameListScrolling::theCardUnderThePointerLooksHoveredAgain()
{
    QFETCH(QString, list);
    LiveDialogHarness h;
    PointerOnCard on(h, list);
    QVERIFY(on.card);
    QVERIFY(on.hovered != on.plain);
    on.pointer.press(on.at);
    on.pointer.dragTo(on.at, on.at + QPoint(0, 40), 4);
    QCOMPARE(on.scrolled(), 0);
    h.frame();
    QVERIFY2(on.look() == on.plain, "the card looks hovered during the drag");
    on.pointer.release(on.at + QPoint(0, 40));
    h.settle();
    QCOMPARE(on.look(), on.hovered);
}

QTEST_MAIN(TestGameListScrolling)
#include "tst_game_list_scrolling.moc"
