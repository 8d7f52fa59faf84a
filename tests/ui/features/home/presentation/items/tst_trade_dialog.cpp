/*
 * Drives the direct trade window over a client whose outgoing frames the tests read and whose
 * server messages they write themselves. TradeHarness sets up the player, the partner and a small
 * bag; openOn() opens the window, takes the request and delivers the first trade. Edits and
 * presses then leave as frames that are compared as exact text, while deliver() and update() bring
 * in the server's view, after which fields, cards and buttons are examined. Frames come out oldest
 * first, so a test takes the expected ones with nextFrame() before it asks nothingSent().
 */
#include "core/presentation/canvas_dropdown.h"
#include "core/presentation/canvas_popup_list.h"
#include "core/presentation/decorated_text_field.h"
#include "features/home/presentation/items/trade_dialog.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/rich_image_button.h"
#include "item_harness.h"
#include "support/canvas_picture.h"

#include <QLineEdit>
#include <QTest>

#include <limits>

using namespace ov;
using namespace ov::test;
using namespace Qt::StringLiterals;

namespace {

// Frames are compared as whole strings, so the order of the keys and the absence of spaces count.
// The ids are those of TradeHarness::partner() and tradeJson().
const QString kOpen = uR"({"type":"trade.open","payload":{"target_player_id":"player-2"}})"_s;
const QString kCancel = uR"({"type":"trade.cancel","payload":{"trade_id":"trade-1"}})"_s;

// An offer without an item leaves out both the item id and the quantity. The same frame therefore
// also withdraws an item that was offered before.
QString silverUpdate(std::int64_t silver)
{
    return uR"({"type":"trade.update","payload":{"trade_id":"trade-1","silver":)"_s + QString::number(silver)
           + u"}}"_s;
}

// Each update carries the whole offer, so the silver goes along even when only the item changed.
// The id is pasted in without escaping and must hold no quotes.
QString itemUpdate(const QString& instanceId, std::int64_t quantity, std::int64_t silver)
{
    return uR"({"type":"trade.update","payload":{"trade_id":"trade-1","item_instance_id":")"_s + instanceId
           + uR"(","quantity":)"_s + QString::number(quantity) + uR"(,"silver":)"_s + QString::number(silver)
           + u"}}"_s;
}

QString readyFrame(bool ready)
{
    return uR"({"type":"trade.ready","payload":{"trade_id":"trade-1","ready":)"_s
           + (ready ? u"true"_s : u"false"_s) + u"}}"_s;
}

Json tradableJson(const QString& instanceId, const QString& name, std::int64_t quantity, bool tradable = true)
{
    // The second id is derived, "herb-1-kind" for "herb-1", so a form that sent it in place of the
    // instance id would fail the frame comparison.
    Json item = itemJson(instanceId, instanceId + u"-kind"_s, name, u"material"_s, quantity);
    item["tradable"] = tradable;
    return item;
}

// One side of a trade as the server writes it.
Json side(const QString& playerId, const QString& name, std::int64_t silver = 0, bool ready = false,
          const Json& item = Json())
{
    Json participant = Json::object();
    participant["player_id"] = json::toJsonText(playerId);
    participant["display_name"] = json::toJsonText(name);
    // A side without an item has no "item" key at all, instead of one set to null.
    if (!item.is_null())
        participant["item"] = item;
    participant["silver"] = silver;
    participant["ready"] = ready;
    return participant;
}

// The window takes player-1 for the player's own side, which statuses_data() shows by the 自分 in
// front of the name.
Json own(std::int64_t silver = 0, bool ready = false, const Json& item = Json())
{
    return side(u"player-1"_s, u"アリス"_s, silver, ready, item);
}

// Id and name match TradeHarness::partner(), so the side belongs to the player the window was
// opened for.
Json partnerSide(std::int64_t silver = 0, bool ready = false, const Json& item = Json())
{
    return side(u"player-2"_s, u"ボブ"_s, silver, ready, item);
}

Json tradeJson(const Json& participants, const QString& status = u"active"_s, const QString& message = {})
{
    Json trade = Json::object();
    // The fixed id is the one written into the expected update, ready and cancel frames.
    trade["trade_id"] = "trade-1";
    trade["participants"] = participants;
    trade["status"] = json::toJsonText(status);
    trade["message"] = json::toJsonText(message);
    return trade;
}

Json emptyTrade()
{
    return tradeJson(Json::array({own(), partnerSide()}));
}

// The home page with a partner in the room, 100 silver and a bag of two
// stacks that can be offered and one that cannot.
class TradeHarness : public ItemHarness {
public:
    // `cp` is open to the caller because opening() needs a player with 0, for whom no window
    // appears.
    TradeHarness(std::int64_t cp = 10)
    {
        Json character = characterWearing(Json::array(), Json::array(), cp);
        // This is the limit for offered silver: the tests use 101, 120 and 404 as amounts that
        // must not go out.
        character["silver"] = 100;
        useCharacter(character);
        useMembers({member(u"player-2"_s, u"ボブ"_s, 50)});
        show();
        // The sword cannot be traded and gets no entry in the selector. Entry 0 offers nothing,
        // entry 1 is herb-1 and entry 2 is ore-1, which are the indexes choose() is given.
        holdInBag(Json::array({tradableJson(u"herb-1"_s, u"薬草"_s, 5), tradableJson(u"sword-1"_s, u"鉄の剣"_s, 1, false),
                               tradableJson(u"ore-1"_s, u"鉄鉱石"_s, 3)}));
    }

