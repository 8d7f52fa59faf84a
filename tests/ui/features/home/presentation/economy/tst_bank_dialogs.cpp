/*
 * Drives the bank's transfer and storage dialogs on a real home page. A test delivers a bank.state
 * event as the server would, clicks or types in the dialog, and then checks the texts, the held
 * buttons and the exact frames sent. BankHarness sets up the room, the banker and the bank shop
 * first, because the dialogs read them together with the bank state. One test with thousands of
 * stacks also checks which widgets survive a change, and the last one saves pictures of the main
 * states.
 */
#include "core/presentation/focus_visibility.h"
#include "economy_harness.h"
#include "features/home/presentation/kit/keyed_list_view.h"
#include "support/canvas_input.h"

#include <QLabel>
#include <QPointer>
#include <QTest>

using namespace ov;
using namespace ov::test;
using namespace Qt::StringLiterals;

namespace {

// The used count is given apart from the stored stacks and not worked out from them, so a test can
// ask for a full storage with an empty list. By default the storage is not yet opened.
Json bankStateJson(std::int64_t wallet, std::int64_t balance, bool opened = false, const Json& stored = Json::array(),
                   std::int64_t capacity = 100, std::int64_t used = 0, const QString& message = {})
{
    Json bank = Json::object();
    bank["location_id"] = "loc-1";
    bank["wallet_silver"] = wallet;
    bank["bank_silver"] = balance;
    bank["message"] = json::toJsonText(message);
    bank["storage_opened"] = opened;
    bank["storage_items"] = stored;
    bank["storage_capacity"] = capacity;
    bank["storage_used_items"] = used;
    return bank;
}

// These ids match the counter's room in BankHarness and the location_id in bankStateJson; change
// them together.
const Json kHere = Json::object({{"type", "sub_location"}, {"location_id", "loc-1"}, {"sub_location_id", "sub-bank"}});

} // namespace

// The bank counter of the harness: a bank shop in its own room.
class BankHarness : public ShopHarness {
public:
    BankHarness()
    {
        SubLocationModel counter;
        counter.id = QStringLiteral("sub-bank");
        counter.locationId = QStringLiteral("loc-1");
        counter.name = QStringLiteral("サンデ銀行");
        counter.activityType = QStringLiteral("shop");
        NPCModel banker;
        banker.id = QStringLiteral("banker");
        banker.name = QStringLiteral("銀行員");
        banker.dialogue = {QStringLiteral("いらっしゃいませ。")};
        counter.npc = banker;
        // Set before useShop(), whose changed() then shows the page the room and the shop in one
        // step.
        GameClientProbe::subLocation(*client) = counter;
        ShopModel bank = shopWith({}, QStringLiteral("bank"));
        bank.name = QStringLiteral("サンデ銀行");
        useShop(bank);
    }

    void bankState(const Json& state)
    {
        // Aborts the whole run: a QVERIFY would only leave this helper, and the test would go on
        // against the old state.
        if (!fixture.deliverEvent(*client, QStringLiteral("bank.state"), state, kHere))
            qFatal("the bank state did not arrive");
        settle();
    }
    void openTransfer()
    {
        economy().showBankTransferDialog();
        settle();
    }
    void openStorage()
    {
        economy().showBankStorageDialog();
        settle();
    }
    // Raises the amount's column `index` `times` times.
    void raise(int index, int times)
    {
        // Column 0 is the leftmost of ten and 9 is the ones, so one press on column 6 adds 1000.
        for (int i = 0; i < times; ++i)
            click(QStringLiteral("bank-digit-plus-transfer-amount-") + QString::number(index));
    }
    QString amountShown() const
    {
        QString shown;
        for (int i = 0; i < 10; ++i) {
            auto* digit = inDialog<QLabel>(QStringLiteral("bank-digit-transfer-amount-") + QString::number(i));
            // A missing digit shows as ?, which keeps the other columns in place in a failed
            // comparison.
            shown += digit ? digit->text() : QStringLiteral("?");
        }
        return shown;
    }
};

