/*
 * Opens the bag dialog in an ItemHarness, delivers server events to the client behind it, and
 * reads back its texts, its cards and the frames sent. Opening the bag sends an inventory.sync, so
 * tests that check the frame of a press take that one off the queue first. The hold on the
 * exchange buttons runs on the fixture's clock, which the tests advance by hand instead of
 * waiting. Where it matters what was rebuilt, widget pointers and the list's counters are compared
 * before and after an event. The CP test compares the dialog's model directly and opens no dialog.
 */
#include "core/presentation/focus_visibility.h"
#include "features/home/presentation/items/inventory_dialog.h"
#include "features/home/presentation/kit/command_press_guard.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/dialog_tab_bar.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/rich_image_button.h"
#include "item_harness.h"
#include "support/canvas_input.h"
#include "support/canvas_picture.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QPointer>
#include <QScrollBar>
#include <QTest>

using namespace ov;
using namespace ov::test;
using namespace Qt::StringLiterals;

namespace {

// Frames are compared as exact text, so key order and spacing are part of what is checked.
const QString kSync = uR"({"type":"inventory.sync","payload":{}})"_s;
const QString kAccept = uR"({"type":"item.exchange.accept","payload":{"offer_id":"offer-1"}})"_s;
// Ignoring an offer goes out as a cancel carrying the offer's id, not as a message type of its
// own.
const QString kIgnore = uR"({"type":"item.exchange.cancel","payload":{"offer_id":"offer-1"}})"_s;

// The offer id is fixed at offer-1, which the accept and cancel frames above and the completed
// events below repeat. Change it in all of them together.
Json offerJson(const QString& sender, const QString& target, const Json& offered, const Json& requested)
{
    Json offer = Json::object();
    offer["id"] = "offer-1";
    offer["sender_player_id"] = json::toJsonText(sender);
    offer["sender_name"] = "ボブ";
    offer["target_player_id"] = json::toJsonText(target);
    offer["offered_items"] = offered;
    offer["requested_items"] = requested;
    offer["expires_at"] = "2030-01-01T00:00:00Z";
    return offer;
}

// Addressed to player-1, the harness's own character, from player-2. The quantities return in the
// card's texts: 鉄の剣×1、薬草×3 offered and 銀貨袋×2 requested.
Json incomingOffer()
{
    return offerJson(u"player-2"_s, u"player-1"_s,
                     Json::array({itemJson(u"o1"_s, u"sword"_s, u"鉄の剣"_s, u"equipment"_s, 1),
                                  itemJson(u"o2"_s, u"herb"_s, u"薬草"_s, u"material"_s, 3)}),
                     Json::array({itemJson(u"r1"_s, u"coin-bag"_s, u"銀貨袋"_s, u"material"_s, 2)}));
}

// Being two-handed, the sword takes both hands, so slotCards finds the left hand's change button
// disabled. The durability of 97.5 is shown as 97.50% and the repair count as 0/5.
Json greatswordJson(double durability = 97.5)
{
    Json piece = pieceJson(u"greatsword"_s, u"大剣"_s, u"right_hand"_s, u"weapon"_s, u"worn-great"_s);
    piece["two_handed"] = true;
    piece["durability_percent"] = durability;
    piece["repair_count"] = 0;
    return piece;
}

// Taken from the application instead of being written as a number, so the tests follow the
// platform's setting when they wait out the hold on a button.
std::chrono::milliseconds doubleClick()
{
    return std::chrono::milliseconds(QApplication::doubleClickInterval());
}

// What scrolls the tab: the items' list, or the equipment tabs' view.
QAbstractScrollArea* tabScroll(ItemHarness& harness, int tab)
{
    // The equipment tabs' views are named by tab index, so tab 1 is inventory-tab-scroll-view-1.
    if (tab == 0)
        return harness.bagList();
    return harness.inDialog<QAbstractScrollArea>(u"inventory-tab-scroll-view-"_s + QString::number(tab));
}

// The card `key` of the top dialog, when it is made and shown.
QWidget* shownCard(ItemHarness& harness, const QString& key)
{
    // A card scrolled out of view may be gone or merely hidden; both come back as null, so a
    // caller need not know which.
    QWidget* card = harness.inDialog(key);
    return card && card->isVisible() ? card : nullptr;
}

// A click on `key` whether or not it takes it now (a held button does not).
void clickEvenIfHeld(ItemHarness& harness, const QString& key)
{
    // QVERIFY returns from this helper only. If the button is missing the failure is recorded, but
    // the calling test runs on to its next line.
    QWidget* button = harness.inDialog(key);
    QVERIFY(button);
    sendClick(button);
    // Lets the work queued by the click run before the caller looks at the frames.
    GameSessionFixture::drainEvents();
}

} // namespace