    MemberModel partner() const { return member(u"player-2"_s, u"ボブ"_s, 50); }

    // With `startTrade` false the window is to show a trade the client already holds, and no
    // request goes out; opening() puts that trade in place first.
    void open(bool startTrade = true)
    {
        items().showTradeDialog(partner(), startTrade);
        settle();
    }
    // Opens the window as the player menu does and lets the server answer
    // with `trade`; false when the request was not the one expected.
    bool openOn(const Json& trade = emptyTrade())
    {
        open();
        // The request is taken out here, or it would be the first frame that a test's own
        // nextFrame() returns.
        if (nextFrame() != kOpen)
            return false;
        deliver(u"trade.opened"_s, trade);
        return shown();
    }
    // The server's view of the trade changed.
    void update(const Json& trade) { deliver(u"trade.updated"_s, trade); }

    // The topmost dialog decides, so the window counts as not shown when there is no dialog or
    // another one lies over it.
    bool shown() const { return topDialog() && topDialog()->objectName() == u"trade-dialog"_s; }
    // The suffix is added to whatever the caller passes: "trade-gold-input" looks up
    // "trade-gold-input-input". Without such a widget the result is null.
    QLineEdit* edit(const QString& field) const { return inDialog<QLineEdit>(field + u"-input"_s); }
    QString fieldText(const QString& field) const { return edit(field) ? edit(field)->text() : u"<none>"_s; }
    // Replaces the field's text in one edit, as a paste does.
    void paste(const QString& field, const QString& text)
    {
        QLineEdit* line = edit(field);
        // QVERIFY returns from this helper alone. The failure is recorded, but the calling test
        // runs on.
        QVERIFY(line);
        // insert() replaces the selection, so without selecting everything the new text would be
        // added to the old. An empty `text` clears the field.
        line->selectAll();
        line->insert(text);
        settle();
    }
    CanvasDropdown* selector() const { return inDialog<CanvasDropdown>(u"trade-item-selector"_s); }
    // Chooses the selector's entry at `index` with the keyboard.
    void choose(int index)
    {
        CanvasDropdown* dropdown = selector();
        QVERIFY(dropdown);
        // This first Down only opens the list; the moves that follow are counted from the entry
        // shown.
        QTest::keyClick(dropdown, Qt::Key_Down);
        QVERIFY(dropdown->isListOpen());
        // At most one of the two loops runs. From entry 1 to 2 it takes one Down, from entry 2 to
        // 0 two Ups, and with the wanted entry already shown none.
        for (int at = dropdown->shownIndex(); at < index; ++at)
            QTest::keyClick(dropdown, Qt::Key_Down);
        for (int at = dropdown->shownIndex(); at > index; --at)
            QTest::keyClick(dropdown, Qt::Key_Up);
        QTest::keyClick(dropdown, Qt::Key_Return);
        settle();
    }
    // Null while the window waits for the partner, after completion and in a trade without this
    // player; statuses() and opening() test for that.
    RichImageButton* readyButton() const { return inDialog<RichImageButton>(u"trade-ready"_s); }
};

} // namespace

// The direct trade window over a live client: what goes out while the
// player fills the form, how the form follows the server, agreement, the
// statuses, opening and closing.
class TestTradeDialog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void typedSilverGoesOutPerEdit();
    void refusedFormsSendNothing_data();
    void refusedFormsSendNothing();
    void choosingAnItemSetsTheQuantity();
    void anItemThatLeftTheBagIsNotOffered();
    void theServersOfferRefillsTheFormWithoutSending();
    void anEchoOfAnEarlierEditKeepsWhatWasTyped();
    void agreement_data();
    void agreement();
    void aDoublePressAgreesOnce();
    void statuses_data();
    void statuses();
    void notesThatGoLeaveTheirRoom_data();
    void notesThatGoLeaveTheirRoom();
    void controlsStandBesideTheOffersFrom760_data();
    void controlsStandBesideTheOffersFrom760();
    void opening_data();
    void opening();
    void aSecondOpeningDoesNothing();
    void closing_data();
    void closing();
    void pictures();
};

