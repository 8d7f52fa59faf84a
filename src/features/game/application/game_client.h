#pragma once

// The one live game session of a logged-in player and the selected
// character. Screens read its state through the const getters, change it
// only through its operations, and listen to changed(). The class is split
// into one source file per concern; each section below names its file.

#include "core/async/pending.h"
#include "core/json/json.h"
#include "core/time/instant.h"
#include "features/game/application/chat_history_store.h"
#include "features/game/application/game_client_types.h"
#include "features/game/data/ability/ability_model.h"
#include "features/game/data/ability/skill_models.h"
#include "features/game/data/account/account_session.h"
#include "features/game/data/account/character_creation_models.h"
#include "features/game/data/api/game_api_client.h"
#include "features/game/data/battle/battle_action_model.h"
#include "features/game/data/battle/battle_model.h"
#include "features/game/data/battle/battle_reward_model.h"
#include "features/game/data/battle_logic/battle_logic_model.h"
#include "features/game/data/character/character_model.h"
#include "features/game/data/chat/chat_message_model.h"
#include "features/game/data/chat/direct_chat_conversation_model.h"
#include "features/game/data/craft/craft_recipe_model.h"
#include "features/game/data/craft/item_quantity_model.h"
#include "features/game/data/event/game_event_model.h"
#include "features/game/data/item/inventory_item_model.h"
#include "features/game/data/quest/quest_definition_model.h"
#include "features/game/data/quest/quest_state_model.h"
#include "features/game/data/shop/bank_state_model.h"
#include "features/game/data/shop/bazaar_models.h"
#include "features/game/data/shop/shop_model.h"
#include "features/game/data/shop/trade_models.h"
#include "features/game/data/social/link_stone_models.h"
#include "features/game/data/social/profile_models.h"
#include "features/game/data/social/social_player_models.h"
#include "features/game/data/support/contact_inquiry_models.h"
#include "features/game/data/support/report_models.h"
#include "features/game/data/world/location_model.h"
#include "features/game/data/world/sub_location_model.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace ov {

namespace test {
class GameClientProbe;
}

class GameClient final : public QObject {
    Q_OBJECT

public:
    // No network before start(). The client's own REST calls carry the
    // REST client's default version; `clientVersion` goes out only in the
    // WebSocket authentication.
    GameClient(std::function<void()> onSessionLost, GameClientServices services,
               QString clientVersion = QStringLiteral("1.0.0"), std::optional<AccountSession> initialSession = {},
               std::optional<CharacterModel> initialCharacter = {});
    // Disposes. Owners that may be inside one of its calls use deleteLater().
    ~GameClient() override;

Q_SIGNALS:
    // After a change; receivers run in the order they were connected.
    // Nothing is emitted after dispose().
    void changed();

public:
    // ---- Life cycle, connection and the one message (game_client_core.cpp)
    const QString& clientVersion() const { return m_clientVersion; }
    const std::optional<AccountSession>& initialSession() const { return m_initialSession; }
    const std::optional<CharacterModel>& initialCharacter() const { return m_initialCharacter; }
    const std::function<void()>& onSessionLost() const { return m_onSessionLost; }
    ConnectionStatus connectionStatus() const { return m_connectionStatus; }
    const std::optional<AccountSession>& session() const { return m_session; }
    const std::optional<CharacterModel>& character() const { return m_character; }
    const std::optional<QString>& lastError() const { return m_lastError; }
    GameMessageSeverity lastErrorSeverity() const { return m_lastErrorSeverity; }
    std::int64_t lastErrorVersion() const { return m_lastErrorVersion; }
    // The character's player id, or "preview" while there is none.
    QString ownPlayerId() const;

    // Once per client: validates the session and character, loads the notice
    // read state, fetches the locations and connects. Never fails: a failure
    // becomes lastError with the status disconnected.
    Pending<void> start();
    void setAppBackgrounded(bool backgrounded);
    // Ends the client for good; never frees it.
    void dispose();
    // Stores the message, derives its severity and bumps lastErrorVersion;
    // does not notify (the operation that set it does).
    void setLastError(std::optional<QString> message);
    void showError(std::optional<QString> message);