// The bag over a live client: its tabs, its slot cards, the exchange offer
// and what a press sends.
class TestInventoryDialog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first test, so each harness is built with the theme already set.
    void initTestCase() { applyAppTheme(*qApp); }
    void openingSyncsAndListsWornPiecesOnce();
    void itemCards();
    void tabsAndOffsets();
    void cardsKeepTheirHeightWhenScrolled();
    void aChangeOfOneStackMakesItsCardAlone();
    void slotCards();
    void noCharacter();
    void aBattleActionLeavesTheBagAlone();
    void exchangeCard_data();
    void exchangeCard();
    void doubleClickAcceptsOnce();
    void enterAcceptsOnlyFromAShownFocus();
    void exchangeCardGoesAndTheBagStays();
    void guardedAnswers_data();
    void guardedAnswers();
    void nothingLostWhenClosedAfterAccepting();
    void unreadableInventoryChangesNothing();
    void pictures();
};

// Worn pieces reach the bag's list from two sides, the character and the inventory, and a piece
// named by both must get one card.
void TestInventoryDialog::openingSyncsAndListsWornPiecesOnce()
{
    ItemHarness harness;
    harness.show();
    harness.wear(characterWearing(Json::array({pieceJson(u"iron-sword"_s, u"鉄の剣"_s, u"right_hand"_s, u"weapon"_s, u"worn-1"_s),
                                               pieceJson(u"cap"_s, u"革の帽子"_s, u"head"_s, u"armor"_s, u"cap-1"_s)})));
    // Delivering the character sends nothing, so the sync read after opening was caused by the
    // opening.
    QVERIFY(harness.nothingSent());
    harness.openBag();
    QCOMPARE(harness.openDialogs(), 1);
    QCOMPARE(harness.nextFrame(), kSync);
    QVERIFY(harness.nothingSent());
    // Before the answer: no stack counted, the worn pieces listed.
    QCOMPARE(harness.inDialog<DialogTabButton>(u"inventory-tab-items"_s)->text(), u"所持品 0/30"_s);
    QVERIFY(harness.inDialog(u"inventory-item-worn-1"_s));
    QVERIFY(harness.inDialog(u"inventory-item-cap-1"_s));
    QCOMPARE(harness.textOf(u"inventory-item-description-worn-1"_s), u"装備中（右手）・武器"_s);

    // Same instance id as the cap the character wears, now also reported by the inventory with its
    // slot filled in.
    Json cap = equipmentItemJson(u"cap-1"_s, pieceJson(u"cap"_s, u"革の帽子"_s, u"head"_s, u"armor"_s));
    cap["equipped_slot"] = "head";
    Json stone = itemJson(u"stone-1"_s, u"stone"_s, u"絆の石"_s, u"link_stone"_s);
    // Three stacks arrive with room for 40, and the tab then reads 2/40, so neither number follows
    // from the list length. The cards are worn-1, known only from the character, cap-1 once, and
    // the herb; the link stone gets none.
    harness.holdInBag(Json::array({cap, itemJson(u"herb"_s, u"herb"_s, u"薬草"_s, u"material"_s, 3), stone}), 40);
    QCOMPARE(harness.inDialog<DialogTabButton>(u"inventory-tab-items"_s)->text(), u"所持品 2/40"_s);
    QCOMPARE(harness.bagIds(), (QStringList{u"worn-1"_s, u"cap-1"_s, u"herb"_s}));
    QVERIFY(!harness.inDialog(u"inventory-item-stone-1"_s));
}

// Covers how a card words its item, also for a kind and a quantity that make little sense, then
// the order of the cards and what a tap opens.
void TestInventoryDialog::itemCards()
{
    ItemHarness harness;
    harness.show();
    // The unknown kind relic is shown by its own text, and the negative quantity is neither hidden
    // nor raised to zero: it reads ×-3.
    Json odd = itemJson(u"odd"_s, u"odd"_s, u"謎の遺物"_s, u"relic"_s, -3);
    // The delivery order is odd, book, axe, while the bag shows the axe first and the odd item
    // last, so the order seen comes from sorting.
    harness.holdInBag(Json::array({odd, itemJson(u"book"_s, u"book"_s, u"指南の書"_s, u"guidebook"_s, 1),
                                   equipmentItemJson(u"axe"_s, pieceJson(u"axe"_s, u"手斧"_s, u"hand"_s, u"weapon"_s))}));
    harness.openBag();
    QCOMPARE(harness.textOf(u"inventory-item-name-odd"_s), u"謎の遺物"_s);
    QCOMPARE(harness.textOf(u"inventory-item-description-odd"_s), u"relic"_s);
    QCOMPARE(harness.textOf(u"inventory-item-quantity-odd"_s), u"×-3"_s);
    QCOMPARE(harness.textOf(u"inventory-item-description-book"_s), u"指南書"_s);
    // Equipment is described by its category, 武器, and not by the kind equipment.
    QCOMPARE(harness.textOf(u"inventory-item-description-axe"_s), u"武器"_s);
    // Catalogue order: equipment, then the guidebook, the unknown kind last.
    QCOMPARE(harness.bagIds().first(), u"axe"_s);
    QCOMPARE(harness.bagIds().last(), u"odd"_s);
    // A tap opens the item dialog over the bag.
    QVERIFY(harness.tapCard(u"inventory-item-book"_s));
    // One for the bag, which stays open below, and one for the item.
    QCOMPARE(harness.openDialogs(), 2);
    QCOMPARE(harness.topDialog()->objectName(), u"inventory-item-dialog"_s);
}