void TestTradeDialog::typedSilverGoesOutPerEdit()
{
    TradeHarness harness;
    QVERIFY(harness.openOn());
    QLineEdit* silver = harness.edit(u"trade-gold-input"_s);
    QVERIFY(silver);
    // The mask leaves other hints free; only the preference for digits is required.
    QCOMPARE(silver->inputMethodHints() & Qt::ImhPreferNumbers, Qt::ImhPreferNumbers);
    silver->selectAll();
    QTest::keyClick(silver, Qt::Key_Backspace);
    // Deleting the initial "0" leaves an empty field, which is no amount and must not go out as 0.
    QVERIFY(harness.nothingSent());
    QTest::keyClicks(silver, u"12"_s);
    // Every key is an edit of its own, so "12" gives a frame for 1 and then one for 12.
    QCOMPARE(harness.nextFrame(), silverUpdate(1));
    QCOMPARE(harness.nextFrame(), silverUpdate(12));
    // 120 is more than the purse.
    QTest::keyClicks(silver, u"0"_s);
    QVERIFY(harness.nothingSent());
    QCOMPARE(harness.fieldText(u"trade-gold-input"_s), u"120"_s);
}

void TestTradeDialog::refusedFormsSendNothing_data()
{
    QTest::addColumn<bool>("withItem");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    const QString silver = u"trade-gold-input"_s;
    const QString quantity = u"trade-quantity-input"_s;
    QTest::newRow("silver emptied") << false << silver << QString();
    QTest::newRow("silver not a number") << false << silver << u"abc"_s;
    QTest::newRow("silver below 0") << false << silver << u"-1"_s;
    // One more than the purse of 100, the smallest amount that is too much.
    QTest::newRow("silver over the purse") << false << silver << u"101"_s;
    // Only plain digits are read as an amount, although these would be 12 to a reader.
    QTest::newRow("silver in full-width digits") << false << silver << u"１２"_s;
    // With an item chosen the quantity has to be at least 1; offering none is done through the
    // selector.
    QTest::newRow("quantity 0 with an item") << true << quantity << u"0"_s;
    QTest::newRow("quantity unreadable with an item") << true << quantity << u"x"_s;
    // herb-1 is a stack of 5, so 6 is the first quantity over it.
    QTest::newRow("quantity over the stack") << true << quantity << u"6"_s;
    QTest::newRow("quantity below 0") << true << quantity << u"-2"_s;
}

void TestTradeDialog::refusedFormsSendNothing()
{
    QFETCH(bool, withItem);
    QFETCH(QString, field);
    QFETCH(QString, text);
    TradeHarness harness;
    QVERIFY(harness.openOn());
    if (withItem) {
        harness.choose(1);
        // Choosing the item is a valid edit and sends its own frame, which has to be taken before
        // the refused text is tried.
        QCOMPARE(harness.nextFrame(), itemUpdate(u"herb-1"_s, 1, 0));
    }
    harness.paste(field, text);
    QVERIFY(harness.nothingSent());
    // Nothing is said, and what was typed stays.
    QCOMPARE(harness.client->lastError(), std::nullopt);
    // The refused text is neither corrected nor cleared, so the player can go on typing from it.
    QCOMPARE(harness.fieldText(field), text);
}

void TestTradeDialog::choosingAnItemSetsTheQuantity()
{
    TradeHarness harness;
    QVERIFY(harness.openOn());
    // The sword is missing because it is not tradable. The others show how many the bag holds.
    const QStringList entries{u"アイテムを提示しない"_s, u"薬草（5個）"_s, u"鉄鉱石（3個）"_s};
    QStringList shown;
    for (const DropdownEntry& entry : harness.selector()->entries())
        shown.append(entry.text);
    QCOMPARE(shown, entries);

    harness.paste(u"trade-gold-input"_s, u"7"_s);
    QCOMPARE(harness.nextFrame(), silverUpdate(7));
    harness.choose(1);
    // The quantity stood at 0, which no item may have, so the choice raises it to 1.
    QCOMPARE(harness.fieldText(u"trade-quantity-input"_s), u"1"_s);
    QCOMPARE(harness.selector()->shownValue(), u"herb-1"_s);
    // The 7 silver typed earlier are part of the same offer and go out again with the item.
    QCOMPARE(harness.nextFrame(), itemUpdate(u"herb-1"_s, 1, 7));
    // Another stack keeps a count the player set.
    harness.paste(u"trade-quantity-input"_s, u"3"_s);
    QCOMPARE(harness.nextFrame(), itemUpdate(u"herb-1"_s, 3, 7));
    harness.choose(2);
    QCOMPARE(harness.fieldText(u"trade-quantity-input"_s), u"3"_s);
    // The count of 3 is carried over to ore-1, whose stack of 3 just allows it.
    QCOMPARE(harness.nextFrame(), itemUpdate(u"ore-1"_s, 3, 7));
    harness.choose(0);
    QCOMPARE(harness.fieldText(u"trade-quantity-input"_s), u"0"_s);
    // Taking the item back resets the quantity but not the silver. The frame without an item is
    // what tells the server.
    QCOMPARE(harness.nextFrame(), silverUpdate(7));
    QVERIFY(harness.nothingSent());
}

