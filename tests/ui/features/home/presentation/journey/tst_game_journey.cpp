#include "journey.h"
#include "core/text/money_text.h"
#include "features/home/presentation/kit/kit_button.h"

#include <QTest>

using namespace ov;
using namespace ov::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// ---- The town, as the server describes it

struct Place {
    QString id; // the room's id; its target is "t-" + id
    QString name;
    QString targetType;
    QString activity;
};

// Twelve places: more cards than the visit list shows at once, the watch
// tower last.
const QList<Place> kPlaces = {
    {u"guild"_s, u"冒険者ギルド"_s, u"room"_s, u"dialogue"_s},
    {u"shop"_s, u"道具屋"_s, u"shop"_s, u"shop"_s},
    {u"bank"_s, u"サンデ銀行"_s, u"shop"_s, u"shop"_s},
    {u"market"_s, u"サンデ市場"_s, u"market"_s, u"market"_s},
    {u"vault"_s, u"古い宝物庫"_s, u"chest"_s, u"chest"_s},
    {u"mine"_s, u"東の鉱山"_s, u"collection"_s, u"collection"_s},
    {u"arena"_s, u"闘技場"_s, u"monster"_s, u"battle"_s},
    {u"den"_s, u"魔物の巣"_s, u"monster"_s, u"battle"_s},
    {u"inn"_s, u"宿屋"_s, u"room"_s, u"dialogue"_s},
    {u"chapel"_s, u"礼拝堂"_s, u"room"_s, u"dialogue"_s},
    {u"well"_s, u"古井戸"_s, u"room"_s, u"dialogue"_s},
    {u"tower"_s, u"見張り塔"_s, u"room"_s, u"dialogue"_s},
};

const Place& place(const QString& id)
{
    for (const Place& known : kPlaces) {
        if (known.id == id)
            return known;
    }
    qFatal("no such place");
}

Json townLocations()
{
    Json targets = Json::array();
    for (const Place& known : kPlaces) {
        Json target = Json::object();
        target["id"] = json::toJsonText(u"t-"_s + known.id);
        target["name"] = json::toJsonText(known.name);
        target["target_type"] = json::toJsonText(known.targetType);
        target["activity_type"] = json::toJsonText(known.activity);
        target["sub_location_id"] = json::toJsonText(known.id);
        target["available"] = true;
        targets.push_back(target);
    }
    Json here = world::location(Journey::kTown, {u"loc-2"_s}, targets);
    here["name"] = "サンデの町";
    return Json::array({here, world::location(u"loc-2"_s, {Journey::kTown})});
}

// The player: skilled with chests and the pickaxe, 5,000 silver and 20 gold.
Json traveller(std::int64_t silver = 5000, std::int64_t gold = 20)
{
    Json character = world::skilledCharacter();
    character["silver"] = silver;
    character["gold"] = gold;
    return character;
}

Json npc(const QString& id, const QString& name)
{
    Json keeper = Json::object();
    keeper["id"] = json::toJsonText(id);
    keeper["name"] = json::toJsonText(name);
    keeper["image_id"] = json::toJsonText(id);
    keeper["dialogue"] = Json::array({"いらっしゃいませ。"});
    return keeper;
}

Json product(const QString& id, const QString& name, std::int64_t silver, std::int64_t gold)
{
    Json made = Json::object();
    made["item_id"] = json::toJsonText(id);
    made["item_name"] = json::toJsonText(name);
    made["item_kind"] = "consumable";
    if (silver > 0)
        made["price_silver"] = silver;
    if (gold > 0)
        made["price_gold"] = gold;
    made["currency"] = silver > 0 ? "silver" : "gold";
    return made;
}

Json bankState(std::int64_t wallet, std::int64_t balance, bool storageOpened = false)
{
    Json bank = Json::object();
    bank["location_id"] = json::toJsonText(Journey::kTown);
    bank["wallet_silver"] = wallet;
    bank["bank_silver"] = balance;
    bank["message"] = "";
    bank["storage_opened"] = storageOpened;
    bank["storage_items"] = Json::array();
    bank["storage_capacity"] = 100;
    bank["storage_used_items"] = 0;
    return bank;
}

Json listing(const QString& id, const QString& itemId, const QString& name, const QString& seller, std::int64_t price)
{
    Json made = Json::object();
    made["id"] = json::toJsonText(id);
    made["location_id"] = json::toJsonText(Journey::kTown);
    made["seller_player_id"] = json::toJsonText(seller);
    made["seller_name"] = seller == u"player-1"_s ? "アリス" : "行商人ミラ";
    made["item_id"] = json::toJsonText(itemId);
    made["item_name"] = json::toJsonText(name);
    made["item_kind"] = "material";
    made["description"] = "";
    made["remaining_quantity"] = 1;
    made["price_silver"] = price;
    return made;
}

