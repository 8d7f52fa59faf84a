/*
 * Drives the market's buying, selling, history and proceeds dialogs through a headless home page,
 * checking the texts shown and the exact frames sent to the server. Small builders make listings,
 * purchases, sales and bag stacks; `BazaarHarness` puts them into the client's state, tells the
 * page, and finds widgets by key. A test typically opens a dialog, acts by click or key, then
 * reads the next frame and checks that nothing follows it. State written through `GameClientProbe`
 * reaches the dialogs once `changed()` is called, so each such write is paired with it.
 */
#include "core/presentation/canvas_dropdown.h"
#include "core/presentation/canvas_popup_list.h"
#include "core/presentation/decorated_text_field.h"
#include "economy_harness.h"
#include "features/game/presentation/plain_text_block.h"
#include "features/home/presentation/items/item_vocabulary.h"
#include "features/home/presentation/kit/keyed_list_view.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <functional>

using namespace ov;
using namespace ov::test;
using namespace Qt::StringLiterals;

namespace {

// `price` is the price of the whole listing, not of one piece: the product dialog shows it
// unchanged as 束価格, e.g. 5,000 S for 3 herbs. The seller's name follows from the id: `player-1`,
// the logged-in player, is わたし and any other id is 行商人ミラ.
BazaarListingModel listing(const QString& id, const QString& itemId, const QString& name, const QString& seller,
                           std::int64_t quantity, std::int64_t price, const QString& kind = u"material"_s)
{
    BazaarListingModel made;
    made.id = id;
    made.itemId = itemId;
    made.itemName = name;
    made.itemKind = kind;
    made.sellerPlayerId = seller;
    made.sellerName = seller == u"player-1" ? u"わたし"_s : u"行商人ミラ"_s;
    made.description = u"よく研がれた品。"_s;
    made.remainingQuantity = quantity;
    made.priceSilver = price;
    return made;
}

// Takes the total paid and derives the price per piece from it. Without `at` the record has no
// purchase time.
BazaarPurchaseHistoryModel bought(const QString& id, const QString& itemId, const QString& name,
                                  std::int64_t quantity, std::int64_t total, std::optional<Instant> at = {})
{
    BazaarPurchaseHistoryModel made;
    made.id = id;
    made.itemId = itemId;
    made.itemName = name;
    made.itemKind = u"material"_s;
    made.quantity = quantity;
    // Whole-number division, e.g. 120 silver for 3 pieces gives 40 each; a quantity of 0 gives 0
    // instead of dividing by zero.
    made.priceSilver = quantity > 0 ? total / quantity : 0;
    made.totalSilver = total;
    made.purchasedAt = at;
    return made;
}

// One sale as the server sends it. `silver` is what the whole sale brought in, not a price per
// piece.
Json saleJson(const QString& id, const QString& location, const QString& itemId, const QString& name,
              std::int64_t quantity, std::int64_t silver)
{
    return Json::object({{"id", json::toJsonText(id)},
                         {"location_id", json::toJsonText(location)},
                         {"item_id", json::toJsonText(itemId)},
                         {"item_name", json::toJsonText(name)},
                         {"quantity", quantity},
                         {"total_silver", silver}});
}

Json proceedsJson(const Json& sales, std::int64_t total)
{
    // The total is passed in and not summed here, so a caller has to keep it equal to the sum of
    // its sales.
    return Json::object({{"sales", sales}, {"total_silver", total}});
}

// A single piece of equipment for 200 silver, below the harness player's 250, so it can be bought.
// Its figures are the ones the status line is compared with later: 2 of 3 repairs, quality 3 and
// one effect.
BazaarListingModel swordListing(const QString& id, const QString& seller, double durability)
{
    BazaarListingModel made = listing(id, u"sword"_s, u"鉄の剣"_s, seller, 1, 200, u"equipment"_s);
    EquipmentModel piece;
    piece.id = u"sword"_s;
    piece.name = u"鉄の剣"_s;
    piece.slot = u"right_hand"_s;
    piece.category = u"sword"_s;
    piece.attackPower = 12;
    piece.durabilityPercent = durability;
    piece.repairCount = 2;
    piece.maxRepairCount = 3;
    piece.quality = 3;
    piece.additionalEffects = {{u"炎の加護"_s, 2, 3}};
    made.equipment = piece;
    return made;
}

// By default a stack that can be listed: tradable and not worn. Tests turn off one condition at a
// time to see the stack left out.
InventoryItemModel stack(const QString& instanceId, const QString& name, std::int64_t quantity, bool tradable = true,
                         const QString& worn = {})
{
    InventoryItemModel item;
    item.instanceId = instanceId;
    // The item id is derived from the instance id, so a listing meant to belong to the same item
    // has to use the prefixed form: stack `ore` matches listings of `item-ore`.
    item.itemId = u"item-"_s + instanceId;
    item.name = name;
    item.kind = u"material"_s;
    item.quantity = quantity;
    item.bazaarTradable = tradable;
    item.equippedSlot = worn;
    return item;
}

} // namespace