void TestTradeDialog::anItemThatLeftTheBagIsNotOffered()
{
    TradeHarness harness;
    QVERIFY(harness.openOn());
    harness.choose(2);
    QCOMPARE(harness.nextFrame(), itemUpdate(u"ore-1"_s, 1, 0));
    // The bag now lacks ore-1, the very stack on offer.
    harness.holdInBag(Json::array({tradableJson(u"herb-1"_s, u"薬草"_s, 5)}));
    QCOMPARE(harness.selector()->shownValue(), QString());
    // The entry for no item and herb-1 are left.
    QCOMPARE(harness.selector()->entries().size(), 2);
    harness.paste(u"trade-gold-input"_s, u"4"_s);
    // The next edit goes out without the vanished item. It is also the first frame since ore-1 was
    // offered, so the change of the bag sent nothing by itself.
    QCOMPARE(harness.nextFrame(), silverUpdate(4));
}

void TestTradeDialog::theServersOfferRefillsTheFormWithoutSending()
{
    TradeHarness harness;
    QVERIFY(harness.openOn());
    harness.paste(u"trade-gold-input"_s, u"7"_s);
    QCOMPARE(harness.nextFrame(), silverUpdate(7));
    // This differs from the 7 silver that went out, so the server's own offer has to win in all
    // three fields.
    harness.update(tradeJson(Json::array({own(9, false, tradableJson(u"ore-1"_s, u"鉄鉱石"_s, 2)), partnerSide()})));
    QCOMPARE(harness.selector()->shownValue(), u"ore-1"_s);
    QCOMPARE(harness.fieldText(u"trade-quantity-input"_s), u"2"_s);
    QCOMPARE(harness.fieldText(u"trade-gold-input"_s), u"9"_s);
    // Filling the fields from the server must not count as an edit, or each update would be sent
    // straight back.
    QVERIFY(harness.nothingSent());

    // The player types on; the partner's agreement alone leaves the text.
    harness.paste(u"trade-gold-input"_s, u"11"_s);
    // The item and quantity the server put into the form are now part of what the player sends.
    QCOMPARE(harness.nextFrame(), itemUpdate(u"ore-1"_s, 2, 11));
    // The player's own side is the same as in the last update, still with 9 silver. Only the
    // partner's agreement is new, so there is no reason to refill the form over the 11.
    harness.update(
        tradeJson(Json::array({own(9, false, tradableJson(u"ore-1"_s, u"鉄鉱石"_s, 2)), partnerSide(0, true)})));
    QCOMPARE(harness.fieldText(u"trade-gold-input"_s), u"11"_s);
    QCOMPARE(harness.textOf(u"trade-offer-agreement-player-2"_s), u"合意済み"_s);
    QVERIFY(harness.nothingSent());

    // Withdrawn on the server: the form empties.
    harness.update(emptyTrade());
    // An empty own side is an offer too: the form follows it back to no item, quantity 0 and 0
    // silver.
    QCOMPARE(harness.selector()->shownValue(), QString());
    QCOMPARE(harness.fieldText(u"trade-quantity-input"_s), u"0"_s);
    QCOMPARE(harness.fieldText(u"trade-gold-input"_s), u"0"_s);
    QVERIFY(harness.nothingSent());
}

// Answers arrive later than the edits they belong to. The field may follow the server only when no
// edit is on its way and no unsent text stands in it.
void TestTradeDialog::anEchoOfAnEarlierEditKeepsWhatWasTyped()
{
    TradeHarness harness;
    QVERIFY(harness.openOn());
    // '<' stands for Backspace, so "<25" deletes the "0" and types 2 and then 5, each as a
    // separate edit.
    const auto typeIntoSilver = [&](const QString& keys) {
        QLineEdit* silver = harness.edit(u"trade-gold-input"_s);
        QVERIFY(silver);
        silver->setFocus();
        // Moves the cursor to the end without selecting, so the keys work on the last digit and do
        // not replace the text.
        silver->end(false);
        for (const QChar key : keys) {
            if (key == u'<')
                QTest::keyClick(silver, Qt::Key_Backspace);
            else
                QTest::keyClicks(silver, QString(key));
        }
    };
    const auto echo = [&](std::int64_t silver) { harness.update(tradeJson(Json::array({own(silver), partnerSide()}))); };

    typeIntoSilver(u"<25"_s);
    // The emptied field between "0" and "2" sends nothing, so two frames come from three keys.
    QCOMPARE(harness.nextFrame(), silverUpdate(2));
    QCOMPARE(harness.nextFrame(), silverUpdate(25));
    // The answer to "2" arrives while "25" is out: the field keeps "25".
    echo(2);
    QCOMPARE(harness.fieldText(u"trade-gold-input"_s), u"25"_s);
    typeIntoSilver(u"<"_s);
    // Both 25 and this second 2 are now unanswered.
    QCOMPARE(harness.nextFrame(), silverUpdate(2));
    echo(25);
    // The answer to 25 is older than the last edit and must not bring 25 back.
    QCOMPARE(harness.fieldText(u"trade-gold-input"_s), u"2"_s);
    echo(2);
    QCOMPARE(harness.fieldText(u"trade-gold-input"_s), u"2"_s);
    // Nothing out and nothing typed: the server's own change refills it.
    echo(40);
    QCOMPARE(harness.fieldText(u"trade-gold-input"_s), u"40"_s);
    // Typed but not sendable (more than the purse): kept over any echo.
    typeIntoSilver(u"4"_s);
    echo(30);
    QCOMPARE(harness.fieldText(u"trade-gold-input"_s), u"404"_s);
    // "40" became "404", which is over the purse and was not sent. Neither that text nor the
    // answer of 30 causes a frame.
    QVERIFY(harness.nothingSent());
}

