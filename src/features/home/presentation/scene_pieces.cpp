/*
 * Builds the widgets around the scene and keeps them in step with the client. build() makes the
 * status window and both menu cards once, and refresh() then runs one pass each for the status,
 * the menus, the figures and the NPC's message window. A pass gathers what it would show into a
 * comparable value and hands it to its ShownValue; when take() returns false, what is on screen
 * stays. Figures and the message window go to the scene's pane, so their passes end early while
 * there is none. The battle clock's tick bypasses these comparisons.
 */
#include "features/home/presentation/scene_pieces.h"

#include "features/game/application/game_client.h"
#include "features/game/presentation/character_visual.h"
#include "features/game/presentation/game_image_source.h"
#include "features/home/presentation/action_button_strip.h"
#include "features/home/presentation/battle/battle_presentation.h"
#include "features/home/presentation/battle/battle_screens.h"
#include "features/home/presentation/character_status_view.h"
#include "features/home/presentation/home_feature_host.h"
#include "features/home/presentation/kit/action_image_button.h"
#include "features/home/presentation/kit/message_window.h"
#include "features/home/presentation/menu_card.h"
#include "features/home/presentation/quest/npc_quest_scene.h"
#include "features/home/presentation/scene/scene_content.h"
#include "features/home/presentation/scene_figure.h"
#include "features/home/presentation/status_window.h"
#include "features/home/presentation/unread_badge.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

constexpr int kQuickActionsWidth = 92;

// A container that takes no clicks and gives its one child all its room.
QWidget* figureBox(const QString& key, QWidget* child)
{
    auto* box = new QWidget;
    box->setObjectName(key);
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
    return box;
}

} // namespace

ScenePieces::ScenePieces(HomeFeatureHost& host, Features features, Actions actions)
    : m_host(host), m_kit(host.kit()), m_features(features), m_actions(std::move(actions))
{
}

// The action bar has to exist before the card that takes it as its child. buildQuickActionsCard()
// also sets m_quickActions, and refreshMenus() reaches the buttons through that pointer and
// m_actionBar, not through the cards.
SceneView::Parts ScenePieces::build()
{
    m_statusWindow = buildStatusPanel();
    m_quickActionsCard = buildQuickActionsCard();
    m_actionBar = buildActionBar();
    m_bottomMenuCard = buildMenuCard(m_actionBar, u"bottom-menu-card"_s, QMargins(0, 4, 0, 4));
    return {m_statusWindow, m_quickActionsCard, m_bottomMenuCard, nullptr};
}

void ScenePieces::refresh()
{
    refreshStatusPanel();
    refreshMenus();
    refreshFigures();
    refreshNpcMessageWindow();
}

// Works past m_shownStatus, so a tick neither compares the status model nor adds to what
// refreshes() reports for the status panel. The QPointer reads as null once the status window is
// destroyed, which ends the tick here.
void ScenePieces::refreshBattleClock()
{
    const GameClient& client = m_host.client();
    if (m_host.isMounted() && m_statusWindow && client.battle())
        m_features.battle.refreshBattleClock(m_statusWindow->status()->battleContextSlot(), *client.battle());
}

StatusWindow* ScenePieces::buildStatusPanel()
{
    return new StatusWindow(m_kit);
}

// Without a character both members stay empty, which differs from any model with a view, so losing
// the character reaches the window as a change.
ScenePieces::StatusPanelModel ScenePieces::statusPanelModel() const
{
    const GameClient& client = m_host.client();
    StatusPanelModel model;
    if (!client.character())
        return model;
    const BattlePresentation& presentation = m_host.battlePresentation();
    model.view = characterStatusView(*client.character(), client.battle(), client.questState(),
                                     presentation.isBattleScene());
    if (model.view->showsBattleLine && client.battle()) {
        const BattleModel& battle = *client.battle();
        StatusPanelModel::BattleLine line;
        line.logicSetName = model.view->logicSetName;
        // refreshStatusPanel() does not pass this name on. It counts through the comparison:
        // another logic name makes the models differ and the battle line is refreshed.
        line.characterLogicName = client.character()->battleLogic.name;
        line.participants = battle.participants.size();
        line.startedAt = battle.startedAt;
        line.maxDurationMs = battle.maxDurationMs;
        // The clock runs only while the status is active and the battle scene is on screen.
        // Meanwhile lastActionAt keeps its default, so a new action alone does not make two models
        // differ; once the clock stands, it does.
        line.clockRunning = presentation.presentationStatus() == u"active"_s && presentation.isBattleScene();
        // A running clock reads the time now, a stopped one the last action.
        if (!line.clockRunning)
            line.lastActionAt = battle.lastActionAt;
        model.battleLine = line;
    }
    return model;
}