    // ---- World, rooms and quests (game_client_world.cpp)
    const QList<LocationModel>& locations() const { return m_locations; }
    const std::optional<LocationModel>& location() const { return m_location; }
    const std::optional<SubLocationModel>& subLocation() const { return m_subLocation; }
    const std::optional<ShopModel>& shop() const { return m_shop; }
    const std::optional<QuestStateModel>& questState() const { return m_questState; }
    const QStringList& questObjectiveDialogue() const { return m_questObjectiveDialogue; }
    const QString& questObjectiveDialogueQuestId() const { return m_questObjectiveDialogueQuestId; }
    const QString& questObjectiveDialogueSubLocationId() const { return m_questObjectiveDialogueSubLocationId; }
    std::int64_t questObjectiveDialogueVersion() const { return m_questObjectiveDialogueVersion; }
    const QList<MemberModel>& locationMembers() const { return m_locationMembers; }
    const QList<MemberModel>& subLocationMembers() const { return m_subLocationMembers; }
    bool isCollecting() const { return m_isCollecting; }
    const std::optional<QString>& collectionResultMessage() const { return m_collectionResultMessage; }
    bool isOpeningChest() const { return m_isOpeningChest; }
    const std::optional<QString>& chestResultMessage() const { return m_chestResultMessage; }
    std::int64_t chestTrapVersion() const { return m_chestTrapVersion; }
    bool isJoiningRoom() const { return m_isJoiningRoom; }

    Pending<void> refreshLocations();
    void selectLocation(const LocationModel& destination, const std::optional<QString>& targetId = {});
    void selectTarget(const TargetModel& target);
    void leaveSubLocation();
    void openChest();
    void startCollection();
    void completeDefeatTransition();
    void syncQuests();
    void talkToQuestNpc();
    void acceptQuest(const QuestDefinitionModel& quest);
    void declineQuest(const QuestDefinitionModel& quest);
    void completeQuest(const QuestDefinitionModel& quest);
    void clearQuestObjectiveDialogue(bool notify = true);

    // ---- Character, battle and battle logic (game_client_character.cpp)
    const std::optional<BattleModel>& battle() const { return m_battle; }
    const std::optional<BattleRewardModel>& battleReward() const { return m_battleReward; }
    const std::optional<BattleActionModel>& lastBattleAction() const { return m_lastBattleAction; }
    const std::optional<AbilityModel>& lastUsedAbility() const { return m_lastUsedAbility; }
    std::int64_t battleActionVersion() const { return m_battleActionVersion; }
    std::int64_t battleCompletedVersion() const { return m_battleCompletedVersion; }
    std::int64_t abilityUsedVersion() const { return m_abilityUsedVersion; }
    const std::optional<GameEventModel>& pendingDefeatEvent() const { return m_pendingDefeatEvent; }

    bool isBattleActive() const;
    void dismissBattleResult();
    void allocateStatPoint(const QString& stat);
    void selectTitle(const QString& titleId);
    void updateCharacterComment(const QString& comment);
    // Null on any failure; the options are cached for the client's life.
    Pending<std::optional<CharacterCreationOptionsModel>> loadCharacterOptions();
    void createBattleLogic();
    void duplicateBattleLogic(const QString& sourceLogicId);
    // Both answer whether the command went out: the editor keeps its edits
    // and the set list its choice only when it did.
    bool updateBattleLogic(const BattleLogicModel& edited);
    bool selectBattleLogic(const QString& logicId);
    void deleteBattleLogic(const QString& logicId);
    NonCombatAbilityUseStatus nonCombatAbilityUseStatus(const AbilityModel& ability,
                                                        const std::optional<QString>& targetPlayerId = {}) const;
    std::int64_t abilityCPCost(const AbilityModel& ability) const;
    void useNonCombatAbility(const AbilityModel& ability, const QString& targetPlayerId);

    // ---- Appearance (game_client_appearance.cpp)
    void changeCharacterAppearance(const QString& characterImageId, const QString& iconImageId,
                                   const QString& iconBackgroundColor);

    // ---- Inventory, equipment and crafting (game_client_inventory.cpp)
    const RecordList<InventoryItemModel>& inventoryItems() const { return m_inventoryItems; }
    // Raised whenever the bag list is replaced, even by an equal one.
    std::int64_t inventoryGeneration() const { return m_inventoryGeneration; }
    std::int64_t inventoryCapacity() const { return m_inventoryCapacity; }
    const QList<CraftRecipeModel>& craftRecipes() const { return m_craftRecipes; }
    bool isCrafting() const { return m_isCrafting; }
    std::int64_t craftResultVersion() const { return m_craftResultVersion; }
    const std::optional<QString>& craftResultMessage() const { return m_craftResultMessage; }
    bool craftResultIsError() const { return m_craftResultIsError; }