class TestBankDialogs : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the tests, so every harness is built with the app's theme already in place.
    void initTestCase() { applyAppTheme(*qApp); }
    void depositSendsOnceAndResetsTheAmount();
    void transferButtonsFollowTheAmounts();
    void losingTheBankStateKeepsTheExit();
    void openingTheStorage();
    void storageCards();
    void storageMovesOnceAndSharesQuantities();
    void storageListKeepsWhatDidNotChange_data();
    void storageListKeepsWhatDidNotChange();
    void npcWindowOpensTheBankCounters();
    void pictures();
};

void TestBankDialogs::depositSendsOnceAndResetsTheAmount()
{
    BankHarness harness;
    harness.bankState(bankStateJson(5000, 50));
    harness.openTransfer();
    QCOMPARE(harness.topKey(), u"bank-transfer-dialog"_s);
    QCOMPARE(harness.amountShown(), u"0000000000"_s);
    // One thousand and two hundreds make 1200, within the wallet of 5000.
    harness.raise(6, 1);
    harness.raise(7, 2);
    QCOMPARE(harness.amountShown(), u"0000001200"_s);
    harness.click(u"bank-deposit-button"_s);
    // The second click comes before any answer from the server and must not send the deposit
    // again.
    harness.click(u"bank-deposit-button"_s);
    QCOMPARE(harness.nextFrame(), uR"({"type":"bank.deposit","payload":{"amount":1200}})"_s);
    QVERIFY(harness.nothingSent());
    // The amount goes back to zero on sending, without waiting for the new bank state.
    QCOMPARE(harness.amountShown(), u"0000000000"_s);
    // The server's answer: 5000 - 1200 = 3800 in the wallet and 50 + 1200 = 1250 in the bank.
    harness.bankState(bankStateJson(3800, 1250, false, Json::array(), 100, 0, u"1,200 Sを預けました"_s));
    QCOMPARE(harness.textOf(u"bank-transfer-result-message"_s), u"1,200 Sを預けました"_s);
    QCOMPARE(harness.textOf(u"bank-transfer-balance"_s), u"預金残高：1,250 S"_s);
}

void TestBankDialogs::transferButtonsFollowTheAmounts()
{
    BankHarness harness;
    harness.bankState(bankStateJson(1000, 50));
    harness.openTransfer();
    // 200 is within the wallet's 1000 but above the balance of 50, so only the deposit is open.
    harness.raise(7, 2);
    QVERIFY(harness.enabled(u"bank-deposit-button"_s));
    QVERIFY(!harness.enabled(u"bank-withdrawal-button"_s));

    harness.bankState(bankStateJson(0, 0));
    QCOMPARE(harness.textOf(u"bank-transfer-nothing-movable"_s), u"移動できるシルバーがありません"_s);
    QVERIFY(!harness.enabled(u"bank-deposit-button"_s));
    QVERIFY(!harness.enabled(u"bank-withdrawal-button"_s));
}

void TestBankDialogs::losingTheBankStateKeepsTheExit()
{
    BankHarness harness;
    harness.bankState(bankStateJson(1000, 50));
    harness.openTransfer();
    // An amount of 5 is chosen first, so the state is lost in the middle of an entry.
    harness.raise(9, 5);
    // A new room drops the bank state; then the shop goes altogether.
    GameClientProbe::bankState(*harness.client).reset();
    // The reset went past the client's own events, so the page has to be told.
    harness.changed();
    QCOMPARE(harness.textOf(u"bank-transfer-loading"_s), u"銀行情報を読み込み中です"_s);
    QVERIFY(!harness.enabled(u"bank-deposit-button"_s));
    // Even with no shop left the dialog stays up in its loading form, and its close button must
    // still work.
    harness.useShop(std::nullopt);
    QCOMPARE(harness.textOf(u"bank-transfer-loading"_s), u"銀行情報を読み込み中です"_s);
    QVERIFY(harness.pressInDialog(u"framed-dialog-close"_s));
    QCOMPARE(harness.openDialogs(), 0);
}