Json bagItem(const QString& instanceId, const QString& itemId, const QString& name, std::int64_t quantity)
{
    Json item = Json::object();
    item["instance_id"] = json::toJsonText(instanceId);
    item["item_id"] = json::toJsonText(itemId);
    item["name"] = json::toJsonText(name);
    item["kind"] = "material";
    item["quantity"] = quantity;
    item["tradable"] = true;
    item["bazaar_tradable"] = true;
    return item;
}

Json bag(const Json& items)
{
    Json payload = Json::object();
    payload["items"] = items;
    payload["capacity"] = 30;
    return payload;
}

// The bag as the server sends it: each (instance id, item id, name) stack
// with its count, the empty ones left out.
struct Stack {
    QString instanceId;
    QString itemId;
    QString name;
    std::int64_t quantity = 0;
};
ServerEvent bagOf(const QList<Stack>& stacks)
{
    Json items = Json::array();
    for (const Stack& stack : stacks) {
        if (stack.quantity > 0)
            items.push_back(bagItem(stack.instanceId, stack.itemId, stack.name, stack.quantity));
    }
    return {u"inventory.state"_s, bag(items), Json::object()};
}

// A set of chat stamps in the bag, unlocking `stamp`.
Json stampSet(const QString& instanceId, const QString& stamp)
{
    Json item = bagItem(instanceId, u"stamp-set"_s, u"スタンプセット"_s, 1);
    item["kind"] = "chat_stamp_set";
    item["chat_stamp_ids"] = Json::array({json::toJsonText(stamp)});
    return item;
}

// What the server sends when the player enters `id`: the room with what it
// holds, and for some rooms a second event (the bank tells the `wallet`).
ServerEvents entering(const QString& id, std::int64_t wallet = 5000)
{
    const Place& known = place(id);
    Json room = world::subLocation(id, Journey::kTown, known.activity);
    room["name"] = json::toJsonText(known.name);
    Json payload = Json::object();
    payload["members"] = world::members({u"player-1"_s, u"player-2"_s});
    const Json scope = world::scope(u"sublocation"_s, Journey::kTown, id);
    ServerEvents events;
    if (id == u"shop"_s) {
        room["npc"] = npc(u"shopkeeper"_s, u"店主"_s);
        payload["shop"] = Json::object({{"location_id", "loc-1"},
                                        {"kind", "general"},
                                        {"name", "道具屋"},
                                        {"products", Json::array({product(u"herb"_s, u"薬草"_s, 20, 0),
                                                                  product(u"charm"_s, u"お守り"_s, 0, 2)})}});
    } else if (id == u"bank"_s) {
        room["npc"] = npc(u"banker"_s, u"銀行員"_s);
        payload["shop"] = Json::object({{"location_id", "loc-1"}, {"kind", "bank"}, {"name", "サンデ銀行"}});
        events.append({u"bank.state"_s, bankState(wallet, 0), scope});
    } else if (id == u"market"_s) {
        room["npc"] = npc(u"keeper"_s, u"市場の番人"_s);
        const Json moonstone = listing(u"l-1"_s, u"gem"_s, u"月長石"_s, u"player-3"_s, 40);
        payload["bazaar"] = Json::object({{"location_id", "loc-1"}, {"listings", Json::array({moonstone})}});
    } else if (id == u"vault"_s) {
        room["chest"] = world::chest(u"c-1"_s, 3, 2);
    } else if (id == u"mine"_s) {
        room["collection"] = world::collectionPoint(u"p-1"_s);
    }
    payload["sub_location"] = room;
    events.prepend({u"sublocation.state"_s, payload, scope});
    return events;
}

ServerEvents leaving(const QString& id)
{
    return {{u"room.left"_s, Json::object(), world::scope(u"sublocation"_s, Journey::kTown, id)}};
}

Json purchase(const QString& itemId, const QString& currency)
{
    return Json::object(
        {{"item_id", json::toJsonText(itemId)}, {"quantity", 1}, {"currency", json::toJsonText(currency)}});
}

Json targetPayload(const QString& id)
{
    return Json::object({{"target_id", json::toJsonText(u"t-"_s + id)}});
}

const Json kLeavePayload = Json::object({{"scope", "sublocation"}});

// 訪問する, the place's card (the list turned with the wheel until it shows),
// and the server lets the player in.
bool visit(Journey& journey, const QString& id, const ServerEvents& answer)
{
    const QString card = u"sub-location-target-t-"_s + id;
    return journey.press(u"action-button-訪問する"_s) && journey.scrollTo(card) && journey.press(card)
           && journey.serverHears(u"target.select"_s, targetPayload(id), answer);
}

// 訪問する, the leave card on top, and the server lets the player out.
bool leave(Journey& journey, const QString& id)
{
    return journey.press(u"action-button-訪問する"_s) && journey.press(u"sub-location-leave"_s)
           && journey.serverHears(u"room.leave"_s, kLeavePayload, leaving(id));
}