// The button, the hint and the player's own agreement line all depend on whether either side
// offers something and whether the player is ready.
void TestTradeDialog::agreement_data()
{
    QTest::addColumn<Json>("trade");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("hint");
    QTest::addColumn<QString>("ownLine");
    QTest::newRow("nobody has offered") << emptyTrade() << u"合意する"_s << false << true << QString();
    // One silver from either side is enough for the button to work, even if the player gives
    // nothing.
    QTest::newRow("the partner offered 1 silver")
        << tradeJson(Json::array({own(), partnerSide(1)})) << u"合意する"_s << true << false << u"未合意"_s;
    QTest::newRow("an item alone is an offer")
        << tradeJson(Json::array({own(0, false, tradableJson(u"herb-1"_s, u"薬草"_s, 1)), partnerSide()}))
        << u"合意する"_s << true << false << u"未合意"_s;
    // Nothing is offered any more, but the button stays enabled so that the agreement can still be
    // undone. The own line is empty although the player is ready.
    QTest::newRow("ready, everything withdrawn")
        << tradeJson(Json::array({own(0, true), partnerSide()})) << u"合意を解除"_s << true << true << QString();
    QTest::newRow("ready with offers")
        << tradeJson(Json::array({own(5, true), partnerSide(3)})) << u"合意を解除"_s << true << false << u"合意済み"_s;
}

void TestTradeDialog::agreement()
{
    QFETCH(Json, trade);
    QFETCH(QString, label);
    QFETCH(bool, enabled);
    QFETCH(bool, hint);
    QFETCH(QString, ownLine);
    TradeHarness harness;
    QVERIFY(harness.openOn(trade));
    RichImageButton* ready = harness.readyButton();
    QVERIFY(ready);
    QCOMPARE(ready->label(), label);
    QCOMPARE(ready->isButtonEnabled(), enabled);
    QCOMPARE(bool(harness.inDialog(u"trade-hint"_s)), hint);
    if (hint)
        QCOMPARE(harness.textOf(u"trade-hint"_s), u"アイテムまたはシルバーを提示してください"_s);
    QCOMPARE(harness.textOf(u"trade-offer-agreement-player-1"_s), ownLine);
    if (enabled) {
        QVERIFY(harness.pressInDialog(u"trade-ready"_s));
        // The frame carries the state the press leads to: true from the label for agreeing, false
        // from the one for undoing.
        QCOMPARE(harness.nextFrame(), readyFrame(label == u"合意する"_s));
    }
    QVERIFY(harness.nothingSent());
}

void TestTradeDialog::aDoublePressAgreesOnce()
{
    TradeHarness harness;
    QVERIFY(harness.openOn(tradeJson(Json::array({own(5), partnerSide()}))));
    for (int press = 0; press < 2; ++press) {
        // The button is looked up again for each press, so no pointer is kept across the events
        // run in between.
        QWidget* ready = harness.inDialog(u"trade-ready"_s);
        QVERIFY(ready);
        sendClick(ready);
        GameSessionFixture::drainEvents();
    }
    // No answer is delivered between the presses, so the trade still says not ready. The second
    // press must neither repeat the frame nor send the opposite.
    QCOMPARE(harness.nextFrame(), readyFrame(true));
    QVERIFY(harness.nothingSent());
}

// Each card is one string split at '|', in the order of the widget names read in statuses().
void TestTradeDialog::statuses_data()
{
    QTest::addColumn<Json>("trade");
    QTest::addColumn<QStringList>("cards"); // key suffix: name | item | silver
    QTest::addColumn<bool>("controls");
    QTest::addColumn<bool>("ready");
    QTest::addColumn<QString>("message");
    // The trade lists only the player. The second card comes from the partner the window was
    // opened for, with nothing offered.
    QTest::newRow("the partner has not joined yet")
        << tradeJson(Json::array({own()}))
        << QStringList{u"player-1|自分：アリス|アイテムを提示しない|シルバー：0 S"_s,
                       u"player-2|ボブ|アイテムを提示しない|シルバー：0 S"_s}
        << true << true << QString();
    // A completed trade keeps its cards but drops the form and the button. Silver is grouped by
    // thousands, so 1500 reads 1,500.
    QTest::newRow("completed")
        << tradeJson(Json::array({own(0, true, tradableJson(u"herb-1"_s, u"薬草"_s, 2)), partnerSide(1500, true)}),
                     u"completed"_s, u"取り引きが成立しました"_s)
        << QStringList{u"player-1|自分：アリス|薬草 ×2|シルバー：0 S"_s, u"player-2|ボブ|アイテムを提示しない|シルバー：1,500 S"_s}
        << false << false << u"取り引きが成立しました"_s;
    // Two sides are listed but only player-3 gets a card; statuses() compares the number of cards
    // as well.
    QTest::newRow("without this player: the other side, no agreement button")
        << tradeJson(Json::array({side(u"player-3"_s, u"カイ"_s, 2), partnerSide()}))
        << QStringList{u"player-3|カイ|アイテムを提示しない|シルバー：2 S"_s} << true << false << QString();
    // A negative quantity, an empty player id and the largest silver amount are shown as they
    // come. The long number also tests the width of the card.
    QTest::newRow("odd values show as sent")
        << tradeJson(Json::array({own(0, false, tradableJson(u"herb-1"_s, u"薬草"_s, -3)),
                                  side(QString(), u"名無し"_s, std::numeric_limits<std::int64_t>::max())}),
                     u"active"_s, u"相手が考えています"_s)
        << QStringList{u"player-1|自分：アリス|薬草 ×-3|シルバー：0 S"_s,
                       u"|名無し|アイテムを提示しない|シルバー：9,223,372,036,854,775,807 S"_s}
        << true << true << u"相手が考えています"_s;
}