void TestBankDialogs::openingTheStorage()
{
    BankHarness harness;
    // Opened before any bank state has come, so the dialog starts in its loading form.
    harness.openStorage();
    QCOMPARE(harness.textOf(u"bank-storage-loading"_s), u"銀行情報を読み込み中です"_s);
    harness.bankState(bankStateJson(999, 0));
    // 999 is one silver short and 1000 is just enough, which pins the boundary from both sides.
    QVERIFY(!harness.enabled(u"bank-storage-open-button"_s));
    harness.bankState(bankStateJson(1000, 0));
    harness.click(u"bank-storage-open-button"_s);
    // Still unanswered, so a second click must not send a second request to open.
    harness.click(u"bank-storage-open-button"_s);
    QCOMPARE(harness.nextFrame(), uR"({"type":"bank.storage.open","payload":{}})"_s);
    QVERIFY(harness.nothingSent());
}

void TestBankDialogs::storageCards()
{
    BankHarness harness;
    Json helmet = pieceJson(u"iron-helmet"_s, u"鉄の兜"_s, u"head"_s, u"armor"_s, u"helm-1"_s);
    Json wornCharacter = characterWithPurse(0, 5000, Json::array({helmet}));
    // The same image ids and gender as the robe's appearance below; this match is what marks the
    // robe as worn.
    wornCharacter["character_image_id"] = "robe-female";
    wornCharacter["icon_image_id"] = "robe-female-icon";
    wornCharacter["gender"] = "female";
    harness.useCharacter(wornCharacter);
    Json robe = itemJson(u"robe-1"_s, u"robe"_s, u"星見のローブ"_s, u"fashion"_s, 1);
    robe["fashion"] = Json::object({{"appearances", Json::array({Json::object({{"character_image_id", "robe-female"},
                                                                              {"icon_image_id", "robe-female-icon"},
                                                                              {"gender", "female"}})})}});
    Json helmetStack = equipmentItemJson(u"helm-1"_s, helmet);
    // The helmet is both in the character's equipment and marked with its slot in the bag, and its
    // card reads as equipped.
    helmetStack["equipped_slot"] = "head";
    harness.holdInBag(Json::array({itemJson(u"ore-1"_s, u"ore"_s, u"鉄鉱石"_s, u"material"_s, 5), robe, helmetStack}));
    harness.bankState(bankStateJson(5000, 0, true,
                                    Json::array({itemJson(u"herb-1"_s, u"herb"_s, u"薬草"_s, u"material"_s, 5)}), 100,
                                    98));
    harness.openStorage();
    // The stack holds 5, but 100 - 98 leaves room for 2, so 2 is the most that can go in.
    QCOMPARE(harness.textOf(u"bank-storage-chosen-deposit-ore-1"_s), u"1 / 2"_s);
    QCOMPARE(harness.textOf(u"bank-storage-item-quantity-robe-1"_s), u"数量：1 個 着用中"_s);
    QCOMPARE(harness.textOf(u"bank-storage-item-quantity-helm-1"_s), u"数量：1 個 装備中"_s);
    QVERIFY(!harness.enabled(u"bank-storage-deposit-button-robe-1"_s));
    QVERIFY(!harness.enabled(u"bank-storage-deposit-button-helm-1"_s));
    QVERIFY(harness.enabled(u"bank-storage-deposit-button-ore-1"_s));
    QVERIFY(harness.press(harness.topDialog(), u"bank-storage-tab-storage"_s));
    // Taking out is bounded by the stack of 5, not by the 2 places left in the storage.
    QCOMPARE(harness.textOf(u"bank-storage-chosen-withdraw-herb-1"_s), u"1 / 5"_s);

    // Full: nothing can go in.
    harness.bankState(bankStateJson(5000, 0, true, Json::array(), 100, 100));
    QVERIFY(harness.press(harness.topDialog(), u"bank-storage-tab-inventory"_s));
    // With no room the chosen quantity falls from 1 to 0, and neither step button has anywhere to
    // go.
    QCOMPARE(harness.textOf(u"bank-storage-chosen-deposit-ore-1"_s), u"0 / 0"_s);
    QVERIFY(!harness.enabled(u"bank-storage-plus-deposit-ore-1"_s));
    QVERIFY(!harness.enabled(u"bank-storage-minus-deposit-ore-1"_s));
    QVERIFY(!harness.enabled(u"bank-storage-deposit-button-ore-1"_s));
}