// The home page in a market room with an NPC, the player (player-1) holding
// 250 silver.
class BazaarHarness : public ShopHarness {
public:
    // The default listings cover the cases the tests need: a sword and a herb from others, and one
    // of each from the player. The herb `l3` costs 5,000, far above the player's silver. The gem
    // is in the purchase history but not on sale, and its record has no date.
    BazaarHarness()
    {
        SubLocationModel market;
        market.id = QStringLiteral("sub-market");
        market.locationId = QStringLiteral("loc-1");
        market.name = QStringLiteral("サンデ市場");
        market.activityType = QStringLiteral("market");
        NPCModel keeper;
        keeper.id = QStringLiteral("keeper");
        keeper.name = QStringLiteral("市場番");
        keeper.dialogue = {QStringLiteral("よい品が揃っています。")};
        market.npc = keeper;
        // The room is set before `useBazaar()`, whose `changed()` then announces both the room and
        // the market to the page.
        GameClientProbe::subLocation(*client) = market;
        useBazaar(BazaarModel{u"loc-1"_s,
                              {swordListing(u"l1"_s, u"player-2"_s, 87.5),
                               listing(u"l2"_s, u"herb"_s, u"薬草"_s, u"player-1"_s, 5, 40),
                               listing(u"l3"_s, u"herb"_s, u"薬草"_s, u"player-3"_s, 3, 5000),
                               swordListing(u"l4"_s, u"player-1"_s, 100)},
                              {bought(u"h1"_s, u"herb"_s, u"薬草"_s, 3, 120, Instant::parseIso8601(u"2025-03-07T03:00:00Z"_s)),
                               bought(u"h2"_s, u"gem"_s, u"月長石"_s, 1, 900)}});
    }

    // An empty model and no model are different states: the first means nothing is on sale, the
    // second that the market's data could not be had, and the browser shows a different text for
    // each.
    void useBazaar(const std::optional<BazaarModel>& bazaar)
    {
        GameClientProbe::bazaar(*client) = bazaar;
        changed();
    }
    void openBrowser()
    {
        economy().showBazaarPurchaseDialog();
        settle();
    }
    void proceeds(const Json& sales, std::int64_t total)
    {
        // Stops the whole run when the event is not delivered; otherwise a test that expects no
        // dialog could pass without having tested anything.
        if (!fixture.deliverEvent(*client, QStringLiteral("bazaar.proceeds.received"), proceedsJson(sales, total)))
            qFatal("the proceeds did not arrive");
    }
    DecoratedTextField* queryField() const
    {
        return inDialog<DecoratedTextField>(QStringLiteral("bazaar-purchase-query-field"));
    }
    // The texts of the rows of the list `listKey` whose keys start with
    // `prefix`, each row's texts joined by a blank.
    QStringList rowsOf(const QString& listKey, const QString& prefix) const
    {
        // A missing list gives an empty result, which fails the comparison in the calling test
        // instead of crashing. The prefix leaves out rows of the list that are not records.
        QStringList rows;
        auto* list = inDialog<KeyedListView>(listKey);
        if (!list)
            return rows;
        for (qsizetype row = 0; row < list->count(); ++row) {
            if (list->rows().key(row).startsWith(prefix))
                rows.append(textsOf(list->cardAt(row)));
        }
        return rows;
    }
    // Collects the texts of nested children too, text blocks first and labels after them, whatever
    // their place on the card. Expected strings have to follow that order. A null card gives an
    // empty string.
    static QString textsOf(const QWidget* row)
    {
        QStringList texts;
        if (!row)
            return {};
        for (PlainTextBlock* block : row->findChildren<PlainTextBlock*>())
            texts.append(block->text());
        for (QLabel* label : row->findChildren<QLabel*>())
            texts.append(label->text());
        return texts.join(u' ');
    }
};

namespace {

// A list of the market the server makes long, opened as the player opens
// it: `hold` gives the session its rows, the third one changed when asked.
struct LiveBazaarList {
    // Called twice by the test, first with false and then with true. Both calls have to give the
    // same rows in the same order except for the third, or more than one card would be made again.
    std::function<void(BazaarHarness&, bool changed)> hold;
    std::function<void(BazaarHarness&)> open;
    // Keys of the list widget and of a card in it, used to find both again after the change.
    QString list;
    // The card of the third row, and a text it shows once changed.
    QString changedCard;
    QString changedText;
};

} // namespace

// Lets the struct be a column of a data-driven test. The macro has to stand outside any namespace,
// which is why the anonymous one is closed before it.
Q_DECLARE_METATYPE(LiveBazaarList)

class TestBazaarDialogs : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once, before the first test and so before any harness is made.
    void initTestCase()
    {
        applyAppTheme(*qApp);
        // Fixes the day shown for a purchase wherever the tests run: 03:00 UTC on 7 March is noon
        // in Tokyo, but still the evening of 6 March in New York.
        qputenv("TZ", "Asia/Tokyo");
    }
    void proceedsAreShownOnceEach();
    void proceedsFromBeforeThePageAreNeverShown();
    void browserSearches();
    void browserKeepsItsFiltersWhenReopened();
    void ownListingIsWithdrawnAtOnce();
    void anotherListingIsBoughtAfterTheQuestion();
    void shortOfSilverSendsNothing();
    void bazaarGoneKeepsTheProductDetails();
    void historyOfOneItem();
    void liveListsKeepWhatDidNotChange_data();
    void liveListsKeepWhatDidNotChange();
    void listingEditorLimitsAndSends();
    void listingEditorFollowsTheStack();
    void onlyListableStacksAreOffered();
    void npcWindowOpensTheBazaar();
    void buyingPictures();
    void sellingPictures();
};