// Follows one dialog through scrolling, an event, tab changes and reopening, to fix when the
// scroll offset and the chosen tab are kept and when they start afresh.
void TestInventoryDialog::tabsAndOffsets()
{
    ItemHarness harness;
    harness.show();
    // Enough stacks that making all the cards would break the limits of 40 and 80 checked below.
    harness.holdInBag(manyStacks(120), 200);
    harness.openBag();
    auto* bar = harness.topDialog()->findChild<DialogTabBar*>();
    QVERIFY(bar);
    QCOMPARE(bar->barHeight(), 38);
    QCOMPARE(bar->height(), 38);

    // Only the cards near the view are made.
    KeyedListView* list = harness.bagList();
    // The list makes cards only as they come near the view. QVERIFY2 prints the actual count when
    // the limit is passed.
    QVERIFY2(list->cardsMade() < 40, qPrintable(QString::number(list->cardsMade())));
    QVERIFY(!harness.inDialog(u"inventory-item-stack-119"_s));
    // Jumps straight to the last card, which did not exist a line earlier and is made on the way.
    QVERIFY(list->ensureKeyVisible(u"inventory-item-stack-119"_s));
    QVERIFY(shownCard(harness, u"inventory-item-stack-119"_s));
    QVERIFY(!shownCard(harness, u"inventory-item-stack-0"_s));
    // The count grows with each card made. Staying under 80 of 120 shows that the jump did not
    // make the cards lying between the start and the end.
    QVERIFY2(list->cardsMade() < 80, qPrintable(QString::number(list->cardsMade())));

    // A rebuild keeps the offset.
    tabScroll(harness, 0)->verticalScrollBar()->setValue(300);
    // The scroll area is looked up again after the event instead of being kept, since a rebuild
    // may replace it.
    harness.nudge();
    harness.settle();
    QCOMPARE(tabScroll(harness, 0)->verticalScrollBar()->value(), 300);

    // 戦闘装備 survives an event; a tab opens at its top.
    QVERIFY(harness.pressInDialog(u"inventory-tab-combat-equipment"_s));
    QVERIFY(tabScroll(harness, 1));
    harness.nudge();
    harness.settle();
    QVERIFY(tabScroll(harness, 1));
    QVERIFY(harness.inDialog(u"inventory-tab-scroll-1"_s));
    // The tab bar, too, is fetched anew: the pointer taken at the start may not outlive a rebuild.
    QCOMPARE(harness.topDialog()->findChild<DialogTabBar*>()->selectedIndex(), 1);
    QVERIFY(harness.pressInDialog(u"inventory-tab-items"_s));
    // The offset of 300 was kept across an event but not across a change of tab.
    QCOMPARE(tabScroll(harness, 0)->verticalScrollBar()->value(), 0);

    // Reopened, the bag shows the items tab.
    QVERIFY(harness.pressInDialog(u"inventory-tab-artisan-equipment"_s));
    // Closed while the third tab is chosen, so a bag that remembered its tab would reopen at index
    // 2 and fail.
    QVERIFY(harness.pressInDialog(u"inventory-dialog-close"_s));
    QCOMPARE(harness.openDialogs(), 0);
    harness.openBag();
    QCOMPARE(harness.topDialog()->findChild<DialogTabBar*>()->selectedIndex(), 0);
    QVERIFY(tabScroll(harness, 0));
}

// Every card of the bag is one line of name and one of status: it has one
// height, the one it is drawn at in the dialog's text scale, from the first
// layout on; a wheel notch down and up moves nothing else.
void TestInventoryDialog::cardsKeepTheirHeightWhenScrolled()
{
    // Compares the places and heights of the visible cards at the start, after one wheel step
    // down, and after the step back up.
    ItemHarness harness;
    harness.show();
    harness.holdInBag(manyStacks(120), 200);
    harness.openBag();
    KeyedListView* list = harness.bagList();
    QVERIFY(list);
    // Collects the visible cards with their places in the whole content, not in the viewport.
    // Adding the scroll value makes the places comparable between offsets: a card at y -30 in the
    // viewport with the bar at 100 lies at 70.
    const auto cards = [list] {
        QMap<QString, QRect> shown;
        for (ListCard* card : list->viewport()->findChildren<ListCard*>()) {
            if (card->isVisible())
                shown.insert(card->objectName(), card->geometry().translated(0, list->verticalScrollBar()->value()));
        }
        return shown;
    };
    const QMap<QString, QRect> opened = cards();
    // Taken after the first layout, so the comparison at the end counts only what scrolling caused
    // to be measured.
    const int measured = list->cardsMeasured();
    // Also keeps the loop below from passing over an empty map, and makes the call to first()
    // valid.
    QVERIFY(opened.size() > 4);
    const int height = opened.first().height();
    for (const QRect& card : opened)
        QCOMPARE(card.height(), height);
    // The full length is known while only part of the cards exist, because it follows from the
    // shared height: 60 lines and the 59 gaps between them.
    const int length = list->contentLength();
    // Two columns of 120 cards: 60 lines.
    QCOMPARE(length, 60 * height + 59 * kStandardCardSpacing);

    QWidget* viewport = list->viewport();
    QVERIFY(turnWheel(*harness.view, viewport, viewport->rect().center(), -1));
    harness.settle();
    // Makes sure the wheel really moved the list, otherwise the checks after it would compare the
    // starting state with itself.
    QVERIFY(list->verticalScrollBar()->value() > 0);
    for (const QRect& card : cards())
        QCOMPARE(card.height(), height);
    QVERIFY(turnWheel(*harness.view, viewport, viewport->rect().center(), 1));
    harness.settle();
    QCOMPARE(list->verticalScrollBar()->value(), 0);
    // The same cards, by name, at the same places in the content as when the bag was opened.
    QCOMPARE(cards(), opened);
    QCOMPARE(list->contentLength(), length);
    // No card measured on the way: the height its own texts ask for, in the
    // dialog's text scale, is every card's.
    QCOMPARE(list->cardsMeasured(), measured);
    ListCard* first = list->findChild<ListCard*>(u"inventory-item-stack-0"_s);
    QVERIFY(first);
    QCOMPARE(first->heightForWidth(first->width()), height);
}