    void syncInventory();
    std::int64_t inventoryItemCount() const;
    void equipItem(const InventoryItemModel& item, const std::optional<QString>& slot = {});
    void unequipItem(const InventoryItemModel& item);
    void useItem(const InventoryItemModel& item);
    void deleteItem(const InventoryItemModel& item);
    void repairEquipment(const QString& equipmentId);
    void repairEquipmentWithMaterials(const QString& equipmentId);
    QString repairMaterialSummary(const InventoryItemModel& item) const;
    bool canRepairEquipmentWithMaterials(const InventoryItemModel& item) const;
    QList<InventoryItemModel> equipmentItemsForRepair() const;
    void syncCraftRecipes();
    void startCraft(const InventoryItemModel& recipeItem, const QList<ItemQuantityModel>& materialItems,
                    const std::optional<QString>& optionId = {},
                    const std::optional<QString>& targetEquipmentInstanceId = {});
    void clearCraftResult();

    // ---- Shop, bank, bazaar and trade (game_client_economy.cpp)
    const std::optional<BankStateModel>& bankState() const { return m_bankState; }
    const std::optional<BazaarModel>& bazaar() const { return m_bazaar; }
    const std::optional<BazaarProceedsModel>& bazaarProceeds() const { return m_bazaarProceeds; }
    std::int64_t bazaarProceedsVersion() const { return m_bazaarProceedsVersion; }
    const QString& bazaarCategory() const { return m_bazaarCategory; }
    const QString& bazaarQuery() const { return m_bazaarQuery; }
    const std::optional<TradeSessionModel>& tradeSession() const { return m_tradeSession; }
    const std::optional<TradeSessionModel>& incomingTradeSession() const { return m_incomingTradeSession; }
    const std::optional<ExchangeOfferModel>& exchangeOffer() const { return m_exchangeOffer; }

    void purchaseShopItem(const ShopProductModel& product, const QString& currency);
    void sellShopItem(const ShopProductModel& product, const InventoryItemModel& item, std::int64_t quantity);
    void depositBankSilver(std::int64_t amount);
    void withdrawBankSilver(std::int64_t amount);
    void openBankStorage();
    void depositBankItem(const InventoryItemModel& item, std::int64_t quantity);
    void withdrawBankItem(const InventoryItemModel& item, std::int64_t quantity);
    void listBazaarItem(const InventoryItemModel& item, std::int64_t priceSilver, std::int64_t quantity);
    void purchaseBazaarItem(const BazaarListingModel& listing);
    void cancelBazaarListing(const BazaarListingModel& listing);
    void syncBazaar(const QString& category, const QString& query);
    void openTrade(const MemberModel& partner);
    // `gold` goes out as "silver".
    void updateTradeOffer(std::int64_t gold = 0, const std::optional<InventoryItemModel>& item = {},
                          std::int64_t quantity = 0);
    void setTradeReady(bool ready);
    void cancelTrade();
    std::optional<TradeSessionModel> startIncomingTrade(const TradeSessionModel& trade);
    void acceptExchange();
    void ignoreExchange();

    // ---- Friends, blocks and link stones (game_client_social.cpp)
    const QList<SocialPlayerModel>& friends() const { return m_friends; }
    const QList<SocialPlayerModel>& blockedPlayers() const { return m_blockedPlayers; }
    const QList<FriendRequestModel>& friendRequests() const { return m_friendRequests; }
    const QList<LinkStoneRequestModel>& linkStoneRequests() const { return m_linkStoneRequests; }
    const QList<LinkStoneModel>& linkStones() const { return m_linkStones; }
    const std::optional<QString>& selectedLinkStoneId() const { return m_selectedLinkStoneId; }

    void syncSocial();
    void addFriend(const QString& playerId);
    void acceptFriendRequest(const FriendRequestModel& request);
    void ignoreFriendRequest(const FriendRequestModel& request);
    void blockPlayer(const QString& playerId);
    void unblockPlayer(const QString& playerId);
    bool createLinkStoneFromItem(const InventoryItemModel& rawStone, const QString& name,
                                 const QString& description);
    void grantLinkStone(const LinkStoneModel& stone, const QString& playerId);
    void kickLinkStone(const LinkStoneModel& stone, const LinkStoneHolderModel& holder);
    void updateLinkStonePermission(const LinkStoneModel& stone, const LinkStoneHolderModel& holder, bool canManage);
    void updateLinkStoneDescription(const LinkStoneModel& stone, const QString& description);
    void leaveLinkStone(const LinkStoneModel& stone);
    void acceptLinkStoneRequest(const LinkStoneRequestModel& request);
    void ignoreLinkStoneRequest(const LinkStoneRequestModel& request);
    void selectLinkStone(const LinkStoneModel& stone);
    void toggleLinkStoneSelection(const LinkStoneModel& stone);

    // ---- Chat histories and channels (game_client_chat.cpp)
    ChatChannel selectedChatChannel() const { return m_selectedChatChannel; }
    const std::optional<QString>& selectedFriendPlayerId() const { return m_selectedFriendPlayerId; }
    const QList<DirectChatConversationModel>& directChats() const { return m_directChats; }
    const std::optional<QString>& selectedDirectChatId() const { return m_selectedDirectChatId; }
    // The shown conversation's messages, oldest first; it shares the stored
    // history, so a copy costs nothing until one of the two changes.
    const ChatHistory& chatMessages() const { return m_chatMessages; }