void TestBazaarDialogs::proceedsAreShownOnceEach()
{
    BazaarHarness harness;
    // Two payments before the next frame: one dialog, the same item at the
    // same market summed.
    harness.proceeds(Json::array({saleJson(u"s1"_s, u"loc-1"_s, u"herb"_s, u"薬草"_s, 2, 80)}), 80);
    // Expected from both payments: herbs at `loc-1` add up to 2 + 1 = 3 pieces and 80 + 50 = 130
    // silver under the later name, 上薬草. The herb sold at `loc-2` keeps a row of its own, and the
    // total is 80 + 80 = 160.
    harness.proceeds(Json::array({saleJson(u"s2"_s, u"loc-1"_s, u"herb"_s, u"上薬草"_s, 1, 50),
                                  saleJson(u"s3"_s, u"loc-2"_s, u"herb"_s, u"薬草"_s, 1, 30)}),
                     80);
    harness.settle();
    QCOMPARE(harness.openDialogs(), 1);
    QCOMPARE(harness.topKey(), u"bazaar-proceeds-dialog"_s);
    QCOMPARE(harness.rowsOf(u"bazaar-proceeds-list"_s, u"bazaar-proceeds-sale-"_s),
             (QStringList{u"上薬草 3個 130 S"_s, u"薬草 1個 30 S"_s}));
    QCOMPARE(harness.textOf(u"bazaar-proceeds-total"_s), u"合計 160 S を受け取りました"_s);

    // One while it is open waits for 閉じる, then comes alone, as sent.
    harness.proceeds(Json::array({saleJson(u"s4"_s, u"loc-1"_s, u"ore"_s, u"鉄鉱石"_s, 1, 10),
                                  saleJson(u"s5"_s, u"loc-1"_s, u"ore"_s, u"鉄鉱石"_s, 2, 20)}),
                     30);
    // The count stays at 1 here and after the close, so the waiting payment neither opens a second
    // dialog on top nor gets lost.
    harness.settle();
    QCOMPARE(harness.openDialogs(), 1);
    QVERIFY(harness.pressInDialog(u"bazaar-proceeds-dialog-close"_s));
    harness.settle();
    QCOMPARE(harness.openDialogs(), 1);
    // Both sales are of the same item at the same market, yet they stay two rows: the summing seen
    // above joins sales of separate payments, not those within one.
    QCOMPARE(harness.rowsOf(u"bazaar-proceeds-list"_s, u"bazaar-proceeds-sale-"_s),
             (QStringList{u"鉄鉱石 1個 10 S"_s, u"鉄鉱石 2個 20 S"_s}));
    QCOMPARE(harness.textOf(u"bazaar-proceeds-total"_s), u"合計 30 S を受け取りました"_s);
    QVERIFY(harness.pressInDialog(u"bazaar-proceeds-dialog-close"_s));
    harness.settle();
    QCOMPARE(harness.openDialogs(), 0);
}

void TestBazaarDialogs::proceedsFromBeforeThePageAreNeverShown()
{
    BazaarHarness harness;
    // The page is taken out of the view before it is deleted, so the payment arrives while there
    // is no page to show it. The page shown afterwards must not catch up on it.
    harness.view->setContent(nullptr);
    delete harness.page.data();
    harness.proceeds(Json::array({saleJson(u"s1"_s, u"loc-1"_s, u"herb"_s, u"薬草"_s, 2, 80)}), 80);
    harness.show();
    harness.changed();
    harness.settle();
    QCOMPARE(harness.openDialogs(), 0);
}

void TestBazaarDialogs::browserSearches()
{
    BazaarHarness harness;
    harness.openBrowser();
    QCOMPARE(harness.topKey(), u"bazaar-purchase-dialog"_s);
    QVERIFY(harness.nothingSent());
    // Products: one per item, with their counts.
    QVERIFY(harness.inDialog(u"bazaar-product-card-sword"_s));
    QVERIFY(harness.inDialog(u"bazaar-product-card-herb"_s));
    // The gem has no listing; its card comes from the purchase history alone.
    QVERIFY(harness.inDialog(u"bazaar-product-card-gem"_s));

    // Typed, not sent: a category searches with the words last searched.
    harness.queryField()->lineEdit()->setText(u"  剣 "_s);
    auto* category = harness.inDialog<CanvasDropdown>(u"bazaar-category-dropdown"_s);
    QVERIFY(category);
    // Two steps down and Return choose `equipment`; a third step, used in the next test, reaches
    // `consumable`.
    QTest::keyClick(category, Qt::Key_Down);
    QTest::keyClick(category, Qt::Key_Down);
    QTest::keyClick(category, Qt::Key_Return);
    // The query is still empty although the field holds 剣, because no search with that word has
    // been sent yet.
    QCOMPARE(harness.nextFrame(), uR"({"type":"bazaar.sync","payload":{"category":"equipment","query":""}})"_s);

    // Enter sends the field, trimmed.
    harness.settle();
    QTest::keyClick(harness.queryField()->lineEdit(), Qt::Key_Return);
    QCOMPARE(harness.nextFrame(), uR"({"type":"bazaar.sync","payload":{"category":"equipment","query":"剣"}})"_s);

    // A double click on the search sends once.
    harness.settle();
    // Both clicks come before the frame is read. Reading it takes the one expected search away, so
    // the check after it would find a second.
    harness.click(u"bazaar-purchase-search-icon"_s);
    harness.click(u"bazaar-purchase-search-icon"_s);
    QCOMPARE(harness.nextFrame(), uR"({"type":"bazaar.sync","payload":{"category":"equipment","query":"剣"}})"_s);
    QVERIFY(harness.nothingSent());

    // The answer replaces the products.
    harness.useBazaar(BazaarModel{u"loc-1"_s, {}, {}});
    QCOMPARE(harness.textOf(u"bazaar-purchase-no-products"_s), u"該当する商品はありません。"_s);
}