// 3,000 stacks: a server change of two of them, in view, goes to the list
// shown, which makes those two cards again and nothing else; the rest of
// the bag is not built again, and the keyboard stays on the card it was on.
void TestInventoryDialog::aChangeOfOneStackMakesItsCardAlone()
{
    // Watches the list, a tab button and a neighbouring card by pointer and counts the cards made,
    // so that a rebuild shows even when the result would look the same.
    constexpr int kStacks = 3000;
    ItemHarness harness;
    harness.show();
    harness.holdInBag(manyStacks(kStacks), 4000);
    harness.openBag();
    // A QPointer turns null when its widget is deleted, so the comparisons after the change detect
    // a replaced list instead of reading a dead one.
    const QPointer<KeyedListView> list = harness.bagList();
    QVERIFY(list);
    QVERIFY2(list->cardsMade() < 100, qPrintable(QString::number(list->cardsMade())));
    // Built once: a bag built again makes a new one.
    const QPointer<QWidget> tab = harness.inDialog(u"inventory-tab-items"_s);
    QVERIFY(tab);
    // The ids are read from the list by row because the shown order need not follow the numbers in
    // the stacks' names.
    const auto idAt = [&](qsizetype row) { return harness.bagIds().at(row); };
    const QString third = idAt(2);
    const QString fourth = idAt(3);
    WindowKeys keys(*harness.view);
    // Tabs until the tile of the fourth card has the focus. The limit of 40 steps only keeps the
    // loop from running on without end; the check after it reports a focus that never got there.
    for (int step = 0; step < 40 && harness.canvas()->focusWidget() != harness.inDialog<ContentSizedCardTile>(u"inventory-item-"_s + fourth); ++step)
        keys.click(Qt::Key_Tab);
    QCOMPARE(harness.canvas()->focusWidget()->objectName(), u"inventory-item-"_s + fourth);
    // The second card sits next to the changed ones and is not touched by the change, so it has to
    // be the same widget afterwards.
    const QPointer<QWidget> second = list->cardAt(1);
    QVERIFY(second);
    const int made = list->cardsMade();

    // The same call builds the same stacks again, so only the two quantities set below differ from
    // what the bag already holds.
    Json stacks = manyStacks(kStacks);
    // Stack n lies at index n of the array, so the number after the prefix is its index: stack-17
    // leads to element 17. The third card gets 500, the fourth 600.
    for (const auto& [id, quantity] : {std::pair(third, 500), std::pair(fourth, 600)})
        stacks[std::size_t(id.mid(qsizetype(u"stack-"_s.size())).toInt())]["quantity"] = quantity;
    harness.holdInBag(stacks, 4000);
    QCOMPARE(harness.textOf(u"inventory-item-quantity-"_s + third), u"×500"_s);
    QCOMPARE(harness.textOf(u"inventory-item-quantity-"_s + fourth), u"×600"_s);
    QCOMPARE(harness.bagList(), list.data());
    QCOMPARE(harness.inDialog(u"inventory-tab-items"_s), tab.data());
    QCOMPARE(list->cardAt(1), second.data());
    // One new card for each changed stack and none besides.
    QCOMPARE(list->cardsMade(), made + 2);
    // The fourth card was among those made again, so the focus has to have been passed on to its
    // new tile.
    QWidget* focused = harness.canvas()->focusWidget();
    QCOMPARE(focused, harness.inDialog<ContentSizedCardTile>(u"inventory-item-"_s + fourth));
    QVERIFY(focused->isVisible());
    // Having the focus is not enough: the ring the keyboard had brought up must show on the new
    // tile as well.
    QVERIFY(showsFocusRing(focused));
}