    void selectChatChannel(ChatChannel channel, const std::optional<QString>& directChatId = {},
                           const std::optional<QString>& friendPlayerId = {},
                           const std::optional<QString>& linkStoneId = {});
    void selectDirectChat(const DirectChatConversationModel& conversation);
    void startDirectChat(const QList<MemberModel>& members);
    std::optional<DirectChatConversationModel> selectedDirectChat() const;
    bool isSelectedDirectChatAvailable() const;
    bool hasChatHistoryForDirectChat(const DirectChatConversationModel& conversation) const;
    bool hasUnreadChat(ChatChannel channel) const;
    bool sendChat(const QString& text);

    // ---- Notices and support inbox (game_client_notices.cpp, game_client_tickets.cpp)
    const QList<ReportModel>& reports() const { return m_reports; }
    const QList<ContactInquiryModel>& contactInquiries() const { return m_contactInquiries; }

    bool hasUnreadAnnouncements() const;
    bool hasUnreadReportMessages() const;
    bool hasUnreadContactInquiryMessages() const;
    bool hasUnreadSupportMessages() const;
    Pending<void> loadReports(bool quiet = false);
    Pending<void> loadContactInquiries(bool quiet = false);
    Pending<std::optional<ReportModel>> createReport(Instant incidentAt, const QString& location,
                                                     const QString& offender, const QString& violation,
                                                     const QString& method);
    Pending<std::optional<ReportModel>> fetchReport(const QString& reportId);
    Pending<std::optional<ReportModel>> replyReport(const QString& reportId, const QString& text);
    Pending<std::optional<ContactInquiryModel>> createContactInquiry(const QString& category, const QString& subject,
                                                                     const QString& body);
    Pending<std::optional<ContactInquiryModel>> fetchContactInquiry(const QString& inquiryId, bool quiet = false);
    Pending<std::optional<ContactInquiryModel>> replyContactInquiry(const QString& inquiryId, const QString& text);
    Pending<void> markAnnouncementsRead(const QList<AnnouncementModel>& announcements);
    Pending<void> markReportMessagesRead(const ReportModel& report);
    Pending<void> markContactInquiryMessagesRead(const ContactInquiryModel& inquiry);
    Pending<std::optional<QUrl>> createGoldCheckoutSession(std::int64_t goldAmount);

private:
    friend class test::GameClientProbe;

    static constexpr std::chrono::seconds kConnectionTimeout{60};
    static constexpr std::chrono::seconds kCraftResponseTimeout{60};
    // How long a room join, a chest or a collection may go without a word
    // from the server before the connection counts as broken.
    static constexpr std::chrono::seconds kUnansweredWaitLimit{30};

    // ---- Core (game_client_core.cpp)
    void notify();
    bool canSend() const;
    void send(const Json& envelope);
    Pending<void> connectSocket(bool reconnect);
    // Ends the connection attempt under way, if any: an attempt of a stale
    // generation would only be closed once it opened, and one that is never
    // answered would hold its socket for good.
    void giveUpOpening();
    void handleSocketData(const WebSocketFrame& frame, int socketGeneration);
    void handleSocketClosed(const std::optional<QString>& reason, std::optional<int> socketGeneration = {});
    void armConnectionTimeout();
    // (Re)starts the limit of one wait; when it runs out while `waiting` is
    // still set, handleUnansweredWait.
    void armWaitDeadline(std::unique_ptr<ScheduledCall>& deadline, bool GameClient::*waiting);
    // Every wait ends, and a live connection is dropped and reopened: the
    // session's re-sync then tells where the character is.
    void handleUnansweredWait();
    void setDisconnected(const std::optional<QString>& message);
    static QString messageFor(std::exception_ptr error);
    // Runs onSessionLost, once per client: the owner ends the client then,
    // and a second call would only repeat that.
    void reportSessionLost();

    // ---- Routing and session events (game_client_router.cpp)
    void handleEvent(const GameEventModel& event);
    void handleSessionConnected(const Json& payload);
    void reconcileRoomBeforeRestore(const QString& locationId, const QString& subLocationId);
    Pending<void> refreshLocationsAfterReconnect();
    void clearAllChatHistory();
    void handleServerSessionEnded(const QString& message);
    void sendSessionSyncs();
    void onSessionConnected(const GameEventModel& event);
    void onError(const GameEventModel& event);

