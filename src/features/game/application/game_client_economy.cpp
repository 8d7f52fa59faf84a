/*
 * Turns the player's deals into server commands and takes the server's answers into the client's
 * state. A request method checks its input against the shop, character, inventory or trade it
 * holds and then sends a command; silver and items are not changed at that point. Character
 * changes come back in the events, through applyEventCharacter(). The event handlers store new
 * state or set a message but don't call notify() themselves. Trades use two slots, one for the
 * trade the player is in and one for a trade somebody else opened, plus a list of partners whose
 * requests were closed before an answer came.
 */
#include "features/game/application/game_client.h"

#include "features/game/application/game_client_payload.h"

#include <QPointer>

#include <algorithm>

// Shops, the bank, the bazaar, direct trades and item exchanges. The server
// settles every deal; the client only refuses what it can already see is
// wrong and sends one command.

using namespace Qt::StringLiterals;

namespace ov {

namespace {

// The largest amount of silver one bank transfer may move.
constexpr std::int64_t kMaxBankTransfer = 9'000'000'000'000'000;
// Limits one shop sale or one bazaar listing. Bank storage moves are bounded only by the stack
// itself.
constexpr std::int64_t kMaxStackMove = 99;

// False without a character, so callers that need one test for it themselves. Ways out of a deal,
// such as cancelTrade() and ignoreExchange(), don't ask this and stay open at 0 CP.
bool outOfCp(const std::optional<CharacterModel>& character)
{
    return character && character->cp < 1;
}

bool isWorn(const InventoryItemModel& item)
{
    return !item.equippedSlot.isEmpty();
}

// A trade the server has opened and that is still running.
bool isRunningTrade(const std::optional<TradeSessionModel>& trade)
{
    // The placeholder made by openTrade() has no id yet and so is not running; this keeps commands
    // that quote a trade id from going out for it.
    return trade && trade->status == u"active" && !trade->tradeId.isEmpty();
}

// Two empty ids match as well, so an event without an id also fits a placeholder.
bool holdsTrade(const std::optional<TradeSessionModel>& trade, const QString& tradeId)
{
    return trade && trade->tradeId == tradeId;
}

// A payload of one id.
Json idPayload(const char* key, const QString& id)
{
    Json payload = Json::object();
    payload[key] = json::toJsonText(id);
    return payload;
}

} // namespace

// ---- The shop

void GameClient::purchaseShopItem(const ShopProductModel& product, const QString& currency)
{
    // Goods that restore CP can still be bought at 0 CP; otherwise the shop could not help a
    // player who has run out.
    if ((outOfCp(m_character) && !product.isCPRecoveryPurchase()) || product.quantity < 1 || !m_shop) {
        showError(u"購入数量が不正です"_s);
        return;
    }
    const bool isStampSet = product.itemKind == u"chat_stamp_set";
    if (isStampSet || product.itemKind == u"fashion") {
        // These kinds can be owned only once. One inventory entry with the same item id is enough
        // to refuse, and a quantity other than 1 gets the same message.
        const bool owned = std::any_of(m_inventoryItems.cbegin(), m_inventoryItems.cend(),
                                       [&product](const InventoryItemModel& item) { return item.itemId == product.itemId; });
        if (product.quantity != 1 || owned) {
            showError(isStampSet ? u"このスタンプセットはすでに所有しています"_s : u"このファッションはすでに所有しています"_s);
            return;
        }
    }
    // Any currency other than gold is treated as silver, here and in the payload.
    const bool withGold = currency == u"gold";
    const std::int64_t price = withGold ? product.priceGold : product.silverPrice();
    // A price of 0 or less means the product can't be bought in this currency and is refused like
    // a shortage. With a price of 120, a balance of 119 is refused and 120 passes.
    if (!m_character || price <= 0 || (withGold ? m_character->gold : m_character->silver) < price) {
        showError(withGold ? u"ゴールドが不足しています"_s : u"シルバーが不足しています"_s);
        return;
    }
    if (!canSend())
        return;
    Json payload = Json::object();
    payload["item_id"] = json::toJsonText(product.itemId);
    // One piece per command.
    payload["quantity"] = 1;
    payload["currency"] = withGold ? "gold" : "silver";
    send(event_payload::command(u"shop.purchase"_s, std::move(payload)));
}

void GameClient::sellShopItem(const ShopProductModel& product, const InventoryItemModel& item, std::int64_t quantity)
{
    // One sale covers 1 to 99 pieces and no more than the stack holds: a stack of 120 takes two
    // sales, for instance 99 and 21.
    if (outOfCp(m_character) || quantity < 1 || quantity > kMaxStackMove || !m_shop || item.quantity < quantity) {
        showError(u"買い取り数量が不正です"_s);
        return;
    }
    // A product without a silver price of at least 1 is one the shop doesn't buy back.
    if (!m_character || product.silverPrice() < 1) {
        showError(u"このアイテムは買い取り対象外です"_s);
        return;
    }
    if (!canSend())
        return;
    Json payload = Json::object();
    payload["item_instance_id"] = json::toJsonText(item.instanceId);
    payload["quantity"] = quantity;
    send(event_payload::command(u"shop.sell"_s, std::move(payload)));
}

// ---- The bank

bool GameClient::isBankOpen() const
{
    // Having a bank state is not enough: the shop at hand must be a bank in the same location, so
    // a state left over from another counter doesn't count as open.
    return m_bankState && m_shop && m_shop->kind == u"bank" && m_bankState->locationId == m_shop->locationId;
}

void GameClient::depositBankSilver(std::int64_t amount)
{
    transferBankSilver(amount, u"bank.deposit"_s);
}

void GameClient::withdrawBankSilver(std::int64_t amount)
{
    transferBankSilver(amount, u"bank.withdraw"_s);
}

// Refuses silently, unlike the shop methods, which show a message. Both ends of the range, 1 and
// kMaxBankTransfer, are allowed.
void GameClient::transferBankSilver(std::int64_t amount, const QString& commandType)
{
    // The balances are the server's to check.
    if (outOfCp(m_character) || amount < 1 || amount > kMaxBankTransfer || !isBankOpen() || !canSend())
        return;
    Json payload = Json::object();
    payload["amount"] = amount;
    send(event_payload::command(commandType, std::move(payload)));
}

void GameClient::openBankStorage()
{
    // isBankOpen() comes first because it proves that m_bankState is set before storageOpened is
    // read. The command is not sent again once the server has reported the storage open.
    if (isBankOpen() && !m_bankState->storageOpened && canSend())
        send(event_payload::command(u"bank.storage.open"_s));
}

void GameClient::depositBankItem(const InventoryItemModel& item, std::int64_t quantity)
{
    // Only a deposit refuses worn equipment; a withdrawal passes false and skips that check.
    moveBankStorageItem(item, quantity, u"bank.storage.deposit"_s, true);
}

void GameClient::withdrawBankItem(const InventoryItemModel& item, std::int64_t quantity)
{
    moveBankStorageItem(item, quantity, u"bank.storage.withdraw"_s, false);
}

void GameClient::moveBankStorageItem(const InventoryItemModel& item, std::int64_t quantity,
                                     const QString& commandType, bool refuseWorn)
{
    // The whole stack may move at once, so 250 pieces fit in one command. As above, isBankOpen()
    // has to stand before the access to m_bankState.
    if (quantity <= 0 || quantity > item.quantity || item.instanceId.isEmpty() || (refuseWorn && isWorn(item))
        || !isBankOpen() || !m_bankState->storageOpened || !canSend())
        return;
    Json payload = Json::object();
    payload["instance_id"] = json::toJsonText(item.instanceId);
    payload["quantity"] = quantity;
    send(event_payload::command(commandType, std::move(payload)));
}

void GameClient::handleBankState(const GameEventModel& event)
{
    // A state that arrives after the player has left the counter, or for another sub-location, is
    // dropped without being read.
    if (!m_subLocation || event.subLocationId != m_subLocation->id || !m_shop || m_shop->kind != u"bank")
        return;
    BankStateModel state = BankStateModel::fromJson(event.payload, m_storedStacksReader);
    // The state of another counter than the one at hand is stale.
    if (state.locationId == m_shop->locationId)
        m_bankState = std::move(state);
}

// ---- The bazaar

void GameClient::listBazaarItem(const InventoryItemModel& item, std::int64_t priceSilver, std::int64_t quantity)
{
    // Worn equipment has to be taken off before it can be listed. The quantity must lie within
    // both 99 and the stack: 5 pieces from a stack of 3 are refused, as is a price of 0. One
    // message covers all these cases.
    if (outOfCp(m_character) || !item.bazaarTradable || isWorn(item) || quantity < 1 || quantity > kMaxStackMove
        || quantity > item.quantity || priceSilver < 1) {
        showError(u"このアイテムはその数量・価格では出品できません"_s);
        return;
    }
    if (!canSend())
        return;
    Json payload = Json::object();
    payload["item_instance_id"] = json::toJsonText(item.instanceId);
    payload["quantity"] = quantity;
    payload["price_silver"] = priceSilver;
    send(event_payload::command(u"bazaar.list"_s, std::move(payload)));
}

void GameClient::purchaseBazaarItem(const BazaarListingModel& listing)
{
    if (outOfCp(m_character))
        return;
    // A listing priced below 1 is refused like a shortage. With 500 silver, a listing at 500
    // passes and one at 501 doesn't.
    if (listing.priceSilver < 1 || !m_character || m_character->silver < listing.priceSilver) {
        showError(u"出品価格またはシルバーが不足しています"_s);
        return;
    }
    if (canSend())
        send(event_payload::command(u"bazaar.purchase"_s, idPayload("listing_id", listing.id)));
}

void GameClient::cancelBazaarListing(const BazaarListingModel& listing)
{
    // Whose listing it is, the server decides.
    if (!outOfCp(m_character) && canSend())
        send(event_payload::command(u"bazaar.cancel"_s, idPayload("listing_id", listing.id)));
}

void GameClient::syncBazaar(const QString& category, const QString& query)
{
    // Kept even when nothing goes out, so the filters survive until the next
    // request.
    m_bazaarCategory = category.trimmed();
    m_bazaarQuery = query.trimmed();
    if (!canSend())
        return;
    // Both filters go out with each request, even when only one has changed.
    Json payload = Json::object();
    payload["category"] = json::toJsonText(m_bazaarCategory);
    payload["query"] = json::toJsonText(m_bazaarQuery);
    send(event_payload::command(u"bazaar.sync"_s, std::move(payload)));
}

// ---- Direct trades

void GameClient::openTrade(const MemberModel& partner)
{
    if (outOfCp(m_character))
        return;
    // Same fallback as ownPlayerId(), so the placeholder below has an id for the player's own side
    // even without a character.
    const QString ownId = m_character ? m_character->playerId : u"preview"_s;
    const bool partnerHere =
        std::any_of(m_locationMembers.cbegin(), m_locationMembers.cend(),
                    [&partner](const MemberModel& member) { return member.playerId == partner.playerId; });
    // The partner is looked up by id among the members now in the location, since the caller's
    // record may be older than that list. Trading with oneself is refused here too.
    if (partner.playerId == ownId || !partnerHere) {
        showError(u"取り引き相手が同じLocationにいません"_s);
        return;
    }
    m_incomingTradeSession.reset();
    if (!canSend())
        return;
    // An earlier request to this partner that was closed unanswered: its
    // answer, should it still come, is this request's.
    m_abandonedTradeOpenings.removeAll(partner.playerId);

    // Shown at once; the server's trade replaces it when it answers.
    m_tradeSession = TradeSessionModel{
        .tradeId = {},
        .participants = {
            TradeParticipantModel{.playerId = ownId, .displayName = m_character ? m_character->name : u"旅人"_s},
            TradeParticipantModel{.playerId = partner.playerId, .displayName = partner.displayName},
        },
        .status = u"opening"_s,
        .message = {},
    };
    // A listener of changed() may delete or dispose of the client, so nothing is sent until that
    // is ruled out.
    const QPointer<GameClient> self(this);
    notify();
    if (!self || m_disposed)
        return;
    // Sent only after the placeholder is in m_tradeSession: onTradeOpened() recognises the answer
    // to this request by the empty trade id.
    send(event_payload::command(u"trade.open"_s, idPayload("target_player_id", partner.playerId)));
}

void GameClient::updateTradeOffer(std::int64_t gold, const std::optional<InventoryItemModel>& item,
                                  std::int64_t quantity)
{
    if (!isRunningTrade(m_tradeSession) || outOfCp(m_character))
        return;
    // With an item the quantity runs from 1 to the stack size: of 5 pieces, 5 may be offered but
    // not 6. Without an item it has to be 0, so a silver-only offer with quantity 2 is refused.
    const bool badQuantity =
        item ? (!item->canTrade() || quantity < 1 || quantity > item->quantity) : quantity != 0;
    if (badQuantity) {
        showError(u"取り引きするアイテム数量を確認してください"_s);
        return;
    }
    // Without a character the balance counts as 0 and only an offer of 0 silver passes.
    if (gold < 0 || gold > (m_character ? m_character->silver : 0)) {
        showError(u"取り引きするシルバーを確認してください"_s);
        return;
    }
    Json payload = Json::object();
    payload["trade_id"] = json::toJsonText(m_tradeSession->tradeId);
    // An offer without an item leaves both item fields out; 300 silver alone sends just the trade
    // id and silver 300.
    if (item) {
        payload["item_instance_id"] = json::toJsonText(item->instanceId);
        payload["quantity"] = quantity;
    }
    // The offered amount is silver, whatever the screen calls it.
    payload["silver"] = gold;
    // A running trade is kept up to date even while a room join is pending.
    send(event_payload::command(u"trade.update"_s, std::move(payload)));
}

// Like updateTradeOffer(), this skips canSend() and so also works during a room join; send() still
// drops it in the background or without a socket. CP is not asked for.
void GameClient::setTradeReady(bool ready)
{
    if (!isRunningTrade(m_tradeSession))
        return;
    Json payload = Json::object();
    payload["trade_id"] = json::toJsonText(m_tradeSession->tradeId);
    payload["ready"] = ready;
    send(event_payload::command(u"trade.ready"_s, std::move(payload)));
}

// Three cases: a running trade is only asked to end, a placeholder is closed and its partner
// remembered, and a trade that is already over is simply put away.
void GameClient::cancelTrade()
{
    if (!m_tradeSession)
        return;
    if (isRunningTrade(m_tradeSession)) {
        // The trade stays until the server confirms its end.
        if (canSend())
            send(event_payload::command(u"trade.cancel"_s, idPayload("trade_id", m_tradeSession->tradeId)));
        return;
    }
    // Closed before the server answered: the trade it opens meanwhile is
    // cancelled when its answer comes.
    if (m_tradeSession->tradeId.isEmpty() && m_tradeSession->status == u"opening") {
        const QString ownId = m_character ? m_character->playerId : u"preview"_s;
        for (const TradeParticipantModel& participant : std::as_const(m_tradeSession->participants)) {
            // The player's own id must stay out of the list. The player takes part in the trades
            // that arrive, so onTradeOpened() would find that id in the next one and cancel it.
            if (participant.playerId != ownId && !participant.playerId.isEmpty())
                m_abandonedTradeOpenings.append(participant.playerId);
        }
    }
    m_tradeSession.reset();
    notify();
}

// Moves a trade opened by somebody else into the player's own slot. The id must match the one
// still held, as the trade may have ended or been replaced while it was on screen; then nothing
// changes and the caller gets an empty result. No command is needed, since the server has the
// trade open already.
std::optional<TradeSessionModel> GameClient::startIncomingTrade(const TradeSessionModel& trade)
{
    if (!m_incomingTradeSession || trade.tradeId.isEmpty() || m_incomingTradeSession->tradeId != trade.tradeId
        || trade.status != u"active")
        return std::nullopt;
    m_incomingTradeSession.reset();
    m_tradeSession = trade;
    notify();
    return trade;
}

void GameClient::onTradeOpened(const GameEventModel& event)
{
    TradeSessionModel opened = TradeSessionModel::fromJson(*event.payload);
    // An empty id marks a request still waiting for its answer. A running trade counts as well, so
    // a newly opened trade takes its place instead of going to the incoming slot.
    const bool answersOwnRequest =
        (m_tradeSession && m_tradeSession->tradeId.isEmpty()) || isRunningTrade(m_tradeSession);
    if (!answersOwnRequest && !opened.tradeId.isEmpty()) {
        for (const TradeParticipantModel& participant : std::as_const(opened.participants)) {
            // Example: the player asks B and closes the window, so the list holds B and no trade
            // is held. When the server opens the trade with B, the entry is used up, a cancel goes
            // out and nothing is stored. The next trade B opens is then an ordinary incoming one.
            if (m_abandonedTradeOpenings.removeOne(participant.playerId)) {
                // The answer to a request the player closed: ended at once.
                if (canSend())
                    send(event_payload::command(u"trade.cancel"_s, idPayload("trade_id", opened.tradeId)));
                return;
            }
        }
    }
    // A trade that names no participants can't be told to come from somebody else and is kept as
    // the player's own.
    if (answersOwnRequest || opened.participants.isEmpty())
        m_tradeSession = std::move(opened);
    else
        m_incomingTradeSession = std::move(opened);
}

void GameClient::onTradeUpdated(const GameEventModel& event)
{
    TradeSessionModel updated = TradeSessionModel::fromJson(*event.payload);
    // Only an update with the id of the incoming trade goes there; any other replaces the player's
    // own trade, which is also how a placeholder can receive its id.
    if (holdsTrade(m_incomingTradeSession, updated.tradeId))
        m_incomingTradeSession = std::move(updated);
    else
        m_tradeSession = std::move(updated);
}

void GameClient::onTradeCompleted(const GameEventModel& event)
{
    TradeSessionModel completed = TradeSessionModel::fromJson(*event.payload);
    // Both slots are checked by id, so the end of one trade leaves another one alone.
    if (holdsTrade(m_incomingTradeSession, completed.tradeId))
        m_incomingTradeSession.reset();
    // The final record stays so that the trade window can show how it ended.
    if (holdsTrade(m_tradeSession, completed.tradeId))
        m_tradeSession = std::move(completed);
    setLastError(u"取り引きが成立しました"_s);
}

void GameClient::onTradeCancelled(const GameEventModel& event)
{
    const Json& payload = *event.payload;
    const QString tradeId = event_payload::text(payload, "trade_id");
    // The server's own wording is preferred. Whichever text is used, setLastError() judges its
    // severity by the words in it.
    const QString message = event_payload::text(payload, "message", u"取り引きを取り消しました"_s);
    if (holdsTrade(m_incomingTradeSession, tradeId))
        m_incomingTradeSession.reset();
    // A placeholder never outlives a cancellation: the server opened nothing.
    if (m_tradeSession && (m_tradeSession->tradeId == tradeId || m_tradeSession->tradeId.isEmpty()))
        m_tradeSession.reset();
    setLastError(message);
}

void GameClient::onTradeTransferred(const GameEventModel& /*event*/)
{
    setLastError(u"取り引きを完了しました"_s);
}

// ---- Item exchanges

void GameClient::acceptExchange()
{
    // The offer stays held after the command; it is cleared when the server reports the exchange
    // completed or cancelled.
    if (m_exchangeOffer && !outOfCp(m_character) && canSend())
        send(event_payload::command(u"item.exchange.accept"_s, idPayload("offer_id", m_exchangeOffer->id)));
}

// Needs no CP, unlike accepting. As the player's own proposal is kept in the same slot, this
// withdraws that one too.
void GameClient::ignoreExchange()
{
    if (m_exchangeOffer && canSend())
        send(event_payload::command(u"item.exchange.cancel"_s, idPayload("offer_id", m_exchangeOffer->id)));
}

void GameClient::handleExchangeOffer(const Json& payload)
{
    // There is one slot for offers received and proposals made, so a newer one replaces whatever
    // was held.
    m_exchangeOffer = ExchangeOfferModel::fromJson(payload);
    // The inventory dialog shows the offer; a standing toast would hide it.
    setLastError(std::nullopt);
}

void GameClient::handleExchangeProposed(const Json& payload)
{
    m_exchangeOffer = ExchangeOfferModel::fromJson(payload);
    setLastError(u"交換提案を送信しました"_s);
}

void GameClient::onItemExchangeOffer(const GameEventModel& event)
{
    handleExchangeOffer(*event.payload);
}

void GameClient::onItemExchangeProposed(const GameEventModel& event)
{
    handleExchangeProposed(*event.payload);
}

void GameClient::onItemExchangeCompleted(const GameEventModel& /*event*/)
{
    m_exchangeOffer.reset();
}

void GameClient::onItemExchangeCancelled(const GameEventModel& event)
{
    const QString offerId = event_payload::text(*event.payload, "offer_id");
    // The end of some other offer says nothing about the one held.
    if (!offerId.isEmpty() && !(m_exchangeOffer && m_exchangeOffer->id == offerId))
        return;
    m_exchangeOffer.reset();
    setLastError(u"交換申請が取り消されました"_s);
}

// ---- Shop, bank and bazaar events

void GameClient::applyEventCharacter(const Json& payload)
{
    // An event without a character object leaves the held character as it is.
    if (const Json* character = event_payload::object(payload, "character"))
        handleCharacterUpdated(*character);
}

void GameClient::onShopPurchased(const GameEventModel& event)
{
    const Json& payload = *event.payload;
    applyEventCharacter(payload);
    const Json* recovered = json::find(payload, "cp_recovered");
    // A missing or non-numeric value counts as 0 and gives the plain purchase message; 30 gives
    // 注文してCPが30回復しました.
    const std::int64_t cp = recovered && recovered->is_number() ? event_payload::number(payload, "cp_recovered") : 0;
    setLastError(cp > 0 ? u"注文してCPが"_s + QString::number(cp) + u"回復しました"_s : u"商品を購入しました"_s);
}

void GameClient::onShopSold(const GameEventModel& event)
{
    applyEventCharacter(*event.payload);
    setLastError(u"アイテムを買い取りました"_s);
}

void GameClient::onShopRepaired(const GameEventModel& event)
{
    applyEventCharacter(*event.payload);
    setLastError(u"装備を修繕しました"_s);
}

void GameClient::onBankState(const GameEventModel& event)
{
    handleBankState(event);
}

void GameClient::onBazaarState(const GameEventModel& event)
{
    // Replaces the whole bazaar state instead of merging into it.
    m_bazaar = BazaarModel::fromJson(*event.payload);
}

void GameClient::onBazaarListed(const GameEventModel& /*event*/)
{
    // Only a message: m_bazaar keeps its old listings until the next state event. The same holds
    // for a cancelled listing.
    setLastError(u"バザーへ出品しました"_s);
}

void GameClient::onBazaarCancelled(const GameEventModel& /*event*/)
{
    setLastError(u"バザーの出品を取り消しました"_s);
}

void GameClient::onBazaarPurchased(const GameEventModel& event)
{
    applyEventCharacter(*event.payload);
    setLastError(u"バザーで購入しました"_s);
}

void GameClient::onBazaarProceedsReceived(const GameEventModel& event)
{
    const Json& payload = *event.payload;
    applyEventCharacter(payload);
    m_bazaarProceeds = BazaarProceedsModel::fromJson(payload);
    // Counts arrivals, so that two payouts with equal contents can still be told apart. No message
    // is set here.
    ++m_bazaarProceedsVersion;
}

} // namespace ov