// Battles in the arena and the den: the player and one monster.
Json battle(const QString& id, const QString& room, const QString& status, std::int64_t enemyCp)
{
    Json object = Json::object();
    object["battle_id"] = json::toJsonText(id);
    object["sub_location_id"] = json::toJsonText(room);
    object["target_id"] = json::toJsonText(u"t-"_s + room);
    object["enemy_name"] = "スライム";
    object["enemy_cp"] = enemyCp;
    object["enemy_max_cp"] = 100;
    object["status"] = json::toJsonText(status);
    Json participant = Json::object();
    participant["player_id"] = "player-1";
    participant["display_name"] = "アリス";
    participant["current_cp"] = 10;
    participant["max_cp"] = 100;
    object["participants"] = Json::array({participant});
    object["action_log"] = Json::array();
    return object;
}

Json hit(const QString& battleId, std::int64_t damage)
{
    Json entry = Json::object();
    entry["battle_id"] = json::toJsonText(battleId);
    entry["actor_type"] = "character";
    entry["actor_id"] = "player-1";
    entry["actor_name"] = "アリス";
    entry["action_id"] = "basic_attack";
    entry["action_name"] = "攻撃";
    entry["target_type"] = "monster";
    entry["target_id"] = "m-1";
    entry["target_name"] = "スライム";
    entry["damage"] = damage;
    entry["element"] = "fire";
    entry["occurred_at"] = "2026-01-01T00:00:01Z";
    return entry;
}

} // namespace

// A player plays a town through over the test servers, pressing the page's
// real controls while the server keeps talking: every command goes out once
// and nothing else goes out.
class TestGameJourney : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { applyAppTheme(*qApp); }
    void throughTheTown();
    void battlesWonAndLost();
    void amongOtherPlayers();
    void noticesOpenOnce();
};