void TestBankDialogs::storageMovesOnceAndSharesQuantities()
{
    BankHarness harness;
    // The bag and the storage both hold a stack with the id ore-1, which lets the end of the test
    // see a quantity carried from one tab to the other.
    harness.holdInBag(Json::array({itemJson(u"ore-1"_s, u"ore"_s, u"鉄鉱石"_s, u"material"_s, 5)}));
    harness.bankState(bankStateJson(5000, 0, true,
                                    Json::array({itemJson(u"ore-1"_s, u"ore"_s, u"鉄鉱石"_s, u"material"_s, 5)})));
    harness.openStorage();
    harness.click(u"bank-storage-plus-deposit-ore-1"_s);
    harness.click(u"bank-storage-plus-deposit-ore-1"_s);
    // The choice starts at 1, so two presses make 3.
    QCOMPARE(harness.textOf(u"bank-storage-chosen-deposit-ore-1"_s), u"3 / 5"_s);
    harness.click(u"bank-storage-deposit-button-ore-1"_s);
    // Nothing has answered the first deposit yet, so this click must stay without a frame.
    harness.click(u"bank-storage-deposit-button-ore-1"_s);
    QCOMPARE(harness.nextFrame(),
             uR"({"type":"bank.storage.deposit","payload":{"instance_id":"ore-1","quantity":3}})"_s);
    QVERIFY(harness.nothingSent());
    // The same stack on the other tab starts from the chosen quantity.
    QVERIFY(harness.press(harness.topDialog(), u"bank-storage-tab-storage"_s));
    QCOMPARE(harness.textOf(u"bank-storage-chosen-withdraw-ore-1"_s), u"3 / 5"_s);
}

// Thousands of stacks: a change of them goes to the list shown and builds
// nothing else; the list keeps the cards of the stacks that stayed as they
// were, makes again only a card in view whose stack changed, and the + the
// keyboard is on stays the same control with the keyboard.
void TestBankDialogs::storageListKeepsWhatDidNotChange_data()
{
    // Picks the side under test: the bag with its deposit cards, or the storage with its
    // withdrawal cards.
    QTest::addColumn<bool>("stored");
    QTest::newRow("the bag") << false;
    QTest::newRow("the storage") << true;
}