    // ---- World (game_client_world.cpp)
    // The CP guard that most commands pass first: false while a known
    // character has less than 1 CP. A command it stops sends nothing, shows
    // nothing and does not notify.
    bool passesCPGuard() const;
    // The room reset table, one function per room change: each resets
    // exactly the room-bound state of its column, other concerns' included.
    void resetRoomForTravel(const LocationModel& destination);
    void resetRoomForAnotherLocation();
    void resetRoomForSubLocation(SubLocationModel subLocation, std::optional<ShopModel> shop,
                                 std::optional<BazaarModel> bazaar, QList<MemberModel> members);
    void resetRoomForLeftSubLocation();
    void resetRoomForLeftLocation();
    // Pieces the columns share.
    void dropBattle(); // the battle, its reward and its last action
    void dropTrades(); // both trades and the exchange offer
    void endPointWaits(); // chest and collection waits, and their results
    // Ends a pending room join after an error: the travel was refused, so
    // what selectLocation replaced comes back.
    void abandonRoomJoin();
    struct TravelOrigin {
        std::optional<LocationModel> location;
        QList<MemberModel> locationMembers;
        std::optional<Instant> locationChatStartedAt;
    };
    std::optional<TravelOrigin> m_travelOrigin;
    void handleLocationState(const GameEventModel& event);
    void handleSubLocationState(const Json& payload);
    void handlePresence(const GameEventModel& event);
    static QList<MemberModel> parseMembers(const Json* value);
    void handleRoomLeft(const GameEventModel& event);
    void handleChestUpdated(const Json& payload);
    void handleCollectionUpdated(const Json& payload);
    void handleQuestState(const Json& payload);
    void onLocationState(const GameEventModel& event);
    void onSubLocationState(const GameEventModel& event);
    void onPresenceUpdated(const GameEventModel& event);
    void onSubLocationEntered(const GameEventModel& event);
    void onRoomLeft(const GameEventModel& event);
    void onSubLocationUnavailable(const GameEventModel& event);
    void onChestStarted(const GameEventModel& event);
    void onChestCompleted(const GameEventModel& event);
    void onChestUpdated(const GameEventModel& event);
    void onChestCancelled(const GameEventModel& event);
    void onCollectionStarted(const GameEventModel& event);
    void onCollectionCompleted(const GameEventModel& event);
    void onCollectionUpdated(const GameEventModel& event);
    void onCollectionCancelled(const GameEventModel& event);
    void onQuestState(const GameEventModel& event);
    void onQuestUpdated(const GameEventModel& event);

    // ---- Character (game_client_character.cpp)
    static bool meetsAbilityRequirements(const CharacterModel& character, const AbilityModel& ability);
    void handleCharacterUpdated(const Json& object);
    void handleLogicState(const Json& object);
    void handleLogicUpdated(const Json& object);
    void handleBattleState(const GameEventModel& event);
    void handleBattleAction(const GameEventModel& event);
    void handleBattleCompleted(const GameEventModel& event);
    void onBattleState(const GameEventModel& event);
    void onBattleUpdated(const GameEventModel& event);
    void onBattleAction(const GameEventModel& event);
    void onBattleCompleted(const GameEventModel& event);
    void onBattleParticipantDefeated(const GameEventModel& event);
    void onAbilityUsed(const GameEventModel& event);
    void onCharacterUpdated(const GameEventModel& event);
    void onEquipmentEquipped(const GameEventModel& event);
    void onEquipmentUnequipped(const GameEventModel& event);
    void onEquipmentRepaired(const GameEventModel& event);
    void onLogicCreated(const GameEventModel& event);
    void onLogicUpdated(const GameEventModel& event);
    void onLogicSelected(const GameEventModel& event);
    void onLogicDeleted(const GameEventModel& event);

    // ---- Appearance (game_client_appearance.cpp)
    bool isSelectableCharacterImage(const QString& id, const QString& gender) const;
    bool isSelectableCharacterIcon(const QString& id, const QString& gender) const;
    bool ownsFashionAppearance(const QString& id, const QString& gender) const;
    void handleCharacterAppearanceUpdated(const Json& payload);
    static ChatHistory chatMessagesWithAppearance(const ChatHistory& messages,
                                                              const QString& playerId,
                                                              const QString& characterImageId,
                                                              const QString& iconImageId,
                                                              const QString& iconBackgroundColor);
    void syncCurrentCharacterAppearanceToLists();
    static ChatHistory chatMessagesWithCurrentCharacterAppearance(const ChatHistory& messages,
                                                                  const CharacterModel& character);
    static ChatCharacterProfileModel profileWithCurrentCharacterAppearance(
        const std::optional<ChatCharacterProfileModel>& profile, const CharacterModel& character);
    static MemberModel memberWithCurrentCharacterAppearance(const MemberModel& member,
                                                            const CharacterModel& character);
    void onCharacterAppearanceUpdated(const GameEventModel& event);