// Every place of the town through the visit list, with what each offers.
void TestGameJourney::throughTheTown()
{
    Journey journey(townLocations(), traveller());

    // Rooms to stand in and leave, the last of them the visit list's last card.
    for (const QString& id : {u"guild"_s, u"inn"_s, u"chapel"_s, u"well"_s, u"tower"_s}) {
        const int turned = journey.wheelTurns();
        WALK(visit(journey, id, entering(id)));
        if (id == u"tower"_s) // below the fold
            QVERIFY(journey.wheelTurns() > turned);
        QCOMPARE(journey.client->subLocation()->id, id);
        WALK(leave(journey, id));
        QVERIFY(!journey.client->subLocation());
    }

    // What the server knows of the player's silver and gold, and tells the
    // client whenever it changes.
    const Json town = world::scope(u"location"_s, Journey::kTown);
    std::int64_t silver = 5000;
    std::int64_t gold = 20;
    const auto purse = [&] { return ServerEvent{u"character.updated"_s, traveller(silver, gold), town}; };

    // The shop: one thing for silver, one for gold, the purse moving while
    // the player's hand is on the counter.
    WALK(visit(journey, u"shop"_s, entering(u"shop"_s)));
    const Json shop = journey.here();
    journey.meanwhile([&] {
        silver += 5;
        return ServerEvents{purse()};
    });
    WALK(journey.press(u"store-open-shop"_s));
    WALK(journey.press(u"shop-purchase-silver-herb"_s));
    silver -= 20;
    WALK(journey.serverHears(u"shop.purchase"_s, purchase(u"herb"_s, u"silver"_s),
                             {{u"shop.purchased"_s, Json::object({{"character", traveller(silver, gold)}}), shop}}));
    // The charm's G購入 double clicked: the purchase is answered before the
    // second press, which the counter built again holds back.
    WALK(journey.doublePress(u"shop-purchase-gold-charm"_s, [&] {
        gold -= 2;
        return journey.serverHears(
            u"shop.purchase"_s, purchase(u"charm"_s, u"gold"_s),
            {{u"shop.purchased"_s, Json::object({{"character", traveller(silver, gold)}}), shop}});
    }));
    QCOMPARE(journey.client->character()->gold, 18);
    // What changed under the hand shows once it lifted.
    QCOMPARE(journey.textOf(u"shop-balance"_s), formatPremiumGold(gold) + u" / "_s + formatSilver(silver));
    WALK(journey.closeDialog());
    journey.meanwhile({});
    WALK(leave(journey, u"shop"_s));

    // What the server knows of the bag: three stacks to begin with.
    std::int64_t ore = 3;
    std::int64_t herbs = 2;
    std::int64_t wood = 5;
    std::int64_t gems = 0;
    const auto bagNow = [&] {
        return bagOf({{u"ore-1"_s, u"ore"_s, u"鉄鉱石"_s, ore},
                      {u"herb-1"_s, u"herb"_s, u"薬草"_s, herbs},
                      {u"wood-1"_s, u"wood"_s, u"木材"_s, wood},
                      {u"gem-1"_s, u"gem"_s, u"月長石"_s, gems}});
    };
    WALK(journey.serverSends({bagNow()}));

    // The bank: 100 silver in and out again, then the storage opened by a
    // quick double click, the bank telling the wallet as it moves.
    WALK(visit(journey, u"bank"_s, entering(u"bank"_s, silver)));
    const Json bank = world::scope(u"sublocation"_s, Journey::kTown, u"bank"_s);
    std::int64_t balance = 0;
    bool storageOpened = false;
    const auto bankNow = [&] {
        return ServerEvents{purse(), {u"bank.state"_s, bankState(silver, balance, storageOpened), bank}};
    };
    journey.meanwhile([&] {
        silver += 5;
        return bankNow();
    });
    WALK(journey.press(u"store-open-bank-transfer"_s));
    WALK(journey.press(u"bank-digit-plus-transfer-amount-7"_s));
    WALK(journey.press(u"bank-deposit-button"_s));
    silver -= 100;
    balance += 100;
    WALK(journey.serverHears(u"bank.deposit"_s, Json::object({{"amount", 100}}), bankNow()));
    QCOMPARE(journey.textOf(u"bank-transfer-balance"_s), u"預金残高：100 S"_s);
    WALK(journey.press(u"bank-digit-plus-transfer-amount-7"_s));
    WALK(journey.press(u"bank-withdrawal-button"_s));
    silver += 100;
    balance -= 100;
    WALK(journey.serverHears(u"bank.withdraw"_s, Json::object({{"amount", 100}}), bankNow()));
    QCOMPARE(journey.textOf(u"bank-transfer-balance"_s), u"預金残高：0 S"_s);
    QCOMPARE(journey.textOf(u"bank-transfer-wallet"_s), u"所持シルバー："_s + formatSilver(silver));
    WALK(journey.closeDialog());
    WALK(journey.press(u"store-open-bank-storage"_s));
    // The storage opens before the second press, and a stack's 預ける
    // takes the opening button's place.
    WALK(journey.doublePress(u"bank-storage-open-button"_s, [&] {
        silver -= 1000;
        storageOpened = true;
        return journey.serverHears(u"bank.storage.open"_s, Json::object(), bankNow());
    }));
    QVERIFY(journey.shows(u"bank-storage-tab-storage"_s));
    WALK(journey.closeDialog());
    journey.meanwhile({});
    WALK(leave(journey, u"bank"_s));

    // The market: an ore of the bag listed, a moonstone bought. Meanwhile
    // herbs keep coming into the bag and a pedlar keeps repricing an ore and
    // a moonstone of hers.
    const Json market = world::scope(u"sublocation"_s, Journey::kTown, u"market"_s);
    bool listed = false;
    bool moonstoneSold = false;
    std::int64_t pedlarPrice = 50;
    const auto marketNow = [&] {
        Json listings = Json::array();
        if (!moonstoneSold)
            listings.push_back(listing(u"l-1"_s, u"gem"_s, u"月長石"_s, u"player-3"_s, 40));
        listings.push_back(listing(u"l-2"_s, u"ore"_s, u"鉄鉱石"_s, u"player-3"_s, pedlarPrice));
        listings.push_back(listing(u"l-3"_s, u"gem"_s, u"月長石"_s, u"player-3"_s, pedlarPrice + 30));
        if (listed)
            listings.push_back(listing(u"l-4"_s, u"ore"_s, u"鉄鉱石"_s, u"player-1"_s, 1));
        return ServerEvent{u"bazaar.state"_s, Json::object({{"location_id", "loc-1"}, {"listings", listings}}),
                           market};
    };
    WALK(visit(journey, u"market"_s, entering(u"market"_s)));
    journey.meanwhile([&] {
        ++herbs;
        --pedlarPrice;
        return ServerEvents{bagNow(), marketNow()};
    });
    WALK(journey.press(u"bazaar-open-list"_s));
    WALK(journey.press(u"bazaar-list-item-ore-1"_s));
    // 出品 double clicked: the editor closes at the first click and the
    // selection beneath lists the bag the server sends back.
    WALK(journey.doublePress(u"bazaar-listing-submit"_s, [&] {
        --ore;
        listed = true;
        return journey.serverHears(
            u"bazaar.list"_s, Json::object({{"item_instance_id", "ore-1"}, {"quantity", 1}, {"price_silver", 1}}),
            {{u"bazaar.listed"_s, Json::object(), market}, bagNow(), marketNow()});
    }));
    QCOMPARE(journey.topKey(), u"bazaar-list-dialog"_s);
    WALK(journey.closeDialog());
    WALK(journey.press(u"bazaar-open-purchase"_s));
    WALK(journey.press(u"bazaar-product-gem"_s));
    WALK(journey.press(u"bazaar-purchase-listing-l-1"_s));
    // The purchase confirmed with a quick double click, answered before the
    // second press: one purchase.
    WALK(journey.doublePress(u"bazaar-purchase-confirm"_s, [&] {
        silver -= 40;
        ++gems;
        moonstoneSold = true;
        return journey.serverHears(
            u"bazaar.purchase"_s, Json::object({{"listing_id", "l-1"}}),
            {{u"bazaar.purchased"_s, Json::object({{"character", traveller(silver, gold)}}), market},
             bagNow(),
             marketNow()});
    }));
    QVERIFY(!journey.shows(u"bazaar-purchase-listing-l-1"_s));
    // Out again with a quick double click on each corner close: one dialog
    // each, though the browser's close lies under the product's.
    QCOMPARE(journey.topKey(), u"bazaar-product-dialog"_s);
    WALK(journey.closeDialog(Journey::Clicks::twice));
    QCOMPARE(journey.topKey(), u"bazaar-purchase-dialog"_s);
    WALK(journey.closeDialog(Journey::Clicks::twice));
    QCOMPARE(journey.openDialogs(), 0);
    journey.meanwhile({});
    WALK(leave(journey, u"market"_s));

    // The vault: its chest opens itself to the player, while others empty
    // it too.
    std::int64_t chestLeft = 3;
    WALK(visit(journey, u"vault"_s, entering(u"vault"_s)));
    QCOMPARE(journey.topKey(), u"chest-entry-dialog"_s);
    journey.meanwhile([&] {
        --chestLeft;
        return ServerEvents{{u"chest.updated"_s, world::chest(u"c-1"_s, chestLeft, 2), journey.here()}};
    });
    WALK(journey.press(u"resource-entry-execute"_s));
    WALK(journey.serverHears(u"chest.open"_s, Json::object(),
                             {{u"chest.started"_s, Json::object(), journey.here()},
                              {u"chest.completed"_s, Json::object({{"item_name", "銀貨"}, {"quantity", 3}}),
                               journey.here()}}));
    QCOMPARE(journey.textOf(u"resource-entry-status"_s), journey.client->chestResultMessage().value_or(u"?"_s));
    WALK(journey.press(u"resource-entry-leave"_s));
    WALK(journey.serverHears(u"room.leave"_s, kLeavePayload, leaving(u"vault"_s)));
    journey.meanwhile({});

    // The mine: one round of mining, others mining the vein as well.
    std::int64_t veinLeft = 5;
    WALK(visit(journey, u"mine"_s, entering(u"mine"_s)));
    journey.meanwhile([&] {
        --veinLeft;
        return ServerEvents{{u"collection.updated"_s, world::collectionPoint(u"p-1"_s, u"mining"_s, veinLeft),
                             journey.here()}};
    });
    WALK(journey.press(u"resource-entry-execute"_s));
    WALK(journey.serverHears(u"collection.start"_s, Json::object(),
                             {{u"collection.started"_s, Json::object(), journey.here()},
                              {u"collection.completed"_s, Json::object({{"item_name", "鉄鉱石"}, {"quantity", 1}}),
                               journey.here()}}));
    WALK(journey.press(u"resource-entry-leave"_s));
    WALK(journey.serverHears(u"room.leave"_s, kLeavePayload, leaving(u"mine"_s)));
    journey.meanwhile({});

    WALK(journey.quiet());
    QCOMPARE(journey.openDialogs(), 0);
    const QStringList visitAndLeave{u"target.select"_s, u"room.leave"_s};
    QStringList heard = visitAndLeave + visitAndLeave + visitAndLeave + visitAndLeave + visitAndLeave;
    heard += {u"target.select"_s, u"shop.purchase"_s, u"shop.purchase"_s, u"room.leave"_s};
    heard += {u"target.select"_s, u"bank.deposit"_s, u"bank.withdraw"_s, u"bank.storage.open"_s, u"room.leave"_s};
    heard += {u"target.select"_s, u"bazaar.list"_s, u"bazaar.purchase"_s, u"room.leave"_s};
    heard += {u"target.select"_s, u"chest.open"_s, u"room.leave"_s};
    heard += {u"target.select"_s, u"collection.start"_s, u"room.leave"_s};
    QCOMPARE(journey.heard(), heard);
}