void TestTradeDialog::statuses()
{
    QFETCH(Json, trade);
    QFETCH(QStringList, cards);
    QFETCH(bool, controls);
    QFETCH(bool, ready);
    QFETCH(QString, message);
    TradeHarness harness;
    QVERIFY(harness.openOn(trade));
    for (const QString& card : cards) {
        // split() keeps empty parts, so the card without a player id has an empty part[0] and its
        // widget names end in '-'.
        const QStringList part = card.split(u'|');
        QVERIFY2(harness.inDialog(u"trade-participant-"_s + part[0]), qPrintable(card));
        QCOMPARE(harness.textOf(u"trade-participant-name-"_s + part[0]), part[1]);
        QCOMPARE(harness.textOf(u"trade-offer-item-"_s + part[0]), part[2]);
        QCOMPARE(harness.textOf(u"trade-offer-silver-"_s + part[0]), part[3]);
    }
    // Without this count an extra card would go unnoticed, since the loop looks only for the
    // expected ones.
    QCOMPARE(harness.topDialog()->findChildren<ListCard*>().size(), cards.size());
    QCOMPARE(bool(harness.inDialog(u"trade-offer-controls"_s)), controls);
    QCOMPARE(bool(harness.readyButton()), ready);
    QCOMPARE(harness.textOf(u"trade-message"_s), message);
    // However long a value, nothing leaves its box.
    harness.frame();
    OV_VERIFY_TEXTS_FIT(harness.canvas());
}

void TestTradeDialog::notesThatGoLeaveTheirRoom_data()
{
    QTest::addColumn<Json>("opened");
    QTest::addColumn<Json>("then"); // as the server has it next
    QTest::addColumn<bool>("grows");
    const QString request = u"ボブから取り引きの申し込みがあります"_s;
    // 5 silver from the partner end the need for the hint, and the empty message removes the
    // request line.
    const Json offered = tradeJson(Json::array({own(), partnerSide(5)}));
    QTest::newRow("the request and the hint go with the first offer")
        << tradeJson(Json::array({own(), partnerSide()}), u"active"_s, request) << offered << false;
    QTest::newRow("the hint goes with the first offer") << emptyTrade() << offered << false;
    // Neither trade has an offer, so the hint stays and only the message shrinks, from three
    // requests in a row to one short line.
    QTest::newRow("a shorter message")
        << tradeJson(Json::array({own(), partnerSide()}), u"active"_s, request + request + request)
        << tradeJson(Json::array({own(), partnerSide()}), u"active"_s, u"相手が考えています"_s) << false;
    QTest::newRow("a message comes: the window grows")
        << emptyTrade() << tradeJson(Json::array({own(), partnerSide()}), u"active"_s, request) << true;
}

// While the window is shown, a line over the agreement button that goes
// leaves its room: the button stays where the player reaches for it. A line
// that comes still makes room for itself.
void TestTradeDialog::notesThatGoLeaveTheirRoom()
{
    QFETCH(Json, opened);
    QFETCH(Json, then);
    QFETCH(bool, grows);
    TradeHarness harness;
    QVERIFY(harness.openOn(opened));
    harness.frame();
    QWidget* frame = harness.topDialog();
    QWidget* canvas = harness.canvas();
    // Looks the button up on each call, because the update may have put another one in its place.
    // Canvas coordinates also reveal a move of the window itself.
    const auto readyAt = [&] { return harness.readyButton()->mapTo(canvas, QPoint(0, 0)); };
    const auto bottom = [&] { return frame->mapTo(canvas, QPoint(0, frame->height())).y(); };
    const QPoint ready = readyAt();
    const int frameBottom = bottom();
    const int height = frame->height();

    harness.update(then);
    harness.frame();
    // The update has to change the window in place; `bottom` and the height comparison go on using
    // the same frame.
    QCOMPARE(harness.topDialog(), frame);
    if (!grows) {
        // Both are needed: a window that shrank and was centred again could shift the button or
        // its lower edge.
        QCOMPARE(readyAt(), ready);
        QCOMPARE(bottom(), frameBottom);
        return;
    }
    // The frame grows by the new line, which shows whole: nothing scrolls
    // out of sight.
    QWidget* message = harness.inDialog(u"trade-message"_s);
    QVERIFY(message && message->isVisible());
    // At least the height of the message, as spacing around the new line may add to it.
    QVERIFY(frame->height() >= height + message->height());
    QWidget* viewport = qobject_cast<FramedDialog*>(frame)->scrollArea()->viewport();
    // The message is mapped into the scroll area's viewport, so a line that exists but is scrolled
    // away fails here.
    QVERIFY(viewport->rect().contains(QRect(message->mapTo(viewport, QPoint(0, 0)), message->size())));
    // The lower edge of the message lies above the button, so the new line does not cover it.
    QVERIFY(message->mapTo(canvas, QPoint(0, message->height())).y() < readyAt().y());
    OV_VERIFY_TEXTS_FIT(canvas);
}