void TestBazaarDialogs::browserKeepsItsFiltersWhenReopened()
{
    BazaarHarness harness;
    harness.openBrowser();
    auto* category = harness.inDialog<CanvasDropdown>(u"bazaar-category-dropdown"_s);
    QTest::keyClick(category, Qt::Key_Down);
    QTest::keyClick(category, Qt::Key_Down);
    QTest::keyClick(category, Qt::Key_Down);
    QTest::keyClick(category, Qt::Key_Return);
    // The category search goes out here. The text set next is never searched, yet it has to come
    // back on reopening as well: what is kept is the content of the field, not the last query.
    harness.settle();
    harness.queryField()->lineEdit()->setText(u"草"_s);
    harness.changed(); // a rebuild keeps the text
    QCOMPARE(harness.queryField()->text(), u"草"_s);
    QVERIFY(harness.pressInDialog(u"bazaar-purchase-dialog-close"_s));
    QCOMPARE(harness.openDialogs(), 0);

    harness.openBrowser();
    QCOMPARE(harness.inDialog<CanvasDropdown>(u"bazaar-category-dropdown"_s)->shownValue(), u"consumable"_s);
    QCOMPARE(harness.queryField()->text(), u"草"_s);
}

void TestBazaarDialogs::ownListingIsWithdrawnAtOnce()
{
    BazaarHarness harness;
    harness.openBrowser();
    QVERIFY(harness.tapCard(u"bazaar-product-herb"_s));
    QCOMPARE(harness.topKey(), u"bazaar-product-dialog"_s);
    // The login's player id: the own listing offers 取り消し, the other 購入.
    QCOMPARE(harness.inDialog<KitButton>(u"bazaar-purchase-listing-l2"_s)->label(), u"取り消し"_s);
    QCOMPARE(harness.inDialog<KitButton>(u"bazaar-purchase-listing-l3"_s)->label(), u"購入"_s);
    QCOMPARE(harness.textOf(u"bazaar-listing-seller-l3"_s), u"出品者：行商人ミラ"_s);
    QCOMPARE(harness.textOf(u"bazaar-listing-quantity-l3"_s), u"3個"_s);
    QCOMPARE(harness.textOf(u"bazaar-listing-price-l3"_s), u"束価格 5,000 S"_s);
    // Withdrawing asks no question: the first click already sends the frame, and the second, made
    // before any answer, adds nothing. The product dialog stays open.
    harness.click(u"bazaar-purchase-listing-l2"_s);
    harness.click(u"bazaar-purchase-listing-l2"_s);
    QCOMPARE(harness.nextFrame(), uR"({"type":"bazaar.cancel","payload":{"listing_id":"l2"}})"_s);
    QVERIFY(harness.nothingSent());
    QCOMPARE(harness.topKey(), u"bazaar-product-dialog"_s);
}

void TestBazaarDialogs::anotherListingIsBoughtAfterTheQuestion()
{
    BazaarHarness harness;
    harness.openBrowser();
    QVERIFY(harness.tapCard(u"bazaar-product-sword"_s));
    // Labels and values are held together by no-break spaces, which are turned into plain ones so
    // the expected text can be written normally. Only the end of the line is compared. The
    // durability of 87.5 is shown with two decimals, as 87.50%.
    QVERIFY(harness.textOf(u"bazaar-listing-status-l1"_s)
                .replace(QChar(0x00A0), u' ')
                .endsWith(u" · 現在耐久 87.50% · 残り修繕回数 2/3回 · 品質 "_s + qualityDisplayText(3)
                          + u" · 錬金効果 炎の加護 2 3ターン"_s));
    // Lines break only after a separator: no label ends a line without its
    // value, and no line starts with the separator.
    auto* status = harness.topDialog()->findChild<PlainTextBlock*>(u"bazaar-listing-status-l1"_s);
    QVERIFY(status);
    // Asks for the lines at the block's real width. There has to be more than one, or the loop
    // would check no break at all.
    const QStringList lines = status->visibleLines(status->width());
    QVERIFY(lines.size() > 1);
    for (const QString& line : lines) {
        const QString shown = line.trimmed();
        // A line starting with a digit would be a value, such as 87.50% or 2/3回, cut off from its
        // label on the line before.
        QVERIFY2(!shown.startsWith(u'·') && !shown.at(0).isDigit(), qPrintable(lines.join(u'|')));
    }
    // Unlike withdrawing, buying opens a question first, and nothing is sent until it is
    // confirmed.
    harness.click(u"bazaar-purchase-listing-l1"_s);
    QCOMPARE(harness.topKey(), u"bazaar-purchase-confirm-dialog"_s);
    QVERIFY(harness.nothingSent());
    QStringList texts;
    for (QLabel* label : harness.topDialog()->findChildren<QLabel*>())
        texts.append(label->text());
    QVERIFY2(texts.contains(u"「鉄の剣」を1個、200 Sで購入します。この出品を購入しますか？"_s), qPrintable(texts.join(u'|')));
    // The price of 200 is within the player's 250 silver, so the client lets the purchase through.
    // The question closes and the product dialog is on top again.
    harness.click(u"bazaar-purchase-confirm"_s);
    QCOMPARE(harness.nextFrame(), uR"({"type":"bazaar.purchase","payload":{"listing_id":"l1"}})"_s);
    QCOMPARE(harness.topKey(), u"bazaar-product-dialog"_s);
}