// A battle won and one lost, and the player acts after each.
void TestGameJourney::battlesWonAndLost()
{
    Journey journey(townLocations(), traveller());
    const Json arena = world::scope(u"sublocation"_s, Journey::kTown, u"arena"_s);
    ServerEvents fight = entering(u"arena"_s);
    fight.append({u"battle.state"_s, battle(u"b-1"_s, u"arena"_s, u"active"_s, 100), arena});
    WALK(visit(journey, u"arena"_s, fight));
    WALK(journey.serverSends({{u"battle.action"_s, hit(u"b-1"_s, 100), arena}}));
    Json won = battle(u"b-1"_s, u"arena"_s, u"victory"_s, 0);
    won["action_log"] = Json::array({hit(u"b-1"_s, 100)});
    WALK(journey.serverSends({{u"battle.completed"_s, Json::object({{"battle", won}}), arena}}));
    journey.wait(5s);
    // After the win: back to the town from the battle's own window.
    WALK(journey.press(u"battle-return-button"_s));
    WALK(journey.serverHears(u"room.leave"_s, kLeavePayload, leaving(u"arena"_s)));
    // The result stays up until the player closes it.
    WALK(journey.press(u"battle-close-button"_s));

    const Json town = world::scope(u"location"_s, Journey::kTown);
    const Json den = world::scope(u"sublocation"_s, Journey::kTown, u"den"_s);
    fight = entering(u"den"_s);
    fight.append({u"battle.state"_s, battle(u"b-2"_s, u"den"_s, u"active"_s, 100), den});
    WALK(visit(journey, u"den"_s, fight));
    WALK(journey.serverSends({{u"battle.participant_defeated"_s, Json::object(), den},
                              {u"battle.completed"_s,
                               Json::object({{"battle", battle(u"b-2"_s, u"den"_s, u"defeat"_s, 100)}}), den}}));
    journey.wait(3s);
    QVERIFY(!journey.client->subLocation());
    // After the defeat: the result closed, on to the well.
    WALK(journey.press(u"battle-close-button"_s));
    QCOMPARE(journey.client->character()->cp, 0);
    QVERIFY(!journey.shows(u"action-button-訪問する"_s));
    // Without CP nothing can be done until the server gives some back.
    WALK(journey.serverSends({{u"character.updated"_s, traveller(), town}}));
    WALK(visit(journey, u"well"_s, entering(u"well"_s)));
    QCOMPARE(journey.client->subLocation()->id, u"well"_s);

    WALK(journey.quiet());
    QCOMPARE(journey.heard(),
             (QStringList{u"target.select"_s, u"room.leave"_s, u"target.select"_s, u"target.select"_s}));
}