// Reads the cards of the two equipment tabs, each with a label for slot and piece, a line of
// condition and figures, and a button to change it.
void TestInventoryDialog::slotCards()
{
    ItemHarness harness;
    harness.show();
    harness.wear(characterWearing(Json::array({greatswordJson(97.5)}),
                                  Json::array({toolJson(u"pick"_s, u"つるはし"_s, u"artisan_mining_tool"_s, u"pick-1"_s)})));
    harness.openBag();
    QVERIFY(harness.pressInDialog(u"inventory-tab-combat-equipment"_s));
    // The label joins the slot, the piece and a note for two-handed weapons.
    QCOMPARE(harness.textOf(u"inventory-equipment-slot-label-right_hand"_s), u"右手：大剣（両手武器）"_s);
    QCOMPARE(harness.textOf(u"inventory-equipment-slot-description-right_hand"_s),
             u"耐久 97.50% · 修繕 0/5\n品質 ノーマル · 継戦能力 12 · 攻撃力 30 · 防御力 4 · 理力 0 · 属性 無 · 重さ 5 · 遅延 800ms"_s);
    QCOMPARE(harness.textOf(u"inventory-equipment-slot-label-left_hand"_s), u"左手：未装備"_s);
    QCOMPARE(harness.textOf(u"inventory-equipment-slot-description-left_hand"_s), u"未装備"_s);
    // The button is looked up by slot at each call, so the lambda can be used on either equipment
    // tab once its cards are there.
    const auto enabled = [&](const QString& slot) {
        auto* button = harness.inDialog<RichImageButton>(u"inventory-equipment-change-"_s + slot);
        return button && button->isButtonEnabled();
    };
    QVERIFY(enabled(u"right_hand"_s));
    // The left hand reads 未装備 like any empty slot, but the greatsword occupies it, so its button
    // is off. The head and the accessory are empty too and can be changed.
    QVERIFY(!enabled(u"left_hand"_s));
    QVERIFY(enabled(u"head"_s));
    QVERIFY(enabled(u"accessory"_s));
    // The change button opens 装備変更 for its slot over the bag.
    QVERIFY(harness.pressInDialog(u"inventory-equipment-change-head"_s));
    // The bag stays open under the selection, so closing the selection leads back to it and the
    // next tab can be pressed.
    QCOMPARE(harness.openDialogs(), 2);
    QCOMPARE(harness.topDialog()->objectName(), u"equipment-selection-dialog"_s);
    QVERIFY(harness.pressInDialog(u"equipment-selection-dialog-close"_s));

    QVERIFY(harness.pressInDialog(u"inventory-tab-artisan-equipment"_s));
    // Two of these slots are empty and the mining slot holds a tool; the button is enabled in both
    // cases.
    for (const QString& slot : {u"artisan_work_tool"_s, u"artisan_mining_tool"_s, u"artisan_fishing_tool"_s})
        QVERIFY(enabled(slot));
    QCOMPARE(harness.textOf(u"inventory-equipment-slot-label-artisan_mining_tool"_s), u"採掘道具：つるはし"_s);
    // Artisan tools show their work, alchemy and cooking figures where the combat slots show
    // attack and defence.
    QCOMPARE(harness.textOf(u"inventory-equipment-slot-description-artisan_mining_tool"_s),
             u"耐久 100.00% · 修繕 3/5\n工作技術力 14 · 工作安定性 9 · 錬金技術力 0 · 錬金安定性 0 · 調理技術力 0 · 調理安定性 0"_s);
}

// Without a character the items tab still works, with its stacks and the offer, while both
// equipment tabs show a message in place of their slot cards.
void TestInventoryDialog::noCharacter()
{
    ItemHarness harness;
    harness.show();
    harness.holdInBag(Json::array({itemJson(u"herb"_s, u"herb"_s, u"薬草"_s, u"material"_s, 3)}));
    // Removed after the bag was delivered, so the stacks are already held by the client.
    GameClientProbe::character(*harness.client).reset();
    // Without a character the player goes by the id preview, so an offer has to be addressed to it
    // to be shown.
    harness.deliver(u"item.exchange.offer"_s,
                    offerJson(u"player-2"_s, u"preview"_s, Json::array(), Json::array()));
    harness.openBag();
    QVERIFY(harness.inDialog(u"inventory-item-herb"_s));
    QVERIFY(harness.inDialog(u"inventory-exchange-offer"_s));
    for (const QString& tab : {u"inventory-tab-combat-equipment"_s, u"inventory-tab-artisan-equipment"_s}) {
        QVERIFY(harness.pressInDialog(tab));
        QCOMPARE(harness.textOf(u"inventory-no-character"_s), u"キャラクター情報を読み込めませんでした"_s);
        QVERIFY(!harness.inDialog(u"inventory-equipment-slot-head"_s));
    }
}

// The bag draws the character's worn pieces, never its CP: the CP a battle
// moves at every action leaves the bag's model as it was, so the open bag is
// not built again; a piece taken off changes it.
void TestInventoryDialog::aBattleActionLeavesTheBagAlone()
{
    // Works on the model the dialog is drawn from: as long as two models compare equal there is
    // nothing to rebuild.
    ItemHarness harness;
    harness.show();
    const Json sword = Json::array({pieceJson(u"iron-sword"_s, u"鉄の剣"_s, u"right_hand"_s, u"weapon"_s, u"worn-1"_s)});
    harness.wear(characterWearing(sword, Json::array(), 10));
    // One unchanged dialog state goes into all three models, so a difference between them can only
    // come from the client.
    const BagDialogState state;
    const BagDialogModel before = bagDialogModel(*harness.client, state);
    harness.wear(characterWearing(sword, Json::array(), 3));
    // Proves that the new CP did arrive; without it, equal models would say nothing.
    QCOMPARE(harness.client->character()->cp, std::int64_t(3));
    // Equal values could also come from rows made a second time. The check on sharing below goes
    // further: two lists share their storage only when one is a copy of the other or of a common
    // source.
    const BagDialogModel after = bagDialogModel(*harness.client, state);
    QVERIFY(after == before);
    // Nor are its stacks worked out again: the very same rows.
    QVERIFY(after.items.isSharedWith(before.items));
    // The CP stays at 3, so what differs now is the missing sword.
    harness.wear(characterWearing(Json::array(), Json::array(), 3));
    QVERIFY(!(bagDialogModel(*harness.client, state) == before));
}

