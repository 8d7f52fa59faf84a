/*
 * Runs the home screen's life cycle: set-up, the client's change notifications, the rebuild at a
 * frame, and the end. A notification passes through a fixed series of sync steps and then only
 * marks a rebuild; the ticker's next frame does that rebuild and then the work queued with
 * afterFrame(). A step or a queued call may end the page, so the loops look at m_disposed or
 * isMounted() before each one. Disposal first cuts the client's signal, then ends the features,
 * timers and animations, and gives up an owned client last.
 */
#include "features/home/presentation/home_page_state.h"

#include "core/presentation/modal_layer.h"
#include "features/game/application/game_client.h"
#include "features/game/presentation/haptics.h"
#include "features/home/presentation/battle/battle_presentation.h"
#include "features/home/presentation/battle/battle_screens.h"
#include "features/home/presentation/battle_logic/battle_logic_screens.h"
#include "features/home/presentation/character/character_screens.h"
#include "features/home/presentation/chat/chat_pane.h"
#include "features/home/presentation/economy/economy_screens.h"
#include "features/home/presentation/home_toast.h"
#include "features/home/presentation/items/item_screens.h"
#include "features/home/presentation/kit/command_press_guard.h"
#include "features/home/presentation/kit/guarded_call.h"
#include "features/home/presentation/notices/notice_screens.h"
#include "features/home/presentation/quest/npc_quest_scene.h"
#include "features/home/presentation/resource_entry/resource_entry_screens.h"
#include "features/home/presentation/scene/scene_view.h"
#include "features/home/presentation/scene_pieces.h"
#include "features/home/presentation/settings/settings_screens.h"
#include "features/home/presentation/social/social_screens.h"
#include "features/home/presentation/support/support_screens.h"
#include "features/home/presentation/travel/travel_screens.h"

#include <QWidget>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

constexpr std::chrono::seconds kConnectionRotation{2};
constexpr std::chrono::seconds kMessageNotificationInterval{30};

} // namespace

// The kit and the ticker are built from m_services, not from the parameter, which has been moved
// from by then. This relies on m_services being declared before both in the class.
HomePageState::HomePageState(HomePage& page, const HomePageFields& fields, HomePageServices services)
    : m_page(&page), m_fields(fields), m_services(std::move(services)), m_kit{m_services.images, m_services.clock},
      m_ticker(m_services.clock)
{
    // Set before setUp(), which already asks for a frame through afterFrame().
    m_ticker.setFrameHandler([this] { onFrame(); });
    setUp(fields);
    build();
}

// Does nothing after the page's own dispose() call; it covers a state that is deleted without one.
HomePageState::~HomePageState()
{
    dispose();
}

void HomePageState::setUp(const HomePageFields& fields)
{
    // 1. The client: the one lent, or one of the page's own, never started.
    m_ownsClient = fields.client == nullptr;
    if (m_ownsClient) {
        Q_ASSERT(m_services.makeClient);
        // Released from its unique_ptr because dispose() frees it with deleteLater(). From here on
        // m_ownsClient alone records that the client has to be freed.
        m_client = m_services.makeClient(fields.onLogout).release();
    } else {
        m_client = fields.client;
    }
    m_loadReports = [this] { return m_client->loadReports(true); };
    m_loadContactInquiries = [this] { return m_client->loadContactInquiries(true); };

    // 2. The audio controllers are only borrowed: the fields keep them.

    // 3 to 11. The animation controllers; what happened before the page
    // opened is not replayed. The battle presentation seeds its own part,
    // tells the music and sets the battle clock once (step 14).
    m_connectionRotationController = std::make_unique<AnimationController>(m_ticker, kConnectionRotation);
    m_connectionRotationController->repeat();
    BattlePresentationActions battleActions;
    battleActions.sounds = fields.battleSoundEffectsController;
    battleActions.battlePresentationChanged = m_fields.onBattlePresentationChanged;
    battleActions.completeDefeatTransition = [this] { m_client->completeDefeatTransition(); };
    battleActions.rebuild = [this] { scheduleRebuild(); };
    // Set-up does not make m_pieces, so a tick that comes before the layers are built is dropped.
    battleActions.battleClockTicked = [this] {
        if (m_pieces)
            m_pieces->refreshBattleClock();
    };
    battleActions.isShown = [this] { return isMounted(); };
    m_battlePresentation = std::make_unique<BattlePresentation>(*m_client, m_ticker, std::move(battleActions));

    // 12 and 13.
    connect(m_client, &GameClient::changed, this, &HomePageState::onClientChanged);
    m_liveDialogs = new LiveDialogs(this);
    m_pressGuard = new CommandPressGuard(*m_client, m_services.clock, this);
    setUpFeatures(fields);
    m_messageNotificationTimer =
        m_services.clock.callEvery(kMessageNotificationInterval, [this] { refreshMessageNotifications(); });

    // 14 and 15.
    m_npcQuestScene->syncSceneMessageState();
    // Put off to a frame because the constructor calls build() only after set-up; the same rule is
    // checked again after each client change.
    afterFrame([this] { m_toast->maybeShowStartupAnnouncementToast(); });
}