void TestBankDialogs::storageListKeepsWhatDidNotChange()
{
    QFETCH(bool, stored);
    constexpr int kStacks = 3000;
    const QString side = stored ? u"withdraw"_s : u"deposit"_s;
    BankHarness harness;
    // Replaces all stacks of the tested side at once, as a message from the server does, so a
    // later call with one stack altered tests how the list finds the difference.
    const auto hold = [&](const Json& stacks) {
        if (stored)
            harness.bankState(bankStateJson(5000, 0, true, stacks, 1000, kStacks));
        else
            harness.holdInBag(stacks, 1000);
    };
    // The bag's cards need an opened storage, and its 1000 free places leave the stack's own size
    // as the bound on a deposit.
    if (!stored)
        harness.bankState(bankStateJson(5000, 0, true, Json::array(), 1000, 0));
    hold(manyStacks(kStacks));
    harness.openStorage();
    if (stored)
        QVERIFY(harness.press(harness.topDialog(), u"bank-storage-tab-storage"_s));
    const QString listKey = u"bank-storage-cards-"_s + side;
    // A QPointer goes null when its widget is deleted, so a rebuilt widget that lands on the same
    // address cannot pass for the old one.
    const QPointer<KeyedListView> list = harness.inDialog<KeyedListView>(listKey);
    QVERIFY(list);
    // Built once: a dialog built again makes a new one.
    const QPointer<QWidget> usage = harness.inDialog(u"bank-storage-usage"_s);
    QVERIFY(usage);
    // Cards are made for the rows near the view only, so 3000 stacks must not cost 3000 cards.
    QVERIFY2(list->cardsMade() < 100, qPrintable(QString::number(list->cardsMade())));
    // Reads a stack's id off its card, so the test does not depend on how the list orders the
    // stacks. The extra 1 skips the dash after the side: bank-storage-item-deposit-stack-7 gives
    // stack-7. A row without a card gives an empty id.
    const auto idAt = [&](qsizetype row) {
        QWidget* card = list->cardAt(row);
        return card ? card->objectName().mid(qsizetype(u"bank-storage-item-"_s.size() + side.size() + 1)) : QString();
    };
    // The fourth stack holds four: its + can be pressed more than once.
    const QString fourth = idAt(3);
    const QPointer<QWidget> plus = harness.inDialog(u"bank-storage-plus-"_s + side + u"-"_s + fourth);
    QVERIFY(plus);
    WindowKeys keys(*harness.view);
    // Focus is moved by real Tab presses. The bound of 40 ends the loop if the + is never reached,
    // and the check after it then fails.
    for (int step = 0; step < 40 && !plus->hasFocus(); ++step)
        keys.click(Qt::Key_Tab);
    QVERIFY(plus->hasFocus());

    // One more of the fourth stack, by the keyboard.
    const QPointer<QWidget> second = list->cardAt(1);
    // Taken just before the key press, so that the difference counts only the cards this one step
    // makes.
    int made = list->cardsMade();
    keys.click(Qt::Key_Space);
    harness.settle();
    QCOMPARE(harness.textOf(u"bank-storage-chosen-"_s + side + u"-"_s + fourth), u"2 / 4"_s);
    QCOMPARE(harness.inDialog<KeyedListView>(listKey), list.data());
    QCOMPARE(harness.inDialog(u"bank-storage-usage"_s), usage.data());
    // The card of the fourth stack is made again, yet its + has to be the same widget, or the
    // keyboard focus would be lost with the old one.
    QCOMPARE(harness.inDialog(u"bank-storage-plus-"_s + side + u"-"_s + fourth), plus.data());
    QVERIFY(plus->hasFocus());
    QVERIFY(showsFocusRing(plus));
    QVERIFY(second);
    QCOMPARE(list->cardAt(1), second.data());
    // One new card, for the fourth stack; the second card, whose stack did not change, is still
    // the same widget.
    QCOMPARE(list->cardsMade(), made + 1);

    // The server changes the stack of the third card.
    const QString third = idAt(2);
    Json stacks = manyStacks(kStacks);
    // The number in the id is the stack's place in the array: stack-7 is element 7. The array is
    // made afresh with the same call, so this quantity is the one difference from what the list
    // already holds.
    stacks[std::size_t(third.mid(qsizetype(u"stack-"_s.size())).toInt())]["quantity"] = 500;
    made = list->cardsMade();
    hold(stacks);
    QCOMPARE(harness.textOf(u"bank-storage-item-quantity-"_s + third), u"数量：500 個"_s);
    QCOMPARE(harness.inDialog<KeyedListView>(listKey), list.data());
    QCOMPARE(harness.inDialog(u"bank-storage-usage"_s), usage.data());
    QCOMPARE(list->cardAt(1), second.data());
    // Only the third card is made again, though all 3000 stacks were handed over.
    QCOMPARE(list->cardsMade(), made + 1);
    QCOMPARE(harness.inDialog(u"bank-storage-plus-"_s + side + u"-"_s + fourth), plus.data());
    // The change came from outside the focused card, so the focus must not have moved.
    QVERIFY(plus->hasFocus());
}

