#pragma once

#include "features/game/application/game_client_types.h"
#include "features/game/data/chat/chat_message_model.h"
#include "features/game/data/social/link_stone_models.h"
#include "features/game/data/social/social_player_models.h"
#include "features/home/presentation/animation_controller.h"
#include "features/home/presentation/home_feature_host.h"
#include "features/home/presentation/home_page.h"
#include "features/home/presentation/kit/kit_services.h"
#include "features/home/presentation/kit/live_dialogs.h"
#include "features/home/presentation/page_layer.h"
#include "features/home/presentation/quest/npc_scene_memory.h"
#include "features/home/presentation/text_editing_controller.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace ov {

namespace test {
class HomePageStateProbe;
}

enum class ChatCharacterAction;
class BattlePresentation;
class BattleScreens;
class BattleLogicScreens;
class CharacterScreens;
class ChatPane;
class CommandPressGuard;
class EconomyScreens;
class HomeToast;
class ItemScreens;
class NoticeScreens;
class NpcQuestScene;
class ResourceEntryScreens;
class ScenePieces;
class SceneView;
class SettingsScreens;
class SocialScreens;
class SupportScreens;
class TravelScreens;

// The home screen's own part: its life cycle (set up from the page's
// fields, the client's notifications, one rebuild per frame, the end), its
// layers (the scene with the pieces around it, the overlays over it and the
// screen shake that moves them all), and the host of its features. Each
// feature (the scene, battle, travel, item, economy, chat, social, notice,
// support, character, quest and settings screens) lives in its own folder
// and class, owns its fields, and reaches the page only through
// HomeFeatureHost; the page carries the few calls from one into another.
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
    CharacterScreens& character() const { return *m_character; }
    NpcQuestScene& quests() const { return *m_npcQuestScene; }
    SettingsScreens& settings() const { return *m_settings; }

    // ---- Calls from one feature into another (home_page_state_host.cpp)
    bool hasIncomingExchangeOffer() const override;
    void showLinkStoneRawCreationDialog() override;
    Pending<std::optional<ChatCharacterAction>> showChatCharacterMenu(
        const ChatMessageModel& message, bool openFriendChat = false,
        const std::optional<LinkStoneModel>& revokeLinkStone = std::nullopt) override;
    void showTradeDialog(const MemberModel& member, bool startTrade = true) override;
    void showFriendRequestDialog() override;
    void refreshBattleColumn(ScenePane& pane) override;
    void showClientToast(const QString& message, GameMessageSeverity severity) override;
    std::optional<HeldToast> takeHeldToast() override;
    void releaseHeldToast(std::optional<HeldToast> held) override;

    LiveDialogs& liveDialogs() const override { return *m_liveDialogs; }
    // The game dialogs of the page open now, oldest first.
    QList<QWidget*> openGameDialogs() const;

    void afterFrame(std::function<void()> work) override;
    void scheduleRebuild() override;
    // How often `layer` was brought to a new value since the page was built:
    // the refreshes that did work (tests and benchmarks count them).
    int layerRefreshes(PageLayer layer) const;
    // The page's size changed: its layers follow at once.
    void pageResized();

protected:
    QWidget* dialogOwner() const override { return m_page; }

private:
    friend class test::HomePageStateProbe;

    // ---- Life cycle (home_page_state.cpp)
    void setUp(const HomePageFields& fields);
    void setUpFeatures(const HomePageFields& fields);
    void onClientChanged();
    void onFrame();
    void rebuild();
    void syncConnectionEdge();
    // The quiet reload of the support inbox: every 30 s and at each return
    // of the connection, one at a time (home_page_state_host.cpp).
    void refreshMessageNotifications();

    // ---- Layers and shake (home_page_state_layout.cpp)
    void build();
    void refreshLayers();
    void buildSceneContent();
    void refreshSceneContent();
    QWidget* buildChatPane();
    void buildSceneTransitionOverlay();
    void syncOverlay(QPointer<QWidget>& overlay, bool shown, const std::function<QWidget*()>& builder);
    void placeScreenShake();
    QPointF screenShakeOffset() const;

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
    CharacterScreens* m_character = nullptr;
    SettingsScreens* m_settings = nullptr;
    std::unique_ptr<AnimationController> m_connectionRotationController;
    TextEditingController m_chatInputController;
    std::unique_ptr<ScheduledCall> m_messageNotificationTimer;
    bool m_refreshingMessageNotifications = false;
    bool m_wasConnected = false;
    std::unique_ptr<HomeToast> m_toast;

    // ---- NPC dialogue and quests: the memory (with the scene message key)
    // and the operations on it, made at set-up.
    NpcSceneMemory m_npcSceneMemory;
    std::unique_ptr<NpcQuestScene> m_npcQuestScene;

    // ---- The built layers, refreshed in place
    // Which of the overlays over the scene stand.
    struct OverlaysModel {
        bool travelling = false;
        bool battleFlash = false;
        bool deathFlash = false;
        bool operator==(const OverlaysModel&) const = default;
    };
    ShownValue<OverlaysModel> m_shownOverlays;
    std::unique_ptr<ScenePieces> m_pieces;
    QPointer<QWidget> m_screenShakeLayer;
    QPointer<QWidget> m_sceneTransitionOverlay;
    QPointer<QWidget> m_locationTravelOverlay;
    QPointer<QWidget> m_battleFlashOverlay;
    QPointer<QWidget> m_deathFlashOverlay;
};

} // namespace ov