// The order matters: the settings' inbox takes m_notices and m_support, the toast takes m_travel,
// and the quest scene takes m_resourceEntry and m_economy, so these must exist first. The raw
// pointers are children of this state and live until it is freed; dispose() ends their work
// earlier.
void HomePageState::setUpFeatures(const HomePageFields& fields)
{
    m_scene = new SceneView(*this, this);
    m_battleScreens = new BattleScreens(*this, this);
    m_battleLogic = new BattleLogicScreens(*this, this);
    m_travel = new TravelScreens(*this, this);
    m_resourceEntry = new ResourceEntryScreens(*this, this);
    m_items = new ItemScreens(*this, this);
    m_economy = new EconomyScreens(*this, this);
    m_chat = new ChatPane(*this, this);
    m_social = new SocialScreens(*this, this);
    m_notices = new NoticeScreens(*this, this);
    m_support = new SupportScreens(*this, this);
    m_character = new CharacterScreens(*this, this);
    SettingsScreens::Actions inbox;
    inbox.showAnnouncements = guardedCall(m_notices, &NoticeScreens::showAnnouncementsDialog);
    inbox.showReports = guardedCall(m_support, &SupportScreens::showReportsDialog);
    inbox.showContactInquiries = guardedCall(m_support, &SupportScreens::showContactInquiriesDialog);
    m_settings = new SettingsScreens(*this, fields, std::move(inbox), this);
    m_toast = std::make_unique<HomeToast>(*this, m_page, *m_travel);

    NpcQuestScene::Actions npc;
    npc.strongHaptic = [] { emitStrongHaptic(); };
    npc.sceneMessageKeyChanged = guardedCall(m_resourceEntry, &ResourceEntryScreens::offerEntryDialog);
    m_npcQuestScene = std::make_unique<NpcQuestScene>(*this, m_npcSceneMemory, std::move(npc),
                                                      QuestCommands::of(*m_client), m_economy->storeActions());
}

bool HomePageState::isMounted() const
{
    // Both halves are needed. The page calls dispose() from its destructor, while the QPointer is
    // still set, so the flag is what stops callbacks at that point.
    return !m_disposed && m_page;
}

void HomePageState::onClientChanged()
{
    // Every step may call out (sounds, the stage controller, dialogs) and so
    // end the page; nothing runs after that. The battle presentation runs its
    // steps 1 to 4 and 8 to 12 around the scene's and the shops' own.
    const std::function<void()> steps[] = {
        [this] {
            m_battlePresentation->onClientChanged([this] {
                const std::function<void()> middle[] = {
                    [this] { m_npcQuestScene->syncSceneMessageState(); },
                    [this] {
                        if (m_economy)
                            m_economy->scheduleBazaarProceedsDialog();
                    },
                    [this] { m_npcQuestScene->maybeReturnToQuestBoardAfterAccept(); },
                };
                // These steps run inside the battle presentation's own call, where the outer loop
                // cannot stop them, so they check for the end themselves.
                for (const auto& step : middle) {
                    if (m_disposed)
                        return;
                    step();
                }
            });
        },
        [this] { syncConnectionEdge(); },
        [this] { m_toast->applyClientToastRule(); },
        [this] { m_toast->maybeShowStartupAnnouncementToast(); },
    };
    // The flag can still be read after a step has deleted the page: the page frees this state with
    // deleteLater(), so the object outlasts the current call.
    for (const auto& step : steps) {
        if (m_disposed)
            return;
        step();
    }
    // Asked for last, so the rebuild sees what all the steps have changed.
    if (isMounted())
        scheduleRebuild();
}