void TestBazaarDialogs::shortOfSilverSendsNothing()
{
    BazaarHarness harness;
    harness.openBrowser();
    QVERIFY(harness.tapCard(u"bazaar-product-herb"_s));
    // The question opens even though 5,000 is more than the 250 silver held. The refusal comes on
    // confirming: the client sets its own error and sends no frame.
    harness.click(u"bazaar-purchase-listing-l3"_s);
    harness.click(u"bazaar-purchase-confirm"_s);
    QCOMPARE(harness.client->lastError().value_or(QString()), u"出品価格またはシルバーが不足しています"_s);
    QVERIFY(harness.nothingSent());
}

void TestBazaarDialogs::bazaarGoneKeepsTheProductDetails()
{
    BazaarHarness harness;
    harness.openBrowser();
    QVERIFY(harness.tapCard(u"bazaar-product-sword"_s));
    // The market goes away while two dialogs are open. The product dialog keeps the details it was
    // opened with and shows no listings; the browser below it, seen after closing, says the data
    // is unavailable.
    harness.useBazaar(std::nullopt);
    QCOMPARE(harness.topKey(), u"bazaar-product-dialog"_s);
    QVERIFY(harness.inDialog(u"bazaar-product-details"_s));
    QCOMPARE(harness.textOf(u"bazaar-product-no-listings"_s), u"現在出品はありません。"_s);
    QVERIFY(harness.pressInDialog(u"bazaar-product-dialog-close"_s));
    QCOMPARE(harness.topKey(), u"bazaar-purchase-dialog"_s);
    QCOMPARE(harness.textOf(u"bazaar-purchase-unavailable"_s), u"バザー情報を取得できませんでした。"_s);
}

void TestBazaarDialogs::historyOfOneItem()
{
    BazaarHarness harness;
    harness.economy().showBazaarPurchaseHistoryDialog(u"herb"_s, u"呼び名"_s);
    harness.settle();
    QCOMPARE(harness.topKey(), u"bazaar-purchase-history-dialog"_s);
    // The gem's purchase is left out, as the dialog shows one item. The price is the total of 120
    // silver, not the 40 per piece that `bought()` derives.
    QCOMPARE(harness.rowsOf(u"bazaar-product-history"_s, u"bazaar-product-history-"_s),
             QStringList{u"3個・束価格 120 S\n2025/3/7"_s});
    QVERIFY(harness.pressInDialog(u"bazaar-purchase-history-dialog-close"_s));

    // Never bought: the caller's name and the empty text.
    harness.economy().showBazaarPurchaseHistoryDialog(u"unknown"_s, u"呼び名"_s);
    harness.settle();
    QCOMPARE(harness.textOf(u"bazaar-product-history-empty"_s), u"購入履歴はありません。"_s);
}

void TestBazaarDialogs::liveListsKeepWhatDidNotChange_data()
{
    constexpr int kRows = 3000;
    const auto id = [](const QString& prefix, int row) -> QString { return prefix + QString::number(row); };
    // Fills the market with `kRows` listings made by `listingAt` and, if `boughtAt` is given, as
    // many purchases, then hands it over in one change.
    const auto market = [](BazaarHarness& harness, const std::function<BazaarListingModel(int)>& listingAt,
                           const std::function<BazaarPurchaseHistoryModel(int)>& boughtAt = {}) {
        BazaarModel bazaar{u"loc-1"_s, {}, {}};
        for (int row = 0; row < kRows; ++row) {
            bazaar.listings.append(listingAt(row));
            if (boughtAt)
                bazaar.purchaseHistory.append(boughtAt(row));
        }
        harness.useBazaar(bazaar);
    };
    // Listings of one item by another seller, the third of 50 once changed.
    const auto herbs = [=](BazaarHarness& harness, const QString& itemId, bool changed) {
        // Row 2, counted from 0, is the third and has the id `l2`; its quantity goes from 3 to 50,
        // so the card's new text is 50個.
        market(harness, [=](int row) {
            return listing(id(u"l"_s, row), itemId, u"薬草"_s, u"player-3"_s, changed && row == 2 ? 50 : 3, 40);
        });
    };
    QTest::addColumn<LiveBazaarList>("shown");
    // The functions stored in these rows run after this one has returned, so they capture the
    // helper lambdas by value; references to them would dangle.
    QTest::newRow("products") << LiveBazaarList{
        [=](BazaarHarness& harness, bool changed) {
            // Each row has an item id of its own, as listings of one item would share a single
            // product card. The third is renamed, while its id and so its card's key stay the
            // same.
            market(harness, [=](int row) {
                return listing(id(u"l"_s, row), id(u"item-"_s, row), changed && row == 2 ? u"新しい品"_s : id(u"品"_s, row),
                               u"player-3"_s, 1, 10);
            });
        },
        [](BazaarHarness& harness) { harness.openBrowser(); },
        u"bazaar-purchase-product-list"_s, u"bazaar-product-card-item-2"_s, u"新しい品"_s};
    QTest::newRow("a product's listings") << LiveBazaarList{
        [=](BazaarHarness& harness, bool changed) { herbs(harness, u"herb"_s, changed); },
        [](BazaarHarness& harness) {
            // Opens on the first listing in the client's market, so `hold` has to run before
            // `open`.
            harness.economy().showBazaarProductDialog(harness.client->bazaar()->listings.first());
            harness.settle();
        },
        u"bazaar-product-listing-list"_s, u"bazaar-listing-l2"_s, u"50個"_s};
    QTest::newRow("the listing editor's listings") << LiveBazaarList{
        [=](BazaarHarness& harness, bool changed) { herbs(harness, u"item-herb"_s, changed); },
        [](BazaarHarness& harness) {
            harness.economy().showBazaarListDialog(stack(u"herb"_s, u"薬草"_s, 5));
            harness.settle();
        },
        u"bazaar-listing-editor-list"_s, u"bazaar-listing-editor-item-l2"_s, u"50個"_s};
    QTest::newRow("stacks to list") << LiveBazaarList{
        [=](BazaarHarness& harness, bool changed) {
            RecordList<InventoryItemModel> bag;
            for (int row = 0; row < kRows; ++row)
                bag.append(stack(id(u"s"_s, row), u"薬草"_s, changed && row == 2 ? 50 : 3));
            // The bag is replaced without the page noticing, so the change is announced by hand,
            // as `useBazaar()` does for the market.
            GameClientProbe::inventoryItems(*harness.client) = bag;
            harness.changed();
        },
        [](BazaarHarness& harness) {
            harness.economy().showBazaarListingSelectionDialog();
            harness.settle();
        },
        u"bazaar-list-product-list"_s, u"bazaar-list-card-s2"_s, u"薬草 ×50"_s};
    QTest::newRow("the purchase history") << LiveBazaarList{
        [=](BazaarHarness& harness, bool changed) {
            // The listings are the same in both calls and of another item, so the purchase of row
            // 2 is the one difference.
            market(
                harness, [=](int row) { return listing(id(u"l"_s, row), u"gem"_s, u"月長石"_s, u"player-3"_s, 1, 900); },
                [=](int row) { return bought(id(u"h"_s, row), u"herb"_s, u"薬草"_s, changed && row == 2 ? 50 : 3, 120); });
        },
        [](BazaarHarness& harness) {
            harness.economy().showBazaarPurchaseHistoryDialog(u"herb"_s, u"薬草"_s);
            harness.settle();
        },
        u"bazaar-product-history"_s, u"bazaar-product-history-h2-0"_s, u"50個"_s};
}