// The two widths lie on either side of the switch, so a shift by a single pixel fails.
void TestTradeDialog::controlsStandBesideTheOffersFrom760_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("beside");
    QTest::newRow("760: beside") << 760 << true;
    QTest::newRow("759: below") << 759 << false;
}

void TestTradeDialog::controlsStandBesideTheOffersFrom760()
{
    QFETCH(int, width);
    QFETCH(bool, beside);
    TradeHarness harness;
    QVERIFY(harness.openOn());
    QWidget* row = harness.inDialog(u"trade-offers"_s);
    QWidget* controls = harness.inDialog(u"trade-offer-controls"_s);
    // The cards are measured through the parent of the first card, which holds them all.
    QWidget* cards = harness.inDialog(u"trade-participant-player-1"_s)->parentWidget();
    QVERIFY(row && controls && cards);
    // The row is sized directly, so the result does not depend on how wide the window is on this
    // canvas.
    row->resize(width, row->heightForWidth(width));
    if (beside) {
        // Two equal columns with a gap of 16: 372 + 16 + 372 = 760, hence the controls start at
        // 388.
        QCOMPARE(cards->geometry(), QRect(0, 0, 372, cards->height()));
        QCOMPARE(controls->geometry().topLeft(), QPoint(388, 0));
        QCOMPARE(controls->width(), 372);
    } else {
        QCOMPARE(cards->width(), width);
        // Below the switch the form takes the full width, 12 under the cards.
        QCOMPARE(controls->geometry().topLeft(), QPoint(0, cards->height() + 12));
        QCOMPARE(controls->width(), width);
    }
    // Side by side the taller column sets the height. Stacked, it is the end of the controls;
    // QRect::bottom() is the last row inside, so 1 is added.
    QCOMPARE(row->heightForWidth(width), beside ? std::max(cards->height(), controls->height())
                                                : controls->geometry().bottom() + 1);
}

void TestTradeDialog::opening_data()
{
    QTest::addColumn<std::int64_t>("cp");
    QTest::addColumn<bool>("partnerHere");
    QTest::addColumn<bool>("startTrade");
    QTest::addColumn<bool>("window");
    QTest::addColumn<QString>("toast");
    // The casts are needed because a plain int would not match the type of the column.
    QTest::newRow("from the menu") << std::int64_t(10) << true << true << true << QString();
    QTest::newRow("from the inbox: the trade runs already") << std::int64_t(10) << true << false << true << QString();
    // With 0 CP the call is dropped silently, unlike a missing partner, which gives a message.
    QTest::newRow("CP 0: nothing") << std::int64_t(0) << true << true << false << QString();
    QTest::newRow("the partner has left") << std::int64_t(10) << false << true << false
                                          << u"取り引き相手が同じLocationにいません"_s;
}

void TestTradeDialog::opening()
{
    QFETCH(std::int64_t, cp);
    QFETCH(bool, partnerHere);
    QFETCH(bool, startTrade);
    QFETCH(bool, window);
    QFETCH(QString, toast);
    TradeHarness harness(cp);
    // Replaces the members of the room, so player-2 is no longer among them when the window is
    // asked for.
    if (!partnerHere)
        harness.useMembers({member(u"player-3"_s, u"カイ"_s, 50)});
    // Puts a running trade into the client without any message, as the window expects when it is
    // not to start one itself.
    if (!startTrade)
        GameClientProbe::tradeSession(*harness.client) = TradeSessionModel::fromJson(emptyTrade());
    harness.open(startTrade);
    QCOMPARE(harness.shown(), window);
    if (window && startTrade) {
        QCOMPARE(harness.nextFrame(), kOpen);
        // Until the server answers there is only the waiting text; the agreement button would have
        // no trade to refer to.
        QCOMPARE(harness.textOf(u"trade-waiting"_s), u"取り引き相手の応答を待っています"_s);
        QVERIFY(!harness.inDialog(u"trade-ready"_s));
    } else if (window) {
        // The trade is known from the start, so the form is there at once and no request is sent.
        QVERIFY(harness.inDialog(u"trade-offer-controls"_s));
        QVERIFY(harness.readyButton());
    }
    QVERIFY(harness.nothingSent());
    // The message is read from the client's last error; an expected empty text means that none was
    // set.
    QCOMPARE(harness.client->lastError().value_or(QString()), toast);
    if (!window)
        QCOMPARE(harness.openDialogs(), 0);
}

