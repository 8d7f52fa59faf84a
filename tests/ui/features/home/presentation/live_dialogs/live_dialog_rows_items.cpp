/*
 * Builds the table entries that a shared live-dialog test walks through, one LiveDialogRow per
 * dialog. A row does no work itself: it stores object names, message types and captureless
 * callbacks, so all state lives in the harness handed to them. The open callback puts data into
 * the client and brings up the dialog, change(n) supplies data that differs from the opening data
 * by n, and shows(n) looks in the dialog for the trace of exactly that n. Open and change go
 * through the same small data helpers, so a helper and the texts or names its row expects have to
 * be edited together.
 */
#include "live_dialog_rows.h"

#include "features/home/presentation/economy/bazaar_product_dialog.h"

// The rows of the bag, item, workbench and trade dialogs and of the shop,
// bank and bazaar counters.

using namespace Qt::StringLiterals;

namespace ov::test {

namespace {

// ---- Items

Json herbs(int stacks)
{
    // Ids count from herb-0, so a bag of `1 + n` stacks ends with herb-n: for n = 2 it holds
    // herb-0, herb-1 and herb-2. The stacks share one item id and are told apart by their instance
    // id alone, which is what the bag row searches for.
    Json items = Json::array();
    for (int i = 0; i < stacks; ++i)
        items.push_back(itemJson(u"herb-"_s + QString::number(i), u"herb"_s, u"薬草"_s, u"material"_s, 3));
    return items;
}

// The other side offers one sword for 2 herbs. The single stack that the bag row opens with holds
// 3 herbs, so the request is covered from the start and stays covered as stacks are added.
Json exchangeOffer()
{
    Json offer = Json::object();
    offer["id"] = "offer-1";
    offer["sender_player_id"] = "player-2";
    offer["sender_name"] = "ボブ";
    offer["target_player_id"] = json::toJsonText(kOwnId);
    offer["offered_items"] = Json::array({itemJson(u"o1"_s, u"sword"_s, u"鉄の剣"_s, u"equipment"_s, 1)});
    offer["requested_items"] = Json::array({itemJson(u"r1"_s, u"herb"_s, u"薬草"_s, u"material"_s, 2)});
    offer["expires_at"] = "2030-01-01T00:00:00Z";
    return offer;
}

LiveDialogRow bag()
{
    LiveDialogRow row;
    row.name = u"bag"_s;
    row.open = [](LiveDialogHarness& h) {
        // The bag and the offer are both in place before the dialog opens. The later change
        // replaces only the bag, so the offer and its two buttons have no reason to go while a
        // stack is added next to them.
        h.holdInBag(herbs(1));
        h.deliver(u"item.exchange.offer"_s, exchangeOffer());
        h.items().showInventoryDialog();
        h.opened();
    };
    row.control = u"inventory-exchange-accept"_s;
    row.change = [](LiveDialogHarness& h, int n) { h.holdInBag(herbs(1 + n)); };
    row.shows = [](LiveDialogHarness& h, int n) {
        return h.in(u"inventory-item-herb-"_s + QString::number(n)) != nullptr;
    };
    row.sends = u"item.exchange.accept"_s;
    // Each pair names a button and the message type that belongs to it. The ignore button goes
    // with item.exchange.cancel, as there is no separate type for ignoring here.
    row.guarded = {{u"inventory-exchange-accept"_s, u"item.exchange.accept"_s},
                   {u"inventory-exchange-ignore"_s, u"item.exchange.cancel"_s}};
    return row;
}

Json potions(int n)
{
    // The instance id stays "potion" for any n, so a menu opened for it still refers to the same
    // item after the change. Only the quantity moves: 2 on opening, 4 for n = 2.
    Json potion = itemJson(u"potion"_s, u"potion"_s, u"回復薬"_s, u"consumable"_s, 2 + n);
    potion["cp_recovery"] = 30;
    return Json::array({potion});
}

LiveDialogRow itemMenu()
{
    LiveDialogRow row;
    row.name = u"item menu"_s;
    row.open = [](LiveDialogHarness& h) {
        h.holdInBag(potions(0));
        // The looked-up item is dereferenced at once, so the bag must already hold the potion when
        // this runs.
        h.items().showInventoryItemMenu(*h.items().inventoryItemByInstanceId(u"potion"_s));
        h.opened();
    };
    row.control = u"inventory-item-action-use"_s;
    row.change = [](LiveDialogHarness& h, int n) { h.holdInBag(potions(n)); };
    row.shows = [](LiveDialogHarness& h, int n) { return drawsText(h, u"数量："_s + QString::number(2 + n)); };
    row.sends = u"item.use"_s;
    row.closes = true;
    return row;
}

// The option button is named after the instance id, which stays bag-sword, while n goes into the
// piece's name. A change therefore leaves the button's object name alone and shows only in the
// drawn text, which ends in 0 on opening and in 2 for n = 2.
void swordsForTheHand(LiveDialogHarness& h, int n)
{
    Json spare = pieceJson(u"steel-sword"_s, u"鋼の剣"_s + QString::number(n), u"right_hand"_s, u"weapon"_s);
    h.holdInBag(Json::array({equipmentItemJson(u"bag-sword"_s, spare)}));
}

LiveDialogRow equipmentChoice()
{
    LiveDialogRow row;
    row.name = u"equipment choice"_s;
    row.open = [](LiveDialogHarness& h) {
        // The worn sword takes the right hand, the same slot the spare in the bag fits. Pressing
        // the option thus means replacing a piece, not filling an empty hand.
        h.wear(characterWearing(
            Json::array({pieceJson(u"iron-sword"_s, u"鉄の剣"_s, u"right_hand"_s, u"weapon"_s, u"worn-1"_s)})));
        swordsForTheHand(h, 0);
        h.items().showEquipmentSelectionDialog(u"right_hand"_s);
        h.opened();
    };
    row.control = u"inventory-equipment-option-bag-sword"_s;
    row.change = [](LiveDialogHarness& h, int n) { swordsForTheHand(h, n); };
    row.shows = [](LiveDialogHarness& h, int n) { return drawsText(h, u"鋼の剣"_s + QString::number(n)); };
    row.sends = u"equipment.equip"_s;
    row.closes = true;
    return row;
}

Json craftMaterial(const QString& itemId, std::int64_t quantity)
{
    return Json::object({{"item_id", json::toJsonText(itemId)}, {"quantity", quantity}});
}

// One recipe with one craft option, made from 5 ore. The option id is always o1 while the recipe
// id varies, so every recipe adds one card to the list: r2 appears as craftable-item-r2-o1.
Json swordRecipe(const QString& id)
{
    Json option = Json::object({{"id", "o1"}, {"item_id", json::toJsonText(u"sword-"_s + id)},
                                {"item_name", json::toJsonText(u"剣 "_s + id)}, {"quantity", 1}});
    option["materials"] = Json::array({craftMaterial(u"ore"_s, 5)});
    Json recipe = Json::object({{"id", json::toJsonText(id)}, {"name", json::toJsonText(u"剣のレシピ "_s + id)},
                                {"description", "鉄鉱石を鍛えて剣にする"}, {"difficulty", 3},
                                {"category", "work"}, {"discipline", "ironworking"}});
    recipe["craft_options"] = Json::array({option});
    return recipe;
}

// Sends the whole recipe list each time, not just the new recipe: a count of 3 delivers r1, r2 and
// r3. The card for r1, which the rows press, is therefore part of each delivery.
void knowRecipes(LiveDialogHarness& h, int count)
{
    Json recipes = Json::array();
    for (int i = 1; i <= count; ++i)
        recipes.push_back(swordRecipe(u"r"_s + QString::number(i)));
    h.deliver(u"craft.state"_s, Json::object({{"recipes", recipes}}));
}

// Stacks A and B hold 3 and 4 ore. Neither reaches the 5 that swordRecipe asks for, but together
// they make 7, so the recipe can be crafted only by drawing on both. Each extra stack C1, C2 and
// so on adds a single piece and serves as the mark of a change.
void oreStacks(LiveDialogHarness& h, int extra)
{
    Json items = Json::array({itemJson(u"A"_s, u"ore"_s, u"鉄鉱石"_s, u"material"_s, 3),
                              itemJson(u"B"_s, u"ore"_s, u"鉄鉱石"_s, u"material"_s, 4)});
    for (int i = 1; i <= extra; ++i)
        items.push_back(itemJson(u"C"_s + QString::number(i), u"ore"_s, u"鉄鉱石"_s, u"material"_s, 1));
    h.holdInBag(items);
}

void prepareWorkbench(LiveDialogHarness& h)
{
    Json character = GameSessionFixture::characterJson();
    // Four recipes are learned up front although only r1 is delivered below. A change then needs a
    // new craft.state and no new character. The list row asks for recipe `1 + n`, so n = 3 reaches
    // r4; a larger n would deliver a recipe that is not learned here.
    character["learned_recipe_ids"] = Json::array({"r1", "r2", "r3", "r4"});
    character["artisan_technique"] = 12;
    character["artisan_stability"] = 8;
    h.wear(character);
    knowRecipes(h, 1);
    oreStacks(h, 0);
}

LiveDialogRow workbenchList()
{
    LiveDialogRow row;
    row.name = u"workbench list"_s;
    row.open = [](LiveDialogHarness& h) {
        prepareWorkbench(h);
        h.items().showCraftDialog();
        h.opened();
    };
    row.control = u"craftable-item-r1-o1"_s;
    row.change = [](LiveDialogHarness& h, int n) { knowRecipes(h, 1 + n); };
    row.shows = [](LiveDialogHarness& h, int n) {
        return h.in(u"craftable-item-r"_s + QString::number(1 + n) + u"-o1"_s) != nullptr;
    };
    // The press sends nothing at this point; it leads to a second dialog, so the row names that
    // dialog in place of a message.
    row.opens = u"craft-execution-dialog"_s;
    return row;
}

LiveDialogRow workbenchExecution()
{
    LiveDialogRow row;
    row.name = u"workbench execution"_s;
    row.openedByAPress = true;
    // The list's card opens it through the item feature.
    row.open = [](LiveDialogHarness& h) {
        prepareWorkbench(h);
        h.items().showCraftDialog();
        // The card is looked up in the top dialog and clicked without a check, so the list has to
        // be settled first. opened() waits until the click's events have been drained, because the
        // dialog under test is the one the click brings up, not the list.
        h.settle();
        sendClick(h.topDialog()->findChild<QWidget*>(u"craftable-item-r1-o1"_s));
        GameSessionFixture::drainEvents();
        h.opened();
    };
    row.control = u"craft-start-button"_s;
    // Stacks C count from 1, and the opening bag has none of them, so this row has something to
    // look for only from n = 1 on. For n = 2 the bag holds A, B, C1 and C2, and C2 is the stack
    // searched for.
    row.change = [](LiveDialogHarness& h, int n) { oreStacks(h, n); };
    row.shows = [](LiveDialogHarness& h, int n) {
        return h.in(u"craft-material-count-0-C"_s + QString::number(n)) != nullptr;
    };
    row.sends = u"craft.start"_s;
    row.guarded = {{u"craft-start-button"_s, u"craft.start"_s}};
    return row;
}

Json tradeSide(const QString& playerId, const QString& name, std::int64_t silver)
{
    return Json::object({{"player_id", json::toJsonText(playerId)}, {"display_name", json::toJsonText(name)},
                         {"silver", silver}, {"ready", false}});
}

// The trade id, the player's own side and both ready flags stay the same; Bob's silver is all that
// moves, from 10 on opening to 12 for n = 2. An update is therefore seen as news about the running
// trade and not as another one.
Json tradeWithBob(int n)
{
    Json trade = Json::object({{"trade_id", "trade-1"}, {"status", "active"}, {"message", ""}});
    trade["participants"] = Json::array({tradeSide(kOwnId, u"アリス"_s, 0), tradeSide(u"player-2"_s, u"ボブ"_s, 10 + n)});
    return trade;
}

// The item id is derived from the instance id, herb-1 becoming herb-1-kind, so two stacks made
// here never count as the same kind of item unless they share an instance id.
Json tradable(const QString& instanceId, const QString& name, std::int64_t quantity)
{
    Json item = itemJson(instanceId, instanceId + u"-kind"_s, name, u"material"_s, quantity);
    item["tradable"] = true;
    return item;
}

LiveDialogRow trade()
{
    LiveDialogRow row;
    row.name = u"trade"_s;
    row.open = [](LiveDialogHarness& h) {
        Json character = characterWearing(Json::array());
        character["silver"] = 100;
        h.wear(character);
        bobIsHere(h);
        h.holdInBag(Json::array({tradable(u"herb-1"_s, u"薬草"_s, 5), tradable(u"ore-1"_s, u"鉄鉱石"_s, 3)}));
        // The dialog is requested for Bob first and the trade arrives afterwards, which is the
        // order of a real exchange: trade.opened supplies the participants, and the later
        // trade.updated messages carry the same trade id. Bob has to be present in the room before
        // either step.
        h.items().showTradeDialog(present(u"player-2"_s, u"ボブ"_s));
        h.deliver(u"trade.opened"_s, tradeWithBob(0));
        h.opened();
    };
    // A new offer builds the form again, its fields included. A press on a
    // field does nothing of its own to count afterwards.
    row.control = u"trade-gold-input-input"_s;
    row.change = [](LiveDialogHarness& h, int n) { h.deliver(u"trade.updated"_s, tradeWithBob(n)); };
    row.shows = [](LiveDialogHarness& h, int n) {
        return h.textIn(u"trade-offer-silver-player-2"_s) == u"シルバー："_s + QString::number(10 + n) + u" S"_s;
    };
    row.guarded = {{u"trade-ready"_s, u"trade.ready"_s}};
    row.dropDown = u"trade-item-selector"_s;
    return row;
}

// ---- The shop counters

ShopProductModel armor()
{
    // Both a gold and a silver price are set, which is what gives the shop row two purchase
    // buttons to guard. The item id is part of both button names, so renaming it breaks the row.
    ShopProductModel armor;
    armor.itemId = u"starter-armor"_s;
    armor.priceGold = 100;
    armor.priceSilver = 100;
    armor.itemKind = u"equipment"_s;
    armor.equipmentCategory = u"armor"_s;
    armor.equipmentSlot = u"body"_s;
    EquipmentModel piece;
    piece.id = u"starter-armor"_s;
    piece.name = u"革鎧"_s;
    piece.slot = u"body"_s;
    piece.category = u"armor"_s;
    armor.equipment = piece;
    return armor;
}

void useShop(LiveDialogHarness& h, const ShopModel& shop)
{
    // The model is written straight into the client, bypassing the messages that would normally
    // bring it, so the harness has to announce the change itself. The assignment must come first,
    // or the screens would be told about the old shop.
    GameClientProbe::shop(*h.client) = shop;
    h.changed();
}

// Replaces the whole character: 500 gold, `250 - n` silver and exactly the equipment passed in.
// Leaving the equipment out takes off whatever was worn, which is why the repair row hands its
// sword in on every call. With n = 2 the balance reads 500 G / 248 S, still enough for the armor
// at 100 S.
void purse(LiveDialogHarness& h, int n, const Json& equipment = Json::array())
{
    h.wear(characterWithPurse(500, 250 - n, equipment));
}

LiveDialogRow shop()
{
    LiveDialogRow row;
    row.name = u"shop"_s;
    row.open = [](LiveDialogHarness& h) {
        purse(h, 0);
        useShop(h, shopWith({armor()}));
        h.economy().showShopDialog();
        h.opened();
    };
    row.control = u"shop-purchase-silver-starter-armor"_s;
    row.change = [](LiveDialogHarness& h, int n) { purse(h, n); };
    row.shows = [](LiveDialogHarness& h, int n) {
        return h.textIn(u"shop-balance"_s) == u"500 G / "_s + QString::number(250 - n) + u" S"_s;
    };
    row.sends = u"shop.purchase"_s;
    row.guarded = {{u"shop-purchase-silver-starter-armor"_s, u"shop.purchase"_s},
                   {u"shop-purchase-gold-starter-armor"_s, u"shop.purchase"_s}};
    return row;
}

// h1 keeps 12 pieces, more than the ten that the sell-10 button takes, so both of its sell buttons
// stay usable. The change goes to the other stack, h2, which grows from 1 piece to 3 for n = 2:
// the pressed control and the changed number belong to different stacks.
void herbsToSell(LiveDialogHarness& h, int n)
{
    h.holdInBag(Json::array({itemJson(u"h1"_s, u"herb"_s, u"薬草"_s, u"material"_s, 12),
                             itemJson(u"h2"_s, u"herb"_s, u"薬草"_s, u"material"_s, 1 + n)}));
}

LiveDialogRow buyBack()
{
    LiveDialogRow row;
    row.name = u"buy-back"_s;
    row.open = [](LiveDialogHarness& h) {
        // The shop sells nothing; what it buys from the player is a separate list, filled below
        // with the herb at 3 S. The item id there must equal that of the stacks in the bag, since
        // the dialog brings the two together.
        ShopModel shop = shopWith({});
        ShopProductModel herb;
        herb.itemId = u"herb"_s;
        herb.priceSilver = 3;
        herb.itemKind = u"material"_s;
        shop.buyProducts = {herb};
        useShop(h, shop);
        herbsToSell(h, 0);
        h.economy().showBuybackDialog();
        h.opened();
    };
    row.control = u"shop-sell-herb-h1"_s;
    row.change = [](LiveDialogHarness& h, int n) { herbsToSell(h, n); };
    row.shows = [](LiveDialogHarness& h, int n) {
        return h.textIn(u"shop-buyback-quantity-h2"_s) == u"所持数 "_s + QString::number(1 + n) + u"個・1個 3 S"_s;
    };
    row.sends = u"shop.sell"_s;
    row.guarded = {{u"shop-sell-herb-h1"_s, u"shop.sell"_s}, {u"shop-sell-10-herb-h1"_s, u"shop.sell"_s}};
    return row;
}

// The durability starts at 90 and falls by one point per n, giving 88 for n = 2. The instance id
// worn-1 is kept, and it ends the names of both the repair button and the line that is read back.
Json wornSword(int n)
{
    Json sword = pieceJson(u"iron-sword"_s, u"鉄の剣"_s, u"right_hand"_s, u"weapon"_s, u"worn-1"_s);
    sword["durability_percent"] = 90.0 - n;
    sword["repair_count"] = 2;
    return Json::array({sword});
}

LiveDialogRow repair()
{
    LiveDialogRow row;
    row.name = u"repair"_s;
    row.open = [](LiveDialogHarness& h) {
        purse(h, 0, wornSword(0));
        ShopModel shop = shopWith({}, u"equipment"_s);
        shop.repairFeePerPercentSilver = 1;
        useShop(h, shop);
        h.economy().showRepairDialog();
        h.opened();
    };
    row.control = u"shop-repair-action-worn-1"_s;
    row.change = [](LiveDialogHarness& h, int n) { purse(h, 0, wornSword(n)); };
    row.shows = [](LiveDialogHarness& h, int n) {
        // Only the start of the line is compared, so text after the number does not matter here.
        return h.textIn(u"shop-repair-line-1-worn-1"_s).startsWith(u"耐久 "_s + QString::number(90 - n));
    };
    row.sends = u"shop.repair"_s;
    row.guarded = {{u"shop-repair-action-worn-1"_s, u"shop.repair"_s}};
    return row;
}

// ---- The bank

const Json kBankRoom = Json::object({{"type", "sub_location"}, {"location_id", "loc-1"}, {"sub_location_id", "sub-bank"}});

// The location ids repeat those of kBankRoom and of the counter set up in atTheBank, and the three
// places have to agree. By default the storage is not opened and holds nothing, which is enough
// for the transfer dialog; the storage row passes true for `opened`.
Json bankStateJson(std::int64_t wallet, std::int64_t balance, bool opened = false, const Json& stored = Json::array())
{
    return Json::object({{"location_id", "loc-1"}, {"wallet_silver", wallet}, {"bank_silver", balance},
                         {"message", ""}, {"storage_opened", opened}, {"storage_items", stored},
                         {"storage_capacity", 100}, {"storage_used_items", 0}});
}

void bankState(LiveDialogHarness& h, const Json& state) { h.deliverScoped(u"bank.state"_s, state, kBankRoom); }

void atTheBank(LiveDialogHarness& h)
{
    purse(h, 0);
    SubLocationModel counter;
    counter.id = u"sub-bank"_s;
    counter.locationId = u"loc-1"_s;
    counter.name = u"サンデ銀行"_s;
    counter.activityType = u"shop"_s;
    // The counter is stored without an announcement of its own. The h.changed() inside useShop,
    // called last, covers the sub-location and the shop together, so that call has to stay at the
    // end.
    GameClientProbe::subLocation(*h.client) = counter;
    ShopModel bank = shopWith({}, u"bank"_s);
    bank.name = u"サンデ銀行"_s;
    useShop(h, bank);
}

LiveDialogRow bankTransfer()
{
    LiveDialogRow row;
    row.name = u"bank transfer"_s;
    row.open = [](LiveDialogHarness& h) {
        atTheBank(h);
        bankState(h, bankStateJson(5000, 50));
        h.economy().showBankTransferDialog();
        h.opened();
        // 200 S chosen.
        pressTimes(h, u"bank-digit-plus-transfer-amount-7"_s, 2);
    };
    // A new balance builds the amount's digits again; 1 S more. The plus
    // itself, pressed again and again, stays the same widget through the
    // rebuild: the change drawn under the hand is what shows a broken wait.
    row.control = u"bank-digit-plus-transfer-amount-9"_s;
    // What the wallet loses the balance gains, so the sum stays at 5050: n = 2 gives 4998 and 52.
    // The wallet also keeps covering the 200 S that were chosen on opening.
    row.change = [](LiveDialogHarness& h, int n) { bankState(h, bankStateJson(5000 - n, 50 + n)); };
    row.shows = [](LiveDialogHarness& h, int n) {
        return h.textIn(u"bank-transfer-balance"_s) == u"預金残高："_s + QString::number(50 + n) + u" S"_s;
    };
    // The chosen amount is read back from the digits as a number. Two presses on digit 7 made 200,
    // so digit 9 is the ones place, and one counted press takes the amount from 200 to 201. A
    // rebuild that dropped the choice would show up here as a lower number.
    row.choices = [](LiveDialogHarness& h) { return int(digitsShown(h, u"bank-digit-transfer-amount-"_s)); };
    // Not guarded: the amount it sends goes back to 0.
    row.guarded = {{u"bank-deposit-button"_s, u"bank.deposit"_s}};
    return row;
}

// ore-1 comes first and is always there, as its deposit button is the one pressed. Herbs count
// from herb-1 and hold as many pieces as their number: n = 2 adds herb-1 with 1 piece and herb-2
// with 2. For n = 0 there is no herb at all.
void storageWithBag(LiveDialogHarness& h, int n)
{
    Json items = Json::array({itemJson(u"ore-1"_s, u"ore"_s, u"鉄鉱石"_s, u"material"_s, 5)});
    for (int i = 1; i <= n; ++i)
        items.push_back(itemJson(u"herb-"_s + QString::number(i), u"herb"_s, u"薬草"_s, u"material"_s, i));
    h.holdInBag(items);
}

LiveDialogRow bankStorage()
{
    LiveDialogRow row;
    row.name = u"bank storage"_s;
    row.open = [](LiveDialogHarness& h) {
        atTheBank(h);
        storageWithBag(h, 0);
        bankState(h, bankStateJson(5000, 0, true));
        h.economy().showBankStorageDialog();
        h.opened();
    };
    row.control = u"bank-storage-deposit-button-ore-1"_s;
    row.change = [](LiveDialogHarness& h, int n) { storageWithBag(h, n); };
    row.shows = [](LiveDialogHarness& h, int n) {
        return h.in(u"bank-storage-deposit-button-herb-"_s + QString::number(n)) != nullptr;
    };
    row.sends = u"bank.storage.deposit"_s;
    row.guarded = {{u"bank-storage-deposit-button-ore-1"_s, u"bank.storage.deposit"_s}};
    return row;
}

// ---- The bazaar

BazaarListingModel listing(const QString& id, const QString& itemId, const QString& seller, std::int64_t quantity)
{
    BazaarListingModel made;
    made.id = id;
    made.itemId = itemId;
    made.itemName = u"品 "_s + itemId;
    made.itemKind = u"material"_s;
    made.sellerPlayerId = seller;
    // The name follows the id: the player's own listings get one name and all others share a
    // second one, so player-2 and player-3 look like the same merchant on screen. Tests have to
    // tell sellers apart by id.
    made.sellerName = seller == kOwnId ? u"わたし"_s : u"行商人ミラ"_s;
    made.remainingQuantity = quantity;
    made.priceSilver = 40;
    return made;
}

// A single n moves three things, so that every bazaar row finds a trace of its change. For n = 2,
// listing l1 holds 5 pieces, the products gem1 and gem2 are new, and the purchase counts 3 pieces
// for 120 S. The order matters as well: l1 has to stay first, because the product row opens the
// first listing.
BazaarModel market(int n)
{
    BazaarModel bazaar;
    bazaar.locationId = u"loc-1"_s;
    bazaar.listings = {listing(u"l1"_s, u"herb"_s, u"player-2"_s, 3 + n), listing(u"l2"_s, u"herb"_s, kOwnId, 5)};
    for (int i = 1; i <= n; ++i)
        bazaar.listings.append(listing(u"g"_s + QString::number(i), u"gem"_s + QString::number(i), u"player-3"_s, 1));
    BazaarPurchaseHistoryModel bought;
    bought.id = u"h1"_s;
    bought.itemId = u"herb"_s;
    bought.itemName = u"品 herb"_s;
    bought.itemKind = u"material"_s;
    bought.quantity = 1 + n;
    bought.priceSilver = 40;
    bought.totalSilver = 40 * (1 + n);
    bazaar.purchaseHistory = {bought};
    return bazaar;
}

void useMarket(LiveDialogHarness& h, int n)
{
    GameClientProbe::bazaar(*h.client) = market(n);
    h.changed();
}

void atTheMarket(LiveDialogHarness& h)
{
    purse(h, 0);
    SubLocationModel room;
    room.id = u"sub-market"_s;
    room.locationId = u"loc-1"_s;
    room.name = u"サンデ市場"_s;
    room.activityType = u"market"_s;
    // Written without an announcement; the h.changed() in useMarket on the next line covers the
    // room and the listings together.
    GameClientProbe::subLocation(*h.client) = room;
    useMarket(h, 0);
}

LiveDialogRow bazaarBrowser()
{
    LiveDialogRow row;
    row.name = u"bazaar browser"_s;
    row.open = [](LiveDialogHarness& h) {
        atTheMarket(h);
        h.economy().showBazaarPurchaseDialog();
        h.opened();
    };
    row.control = u"bazaar-product-herb"_s;
    // Each step brings an item id that was not on sale before, so a new product card appears.
    // Another herb listing would only have joined the herb card, as l1 and l2 do.
    row.change = [](LiveDialogHarness& h, int n) { useMarket(h, n); };
    row.shows = [](LiveDialogHarness& h, int n) {
        return h.in(u"bazaar-product-card-gem"_s + QString::number(n)) != nullptr;
    };
    row.opens = u"bazaar-product-dialog"_s;
    row.guarded = {{u"bazaar-purchase-search-icon"_s, u"bazaar.sync"_s}};
    row.dropDown = u"bazaar-category-dropdown"_s;
    return row;
}

LiveDialogRow bazaarProduct()
{
    LiveDialogRow row;
    row.name = u"bazaar product"_s;
    row.open = [](LiveDialogHarness& h) {
        atTheMarket(h);
        h.economy().showBazaarProductDialog(h.client->bazaar()->listings.first());
        h.opened();
    };
    row.control = u"bazaar-purchase-listing-l1"_s;
    row.change = [](LiveDialogHarness& h, int n) { useMarket(h, n); };
    row.shows = [](LiveDialogHarness& h, int n) {
        return h.textIn(u"bazaar-listing-quantity-l1"_s).contains(QString::number(3 + n));
    };
    row.opens = u"bazaar-purchase-confirm-dialog"_s;
    // l2 is the player's own listing. Its button has the same kind of name as the one on l1, but
    // it withdraws the listing where the other one buys.
    row.guarded = {{u"bazaar-purchase-listing-l2"_s, u"bazaar.cancel"_s}};
    return row;
}

LiveDialogRow bazaarHistory()
{
    LiveDialogRow row;
    row.name = u"purchase history"_s;
    row.open = [](LiveDialogHarness& h) {
        atTheMarket(h);
        // Both arguments have to match the purchase made in market(), which is recorded for the
        // herb under this name.
        h.economy().showBazaarPurchaseHistoryDialog(u"herb"_s, u"品 herb"_s);
        h.opened();
    };
    // Its content is text alone, and the frame keeps a close button that
    // looks the same; the new row must wait for the release.
    row.control = u"bazaar-purchase-history-dialog-close"_s;
    row.change = [](LiveDialogHarness& h, int n) { useMarket(h, n); };
    row.shows = [](LiveDialogHarness& h, int n) { return drawsText(h, QString::number(1 + n) + u"個・束価格"_s); };
    row.closes = true;
    return row;
}

// Stacks s0 to sn of herbs, `pieces` each.
void listableBag(LiveDialogHarness& h, int n, std::int64_t pieces = 5)
{
    Json items = Json::array();
    // The bound is inclusive, so even n = 0 gives one stack. s0 is thus always present and always
    // first, which the listing rows rely on when they press it or open the editor for it.
    for (int i = 0; i <= n; ++i) {
        Json stack = itemJson(u"s"_s + QString::number(i), u"herb"_s, u"薬草"_s, u"material"_s, pieces);
        stack["bazaar_tradable"] = true;
        items.push_back(stack);
    }
    h.holdInBag(items);
}

LiveDialogRow listingChoice()
{
    LiveDialogRow row;
    row.name = u"listing choice"_s;
    row.open = [](LiveDialogHarness& h) {
        atTheMarket(h);
        listableBag(h, 0);
        h.economy().showBazaarListingSelectionDialog();
        h.opened();
    };
    row.control = u"bazaar-list-item-s0"_s;
    row.change = [](LiveDialogHarness& h, int n) { listableBag(h, n); };
    row.shows = [](LiveDialogHarness& h, int n) {
        return h.in(u"bazaar-list-item-s"_s + QString::number(n)) != nullptr;
    };
    row.opens = u"bazaar-listing-editor-dialog"_s;
    return row;
}

// The listing editor for s0 of 5 pieces.
void openListingEditor(LiveDialogHarness& h)
{
    atTheMarket(h);
    listableBag(h, 0);
    // Takes the first item in the bag, which is s0 only because listableBag has just replaced the
    // contents; on an empty bag there would be nothing to take.
    h.economy().showBazaarListDialog(h.client->inventoryItems().first());
    h.opened();
}

LiveDialogRow listingEditor()
{
    LiveDialogRow row;
    row.name = u"listing editor"_s;
    row.open = openListingEditor;
    // The market's listings build the form again; one piece more. The plus
    // stays the same widget (as every digit's): the change drawn under the
    // hand is what shows a broken wait.
    row.control = u"bazaar-digit-plus-quantity-1"_s;
    row.change = [](LiveDialogHarness& h, int n) { useMarket(h, n); };
    row.shows = [](LiveDialogHarness& h, int n) {
        return h.textIn(u"bazaar-listing-quantity-l1"_s) == QString::number(3 + n) + u"個"_s;
    };
    // The editor starts at a quantity of 1 and the digit pressed is the ones place, so one press
    // has to read back as 2. The 5 pieces of s0 leave room for it.
    row.choices = [](LiveDialogHarness& h) { return int(digitsShown(h, u"bazaar-digit-quantity-"_s)); };
    return row;
}

LiveDialogRow listingEditorStack()
{
    LiveDialogRow row;
    row.name = u"listing editor: stack"_s;
    row.open = [](LiveDialogHarness& h) {
        // From the starting quantity of 1, the four presses below reach 5, the whole of s0. Only
        // with everything chosen does any loss of pieces force the quantity down.
        openListingEditor(h);
        // All five pieces chosen.
        pressTimes(h, u"bazaar-digit-plus-quantity-1"_s, 4);
    };
    // A smaller stack builds the form again; 1 S more (the plus kept, as
    // above).
    row.control = u"bazaar-digit-plus-price-5"_s;
    // The chosen stack loses n pieces; the editor's model, computed from the
    // stack as it was chosen, limits the quantity to what the bag holds now.
    row.change = [](LiveDialogHarness& h, int n) {
        BazaarListingEditorDialogState chosen;
        chosen.chosen = h.client->inventoryItems().first();
        chosen.quantity = 5;
        // The choice is taken from the old bag before this line shrinks the stack, so the model
        // has to reconcile an outdated choice of 5 with the new stock. For n = 2 both the limit
        // and the quantity come out as 3. n has to stay below 5, or no piece would be left to
        // list. A failing QCOMPARE normally returns from this lambda only, so the caller still
        // goes on to look at the dialog.
        listableBag(h, 0, 5 - n);
        const BazaarListingEditorDialogModel model = bazaarListingEditorDialogModel(*h.client, chosen);
        QCOMPARE(model.maxQuantity, 5 - n);
        QCOMPARE(model.quantity, 5 - n);
    };
    // The quantity follows the stack down.
    row.shows = [](LiveDialogHarness& h, int n) { return digitsShown(h, u"bazaar-digit-quantity-"_s) == 5 - n; };
    // Counts the price and not the quantity: the pressed plus belongs to the price, while the
    // quantity is what the change itself alters.
    row.choices = [](LiveDialogHarness& h) { return int(digitsShown(h, u"bazaar-digit-price-"_s)); };
    return row;
}

} // namespace

// A row takes part only if it is listed here; the functions that build rows are local to this
// source and cannot be reached from elsewhere. Each call builds the rows anew, so the result is
// meant to be kept by the caller, as liveDialogRows() does.
QList<LiveDialogRow> itemAndEconomyDialogRows()
{
    return {bag(),  itemMenu(), equipmentChoice(), workbenchList(), workbenchExecution(), trade(),
            shop(), buyBack(),  repair(),          bankTransfer(),  bankStorage(),        bazaarBrowser(),
            bazaarProduct(), bazaarHistory(), listingChoice(), listingEditor(), listingEditorStack()};
}

} // namespace ov::test