// Thousands of rows of the market: a server change of one of them goes to
// the list shown, which makes again that row's card alone; nothing around
// the list is built again.
void TestBazaarDialogs::liveListsKeepWhatDidNotChange()
{
    QFETCH(LiveBazaarList, shown);
    BazaarHarness harness;
    shown.hold(harness, false);
    shown.open(harness);
    const QPointer<KeyedListView> list = harness.inDialog<KeyedListView>(shown.list);
    QVERIFY(list);
    QVERIFY(list->count() >= 3000);
    // Cards are made for a small part of the rows and not for the thousands the list counts; that
    // keeps a long list cheap to open.
    QVERIFY2(list->cardsMade() < 100, qPrintable(QString::number(list->cardsMade())));
    // These pointers turn null when their widget is deleted, so one built anew at the same address
    // cannot pass for the old one.
    const QPointer<QWidget> holder = list->parentWidget();
    const QPointer<QWidget> second = list->cardAt(1);
    QVERIFY(holder && second);
    // Read before the change, so the last check counts exactly the cards made because of it.
    const int made = list->cardsMade();

    shown.hold(harness, true);
    const qsizetype changed = list->indexOfKey(shown.changedCard);
    QVERIFY(changed >= 0);
    QVERIFY2(BazaarHarness::textsOf(list->cardAt(changed)).contains(shown.changedText),
             qPrintable(BazaarHarness::textsOf(list->cardAt(changed))));
    QCOMPARE(harness.inDialog<KeyedListView>(shown.list), list.data());
    QCOMPARE(list->parentWidget(), holder.data());
    // The neighbour of the changed row is still the same widget, which a mere count of cards would
    // not show.
    QCOMPARE(list->cardAt(1), second.data());
    QCOMPARE(list->cardsMade(), made + 1);
}

void TestBazaarDialogs::listingEditorLimitsAndSends()
{
    BazaarHarness harness;
    GameClientProbe::inventoryItems(*harness.client) = {stack(u"many"_s, u"鉄鉱石"_s, 150),
                                                        stack(u"one"_s, u"月長石"_s, 1)};
    harness.changed();
    harness.economy().showBazaarListingSelectionDialog();
    harness.settle();
    QVERIFY(harness.tapCard(u"bazaar-list-item-many"_s));
    QCOMPARE(harness.topKey(), u"bazaar-listing-editor-dialog"_s);
    // Each click on the left digit adds ten: from 1, nine clicks reach 91 and the rest stop at 99,
    // the most two digits can show, although the bag holds 150.
    for (int i = 0; i < 12; ++i)
        harness.click(u"bazaar-digit-plus-quantity-0"_s);
    QCOMPARE(harness.textOf(u"bazaar-digit-quantity-0"_s) + harness.textOf(u"bazaar-digit-quantity-1"_s), u"99"_s);
    harness.changed(); // the form outlasts a rebuild
    QCOMPARE(harness.textOf(u"bazaar-digit-quantity-0"_s) + harness.textOf(u"bazaar-digit-quantity-1"_s), u"99"_s);
    QVERIFY(harness.pressInDialog(u"bazaar-listing-editor-cancel"_s));
    QVERIFY(harness.nothingSent());

    // One piece: the quantity stays 1; 出品 at once lists it for 1 silver.
    QVERIFY(harness.tapCard(u"bazaar-list-item-one"_s));
    // With one piece, 1 is both the upper and the lower limit, so neither plus nor minus moves the
    // quantity.
    harness.click(u"bazaar-digit-plus-quantity-1"_s);
    harness.click(u"bazaar-digit-minus-quantity-1"_s);
    QCOMPARE(harness.textOf(u"bazaar-digit-quantity-1"_s), u"1"_s);
    harness.click(u"bazaar-listing-submit"_s);
    QCOMPARE(harness.nextFrame(),
             uR"({"type":"bazaar.list","payload":{"item_instance_id":"one","quantity":1,"price_silver":1}})"_s);
    QCOMPARE(harness.topKey(), u"bazaar-list-dialog"_s);
}