// The card shows for an offer from another player to this one. The last row has nothing offered
// and nothing requested, which does not hide the card.
void TestInventoryDialog::exchangeCard_data()
{
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("emptyLists");
    QTest::addColumn<bool>("shown");
    QTest::newRow("to me") << u"player-2"_s << u"player-1"_s << false << true;
    QTest::newRow("from me to me") << u"player-1"_s << u"player-1"_s << false << false;
    QTest::newRow("to another player") << u"player-2"_s << u"player-3"_s << false << false;
    QTest::newRow("empty lists") << u"player-2"_s << u"player-1"_s << true << true;
}

void TestInventoryDialog::exchangeCard()
{
    QFETCH(QString, sender);
    QFETCH(QString, target);
    QFETCH(bool, emptyLists);
    QFETCH(bool, shown);
    ItemHarness harness;
    harness.show();
    Json offer = incomingOffer();
    // The row's ids replace those of the ready-made offer, so its items and name stay the same
    // throughout the table.
    offer["sender_player_id"] = json::toJsonText(sender);
    offer["target_player_id"] = json::toJsonText(target);
    if (emptyLists) {
        offer["offered_items"] = Json::array();
        offer["requested_items"] = Json::array();
    }
    harness.deliver(u"item.exchange.offer"_s, offer);
    harness.openBag();
    QCOMPARE(harness.inDialog(u"inventory-exchange-offer"_s) != nullptr, shown);
    // The texts and buttons below exist only on a shown card, so the rows without one end here.
    if (!shown)
        return;
    QCOMPARE(harness.textOf(u"inventory-exchange-title"_s), u"ボブから交換提案"_s);
    // Entries are written as name×quantity and joined with 、. An empty list leaves the bare label.
    QCOMPARE(harness.textOf(u"inventory-exchange-offered"_s), emptyLists ? u"提示："_s : u"提示：鉄の剣×1、薬草×3"_s);
    QCOMPARE(harness.textOf(u"inventory-exchange-requested"_s), emptyLists ? u"希望："_s : u"希望：銀貨袋×2"_s);
    QVERIFY(harness.inDialog<RichImageButton>(u"inventory-exchange-accept"_s)->isButtonEnabled());
    QVERIFY(harness.inDialog<RichImageButton>(u"inventory-exchange-ignore"_s)->isButtonEnabled());
}

// Both clicks come at the same reading of the fixture's clock, so the second falls into the hold
// started by the first and must not send a second accept.
void TestInventoryDialog::doubleClickAcceptsOnce()
{
    ItemHarness harness;
    harness.show();
    harness.deliver(u"item.exchange.offer"_s, incomingOffer());
    harness.openBag();
    // The sync sent on opening has to be read first, or it would be taken for the answer to the
    // click.
    QCOMPARE(harness.nextFrame(), kSync);
    clickEvenIfHeld(harness, u"inventory-exchange-accept"_s);
    clickEvenIfHeld(harness, u"inventory-exchange-accept"_s);
    QCOMPARE(harness.nextFrame(), kAccept);
    QVERIFY(harness.nothingSent());
    // Neither answer closes the bag.
    QCOMPARE(harness.openDialogs(), 1);
}

// The bag opens with the keyboard in it but no ring on any control: Enter
// and Space press nothing. Tabbed to 承認, its ring shows and Enter accepts.
void TestInventoryDialog::enterAcceptsOnlyFromAShownFocus()
{
    // Sends keys to the view in place of clicks, so it also covers which control the keyboard
    // would reach.
    ItemHarness harness;
    harness.show();
    // Key presses depend on the focus, and the focus on an active window, so the test waits for
    // that before it goes on.
    harness.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(harness.window.get()));
    harness.deliver(u"item.exchange.offer"_s, incomingOffer());
    harness.openBag();
    QCOMPARE(harness.nextFrame(), kSync);
    QWidget* focused = harness.canvas()->focusWidget();
    // Asked of the dialog's parent, so the focus may also rest on another widget under that
    // parent.
    QVERIFY(focused && harness.topDialog()->parentWidget()->isAncestorOf(focused));
    // Key_Return is the main key and Key_Enter the one on the keypad; both count as Enter and are
    // tried along with Space.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space})
        QTest::keyClick(harness.view, key);
    GameSessionFixture::drainEvents();
    harness.settle();
    QVERIFY(harness.nothingSent());

    auto* accept = harness.inDialog<RichImageButton>(u"inventory-exchange-accept"_s);
    QVERIFY(accept);
    // Round the dialog's controls with Tab, to 承認 again.
    int presses = 0;
    // Tab is pressed at least once even if 承認 already has the focus, because the focus alone shows
    // no ring. After 60 presses the loop gives up, and the comparison below reports the miss.
    do {
        QTest::keyClick(harness.view, Qt::Key_Tab);
    } while (harness.canvas()->focusWidget() != accept && ++presses < 60);
    QCOMPARE(harness.canvas()->focusWidget(), accept);
    QVERIFY(showsFocusRing(accept));
    QTest::keyClick(harness.view, Qt::Key_Return);
    GameSessionFixture::drainEvents();
    QCOMPARE(harness.nextFrame(), kAccept);
}