void ScenePieces::refreshStatusPanel()
{
    // The window is tested first, so without one take() is not called and no value is recorded as
    // shown that nobody saw.
    if (!m_statusWindow || !m_shownStatus.take(statusPanelModel()))
        return;
    const StatusPanelModel& model = *m_shownStatus.shown();
    m_statusWindow->setView(model.view);
    const GameClient& client = m_host.client();
    // The model carries only what is compared; the battle itself is read from the client again,
    // hence the second check.
    if (model.battleLine && client.battle())
        m_features.battle.refreshBattleContextInfo(m_statusWindow->status()->battleContextSlot(), *client.battle(),
                                                   model.battleLine->logicSetName);
}

MenuCard* ScenePieces::buildMenuCard(QWidget* child, const QString& key, QMargins inset)
{
    return new MenuCard(child, key, inset);
}

ActionButtonStrip* ScenePieces::buildActionBar()
{
    const QString folder = u"assets/images/actions/"_s;
    // refreshMenus() looks up the status button by its label 状態, so that text has to stay the same
    // in both places.
    QList<ActionEntry> entries{
        {u"移動する"_s, folder + u"locationMove.png"_s, {}, m_actions.moveLocation, false},
        {u"訪問する"_s, folder + u"subLocationMove.png"_s, {}, m_actions.visitSubLocation, false},
        {u"所持品"_s, folder + u"items.png"_s, {}, m_actions.showInventory, false},
        {u"スキル"_s, folder + u"skills.png"_s, u"skills-menu-button"_s, m_actions.showSkills, true},
        {u"ロジック"_s, folder + u"logic.png"_s, {}, m_actions.showBattleLogic, true},
        {u"クラフト"_s, folder + u"craft.png"_s, {}, m_actions.showCraft, true},
        {u"クエスト"_s, folder + u"quest.png"_s, {}, m_actions.showQuests, true},
        {u"状態"_s, folder + u"statusDetails.png"_s, u"status-menu-button"_s, m_actions.showStatus, true},
    };
    return new ActionButtonStrip(m_kit, std::move(entries), Qt::Horizontal);
}

MenuCard* ScenePieces::buildQuickActionsCard()
{
    const QString folder = u"assets/images/actions/"_s;
    // The label 設定 is also the key by which refreshMenus() finds the button for the unread badge.
    QList<ActionEntry> entries{
        {u"G購入"_s, folder + u"goldPurchase.png"_s, u"gold-purchase-button"_s, m_actions.buyGold, false},
        {u"交流"_s, folder + u"friendLink.png"_s, u"social-menu-button"_s, m_actions.showSocial, false},
        {u"評判"_s, folder + u"reputation.png"_s, u"reputation-menu-button"_s, m_actions.showReputation, true},
        {u"設定"_s, folder + u"settings.png"_s, u"settings-menu-button"_s, m_actions.showSettings, false},
    };
    m_quickActions = new ActionButtonStrip(m_kit, std::move(entries), Qt::Vertical);
    MenuCard* card = buildMenuCard(m_quickActions, u"gold-purchase-card"_s, QMargins(8, 4, 8, 4));
    card->setFixedWidth(kQuickActionsWidth);
    return card;
}

// build() has to come before the first refresh: the model is recorded even when a strip is
// missing, and an equal model later would return early without reaching it. With a character
// holding 3 unspent points and nothing unread, the model is {true, true, false}, so the badge call
// for 状態 gets true and the one for 設定 gets false.
void ScenePieces::refreshMenus()
{
    const GameClient& client = m_host.client();
    const std::optional<CharacterModel>& character = client.character();
    MenusModel model;
    model.hasCharacter = character.has_value();
    model.unspentPoints = character && character->availableStatPoints > 0;
    // Two sources share one flag. Reading the announcements while a support message is still
    // unread leaves the model equal, and the menus are not touched.
    model.unreadNotices = client.hasUnreadAnnouncements() || client.hasUnreadSupportMessages();
    if (!m_shownMenus.take(model))
        return;
    if (m_actionBar) {
        m_actionBar->setHasCharacter(model.hasCharacter);
        UnreadBadge::sync(m_actionBar->button(u"状態"_s), model.unspentPoints, u"status-menu-unread-badge"_s);
    }
    if (m_quickActions) {
        m_quickActions->setHasCharacter(model.hasCharacter);
        UnreadBadge::sync(m_quickActions->button(u"設定"_s), model.unreadNotices, u"settings-menu-unread-badge"_s);
    }
}

// Returns a new box without a parent, or null when there is no NPC, no path for its picture or no
// picture behind the path. The caller passes null on to the pane, so no empty box is put there.
QWidget* ScenePieces::buildNpcVisual()
{
    const std::optional<SubLocationModel>& subLocation = m_host.client().subLocation();
    if (!subLocation || !subLocation->npc)
        return nullptr;
    const QString path = m_kit.images.assetPathFor(u"npcs"_s, subLocation->npc->imageId);
    if (path.isEmpty())
        return nullptr;
    const QImage image = m_kit.images.image(path);
    if (image.isNull())
        return nullptr;
    // The object name depends on the kind of scene, which is why refreshFigures() puts that kind
    // into its model beside the image id.
    auto* figure = new SceneFigure(image, m_host.battlePresentation().isStoreScene() ? u"store-npc-image"_s
                                                                                     : u"npc-scene-image"_s);
    return figureBox(u"npc-scene-image-scale"_s, figure);
}