// The editor follows the chosen stack in the bag: its quantity never goes
// above what the bag holds, and a stack that has gone lists nothing.
void TestBazaarDialogs::listingEditorFollowsTheStack()
{
    BazaarHarness harness;
    // Replaces the bag with one stack that keeps its instance id, so the open editor can find it
    // again. With 0 the record is still there but counts as not held.
    const auto bagHolds = [&harness](std::int64_t pieces) {
        GameClientProbe::inventoryItems(*harness.client) = {stack(u"ore"_s, u"鉄鉱石"_s, pieces)};
        harness.changed();
    };
    // Tens first, then ones, so 3 pieces read 03.
    const auto quantityShown = [&harness]() -> QString {
        return harness.textOf(u"bazaar-digit-quantity-0"_s) + harness.textOf(u"bazaar-digit-quantity-1"_s);
    };
    bagHolds(12);
    harness.economy().showBazaarListingSelectionDialog();
    harness.settle();
    QVERIFY(harness.tapCard(u"bazaar-list-item-ore"_s));
    // Nine clicks on the right digit from 1 give 10, carrying into the tens and staying below the
    // 12 held.
    for (int i = 0; i < 9; ++i)
        harness.click(u"bazaar-digit-plus-quantity-1"_s);
    QCOMPARE(quantityShown(), u"10"_s);

    // Shrunk below the quantity: it follows the stack down, and the limit
    // with it.
    bagHolds(3);
    QCOMPARE(quantityShown(), u"03"_s);
    harness.click(u"bazaar-digit-plus-quantity-1"_s);
    QCOMPARE(quantityShown(), u"03"_s);
    harness.click(u"bazaar-listing-submit"_s);
    QCOMPARE(harness.nextFrame(),
             uR"({"type":"bazaar.list","payload":{"item_instance_id":"ore","quantity":3,"price_silver":1}})"_s);

    // Shrunk while 出品 is held: what was shown is more than the bag holds,
    // and the client refuses it.
    QVERIFY(harness.tapCard(u"bazaar-list-item-ore"_s));
    // The editor opens at 1 again, and two clicks bring it to 3, all that the bag holds at this
    // point.
    harness.click(u"bazaar-digit-plus-quantity-1"_s);
    harness.click(u"bazaar-digit-plus-quantity-1"_s);
    // The click is split so that the stack can shrink between press and release. The release goes
    // to the same pointer, so the button has to outlast that change.
    QWidget* submit = harness.inDialog(u"bazaar-listing-submit"_s);
    sendMouse(submit, QEvent::MouseButtonPress, submit->rect().center());
    bagHolds(2);
    sendMouse(submit, QEvent::MouseButtonRelease, submit->rect().center());
    GameSessionFixture::drainEvents();
    harness.settle();
    // The editor closes even though the listing was refused; the reason is left in the client's
    // error.
    QCOMPARE(harness.topKey(), u"bazaar-list-dialog"_s);
    QVERIFY(harness.nothingSent());
    QCOMPARE(harness.client->lastError(), std::optional<QString>(u"このアイテムはその数量・価格では出品できません"_s));

    // Gone: the editor says so in place of the quantity, and 出品 is off.
    QVERIFY(harness.tapCard(u"bazaar-list-item-ore"_s));
    bagHolds(0);
    QCOMPARE(harness.topKey(), u"bazaar-listing-editor-dialog"_s);
    QCOMPARE(harness.textOf(u"bazaar-listing-stack-gone"_s), u"所持していません"_s);
    QVERIFY(!harness.inDialog(u"bazaar-listing-quantity-digits"_s));
    QVERIFY(!harness.enabled(u"bazaar-listing-submit"_s));
    // A click on the disabled button neither closes the editor nor sends anything.
    harness.click(u"bazaar-listing-submit"_s);
    QCOMPARE(harness.topKey(), u"bazaar-listing-editor-dialog"_s);
    QVERIFY(harness.nothingSent());
    harness.savePicture(u"bazaar-listing-editor-stack-gone"_s);

    // Back in the bag: listable again.
    bagHolds(4);
    // The open editor recovers without being reopened, and the quantity comes back as 1, not as
    // the 0 the stack went through.
    QVERIFY(harness.enabled(u"bazaar-listing-submit"_s));
    QCOMPARE(quantityShown(), u"01"_s);
}

