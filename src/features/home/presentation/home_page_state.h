#pragma once

#include "features/game/application/game_client_types.h"
#include "features/game/data/battle/battle_action_model.h"
#include "features/game/data/battle/battle_model.h"
#include "features/game/data/chat/chat_message_model.h"
#include "features/game/data/shop/bazaar_models.h"
#include "features/game/data/social/link_stone_models.h"
#include "features/game/data/social/social_player_models.h"
#include "features/game/data/world/location_model.h"
#include "features/home/presentation/animation_controller.h"
#include "features/home/presentation/home_feature_host.h"
#include "features/home/presentation/home_page.h"
#include "features/home/presentation/kit/game_dialog.h"
#include "features/home/presentation/kit/kit_services.h"
#include "features/home/presentation/kit/live_dialogs.h"
#include "features/home/presentation/quest/npc_scene_memory.h"
#include "features/home/presentation/text_editing_controller.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

namespace ov {

namespace test {
class HomePageStateProbe;
}

struct AbilityModel;
enum class ChatCharacterAction;
class ActionButtonStrip;
class BattlePresentation;
class BattleScreens;
class BattleLogicScreens;
class TravelScreens;
class ResourceEntryScreens;
class ItemScreens;
class EconomyScreens;
class ChatPane;
class SocialScreens;
class NoticeScreens;
class SupportScreens;

class ClientToast;
class CommandPressGuard;
class MenuCard;
class MessageWindow;
class ModalLayer;
class NpcQuestScene;
class SceneView;
class StatusWindow;
struct ConfirmationOptions;

// The whole presentation state of the home screen and every operation on
// it. The feature code of the scene, battle, travel, item, economy, social,
// chat, character, quest and settings screens consists of members of this
// class, each in the source file of its concern (home_page_state_*.cpp);
// they share nothing but these fields and the client.
//
// The widget tree is built once and refreshed in place: a client change
// runs the sync steps in their fixed order and asks for one rebuild at the
// next frame, however many changes come before it.
class HomePageState final : public QObject, public HomeFeatureHost {
public:
    HomePageState(HomePage& page, const HomePageFields& fields, HomePageServices services);
    ~HomePageState() override;

    // Ends the state: listener, timers, toast, animations and an owned
    // client. The page calls it as it goes; once disposed nothing here runs.
    void dispose();
    // The page is shown and the state not disposed.
    bool isMounted() const override;

    GameClient& client() const override { return *m_client; }
    HomePage* page() const { return m_page; }
    const KitServices& kit() const override { return m_kit; }
    const HomePageServices& services() const { return m_services; }
    CommandPressGuard& pressGuard() const override { return *m_pressGuard; }
    UrlLauncher* urlLauncher() const override { return m_services.urlLauncher; }

    // The features of the page (each in its own folder).
    BattlePresentation& battlePresentation() const override { return *m_battlePresentation; }
    SceneView& scene() const { return *m_scene; }
    BattleScreens& battleScreens() const { return *m_battleScreens; }
    BattleLogicScreens& battleLogic() const { return *m_battleLogic; }
    TravelScreens& travel() const { return *m_travel; }
    ResourceEntryScreens& resourceEntry() const { return *m_resourceEntry; }
    ItemScreens& items() const { return *m_items; }
    EconomyScreens& economy() const { return *m_economy; }
    ChatPane& chat() const { return *m_chat; }
    SocialScreens& social() const { return *m_social; }
    NoticeScreens& notices() const { return *m_notices; }
    SupportScreens& support() const { return *m_support; }

    // An exchange offer from another player waits (the chat pane's
    // button and the bag show it).
    bool hasIncomingExchangeOffer() const override;
    // The link stone creation dialog, from a raw stone in the bag or the
    // link stone management.
    void showLinkStoneRawCreationDialog() override;
    // The player action menu: performs the choice once the menu has closed
    // and answers with it.
    Pending<std::optional<ChatCharacterAction>> showChatCharacterMenu(
        const ChatMessageModel& message, bool openFriendChat = false,
        const std::optional<LinkStoneModel>& revokeLinkStone = std::nullopt) override;
    // The direct trade window with `member`; `startTrade` asks for the trade.
    void showTradeDialog(const MemberModel& member, bool startTrade = true) override;
    // 在室者一覧: the players present at the location (the chat pane's button).
    void showLocationMemberDialog();
    // フレンド一覧 (the chat pane's button and the 交流 menu).
    void showFriendDialog();