// An exchange offer, a stamp, a friend and a link stone request, a trade and
// a link stone unset and set again.
void TestGameJourney::amongOtherPlayers()
{
    Journey journey(townLocations(), traveller());
    const Json town = world::scope(u"location"_s, Journey::kTown);

    // What the server knows of the bag: ore, Bob's herbs once they are the
    // player's, and the stamp sets that come in one by one.
    std::int64_t ore = 3;
    std::int64_t herbs = 0;
    const QStringList lockedStamps{u"ohayou"_s, u"oyasumi"_s, u"iine"_s};
    qsizetype stampSets = 0;
    const auto bagNow = [&] {
        ServerEvent state = bagOf({{u"ore-1"_s, u"ore"_s, u"鉄鉱石"_s, ore}, {u"herb-1"_s, u"herb"_s, u"薬草"_s, herbs}});
        for (qsizetype i = 0; i < stampSets; ++i)
            state.payload["items"].push_back(stampSet(u"stamps-"_s + lockedStamps.at(i), lockedStamps.at(i)));
        return state;
    };

    // Bob offers an exchange; the player accepts it in the bag with a quick
    // double click while ore keeps coming in. The offer goes with the
    // server's answer, before the second press.
    Json offer = Json::object();
    offer["id"] = "offer-1";
    offer["sender_player_id"] = "player-2";
    offer["sender_name"] = "ボブ";
    offer["target_player_id"] = "player-1";
    offer["offered_items"] = Json::array({bagItem(u"o1"_s, u"herb"_s, u"薬草"_s, 3)});
    offer["requested_items"] = Json::array();
    offer["expires_at"] = "2030-01-01T00:00:00Z";
    WALK(journey.serverSends({{u"item.exchange.offer"_s, offer, town}}));
    WALK(journey.press(u"action-button-所持品"_s));
    WALK(journey.serverHears(u"inventory.sync"_s, Json::object(), {bagNow()}));
    journey.meanwhile([&] {
        ++ore;
        return ServerEvents{bagNow()};
    });
    WALK(journey.doublePress(u"inventory-exchange-accept"_s, [&] {
        herbs += 3;
        return journey.serverHears(u"item.exchange.accept"_s, Json::object({{"offer_id", "offer-1"}}),
                                   {{u"item.exchange.completed"_s, Json::object({{"offer_id", "offer-1"}}), town},
                                    bagNow()});
    }));
    QVERIFY(!journey.shows(u"inventory-exchange-offer"_s));
    QCOMPARE(journey.topKey(), u"inventory-dialog"_s);
    WALK(journey.closeDialog());

    // A stamp in the town's chat, while stamp sets arrive.
    WALK(journey.press(u"chat-stamp-button"_s));
    WALK(journey.serverHears(u"inventory.sync"_s, Json::object(), {bagNow()}));
    journey.meanwhile([&] {
        stampSets = std::min(stampSets + 1, lockedStamps.size());
        return ServerEvents{bagNow()};
    });
    WALK(journey.press(u"chat-stamp-option-thanks"_s));
    Json echo = Json::object({{"message_id", "own-1"},
                              {"player_id", "player-1"},
                              {"display_name", "アリス"},
                              {"text", "[[ov-stamp:thanks]]"}});
    WALK(journey.serverHears(u"chat.send"_s, Json::object({{"text", "[[ov-stamp:thanks]]"}}),
                             {{u"chat.message"_s, echo, town}}));
    QCOMPARE(journey.openDialogs(), 0);
    QVERIFY(journey.shows(u"chat-stamp-image-own-1"_s));

    // Requests: a friend, a link stone and a trade wait in the inbox. While
    // the player answers them Bob keeps raising the silver he offers in the
    // trade, which takes back his agreement each time.
    Json friendRequest = Json::object({{"id", "f1"},
                                       {"requester_player_id", "player-3"},
                                       {"requester_display_name", "カイ"},
                                       {"target_player_id", "player-1"}});
    const Json secondRequest = Json::object({{"id", "f2"},
                                             {"requester_player_id", "player-5"},
                                             {"requester_display_name", "リオ"},
                                             {"target_player_id", "player-1"}});
    Json stoneRequest = Json::object({{"id", "s1"},
                                      {"link_stone_name", "狩りの石"},
                                      {"requester_player_id", "player-4"},
                                      {"requester_display_name", "ミナ"},
                                      {"target_player_id", "player-1"},
                                      {"can_manage", false}});
    std::int64_t bobSilver = 0;
    bool bobReady = false;
    std::int64_t aliceSilver = 0;
    bool aliceReady = false;
    const auto trade = [&](const QString& status = u"active"_s, const QString& message = {}) {
        const auto side = [](const char* id, const char* name, std::int64_t silver, bool ready) {
            return Json::object({{"player_id", id}, {"display_name", name}, {"silver", silver}, {"ready", ready}});
        };
        Json made = Json::object();
        made["trade_id"] = "t1";
        made["participants"] = Json::array(
            {side("player-2", "ボブ", bobSilver, bobReady), side("player-1", "アリス", aliceSilver, aliceReady)});
        made["status"] = json::toJsonText(status);
        if (!message.isEmpty())
            made["message"] = json::toJsonText(message);
        return made;
    };
    WALK(journey.serverSends({{u"friend.requested"_s, friendRequest, town},
                              {u"friend.requested"_s, secondRequest, town},
                              {u"link_stone.requested"_s, stoneRequest, town},
                              {u"trade.opened"_s, trade(), town}}));
    WALK(journey.press(u"friend-request-button"_s));
    journey.meanwhile([&] {
        bobSilver += 10;
        bobReady = false;
        return ServerEvents{{u"trade.updated"_s, trade(), town}};
    });
    Json stone = Json::object({{"id", "s1"},
                               {"name", "狩りの石"},
                               {"description", "狩りの仲間"},
                               {"member_count", 2},
                               {"is_member", true},
                               {"can_manage", false},
                               {"holders", Json::array()}});
    const Json kai = Json::object({{"player_id", "player-3"}, {"display_name", "カイ"}, {"is_online", true}});
    const Json friends = Json::array({kai});
    // A quick double click on Kai's 承認: the server says so, then sends the
    // new lists (Kai a friend, Rio's and the stone's requests still open)
    // before the second press, and Rio's 承認 moves up into its place.
    Json social = Json::object({{"friends", friends},
                                {"blocked_players", Json::array()},
                                {"link_stones", Json::array()},
                                {"friend_requests", Json::array({secondRequest})},
                                {"link_stone_requests", Json::array({stoneRequest})}});
    WALK(journey.doublePress(u"friend-request-accept-f1"_s, [&] {
        return journey.serverHears(u"friend.request.accept"_s, Json::object({{"request_id", "f1"}}),
                                   {{u"friend.added"_s, friendRequest, town}, {u"social.state"_s, social, town}});
    }));
    QVERIFY(!journey.shows(u"friend-request-f1"_s));
    QVERIFY(journey.shows(u"friend-request-accept-f2"_s));
    WALK(journey.press(u"link-stone-request-accept-s1"_s));
    WALK(journey.serverHears(u"link_stone.request.accept"_s, Json::object({{"request_id", "s1"}}),
                             {{u"link_stone.request.accepted"_s, stoneRequest, town}}));
    QVERIFY(!journey.shows(u"link-stone-request-s1"_s));

    // The trade Bob opened: the player offers 5 silver, Bob agrees, and
    // raises his silver again while the player presses 合意する; the player
    // agrees all the same (a quick double click: the agreement is answered
    // before the second press, which 合意を解除 in its place holds back),
    // Bob once more, done.
    WALK(journey.press(u"trade-request-start-t1"_s));
    QCOMPARE(journey.topKey(), u"trade-dialog"_s);
    WALK(journey.type(u"trade-gold-input-input"_s, u"5"_s));
    aliceSilver = 5;
    WALK(journey.serverHears(u"trade.update"_s, Json::object({{"trade_id", "t1"}, {"silver", 5}}),
                             {{u"trade.updated"_s, trade(), town}}));
    bobReady = true;
    WALK(journey.serverSends({{u"trade.updated"_s, trade(), town}}));
    auto* agree = qobject_cast<KitButton*>(journey.control(u"trade-ready"_s));
    QVERIFY(agree);
    QCOMPARE(agree->label(), u"合意する"_s);
    WALK(journey.doublePress(u"trade-ready"_s, [&] {
        journey.meanwhile({});
        aliceReady = true;
        return journey.serverHears(u"trade.ready"_s, Json::object({{"trade_id", "t1"}, {"ready", true}}),
                                   {{u"trade.updated"_s, trade(), town}});
    }));
    QCOMPARE(journey.textOf(u"trade-offer-silver-player-2"_s), u"シルバー："_s + formatSilver(bobSilver));
    agree = qobject_cast<KitButton*>(journey.control(u"trade-ready"_s));
    QVERIFY(agree);
    QCOMPARE(agree->label(), u"合意を解除"_s);
    bobReady = true;
    WALK(journey.serverSends({{u"trade.completed"_s, trade(u"completed"_s, u"取り引きが成立しました"_s), town}}));
    QCOMPARE(journey.textOf(u"trade-message"_s), u"取り引きが成立しました"_s);
    while (journey.openDialogs() > 0)
        WALK(journey.closeDialog());

    // The stone from the request, the player's own channel at once: unset
    // and set again, a third member joining it meanwhile.
    WALK(journey.press(u"social-menu-button"_s));
    WALK(journey.press(u"social-menu-link-stone-card"_s));
    social["link_stones"] = Json::array({stone});
    social["link_stone_requests"] = Json::array();
    WALK(journey.serverHears(u"social.sync"_s, Json::object(), {{u"social.state"_s, social, town}}));
    QCOMPARE(journey.client->selectedLinkStoneId(), std::optional<QString>(u"s1"_s));
    journey.meanwhile([&] {
        stone["member_count"] = stone["member_count"].get<std::int64_t>() + 1;
        social["link_stones"] = Json::array({stone});
        return ServerEvents{{u"social.state"_s, social, town}};
    });
    WALK(journey.press(u"link-stone-management-toggle-s1"_s));
    QCOMPARE(journey.client->selectedLinkStoneId(), std::nullopt);
    QVERIFY(!journey.shows(u"link-stone-management-selected-badge-s1"_s));
    WALK(journey.press(u"link-stone-management-toggle-s1"_s));
    QCOMPARE(journey.client->selectedLinkStoneId(), std::optional<QString>(u"s1"_s));
    QVERIFY(journey.shows(u"link-stone-management-selected-badge-s1"_s));
    journey.meanwhile({});
    while (journey.openDialogs() > 0)
        WALK(journey.closeDialog());

    WALK(journey.quiet());
    QCOMPARE(journey.heard(),
             (QStringList{u"inventory.sync"_s, u"item.exchange.accept"_s, u"inventory.sync"_s, u"chat.send"_s,
                          u"friend.request.accept"_s, u"link_stone.request.accept"_s, u"trade.update"_s,
                          u"trade.ready"_s, u"social.sync"_s}));
}

