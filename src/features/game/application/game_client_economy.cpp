#include "features/game/application/game_client.h"

// Shops, the bank, the bazaar, direct trades and item exchanges.

namespace ov {

void GameClient::purchaseShopItem(const ShopProductModel& /*product*/, const QString& /*currency*/) {}

void GameClient::sellShopItem(const ShopProductModel& /*product*/, const InventoryItemModel& /*item*/,
                              std::int64_t /*quantity*/)
{
}

void GameClient::depositBankSilver(std::int64_t /*amount*/) {}

void GameClient::withdrawBankSilver(std::int64_t /*amount*/) {}

void GameClient::openBankStorage() {}

void GameClient::depositBankItem(const InventoryItemModel& /*item*/, std::int64_t /*quantity*/) {}

void GameClient::withdrawBankItem(const InventoryItemModel& /*item*/, std::int64_t /*quantity*/) {}

void GameClient::listBazaarItem(const InventoryItemModel& /*item*/, std::int64_t /*priceSilver*/,
                                std::int64_t /*quantity*/)
{
}

void GameClient::purchaseBazaarItem(const BazaarListingModel& /*listing*/) {}

void GameClient::cancelBazaarListing(const BazaarListingModel& /*listing*/) {}

void GameClient::syncBazaar(const QString& /*category*/, const QString& /*query*/) {}

void GameClient::openTrade(const MemberModel& /*partner*/) {}

void GameClient::updateTradeOffer(std::int64_t /*gold*/, const std::optional<InventoryItemModel>& /*item*/,
                                  std::int64_t /*quantity*/)
{
}

void GameClient::setTradeReady(bool /*ready*/) {}

void GameClient::cancelTrade() {}

std::optional<TradeSessionModel> GameClient::startIncomingTrade(const TradeSessionModel& /*trade*/)
{
    return std::nullopt;
}

void GameClient::acceptExchange() {}

void GameClient::ignoreExchange() {}

void GameClient::transferBankSilver(std::int64_t /*amount*/, const QString& /*commandType*/) {}

void GameClient::moveBankStorageItem(const InventoryItemModel& /*item*/, std::int64_t /*quantity*/,
                                     const QString& /*commandType*/, bool /*refuseWorn*/)
{
}

void GameClient::handleBankState(const GameEventModel& /*event*/) {}

void GameClient::handleExchangeOffer(const Json& /*payload*/) {}

void GameClient::handleExchangeProposed(const Json& /*payload*/) {}

void GameClient::onShopPurchased(const GameEventModel& /*event*/) {}

void GameClient::onShopSold(const GameEventModel& /*event*/) {}

void GameClient::onShopRepaired(const GameEventModel& /*event*/) {}

void GameClient::onBankState(const GameEventModel& /*event*/) {}

void GameClient::onBazaarState(const GameEventModel& /*event*/) {}

void GameClient::onBazaarListed(const GameEventModel& /*event*/) {}

void GameClient::onBazaarCancelled(const GameEventModel& /*event*/) {}

void GameClient::onBazaarPurchased(const GameEventModel& /*event*/) {}

void GameClient::onBazaarProceedsReceived(const GameEventModel& /*event*/) {}

void GameClient::onTradeOpened(const GameEventModel& /*event*/) {}

void GameClient::onTradeUpdated(const GameEventModel& /*event*/) {}

void GameClient::onTradeCompleted(const GameEventModel& /*event*/) {}

void GameClient::onTradeCancelled(const GameEventModel& /*event*/) {}

void GameClient::onTradeTransferred(const GameEventModel& /*event*/) {}

void GameClient::onItemExchangeOffer(const GameEventModel& /*event*/) {}

void GameClient::onItemExchangeProposed(const GameEventModel& /*event*/) {}

void GameClient::onItemExchangeCompleted(const GameEventModel& /*event*/) {}

void GameClient::onItemExchangeCancelled(const GameEventModel& /*event*/) {}

} // namespace ov