// Reloads on the change to connected, not on each notification. For example, not connected,
// connected, connected, not connected, connected gives two reloads, at the second and the last.
// The flag starts false, so the first connection counts too.
void HomePageState::syncConnectionEdge()
{
    if (m_client->connectionStatus() != ConnectionStatus::connected) {
        m_wasConnected = false;
        return;
    }
    if (m_wasConnected)
        return;
    // Set before the call, so a notification raised from inside it finds the change already
    // handled.
    m_wasConnected = true;
    refreshMessageNotifications();
}

void HomePageState::scheduleRebuild()
{
    if (!isMounted())
        return;
    m_rebuildQueued = true;
    m_ticker.requestFrame();
}

// The work runs once, after the rebuild if one is queued for that frame. Without a mounted page it
// is dropped and never called.
void HomePageState::afterFrame(std::function<void()> work)
{
    if (!isMounted())
        return;
    m_afterFrame.append(std::move(work));
    m_ticker.requestFrame();
}

void HomePageState::onFrame()
{
    if (!isMounted())
        return;
    // Cleared before the rebuild starts, so a request made during the rebuild is kept for another
    // frame instead of being lost.
    if (std::exchange(m_rebuildQueued, false))
        rebuild();
    // Taken out of the member first: work that calls afterFrame() again lands in the new list and
    // waits for a later frame, and a dispose() from inside the loop clears only the member, not
    // the functions being run.
    const QList<std::function<void()>> deferred = std::exchange(m_afterFrame, {});
    for (const auto& work : deferred) {
        if (!isMounted())
            return;
        work();
    }
}

void HomePageState::rebuild()
{
    refreshLayers();
    // Refreshing the layers may end the page, so the dialogs are refreshed only if it still
    // stands.
    if (isMounted())
        m_liveDialogs->refresh();
}

QList<QWidget*> HomePageState::openGameDialogs() const
{
    ModalLayer* layer = ModalLayer::of(m_page);
    return layer ? layer->openOwnedBy(m_page) : QList<QWidget*>();
}

void HomePageState::dispose()
{
    if (m_disposed)
        return;
    // Set before anything is torn down. A second call from inside the steps below returns at once,
    // and with isMounted() now false, scheduleRebuild() and afterFrame() ignore whatever the
    // ending features ask for.
    m_disposed = true;
    if (m_client)
        disconnect(m_client, &GameClient::changed, this, &HomePageState::onClientChanged);
    if (m_scene)
        m_scene->dispose();
    if (m_battleLogic)
        m_battleLogic->dispose();
    if (m_travel)
        m_travel->dispose();
    if (m_resourceEntry)
        m_resourceEntry->dispose();
    if (m_items)
        m_items->dispose();
    if (m_economy)
        m_economy->dispose();
    if (m_chat)
        m_chat->dispose();
    if (m_social)
        m_social->dispose();
    if (m_notices)
        m_notices->dispose();
    if (m_support)
        m_support->dispose();
    m_chatInputController.clear();
    m_messageNotificationTimer.reset();
    // The battle clock, the delays and the battle's animation controllers.
    if (m_battlePresentation)
        m_battlePresentation->dispose();
    if (m_toast)
        m_toast->dispose();
    if (m_connectionRotationController)
        m_connectionRotationController->dispose();
    // Comes after the battle presentation and the connection animation, which both run on this
    // ticker.
    m_ticker.shutDown();
    m_afterFrame.clear();
    if (m_liveDialogs)
        m_liveDialogs->clear();
    // What the player had open belongs to this session: none of it may stay
    // over the next stage, nor call into what the page owned.
    closeGameDialogs();
    // Only a client the page made is ended here; a lent one goes on with its owner. It comes last
    // because the features and dialogs closed above may still refer to it.
    if (m_ownsClient && m_client) {
        m_client->dispose();
        // It may be in the middle of the notification that ended the page.
        m_client->deleteLater();
    }
}

} // namespace ov