    // ---- Inventory (game_client_inventory.cpp)
    // An inventory as read, before it is applied; an absent part leaves its
    // field as it is.
    struct InventoryUpdate {
        std::optional<std::int64_t> capacity;
        std::optional<RecordList<InventoryItemModel>> items; // link stones already left out
    };
    // An inventory object or a bare list of items; any other value (none or
    // null included) reads as no change. Throws on a value of the wrong
    // kind. A stack sent as it was last time keeps its record.
    InventoryUpdate readInventoryState(const std::shared_ptr<const Json>& value);
    void applyInventoryState(InventoryUpdate update);
    std::optional<QList<ItemQuantityModel>> repairMaterialSelections(const InventoryItemModel& item) const;
    void sendEquipmentRepair(const QString& commandType, const QString& equipmentId);
    void handleInventoryState(const std::shared_ptr<const Json>& value);
    void handleItemDeleted(const std::shared_ptr<const Json>& payload);
    void handleCraftState(const Json& payload);
    void addCraftRecipe(const CraftRecipeModel& recipe);
    void armCraftResponseTimer(std::chrono::milliseconds duration);
    // Ends the outstanding request with its result text; no toast.
    void endCraftRequest(const QString& message, bool isError);
    void syncInventoryAfterCraftTimeout();
    // The craft result text (named apart from the craftResultMessage field).
    static QString craftResultMessageFor(const Json& payload, std::int64_t quality);
    static QString craftCompletionMessage(std::int64_t quality, std::int64_t count, const QString& name,
                                          bool isEquipment);
    void onInventoryState(const GameEventModel& event);
    void onItemReceived(const GameEventModel& event);
    void onItemTransferred(const GameEventModel& event);
    void onItemDeleted(const GameEventModel& event);
    void onItemUsed(const GameEventModel& event);
    void onCraftState(const GameEventModel& event);
    void onCraftStarted(const GameEventModel& event);
    void onCraftCompleted(const GameEventModel& event);
    void onCraftFailed(const GameEventModel& event);

    // ---- Economy (game_client_economy.cpp)
    // A bank state is held for the bank counter of the shop at hand.
    bool isBankOpen() const;
    // The "character" of an event, when it holds one, replaces the own one.
    void applyEventCharacter(const Json& payload);
    void transferBankSilver(std::int64_t amount, const QString& commandType);
    void moveBankStorageItem(const InventoryItemModel& item, std::int64_t quantity, const QString& commandType,
                             bool refuseWorn);
    void handleBankState(const GameEventModel& event);
    void handleExchangeOffer(const Json& payload);
    void handleExchangeProposed(const Json& payload);
    void onShopPurchased(const GameEventModel& event);
    void onShopSold(const GameEventModel& event);
    void onShopRepaired(const GameEventModel& event);
    void onBankState(const GameEventModel& event);
    void onBazaarState(const GameEventModel& event);
    void onBazaarListed(const GameEventModel& event);
    void onBazaarCancelled(const GameEventModel& event);
    void onBazaarPurchased(const GameEventModel& event);
    void onBazaarProceedsReceived(const GameEventModel& event);
    void onTradeOpened(const GameEventModel& event);
    void onTradeUpdated(const GameEventModel& event);
    void onTradeCompleted(const GameEventModel& event);
    void onTradeCancelled(const GameEventModel& event);
    void onTradeTransferred(const GameEventModel& event);
    void onItemExchangeOffer(const GameEventModel& event);
    void onItemExchangeProposed(const GameEventModel& event);
    void onItemExchangeCompleted(const GameEventModel& event);
    void onItemExchangeCancelled(const GameEventModel& event);

    // ---- Social (game_client_social.cpp)
    bool isFriend(const std::optional<QString>& playerId) const;
    std::optional<LinkStoneModel> findLinkStone(const QString& id) const;
    void handleSocialState(const std::shared_ptr<const Json>& payload);
    void handleLinkStoneCreated(const Json& payload);
    void onSocialState(const GameEventModel& event);
    void onPlayerBlocked(const GameEventModel& event);
    void onPlayerBlockedBy(const GameEventModel& event);
    void onPlayerUnblocked(const GameEventModel& event);
    void onFriendRequested(const GameEventModel& event);
    void onFriendRequestIgnored(const GameEventModel& event);
    void onFriendAdded(const GameEventModel& event);
    void onLinkStoneRequested(const GameEventModel& event);
    void onLinkStoneRequestAccepted(const GameEventModel& event);
    void onLinkStoneRequestIgnored(const GameEventModel& event);
    void onLinkStoneCreated(const GameEventModel& event);
    void onLinkStoneDescriptionUpdated(const GameEventModel& event);
    void onLinkStoneGranted(const GameEventModel& event);
    void onLinkStoneKicked(const GameEventModel& event);
    void onLinkStonePermissionUpdated(const GameEventModel& event);
    void onLinkStoneLeft(const GameEventModel& event);