void TestBazaarDialogs::onlyListableStacksAreOffered()
{
    BazaarHarness harness;
    // Each stack fails for one reason of its own: worn, empty, or not tradable. The empty text
    // therefore shows that all three conditions are applied.
    GameClientProbe::inventoryItems(*harness.client) = {stack(u"worn"_s, u"兜"_s, 1, true, u"head"_s),
                                                        stack(u"none"_s, u"空袋"_s, 0),
                                                        stack(u"bound"_s, u"誓いの指輪"_s, 1, false)};
    harness.changed();
    harness.economy().showBazaarListingSelectionDialog();
    harness.settle();
    QCOMPARE(harness.textOf(u"bazaar-list-no-items"_s), u"出品できるアイテムはありません。"_s);
    // Added while the dialog is open: the list takes in the new stack and still leaves out the
    // worn helmet.
    GameClientProbe::inventoryItems(*harness.client).append(stack(u"ok"_s, u"薬草"_s, 4));
    harness.changed();
    QVERIFY(harness.inDialog(u"bazaar-list-card-ok"_s));
    QVERIFY(!harness.inDialog(u"bazaar-list-card-worn"_s));
}

void TestBazaarDialogs::npcWindowOpensTheBazaar()
{
    BazaarHarness harness;
    // These buttons are on the page, in the window of the room's NPC, not in a dialog, so they are
    // looked up from the page. The first dialog is closed before the second button is pressed.
    QVERIFY(harness.press(harness.page, u"bazaar-open-purchase"_s));
    QCOMPARE(harness.topKey(), u"bazaar-purchase-dialog"_s);
    QVERIFY(harness.pressInDialog(u"bazaar-purchase-dialog-close"_s));
    QVERIFY(harness.press(harness.page, u"bazaar-open-list"_s));
    QCOMPARE(harness.topKey(), u"bazaar-list-dialog"_s);
}

void TestBazaarDialogs::buyingPictures()
{
    BazaarHarness harness;
    // Walks through the buying dialogs in one go and saves a picture of each. Each dialog has to
    // be closed before the next step, which works on the one below it.
    harness.openBrowser();
    harness.savePicture(u"bazaar-browser"_s);
    QVERIFY(harness.tapCard(u"bazaar-product-sword"_s));
    harness.savePicture(u"bazaar-product"_s);
    QVERIFY(harness.pressInDialog(u"bazaar-product-dialog-close"_s));
    QVERIFY(harness.tapCard(u"bazaar-product-herb"_s));
    harness.click(u"bazaar-purchase-listing-l3"_s);
    harness.savePicture(u"bazaar-confirm"_s);
    // Cancelling leads back to the herb's product dialog, which holds the history button pressed
    // next.
    QVERIFY(harness.pressInDialog(u"bazaar-purchase-confirm-cancel"_s));
    harness.click(u"bazaar-product-history-button"_s);
    harness.savePicture(u"bazaar-history"_s);
    QVERIFY(harness.pressInDialog(u"bazaar-purchase-history-dialog-close"_s));
    QVERIFY(harness.pressInDialog(u"bazaar-product-dialog-close"_s));
    harness.economy().showBazaarPurchaseHistoryDialog(u"unknown"_s, u"銀の指輪"_s);
    harness.settle();
    harness.savePicture(u"bazaar-history-empty"_s);
    QVERIFY(harness.pressInDialog(u"bazaar-purchase-history-dialog-close"_s));
    // The browser is the dialog left open here, so the last two pictures show it first with
    // nothing on sale and then without market data.
    harness.useBazaar(BazaarModel{u"loc-1"_s, {}, {}});
    harness.savePicture(u"bazaar-browser-empty"_s);
    harness.useBazaar(std::nullopt);
    harness.savePicture(u"bazaar-browser-gone"_s);
}

void TestBazaarDialogs::sellingPictures()
{
    BazaarHarness harness;
    // The player's own listing is of `item-ore`, the item of the stack `ore` opened below, so the
    // editor is pictured with a listing in it.
    harness.useBazaar(BazaarModel{u"loc-1"_s, {listing(u"l2"_s, u"item-ore"_s, u"鉄鉱石"_s, u"player-1"_s, 5, 40)}, {}});
    GameClientProbe::inventoryItems(*harness.client) = {stack(u"ore"_s, u"鉄鉱石"_s, 12), stack(u"herb"_s, u"薬草"_s, 3),
                                                        stack(u"gem"_s, u"月長石"_s, 1)};
    harness.changed();
    harness.economy().showBazaarListingSelectionDialog();
    harness.settle();
    harness.savePicture(u"bazaar-listing-selection"_s);
    QVERIFY(harness.tapCard(u"bazaar-list-item-ore"_s));
    harness.click(u"bazaar-digit-plus-price-3"_s);
    harness.savePicture(u"bazaar-listing-editor"_s);
    QVERIFY(harness.pressInDialog(u"bazaar-listing-editor-cancel"_s));
    // The editor and the selection are both closed before the payment arrives, so the proceeds
    // dialog is pictured without them.
    QVERIFY(harness.pressInDialog(u"bazaar-list-dialog-close"_s));

    // Two different items, so two rows; 200 + 1,200 gives the total of 1,400, enough to show the
    // thousands separator.
    harness.proceeds(Json::array({saleJson(u"s1"_s, u"loc-1"_s, u"herb"_s, u"薬草"_s, 5, 200),
                                  saleJson(u"s2"_s, u"loc-1"_s, u"sword"_s, u"鉄の剣"_s, 1, 1'200)}),
                     1'400);
    harness.settle();
    harness.savePicture(u"bazaar-proceeds"_s);
}

// Supplies `main()` with the application object the widgets need. The generated moc file is
// included after it because the class with `Q_OBJECT` is defined in this source file and not in a
// header.
QTEST_MAIN(TestBazaarDialogs)
#include "tst_bazaar_dialogs.moc"