void TestBankDialogs::npcWindowOpensTheBankCounters()
{
    BankHarness harness;
    harness.bankState(bankStateJson(1000, 50));
    // Pressed on the page itself, where the banker's window stands, and not in a dialog.
    QVERIFY(harness.press(harness.page, u"store-open-bank-transfer"_s));
    QCOMPARE(harness.topKey(), u"bank-transfer-dialog"_s);
    // Closed before the next is opened, so topKey() can only name the new dialog.
    QVERIFY(harness.pressInDialog(u"framed-dialog-close"_s));
    QVERIFY(harness.press(harness.page, u"store-open-bank-storage"_s));
    QCOMPARE(harness.topKey(), u"bank-storage-dialog"_s);
    QVERIFY(harness.pressInDialog(u"framed-dialog-close"_s));
    // The shop counter's opener leads a bank to its transfer.
    harness.openShop();
    QCOMPARE(harness.topKey(), u"bank-transfer-dialog"_s);
}

void TestBankDialogs::pictures()
{
    BankHarness harness;
    // No bank state has been delivered yet, which gives the loading picture; the order of the
    // steps below decides what each picture shows.
    harness.openTransfer();
    harness.savePicture(u"bank-transfer-loading"_s);
    harness.bankState(bankStateJson(12'500, 3'400'000, false, Json::array(), 100, 0, u"500 Sを預けました"_s));
    // Two thousands, an amount that both the wallet and the balance cover.
    harness.raise(6, 2);
    harness.savePicture(u"bank-transfer"_s);
    // The digits stand on the dialog's glass, not on a panel of their own.
    QWidget* digits = harness.topDialog()->findChild<QWidget*>(u"bank-transfer-amount-digits"_s);
    QVERIFY(digits);
    // With autoFillBackground off, Qt does not fill the widget with its palette's background
    // before painting.
    QVERIFY(!digits->autoFillBackground());
    QVERIFY(harness.pressInDialog(u"framed-dialog-close"_s));

    // The last state delivered still has the storage unopened, so this shows the offer to open it.
    harness.openStorage();
    harness.savePicture(u"bank-storage-closed"_s);
    harness.holdInBag(Json::array({itemJson(u"ore-1"_s, u"ore"_s, u"鉄鉱石"_s, u"material"_s, 5),
                                   itemJson(u"herb-1"_s, u"herb"_s, u"薬草"_s, u"material"_s, 12),
                                   itemJson(u"ration-1"_s, u"traveler-ration"_s, u"旅人の保存食"_s, u"consumable"_s, 3)}));
    harness.bankState(bankStateJson(12'500, 0, true, Json::array(), 100, 40));
    harness.savePicture(u"bank-storage-inventory"_s);
    // The used count is set to the full 100 although the two stacks hold only 3 items, to get the
    // full storage into the picture.
    harness.bankState(bankStateJson(12'500, 0, true,
                                    Json::array({itemJson(u"gem-1"_s, u"gem"_s, u"月長石"_s, u"material"_s, 2),
                                                 itemJson(u"book-1"_s, u"mystery"_s, u"古びた記録"_s, u"relic"_s, 1)}),
                                    100, 100));
    QVERIFY(harness.press(harness.topDialog(), u"bank-storage-tab-storage"_s));
    harness.savePicture(u"bank-storage-stored-full"_s);
}

// The dialogs are widgets, so a full QApplication is needed here.
QTEST_MAIN(TestBankDialogs)
#include "tst_bank_dialogs.moc"