// Only the offer's card goes when the exchange is completed; the dialog and its tabs stay as they
// are.
void TestInventoryDialog::exchangeCardGoesAndTheBagStays()
{
    ItemHarness harness;
    harness.show();
    harness.deliver(u"item.exchange.offer"_s, incomingOffer());
    harness.openBag();
    QVERIFY(harness.inDialog(u"inventory-exchange-offer"_s));
    // The event names the offer by id alone, so the id has to match the one delivered before.
    harness.deliver(u"item.exchange.completed"_s, Json::object({{"offer_id", "offer-1"}}));
    QCOMPARE(harness.openDialogs(), 1);
    QVERIFY(!harness.inDialog(u"inventory-exchange-offer"_s));
    QVERIFY(harness.inDialog(u"inventory-tab-items"_s));
}

// One column with a word that picks the branch to run; the last branch of the test is the one for
// rebuilt.
void TestInventoryDialog::guardedAnswers_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::newRow("two presses 100 ms apart, an event between") << u"between"_s;
    QTest::newRow("after the answer and the interval it sends again") << u"answered"_s;
    QTest::newRow("without an answer it is live again at 2 s") << u"unanswered"_s;
    QTest::newRow("the hold survives a rebuild") << u"rebuilt"_s;
}

// A press sends its command and puts the button on hold. The hold ends once an event has come in
// and the double-click interval has passed, or at the latest after kLongestHold. Every row starts
// with the same first press and then moves the clock in its own way.
void TestInventoryDialog::guardedAnswers()
{
    QFETCH(QString, scenario);
    ItemHarness harness;
    harness.show();
    harness.deliver(u"item.exchange.offer"_s, incomingOffer());
    harness.openBag();
    QCOMPARE(harness.nextFrame(), kSync);
    const QString key = u"inventory-exchange-ignore"_s;
    // Looks the button up at each call, since a rebuild of the bag may have replaced the one seen
    // before.
    const auto live = [&] { return harness.inDialog<RichImageButton>(key)->isButtonEnabled(); };
    clickEvenIfHeld(harness, key);
    QCOMPARE(harness.nextFrame(), kIgnore);
    // The hold starts with the press itself, not with the server's answer.
    QVERIFY(!live());
    if (scenario == u"between") {
        // 50 ms before the event and 50 ms after it put the second press at 100 ms. The event
        // alone does not free the button while the interval still runs.
        harness.fixture.clock().advance(std::chrono::milliseconds(50));
        harness.nudge(); // an event that has nothing to do with the offer
        harness.fixture.clock().advance(std::chrono::milliseconds(50));
        clickEvenIfHeld(harness, key);
        QVERIFY(harness.nothingSent());
    } else if (scenario == u"answered") {
        // Any event serves as the answer here; the offer itself stays, so the same button can send
        // the same command again.
        harness.nudge();
        harness.fixture.clock().advance(doubleClick());
        harness.settle();
        QVERIFY(live());
        clickEvenIfHeld(harness, key);
        QCOMPARE(harness.nextFrame(), kIgnore);
    } else if (scenario == u"unanswered") {
        // No event is delivered in this branch, so only the longest hold can end the wait. One
        // millisecond short of it the button is still held, and exactly at the limit it is live.
        harness.fixture.clock().advance(CommandPressGuard::kLongestHold - std::chrono::milliseconds(1));
        QVERIFY(!live());
        harness.fixture.clock().advance(std::chrono::milliseconds(1));
        QVERIFY(live());
    } else {
        harness.nudge(); // rebuilds the bag while the hold lasts
        harness.settle();
        QVERIFY(!live());
        // Clicks the button as it stands after the rebuild: a new widget must not begin without
        // the hold of the old one.
        clickEvenIfHeld(harness, key);
        QVERIFY(harness.nothingSent());
        // The event has already come, so the rest of the interval is all that is missing.
        harness.fixture.clock().advance(doubleClick());
        harness.settle();
        QVERIFY(live());
    }
}

