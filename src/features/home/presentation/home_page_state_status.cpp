/*
 * Makes the widgets that frame the home scene and later brings them in line with the client's
 * state. Build methods return new widgets for the page to place, while refresh methods write into
 * what already exists. The scene figures and the NPC message window are compared with a remembered
 * string of what they last showed, so an unchanged scene keeps its widgets. Menu entries hold
 * lambdas over this page, which reach the travel screens or open a dialog at the moment of the
 * press.
 */
#include "features/home/presentation/home_page_state.h"

#include "features/game/application/game_client.h"
#include "features/game/presentation/character_visual.h"
#include "features/game/presentation/game_image_source.h"
#include "features/home/presentation/action_button_strip.h"
#include "features/home/presentation/character_status_view.h"
#include "features/home/presentation/kit/action_image_button.h"
#include "features/home/presentation/kit/message_window.h"
#include "features/home/presentation/menu_card.h"
#include "features/home/presentation/quest/npc_quest_scene.h"
#include "features/home/presentation/scene/scene_content.h"
#include "features/home/presentation/scene/scene_view.h"
#include "features/home/presentation/scene_figure.h"
#include "features/home/presentation/status_window.h"
#include "features/home/presentation/travel/travel_screens.h"
#include "features/home/presentation/unread_badge.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The fixed pieces around the scene: the status window, the action bar, the
// quick actions, the menu card they sit on, and the figures in the scene.