void TestTradeDialog::aSecondOpeningDoesNothing()
{
    TradeHarness harness;
    // Both calls come before settle(), so the second one meets a window whose request has not been
    // answered yet.
    harness.items().showTradeDialog(harness.partner());
    harness.items().showTradeDialog(harness.partner());
    harness.settle();
    QCOMPARE(harness.nextFrame(), kOpen);
    QVERIFY(harness.nothingSent());
    QCOMPARE(harness.openDialogs(), 1);
}

void TestTradeDialog::closing_data()
{
    // The value doubles as the status of the delivered trade, except for "opening", where the
    // trade is not delivered before the window closes.
    QTest::addColumn<QString>("state");
    QTest::newRow("active") << u"active"_s;
    QTest::newRow("still opening") << u"opening"_s;
    QTest::newRow("completed") << u"completed"_s;
}

void TestTradeDialog::closing()
{
    QFETCH(QString, state);
    TradeHarness harness;
    harness.open();
    QCOMPARE(harness.nextFrame(), kOpen);
    if (state != u"opening")
        harness.deliver(u"trade.opened"_s, tradeJson(Json::array({own(), partnerSide()}), state));
    if (state == u"active") {
        // An offer still on its way when the window goes is not lost.
        harness.paste(u"trade-gold-input"_s, u"3"_s);
        // The offer is out before the window closes, so the cancel frame follows it and does not
        // replace it.
        QCOMPARE(harness.nextFrame(), silverUpdate(3));
    }
    QVERIFY(harness.pressInDialog(u"trade-dialog-close"_s));
    QVERIFY(!harness.shown());
    QCOMPARE(harness.openDialogs(), 0);
    if (state == u"active") {
        // Only the active trade is cancelled at this point. A completed one has nothing left to
        // cancel, and one still opening has no id yet.
        QCOMPARE(harness.nextFrame(), kCancel);
        // The session is kept until the server confirms with trade.cancelled, and is gone only
        // after that.
        QVERIFY(harness.client->tradeSession());
        Json cancelled = Json::object();
        cancelled["trade_id"] = "trade-1";
        harness.deliver(u"trade.cancelled"_s, cancelled);
    }
    QVERIFY(harness.nothingSent());
    QVERIFY(!harness.client->tradeSession());
    if (state == u"opening") {
        // The server's late answer to the closed window is cancelled, not
        // offered as another player's request.
        harness.deliver(u"trade.opened"_s, emptyTrade());
        // The id needed for cancelling comes with this answer, so the frame can go out only now.
        QCOMPARE(harness.nextFrame(), kCancel);
        // If the trade were kept as an incoming one, the player would be asked about a request
        // they made and closed themselves.
        QVERIFY(!harness.client->incomingTradeSession());
        QVERIFY(!harness.client->tradeSession());
        QVERIFY(harness.nothingSent());
    }
    // Closed, a new window may open.
    harness.open();
    // None of the three ways of closing may leave a state behind that blocks the next window.
    QVERIFY(harness.shown());
}

// Takes the window through one trade and saves a picture at each stage: waiting, empty, with
// offers, completed. The opening request is the only value this method compares.
void TestTradeDialog::pictures()
{
    TradeHarness harness;
    harness.open();
    QCOMPARE(harness.nextFrame(), kOpen);
    harness.savePicture(u"trade-waiting"_s);
    harness.deliver(u"trade.opened"_s, emptyTrade());
    harness.savePicture(u"trade-active-empty"_s);
    harness.update(tradeJson(Json::array({own(25, true, tradableJson(u"herb-1"_s, u"薬草"_s, 2)),
                                          partnerSide(1500, false, tradableJson(u"gem-9"_s, u"月長石のかけら"_s, 1))}),
                             u"active"_s, u"ボブさんが提示を変更しました"_s));
    harness.savePicture(u"trade-active-offers"_s);
    // Here the end arrives as a trade.completed message to an open window, while statuses() opens
    // the window on a trade that is already completed.
    harness.deliver(u"trade.completed"_s,
                    tradeJson(Json::array({own(25, true, tradableJson(u"herb-1"_s, u"薬草"_s, 2)),
                                           partnerSide(1500, true, tradableJson(u"gem-9"_s, u"月長石のかけら"_s, 1))}),
                              u"completed"_s, u"取り引きが成立しました"_s));
    harness.savePicture(u"trade-completed"_s);
}

// The tests create widgets and send key presses, so they need a full application, unlike a test
// that runs without a GUI.
QTEST_MAIN(TestTradeDialog)
#include "tst_trade_dialog.moc"