// Accepts and closes at once, lets the exchange finish while no dialog is open, and then opens the
// bag again to find the traded item.
void TestInventoryDialog::nothingLostWhenClosedAfterAccepting()
{
    ItemHarness harness;
    harness.show();
    harness.holdInBag(Json::array({itemJson(u"herb"_s, u"herb"_s, u"薬草"_s, u"material"_s, 3)}));
    harness.deliver(u"item.exchange.offer"_s, incomingOffer());
    harness.openBag();
    QCOMPARE(harness.nextFrame(), kSync);
    QVERIFY(harness.pressInDialog(u"inventory-exchange-accept"_s));
    QVERIFY(harness.pressInDialog(u"inventory-dialog-close"_s));
    QCOMPARE(harness.openDialogs(), 0);
    // Read only after the dialog is gone: closing it must not take back or drop the accept.
    QCOMPARE(harness.nextFrame(), kAccept);
    // Arrives with the bag closed, so the client has to note that the offer is over by itself.
    harness.deliver(u"item.exchange.completed"_s, Json::object({{"offer_id", "offer-1"}}));
    harness.holdInBag(Json::array({itemJson(u"herb"_s, u"herb"_s, u"薬草"_s, u"material"_s, 3),
                                   itemJson(u"o1"_s, u"sword"_s, u"鉄の剣"_s, u"material"_s, 1)}));
    harness.openBag();
    QVERIFY(!harness.inDialog(u"inventory-exchange-offer"_s));
    // The list makes cards only near the view, so the new one is scrolled to before its text is
    // read.
    QVERIFY(harness.bagList()->ensureKeyVisible(u"inventory-item-o1"_s));
    QCOMPARE(harness.textOf(u"inventory-item-name-o1"_s), u"鉄の剣"_s);
}

// A message that cannot be read must be dropped as a whole: the open bag keeps its herb and its
// count.
void TestInventoryDialog::unreadableInventoryChangesNothing()
{
    ItemHarness harness;
    harness.show();
    harness.holdInBag(Json::array({itemJson(u"herb"_s, u"herb"_s, u"薬草"_s, u"material"_s, 3)}));
    harness.openBag();
    // The item id is a number where a text is expected, and the herb is missing. Taking over any
    // part of this message would change the cards or the 1/30.
    Json broken = inventoryJson(Json::array({Json::object({{"item_id", 5}})}));
    harness.deliver(u"inventory.state"_s, broken);
    QCOMPARE(harness.openDialogs(), 1);
    QVERIFY(harness.inDialog(u"inventory-item-herb"_s));
    QCOMPARE(harness.inDialog<DialogTabButton>(u"inventory-tab-items"_s)->text(), u"所持品 1/30"_s);
}

// Three blocks, each with a harness of its own: a full bag on all its tabs, a bag without a
// character, and one that never received an inventory.
void TestInventoryDialog::pictures()
{
    const Json worn = Json::array({greatswordJson(), pieceJson(u"cap"_s, u"革の帽子"_s, u"head"_s, u"armor"_s, u"cap-1"_s)});
    const Json tools = Json::array({toolJson(u"pick"_s, u"つるはし"_s, u"artisan_mining_tool"_s, u"pick-1"_s),
                                    toolJson(u"pan"_s, u"銅の鍋"_s, u"artisan_cooking_tool"_s, u"pan-1"_s)});
    // Held outside the blocks because the first two use the same stacks, so their pictures differ
    // in the character and the offer, not in the bag.
    Json bag = Json::array({itemJson(u"herb"_s, u"herb"_s, u"薬草"_s, u"material"_s, 12),
                            itemJson(u"potion"_s, u"potion"_s, u"回復薬"_s, u"consumable"_s, 5),
                            itemJson(u"book"_s, u"book"_s, u"初歩の必殺指南書"_s, u"guidebook"_s, 1),
                            itemJson(u"raw"_s, u"raw"_s, u"リンクストーン原石"_s, u"link_stone_raw"_s, 2),
                            equipmentItemJson(u"buckler"_s, pieceJson(u"buckler"_s, u"木の盾"_s, u"left_hand"_s, u"shield"_s)),
                            equipmentItemJson(u"arrows"_s, pieceJson(u"arrows"_s, u"鉄の矢"_s, u"left_hand"_s, u"ammunition"_s))});
    {
        ItemHarness harness;
        harness.show();
        harness.wear(characterWearing(worn, tools));
        harness.holdInBag(bag);
        harness.deliver(u"item.exchange.offer"_s, incomingOffer());
        harness.openBag();
        harness.savePicture(u"bag-items"_s);
        QVERIFY(harness.pressInDialog(u"inventory-tab-combat-equipment"_s));
        harness.savePicture(u"bag-combat"_s);
        QVERIFY(harness.pressInDialog(u"inventory-tab-artisan-equipment"_s));
        harness.savePicture(u"bag-artisan"_s);
    }
    {
        ItemHarness harness;
        harness.show();
        harness.holdInBag(bag);
        // Comes before the bag is opened, so the dialog is built without a character from the
        // start.
        GameClientProbe::character(*harness.client).reset();
        harness.openBag();
        QVERIFY(harness.pressInDialog(u"inventory-tab-combat-equipment"_s));
        harness.savePicture(u"bag-no-character"_s);
    }
    {
        ItemHarness harness;
        harness.show();
        harness.openBag();
        // Nothing was delivered, so the items tab shows its empty state instead of a list.
        QVERIFY(harness.inDialog(u"inventory-items-empty"_s));
        harness.savePicture(u"bag-empty"_s);
    }
}

// The dialogs are widgets, so the tests need the full QApplication this macro creates.
QTEST_MAIN(TestInventoryDialog)
#include "tst_inventory_dialog.moc"