    // Shows one toast (replacing the one on screen after a short gap).
    void showClientToast(const QString& message, GameMessageSeverity severity) override;
    std::optional<HeldToast> takeHeldToast() override;
    void releaseHeldToast(std::optional<HeldToast> held) override;
    void refreshBattleColumn(ScenePane& pane) override;

    // The friend, link-stone and trade requests waiting for an answer.
    void showFriendRequestDialog() override;

    LiveDialogs& liveDialogs() const override { return *m_liveDialogs; }
    // The game dialogs of the page open now, oldest first.
    QList<QWidget*> openGameDialogs() const;

    void afterFrame(std::function<void()> work) override;
    void scheduleRebuild() override;
    // The page's size changed: its layers follow at once.
    void pageResized();

protected:
    QWidget* dialogOwner() const override { return m_page; }

private:
    friend class test::HomePageStateProbe;

    // ---- Life cycle (home_page_state.cpp)
    void setUp(const HomePageFields& fields);
    void onClientChanged();
    void onFrame();
    void rebuild();
    void refreshLiveDialogs();
    void syncConnectionEdge();

    // ---- Toast (home_page_state_toast.cpp)
    // Shows the toast held back while a travel ran, when one was.
    void releaseHeldToast();
    void insertClientToast(ModalLayer* overlay, const QString& message, GameMessageSeverity severity);
    void clearClientToast();
    void applyClientToastRule();

    // ---- Support inbox (home_page_state_notifications.cpp)
    void refreshMessageNotifications();

    // ---- Layers and shake (home_page_state_layout.cpp)
    void build();
    void refreshLayers();
    void buildSceneContent();
    void refreshSceneContent();
    void buildSceneTransitionOverlay();
    QWidget* buildBattleFlashOverlay();
    QWidget* buildDeathFlashOverlay();
    QWidget* buildChatPane();
    void syncOverlay(QPointer<QWidget>& overlay, bool shown, const std::function<QWidget*()>& builder);
    void placeScreenShake();
    QPointF screenShakeOffset() const;

    // ---- Status window, menus and figures (home_page_state_status.cpp)
    StatusWindow* buildStatusPanel();
    void refreshStatusPanel();
    void refreshCharacterStatus();
    MenuCard* buildMenuCard(QWidget* child, const QString& key, QMargins inset);
    ActionButtonStrip* buildActionBar();
    MenuCard* buildQuickActionsCard();
    void refreshMenus();
    QWidget* buildNpcVisual();
    QWidget* buildCharacterVisual();
    void refreshFigures();
    void refreshNpcMessageWindow();
    // Fills the status window's battle line (the battle clock and the like).
    void refreshBattleContextInfo(QWidget* slot, const BattleModel& battle,
                                  const std::optional<QString>& logicSetName);
    // The battle clock's second: its own text, nothing else.
    void refreshBattleClock();

    // ---- Scene (home_page_state_scene.cpp): the scene rules of the battle
    // presentation, as the page's own code asks them.
    bool isBattleScene() const;
    bool isBattleDisplayScene() const;
    bool isNpcScene() const;
    bool isStoreScene() const;
    bool isBazaarScene() const;
    bool isTavernRecoveryScene() const;
    bool isCPDepleted() const;
    void syncSceneMessageState();

    // ---- Battle presentation (home_page_state_battle.cpp)
    QString battlePresentationStatus(const BattleModel& battle) const;
    std::optional<BattleParticipantModel> currentBattleParticipant() const;

    // ---- Items and economy (home_page_state_items.cpp)
    void scheduleBazaarProceedsDialog();
    void showInventoryDialog();
    void showCraftDialog();
    void showGoldPurchaseDialog();

    // ---- Social, chat and support (home_page_state_social.cpp)
    void maybeShowStartupAnnouncementToast();
    void showSocialDialog();
    void showReputationDialog();
    void showAnnouncementsDialog();
    void showReportsDialog();
    void showContactInquiriesDialog();

    // ---- Character, quests and settings (home_page_state_character.cpp)
    void maybeReturnToQuestBoardAfterAccept();
    void showSkillsDialog();
    void showNonCombatAbilityTargetDialog(const AbilityModel& ability);
    void showBattleLogicEditor();
    void showQuestDialog();
    void showStatusDetails();