    // ---- Chat (game_client_chat.cpp)
    void handleChatMessage(const GameEventModel& event);
    // `directOthers`: directChatOthers of a direct line, else unused.
    std::optional<QString> chatHistoryKeyForEvent(ChatChannel channel, const GameEventModel& event,
                                                  const QStringList& directOthers) const;
    // The other players of a direct message: each once, ascending; none when
    // there are more than a conversation holds.
    std::optional<QStringList> directChatOthers(const GameEventModel& event) const;
    std::optional<DirectChatConversationModel> ensureDirectConversation(const GameEventModel& event,
                                                                        const QStringList& others);
    // Files the message and, when that gave up conversations, closes the
    // direct chats whose history went with them.
    void appendChatMessage(const QString& key, const ChatMessageModel& message);
    bool hasDirectChat(const std::optional<QString>& id) const;
    QString selectedChatHistoryKey() const;
    QString friendChatHistoryKey(const QString& friendPlayerId) const;
    static QString directChatHistoryKey(const DirectChatConversationModel& conversation);
    std::optional<Instant> latestChatMessageAt(const QString& key) const;
    std::optional<QString> latestFriendPlayerId() const;
    std::optional<QString> latestDirectChatId() const;
    void rememberSelectedChatMessages();
    void restoreSelectedChatMessages();
    void closeDirectChatsWithPlayer(const QString& playerId);
    void clearLinkStoneChatHistory(const QString& linkStoneId);
    void clearLocationChatHistory();
    void resetLocationChatSession();
    void onChatMessage(const GameEventModel& event);

    // ---- Notices (game_client_notices.cpp; the tickets over REST in
    // game_client_tickets.cpp)
    struct NotificationReadStateLoad; // defined where the read state is loaded
    Pending<void> ensureNotificationReadStateLoaded();
    Pending<void> loadNotificationReadState(const QString& playerId);
    Pending<void> persistNotificationReadState();
    Pending<void> persistNotificationReadStateAndNotify();
    static OrderedTextMap stringMap(const Json* value);
    static QString latestAdminReportMessageId(const ReportModel& report);
    static QString latestAdminContactInquiryMessageId(const ContactInquiryModel& inquiry);
    // Where reports and contact inquiries differ; the steps they share are
    // written once over it.
    template <typename Ticket>
    struct TicketInbox;
    template <typename Ticket>
    bool hasUnreadTicketMessages() const;
    template <typename Ticket>
    Pending<void> loadTickets(bool quiet);
    template <typename Ticket>
    Pending<std::optional<Ticket>> createTicket(std::function<Pending<Ticket>(GameApiClient&, const QString&)> create);
    template <typename Ticket>
    Pending<std::optional<Ticket>> fetchTicket(const QString& ticketId, bool quiet);
    template <typename Ticket>
    Pending<std::optional<Ticket>> replyTicket(const QString& ticketId, const QString& text);
    template <typename Ticket>
    Pending<void> markTicketMessagesRead(const Ticket& ticket);