// お知らせ, 通報 and お問い合わせ, each double pressed: one fetch and one
// dialog each.
void TestGameJourney::noticesOpenOnce()
{
    Journey journey(townLocations(), traveller());
    // Each fetch takes the server a moment: its answer comes once the double
    // click is over.
    const auto slowly = [](const Json& body) {
        ScriptedAnswer answer = ScriptedAnswer::json(200, json::serialize(body));
        answer.delay = 300ms;
        return answer;
    };
    journey.fixture.http().answer("GET", "/api/v1/locations", slowly(Json::object({{"locations", townLocations()}})));
    journey.fixture.http().answer("GET", "/api/v1/reports", slowly(Json::object({{"reports", Json::array()}})));
    journey.fixture.http().answer("GET", "/api/v1/contact-inquiries",
                                  slowly(Json::object({{"inquiries", Json::array()}})));
    WALK(journey.press(u"settings-menu-button"_s));
    const QList<std::pair<QString, QByteArray>> openers{
        {u"settings-announcement-button"_s, "/api/v1/locations"},
        {u"settings-report-button"_s, "/api/v1/reports"},
        {u"settings-contact-inquiries-button"_s, "/api/v1/contact-inquiries"}};
    for (const auto& [key, path] : openers) {
        QCOMPARE(journey.openDialogs(), 1);
        const int fetched = journey.requestsFor(path);
        WALK(journey.doublePress(key));
        WALK(journey.waitUntil([&] { return journey.openDialogs() > 1; }, key + u"'s dialog"_s));
        // A second fetch, had one gone out, has its answer by now.
        QTest::qWait(200);
        journey.settle();
        QCOMPARE(journey.requestsFor(path), fetched + 1);
        QVERIFY2(journey.openDialogs() == 2, qPrintable(key + u": "_s + QString::number(journey.openDialogs())));
        WALK(journey.closeDialog());
    }
    WALK(journey.closeDialog());
    WALK(journey.quiet());
    QVERIFY(journey.heard().isEmpty());
}

QTEST_MAIN(TestGameJourney)
#include "tst_game_journey.moc"