namespace ov {

namespace {

// Width in pixels of the whole card, not of the button strip inside it.
constexpr int kQuickActionsWidth = 92;

// A container that takes no clicks and gives its one child all its room.
QWidget* figureBox(const QString& key, QWidget* child)
{
    // The box is made without a parent; whoever places the returned widget takes it over, and the
    // child goes with it.
    auto* box = new QWidget;
    box->setObjectName(key);
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
    return box;
}

} // namespace

StatusWindow* HomePageState::buildStatusPanel()
{
    return new StatusWindow(m_kit);
}

void HomePageState::refreshStatusPanel()
{
    if (!m_statusWindow)
        return;
    // This check has to come before refreshCharacterStatus, which dereferences the character. An
    // empty view stands for "no character".
    if (!m_client->character()) {
        m_statusWindow->setView(std::nullopt);
        return;
    }
    refreshCharacterStatus();
}

// Needs both a status window and a character; it tests neither, so a direct caller has to make
// sure of them as refreshStatusPanel does.
void HomePageState::refreshCharacterStatus()
{
    const GameClient& client = *m_client;
    const CharacterStatusView view =
        characterStatusView(*client.character(), client.battle(), client.questState(), isBattleScene());
    m_statusWindow->setView(view);
    // Runs after setView, so the slot is taken from the status as it stands for this view. The
    // battle is tested again because it is dereferenced in the call.
    if (view.showsBattleLine && client.battle())
        refreshBattleContextInfo(m_statusWindow->status()->battleContextSlot(), *client.battle(), view.logicSetName);
}

MenuCard* HomePageState::buildMenuCard(QWidget* child, const QString& key, QMargins inset)
{
    return new MenuCard(child, key, inset);
}

ActionButtonStrip* HomePageState::buildActionBar()
{
    const QString folder = u"assets/images/actions/"_s;
    // The label is more than text: refreshMenus finds the 状態 button by it, so a new wording has to
    // be changed in both places.
    QList<ActionEntry> entries{
        {u"移動する"_s, folder + u"locationMove.png"_s, {}, [this] { m_travel->showLocationSelector(); }, false},
        {u"訪問する"_s, folder + u"subLocationMove.png"_s, {}, [this] { m_travel->showSubLocationSelector(); }, false},
        {u"所持品"_s, folder + u"items.png"_s, {}, [this] { showInventoryDialog(); }, false},
        {u"スキル"_s, folder + u"skills.png"_s, u"skills-menu-button"_s, [this] { showSkillsDialog(); }, true},
        {u"ロジック"_s, folder + u"logic.png"_s, {}, [this] { showBattleLogicEditor(); }, true},
        {u"クラフト"_s, folder + u"craft.png"_s, {}, [this] { showCraftDialog(); }, true},
        {u"クエスト"_s, folder + u"quest.png"_s, {}, [this] { showQuestDialog(); }, true},
        {u"状態"_s, folder + u"statusDetails.png"_s, u"status-menu-button"_s, [this] { showStatusDetails(); }, true},
    };
    return new ActionButtonStrip(m_kit, std::move(entries), Qt::Horizontal);
}

MenuCard* HomePageState::buildQuickActionsCard()
{
    const QString folder = u"assets/images/actions/"_s;
    // As in the action bar, the label 設定 is what refreshMenus looks the button up by for its
    // unread badge.
    QList<ActionEntry> entries{
        {u"G購入"_s, folder + u"goldPurchase.png"_s, u"gold-purchase-button"_s, [this] { showGoldPurchaseDialog(); },
         false},
        {u"交流"_s, folder + u"friendLink.png"_s, u"social-menu-button"_s, [this] { showSocialDialog(); }, false},
        {u"評判"_s, folder + u"reputation.png"_s, u"reputation-menu-button"_s, [this] { showReputationDialog(); }, true},
        {u"設定"_s, folder + u"settings.png"_s, u"settings-menu-button"_s, [this] { showSettings(); }, false},
    };
    // Kept in a member because the card hides the strip from the page; refreshMenus needs it to
    // reach the buttons.
    m_quickActions = new ActionButtonStrip(m_kit, std::move(entries), Qt::Vertical);
    MenuCard* card = buildMenuCard(m_quickActions, u"gold-purchase-card"_s, QMargins(8, 4, 8, 4));
    card->setFixedWidth(kQuickActionsWidth);
    return card;
}

void HomePageState::refreshMenus()
{
    const GameClient& client = *m_client;
    const std::optional<CharacterModel>& character = client.character();
    // Either strip may not be built yet, so each is refreshed on its own.
    if (m_actionBar) {
        m_actionBar->setHasCharacter(character.has_value());
        // The badge shows from one unspent point on: 0 points gives false, 1 gives true. Without a
        // character the test stops before the points are read.
        UnreadBadge::sync(m_actionBar->button(u"状態"_s), character && character->availableStatPoints > 0,
                          u"status-menu-unread-badge"_s);
    }
    if (m_quickActions) {
        m_quickActions->setHasCharacter(character.has_value());
        UnreadBadge::sync(m_quickActions->button(u"設定"_s),
                          client.hasUnreadAnnouncements() || client.hasUnreadSupportMessages(),
                          u"settings-menu-unread-badge"_s);
    }
}

// Gives null when there is no NPC here, no picture path for it, or a picture that cannot be read;
// the pane then gets no figure.
QWidget* HomePageState::buildNpcVisual()
{
    const std::optional<SubLocationModel>& subLocation = m_client->subLocation();
    if (!subLocation || !subLocation->npc)
        return nullptr;
    const QString path = m_kit.images.assetPathFor(u"npcs"_s, subLocation->npc->imageId);
    if (path.isEmpty())
        return nullptr;
    const QImage image = m_kit.images.image(path);
    if (image.isNull())
        return nullptr;
    // The object name depends on the kind of scene, which is why refreshFigures puts the same
    // distinction into its key.
    auto* figure = new SceneFigure(image, isStoreScene() ? u"store-npc-image"_s : u"npc-scene-image"_s);
    return figureBox(u"npc-scene-image-scale"_s, figure);
}

QWidget* HomePageState::buildCharacterVisual()
{
    const std::optional<CharacterModel>& character = m_client->character();
    // Only the path is checked here, not whether the picture can be read; the view gets the id and
    // the image source and works from those.
    if (!character || m_kit.images.assetPathFor(u"characters"_s, character->characterImageId).isEmpty())
        return nullptr;
    auto* image = new CharacterImageView(character->characterImageId, m_kit.images);
    image->setAttribute(Qt::WA_TransparentForMouseEvents);
    return figureBox(u"location-character-visual"_s, image);
}

void HomePageState::refreshNpcMessageWindow()
{
    ScenePane* pane = m_scene->pane();
    if (!pane)
        return;
    std::optional<MessageWindowOptions> options;
    if (isNpcScene())
        options = m_npcQuestScene->npcMessageWindowOptions();
    if (!options) {
        // A cleared signature matches no later window: six fixed entries joined give five
        // separators, so even a window with blank texts has a signature that is not empty.
        m_shownNpcMessageWindow.clear();
        pane->setNpcMessageWindow(nullptr, false);
        return;
    }
    QStringList shown{options->speakerName.value_or(QString()), options->key, options->tapKey, options->listKey,
                      options->showNextIndicator ? u"next"_s : QString(), options->onTap ? u"tap"_s : QString()};
    shown += options->lines;
    // Buttons count by object name and enabled state, so one that merely turns off, "buy+"
    // becoming "buy-", also brings new options to the window.
    for (const QWidget* action : std::as_const(options->actions))
        shown += action->objectName() + (action->isEnabled() ? u"+"_s : u"-"_s);
    // The null character keeps neighbouring texts apart: "ab" and "c" must not give the same
    // signature as "a" and "bc".
    const QString signature = shown.join(QChar(0));
    // The buttons in these options were made for a window that is not going to take them, so they
    // are deleted here; the window keeps the ones it has.
    if (m_npcMessageWindow && signature == m_shownNpcMessageWindow) {
        // It looks the same: kept, but its click acts on this build.
        qDeleteAll(options->actions);
        m_npcMessageWindow->setTapAction(std::move(options->onTap));
        return;
    }
    m_shownNpcMessageWindow = signature;
    // Read before the options are moved into the window, after which the list can no longer be
    // relied on.
    const bool withButtons = !options->actions.isEmpty();
    if (m_npcMessageWindow)
        m_npcMessageWindow->setOptions(std::move(*options));
    else
        m_npcMessageWindow = new MessageWindow(m_kit, std::move(*options));
    pane->setNpcMessageWindow(m_npcMessageWindow, withButtons);
}

void HomePageState::refreshFigures()
{
    ScenePane* pane = m_scene->pane();
    if (!pane)
        return;
    // Rebuilt only when what they show changes.
    QString npc;
    // Dereferences the sub-location and its NPC unchecked, so isNpcScene() may hold only where
    // both exist. An image id "smith" gives "smith|store" in a store and "smith|npc" elsewhere, so
    // a change of scene kind rebuilds too.
    if (isNpcScene())
        npc = m_client->subLocation()->npc->imageId + (isStoreScene() ? u"|store"_s : u"|npc"_s);
    if (npc != m_shownNpcFigure) {
        // Remembered before building, so a picture that turns out to be missing is not looked up
        // again until the key changes.
        m_shownNpcFigure = npc;
        pane->setNpcFigure(npc.isEmpty() ? nullptr : buildNpcVisual());
    }
    const std::optional<CharacterModel>& character = m_client->character();
    QString figure;
    // The player's own figure stands only in plain locations; entering a battle or an NPC scene
    // empties the key, which takes the figure away.
    if (character && !isBattleScene() && !isNpcScene())
        figure = character->characterImageId;
    if (figure != m_shownCharacterFigure) {
        m_shownCharacterFigure = figure;
        pane->setCharacterFigure(figure.isEmpty() ? nullptr : buildCharacterVisual());
    }
}

} // namespace ov