QWidget* ScenePieces::buildCharacterVisual()
{
    const std::optional<CharacterModel>& character = m_host.client().character();
    // The path is looked up only to learn whether there is one; the view below is given the id and
    // the image source instead.
    if (!character || m_kit.images.assetPathFor(u"characters"_s, character->characterImageId).isEmpty())
        return nullptr;
    auto* image = new CharacterImageView(character->characterImageId, m_kit.images);
    image->setAttribute(Qt::WA_TransparentForMouseEvents);
    return figureBox(u"location-character-visual"_s, image);
}

void ScenePieces::refreshNpcMessageWindow()
{
    ScenePane* pane = m_features.scene.pane();
    if (!pane)
        return;
    // Stays empty outside an NPC scene, so leaving the scene and having nothing to say take the
    // same way out below.
    std::optional<MessageWindowOptions> options;
    if (m_host.battlePresentation().isNpcScene())
        options = m_features.npc.npcMessageWindowOptions();
    if (!options) {
        // An empty string stands for no window. It cannot be mistaken for a real signature, which
        // joins at least six entries and so holds at least five separators.
        if (m_shownNpcMessageWindow.take(QString()))
            pane->setNpcMessageWindow(nullptr, false);
        return;
    }
    // Absent parts are entered as empty strings to keep the first six places fixed. Writing the
    // separator as /, speaker A with keys k, t and none, an indicator, a tap handler, the line Hi
    // and an enabled button ok give A/k/t//next/tap/Hi/ok+. Disabling the button turns the + into
    // - and so counts as a change.
    QStringList shown{options->speakerName.value_or(QString()), options->key, options->tapKey, options->listKey,
                      options->showNextIndicator ? u"next"_s : QString(), options->onTap ? u"tap"_s : QString()};
    shown += options->lines;
    for (const QWidget* action : std::as_const(options->actions))
        shown += action->objectName() + (action->isEnabled() ? u"+"_s : u"-"_s);
    // The window may have been destroyed since the last pass. Its old signature is dropped then,
    // as an equal one would lead into the branch below, which uses the window.
    if (!m_npcMessageWindow)
        m_shownNpcMessageWindow.forget();
    // The action widgets came with these options, and the kept window does not take them over, so
    // they are deleted here.
    if (!m_shownNpcMessageWindow.take(shown.join(QChar(0)))) {
        // It looks the same: kept, but its click acts on this build.
        qDeleteAll(options->actions);
        // The signature tells only whether there is a tap handler, not which one, so the new
        // handler has to be handed over even when the signatures match.
        m_npcMessageWindow->setTapAction(std::move(options->onTap));
        return;
    }
    // Read before the options are moved from below.
    const bool withButtons = !options->actions.isEmpty();
    if (m_npcMessageWindow)
        m_npcMessageWindow->setOptions(std::move(*options));
    else
        m_npcMessageWindow = new MessageWindow(m_kit, std::move(*options));
    pane->setNpcMessageWindow(m_npcMessageWindow, withButtons);
}

void ScenePieces::refreshFigures()
{
    ScenePane* pane = m_features.scene.pane();
    if (!pane)
        return;
    const GameClient& client = m_host.client();
    const BattlePresentation& presentation = m_host.battlePresentation();
    FiguresModel model;
    // The suffix sets the two kinds of scene apart: image id 12 gives 12|store or 12|npc, so the
    // same NPC is built again when the kind changes.
    if (presentation.isNpcScene())
        model.npc = client.subLocation()->npc->imageId + (presentation.isStoreScene() ? u"|store"_s : u"|npc"_s);
    const std::optional<CharacterModel>& character = client.character();
    // The character's figure stands only outside battle and NPC scenes. Entering an NPC scene
    // therefore fills npc and empties character, and both setters below are called, the second
    // with null.
    if (character && !presentation.isBattleScene() && !presentation.isNpcScene())
        model.character = character->characterImageId;
    // A copy, made before take() records the new model; the two comparisons below need the old
    // values.
    const std::optional<FiguresModel> before = m_shownFigures.shown();
    if (!m_shownFigures.take(model))
        return;
    // Each figure is built again only when what it shows changed.
    if (!before || before->npc != model.npc)
        pane->setNpcFigure(model.npc.isEmpty() ? nullptr : buildNpcVisual());
    if (!before || before->character != model.character)
        pane->setCharacterFigure(model.character.isEmpty() ? nullptr : buildCharacterVisual());
}

// Layers that are not kept here report 0.
int ScenePieces::refreshes(PageLayer layer) const
{
    switch (layer) {
    case PageLayer::statusPanel:
        return m_shownStatus.changes();
    case PageLayer::menus:
        return m_shownMenus.changes();
    case PageLayer::figures:
        return m_shownFigures.changes();
    case PageLayer::npcWindow:
        return m_shownNpcMessageWindow.changes();
    default:
        return 0;
    }
}

} // namespace ov