    // ---- Settings and account changes (home_page_state_settings.cpp)
    void showSettings();
    void confirmSettingsAction(const ConfirmationOptions& confirmation, std::function<void()> action);
    void showLicensesDialog();
    void showPasswordChangeDialog();
    void showEmailAddressChangeDialog();
    Pending<bool> showEmailAddressChangeVerificationDialog(const EmailAddressChangeRequest& request);

    // ---- Construction
    QPointer<HomePage> m_page;
    HomePageFields m_fields;
    HomePageServices m_services;
    KitServices m_kit;
    FrameTicker m_ticker;
    // Runs its animations on the ticker, so it goes before it.
    std::unique_ptr<BattlePresentation> m_battlePresentation;
    bool m_disposed = false;
    bool m_rebuildQueued = false;
    QList<std::function<void()>> m_afterFrame;
    LiveDialogs* m_liveDialogs = nullptr;
    // The two quiet loads of the support inbox (the client's own).
    std::function<Pending<void>()> m_loadReports;
    std::function<Pending<void>()> m_loadContactInquiries;

    // ---- The page's own fields
    GameClient* m_client = nullptr;
    bool m_ownsClient = false;
    CommandPressGuard* m_pressGuard = nullptr;
    // The features, children of this state.
    SceneView* m_scene = nullptr;
    BattleScreens* m_battleScreens = nullptr;
    BattleLogicScreens* m_battleLogic = nullptr;
    TravelScreens* m_travel = nullptr;
    ResourceEntryScreens* m_resourceEntry = nullptr;
    ItemScreens* m_items = nullptr;
    EconomyScreens* m_economy = nullptr;
    ChatPane* m_chat = nullptr;
    SocialScreens* m_social = nullptr;
    NoticeScreens* m_notices = nullptr;
    SupportScreens* m_support = nullptr;
    BackgroundMusicController* m_backgroundMusicController = nullptr;
    bool m_ownsBackgroundMusicController = false;
    BattleSoundEffectsController* m_battleSoundEffectsController = nullptr;
    bool m_ownsBattleSoundEffectsController = false;
    std::unique_ptr<AnimationController> m_connectionRotationController;
    TextEditingController m_chatInputController;
    std::unique_ptr<ScheduledCall> m_messageNotificationTimer;
    bool m_refreshingMessageNotifications = false;
    bool m_wasConnected = false;
    std::int64_t m_lastClientMessageVersion = 0;
    QPointer<ClientToast> m_clientToastEntry;
    std::unique_ptr<ScheduledCall> m_clientToastTimer;
    std::unique_ptr<ScheduledCall> m_clientToastDelayTimer;
    std::optional<QString> m_pendingToastMessage;
    std::optional<GameMessageSeverity> m_pendingToastSeverity;
    // Whether the toast on screen (or in its gap), and the held one, carry
    // the client's message: only those go when the client clears it.
    bool m_clientToastFromClient = false;
    bool m_pendingToastFromClient = false;

    // ---- NPC dialogue and quests: the memory (with the scene message key)
    // and the operations on it, made at set-up.
    NpcSceneMemory m_npcSceneMemory;
    std::unique_ptr<NpcQuestScene> m_npcQuestScene;

    // ---- Social, chat and support
    bool m_startupAnnouncementChecked = false;

    // ---- Character status: one dialog, also while its options load
    bool m_statusDetailsLoading = false;
    QPointer<QWidget> m_statusDialog;

    // ---- The built layers, refreshed in place
    QPointer<QWidget> m_screenShakeLayer;
    QPointer<QWidget> m_sceneTransitionOverlay;
    QPointer<QWidget> m_locationTravelOverlay;
    QPointer<QWidget> m_battleFlashOverlay;
    QPointer<QWidget> m_deathFlashOverlay;
    QPointer<StatusWindow> m_statusWindow;
    QPointer<MenuCard> m_quickActionsCard;
    QPointer<ActionButtonStrip> m_quickActions;
    QPointer<MenuCard> m_bottomMenuCard;
    QPointer<ActionButtonStrip> m_actionBar;
    QString m_shownNpcFigure;       // what the NPC figure was built from
    QString m_shownCharacterFigure; // the same for the character's
    QPointer<MessageWindow> m_npcMessageWindow;
    QString m_shownNpcMessageWindow; // what the NPC window shows
};

} // namespace ov