    // ---- State, in the order of the field list
    Clock& m_clock;
    PreferenceStore& m_preferences;
    QUrl m_apiBaseUrl;
    GameApiClient m_apiClient;
    WebSocketConnector m_webSocketConnector;
    QString m_clientVersion;
    std::optional<AccountSession> m_initialSession;
    std::optional<CharacterModel> m_initialCharacter;
    std::function<void()> m_onSessionLost;
    ConnectionStatus m_connectionStatus = ConnectionStatus::disconnected;
    QList<LocationModel> m_locations;
    std::optional<LocationModel> m_location;
    std::optional<SubLocationModel> m_subLocation;
    std::optional<ShopModel> m_shop;
    std::optional<BankStateModel> m_bankState;
    BankStateModel::StoredStacksReader m_storedStacksReader;
    std::optional<BazaarModel> m_bazaar;
    std::optional<BazaarProceedsModel> m_bazaarProceeds;
    std::int64_t m_bazaarProceedsVersion = 0;
    std::optional<QuestStateModel> m_questState;
    QStringList m_questObjectiveDialogue;
    QString m_questObjectiveDialogueQuestId;
    QString m_questObjectiveDialogueSubLocationId;
    std::int64_t m_questObjectiveDialogueVersion = 0;
    QString m_bazaarCategory;
    QString m_bazaarQuery;
    QList<MemberModel> m_locationMembers;
    QList<MemberModel> m_subLocationMembers;
    QList<SocialPlayerModel> m_friends;
    QList<SocialPlayerModel> m_blockedPlayers;
    QList<FriendRequestModel> m_friendRequests;
    QList<LinkStoneRequestModel> m_linkStoneRequests;
    QList<LinkStoneModel> m_linkStones;
    RecordList<InventoryItemModel> m_inventoryItems;
    json::RepeatedListReader<RecordList<InventoryItemModel>::Record> m_inventoryReader;
    std::int64_t m_inventoryGeneration = 0;
    QList<CraftRecipeModel> m_craftRecipes;
    bool m_isCrafting = false;
    std::int64_t m_craftResultVersion = 0;
    std::optional<QString> m_craftResultMessage;
    bool m_craftResultIsError = false;
    bool m_isCollecting = false;
    std::optional<QString> m_collectionResultMessage;
    bool m_isOpeningChest = false;
    std::optional<QString> m_chestResultMessage;
    std::int64_t m_chestTrapVersion = 0;
    std::int64_t m_inventoryCapacity = 30;
    std::optional<TradeSessionModel> m_tradeSession;
    std::optional<TradeSessionModel> m_incomingTradeSession;
    // Partners of trades this player asked for and then closed before the
    // server answered: their late "trade.opened" is cancelled, not filed
    // as an invitation.
    QStringList m_abandonedTradeOpenings;
    std::optional<ExchangeOfferModel> m_exchangeOffer;
    std::optional<QString> m_selectedLinkStoneId;
    bool m_linkStoneSelectionCleared = false;
    QList<DirectChatConversationModel> m_directChats;
    std::optional<QString> m_selectedDirectChatId;
    ChatChannel m_selectedChatChannel = ChatChannel::location;
    std::optional<QString> m_selectedFriendPlayerId;
    ChatHistory m_chatMessages;
    QList<ReportModel> m_reports;
    QList<ContactInquiryModel> m_contactInquiries;
    QStringList m_readAnnouncementIds; // in the order they were read
    OrderedTextMap m_readReportMessageIds;
    OrderedTextMap m_readContactInquiryMessageIds;
    std::shared_ptr<NotificationReadStateLoad> m_notificationReadStateLoad;
    std::optional<QString> m_notificationReadStateLoadingPlayerId;
    std::optional<QString> m_notificationReadStatePlayerId;
    // Every conversation's messages and the unread marks; the shown list
    // shares its history without a copy.
    ChatHistoryStore m_chatHistories;
    std::optional<QString> m_lastError;
    GameMessageSeverity m_lastErrorSeverity = GameMessageSeverity::error;
    std::int64_t m_lastErrorVersion = 0;
    std::optional<AccountSession> m_session;
    std::optional<CharacterModel> m_character;
    std::optional<CharacterCreationOptionsModel> m_characterOptions;
    std::optional<BattleModel> m_battle;
    std::optional<BattleRewardModel> m_battleReward;
    std::optional<BattleActionModel> m_lastBattleAction;
    std::optional<AbilityModel> m_lastUsedAbility;
    std::int64_t m_battleActionVersion = 0;
    std::int64_t m_battleCompletedVersion = 0;
    std::int64_t m_abilityUsedVersion = 0;
    std::shared_ptr<WebSocketConnection> m_socket;
    std::unique_ptr<WebSocketSubscription> m_socketSubscription;
    std::function<void()> m_giveUpOpening; // set while an attempt to connect is under way
    std::unique_ptr<ScheduledCall> m_reconnectTimer;
    std::unique_ptr<ScheduledCall> m_connectionTimer;
    std::unique_ptr<ScheduledCall> m_craftResponseTimer;
    std::unique_ptr<ScheduledCall> m_roomJoinDeadline;
    std::unique_ptr<ScheduledCall> m_chestDeadline;
    std::unique_ptr<ScheduledCall> m_collectionDeadline;
    std::chrono::seconds m_reconnectDelay{1};
    bool m_started = false;
    bool m_disposed = false;
    bool m_appBackgrounded = false;
    bool m_serverSessionEnded = false;
    bool m_locationsRefreshPending = false;
    bool m_inventorySyncPending = false;
    // "session.connected" came while nothing could be sent: its syncs go out
    // on the return to the foreground.
    bool m_sessionSyncsOwed = false;
    bool m_sessionLostReported = false;
    int m_socketGeneration = 0;
    bool m_isJoiningRoom = false;
    std::optional<GameEventModel> m_pendingDefeatEvent;
    std::optional<Instant> m_locationChatStartedAt;
};

} // namespace ov
