/*
 * Builds one shake layer inside the page, puts the scene and the overlays into it, and shifts that
 * layer so that they all move together. build() must run first, since the other steps need the
 * layer and the pieces it makes. After that, refreshLayers() renews the content and then creates
 * or deletes the travel and flash overlays by their flags. Between refreshes, ticks of the battle
 * presentation drive the fade and the shake. The stacking order is restored each time an overlay
 * is added.
 */
#include "features/home/presentation/home_page_state.h"

#include "core/presentation/device_scaled_image.h"
#include "features/game/application/game_client.h"
#include "features/game/presentation/game_image_source.h"
#include "features/home/presentation/battle/battle_presentation.h"
#include "features/home/presentation/battle/battle_screens.h"
#include "features/home/presentation/character/character_screens.h"
#include "features/home/presentation/chat/chat_pane.h"
#include "features/home/presentation/economy/economy_screens.h"
#include "features/home/presentation/items/item_screens.h"
#include "features/home/presentation/kit/guarded_call.h"
#include "features/home/presentation/battle_logic/battle_logic_screens.h"
#include "features/home/presentation/notices/notice_screens.h"
#include "features/home/presentation/quest/npc_quest_scene.h"
#include "features/home/presentation/resource_entry/resource_entry_screens.h"
#include "features/home/presentation/scene/scene_content.h"
#include "features/home/presentation/scene/scene_view.h"
#include "features/home/presentation/scene_pieces.h"
#include "features/home/presentation/settings/settings_screens.h"
#include "features/home/presentation/social/chat_character_menu.h"
#include "features/home/presentation/social/social_screens.h"
#include "features/home/presentation/travel/travel_screens.h"

#include <QLayout>
#include <QPainter>

#include <cmath>

using namespace Qt::StringLiterals;

// The layers of the home screen, bottom to top, and the screen shake that
// moves them all: the scene with the pieces and the chat pane standing in
// it, the fade, the travel screen and the two flashes.

namespace ov {

namespace {

// Black over the whole screen at the fade's opacity, read from the
// presentation as it paints; lets every click through.
class SceneFadeOverlay final : public QWidget {
public:
    SceneFadeOverlay(const BattlePresentation& presentation, QWidget* parent)
        : QWidget(parent), m_presentation(presentation)
    {
        setObjectName(u"scene-fade-overlay"_s);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

    // A frame of the fade: repainted only while there is something to show
    // or to take away.
    void follow()
    {
        // m_shown starts at 0, so ticks at opacity 0 ask for no repaint. When the opacity drops
        // from 0.2 to 0 the two values still differ, and that one last update takes the black
        // away.
        const double opacity = m_presentation.sceneFadeOpacity();
        if (opacity == m_shown)
            return;
        m_shown = opacity;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Read afresh instead of from m_shown, because Qt can ask for a paint between two ticks,
        // for instance after a resize.
        const double opacity = m_presentation.sceneFadeOpacity();
        if (opacity <= 0)
            return;
        QPainter painter(this);
        painter.setOpacity(opacity);
        fillRectInBands(painter, rect(), Qt::black);
    }

private:
    // Held by reference, so the presentation has to outlive this widget.
    const BattlePresentation& m_presentation;
    double m_shown = 0;
};

} // namespace

void HomePageState::build()
{
    auto* shake = new QWidget(m_page);
    shake->setObjectName(u"battle-screen-shake"_s);
    // Stored before the builders below run, because they use this layer as the parent of the scene
    // and the fade.
    m_screenShakeLayer = shake;
    buildSceneContent();
    buildSceneTransitionOverlay();
    // Moves the layer at each tick of the shake, without waiting for a refresh or a resize.
    m_battlePresentation->addTickListener(BattleAnimation::screenShake, [this] { placeScreenShake(); });
    // Done once before the layer is shown, so that the pieces have their first content and
    // overlays already due are in place.
    refreshLayers();
    shake->show();
}

void HomePageState::pageResized()
{
    // The layer's box is derived from the page's rect, so a new page size also has to reach the
    // layer and its direct children.
    placeScreenShake();
}

void HomePageState::refreshLayers()
{
    refreshSceneContent();
    const OverlaysModel overlays{m_travel->isTravelling(), m_battlePresentation->battleFlashColor().has_value(),
                                 m_battlePresentation->deathFlashActive()};
    if (m_shownOverlays.take(overlays)) {
        // Each overlay lives as long as its flag holds: it is built when the flag turns on and
        // deleted when it turns off.
        syncOverlay(m_locationTravelOverlay, overlays.travelling,
                    [this] { return m_travel->buildLocationTravelOverlay(m_page); });
        syncOverlay(m_battleFlashOverlay, overlays.battleFlash, [this] { return m_scene->buildBattleFlashOverlay(); });
        syncOverlay(m_deathFlashOverlay, overlays.deathFlash, [this] { return m_scene->buildDeathFlashOverlay(); });
    }
    placeScreenShake();
}

int HomePageState::layerRefreshes(PageLayer layer) const
{
    switch (layer) {
    case PageLayer::chatPane:
        return m_chat->paneRefreshes();
    case PageLayer::chatLines:
        return m_chat->linesRefreshes();
    case PageLayer::memberCount:
        return m_chat->memberCountRefreshes();
    case PageLayer::overlays:
        return m_shownOverlays.changes();
    default:
        // Layers not named above are counted by the scene pieces; before buildSceneContent() has
        // made them the answer is 0.
        return m_pieces ? m_pieces->refreshes(layer) : 0;
    }
}

// Brings one overlay in line with its flag. The QPointer turns null when the widget is deleted,
// here or along with its parent, so repeating a call with the same flag leaves an existing overlay
// alone.
void HomePageState::syncOverlay(QPointer<QWidget>& overlay, bool shown, const std::function<QWidget*()>& builder)
{
    if (!shown) {
        // Deleting a null pointer does nothing, so an overlay that was never built can be turned
        // off too.
        delete overlay.data();
        overlay = nullptr;
        return;
    }
    if (overlay || !m_screenShakeLayer)
        return;
    overlay = builder();
    // A builder may give no widget; the pointer then stays null and a later call can try again.
    if (!overlay)
        return;
    overlay->setParent(m_screenShakeLayer);
    // Needed here because placeScreenShake() sizes the children only when the layer's own size
    // changes.
    overlay->setGeometry(m_screenShakeLayer->rect());
    // setParent() hides a widget in Qt, so it has to be shown again after the move.
    overlay->show();
    // The fade, the travel screen, the colour flash, the death flash.
    for (QWidget* layer : {m_sceneTransitionOverlay.data(), m_locationTravelOverlay.data(), m_battleFlashOverlay.data(),
                           m_deathFlashOverlay.data()}) {
        // Raised from lowest to highest, so the last one ends on top whatever order they were
        // built in. With only the fade and a colour flash present, the fade is raised first and
        // the flash lands above it.
        if (layer)
            layer->raise();
    }
}

QPointF HomePageState::screenShakeOffset() const
{
    // Outside a battle scene only the chest trap may shake the screen. Otherwise the offset is
    // zero, which brings the layer back onto the page's own rect.
    if (!(m_battlePresentation->isBattleScene() || m_battlePresentation->chestTrapShakeActive()))
        return {};
    return m_battlePresentation->screenShakeOffset();
}

void HomePageState::placeScreenShake()
{
    if (!isMounted() || !m_screenShakeLayer)
        return;
    const QPointF offset = screenShakeOffset();
    // The box keeps the page's size and only shifts by whole pixels: an 800 by 600 page with an
    // offset of (3.6, -2.4) gives a box at (4, -2), still 800 by 600.
    const QRect box = m_page->rect().translated(int(std::round(offset.x())), int(std::round(offset.y())));
    if (m_screenShakeLayer->geometry() == box)
        return;
    // Compared before setGeometry(), since afterwards the two sizes would agree.
    const bool resized = m_screenShakeLayer->size() != box.size();
    m_screenShakeLayer->setGeometry(box);
    if (resized) {
        // Children move with their parent, so a plain shake needs nothing here. After a resize the
        // direct children are stretched to fill the layer; deeper widgets are left to their own
        // parents.
        for (QWidget* layer : m_screenShakeLayer->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            layer->setGeometry(m_screenShakeLayer->rect());
    }
}

void HomePageState::buildSceneContent()
{
    // The menus' buttons reach the features through the page, which their
    // widgets never outlive.
    ScenePieces::Actions menus;
    menus.moveLocation = [this] { m_travel->showLocationSelector(); };
    menus.visitSubLocation = [this] { m_travel->showSubLocationSelector(); };
    menus.showInventory = [this] { m_items->showInventoryDialog(); };
    menus.showSkills = [this] { m_character->showSkillsDialog(); };
    menus.showBattleLogic = [this] { m_battleLogic->showBattleLogicEditor(); };
    menus.showCraft = [this] { m_items->showCraftDialog(); };
    menus.showQuests = [this] { m_npcQuestScene->showQuestDialog(); };
    menus.showStatus = [this] { m_character->showStatusDetails(); };
    menus.buyGold = [this] { m_economy->showGoldPurchaseDialog(); };
    menus.showSocial = [this] { m_social->showSocialDialog(); };
    menus.showReputation = [this] { m_notices->showReputationDialog(); };
    menus.showSettings = [this] { m_settings->showSettings(); };
    // The three features are dereferenced here, so they must exist before build() is called.
    m_pieces = std::make_unique<ScenePieces>(*this, ScenePieces::Features{*m_scene, *m_battleScreens, *m_npcQuestScene},
                                             std::move(menus));
    SceneView::Parts parts = m_pieces->build();
    // The chat pane joins the parts the pieces have built, so that the scene view receives them
    // together.
    parts.chatPane = buildChatPane();
    m_scene->buildSceneContent(m_screenShakeLayer, parts);
}

void HomePageState::refreshSceneContent()
{
    // The scene's own layers, then the page's pieces standing in it.
    m_scene->refreshSceneContent();
    m_pieces->refresh();
    m_chat->refreshChatPane();
}

QWidget* HomePageState::buildChatPane()
{
    ChatPaneActions actions;
    actions.input = &m_chatInputController;
    actions.rotation = m_connectionRotationController.get();
    // Answers false once the page is gone, because the null QPointer ends the test.
    actions.isCPDepleted = [self = QPointer<HomePageState>(this)] {
        return self && self->m_battlePresentation->isCPDepleted();
    };
    actions.showInventoryDialog = guardedCall(m_items, &ItemScreens::showInventoryDialog);
    actions.showLocationMemberDialog = guardedCall(m_resourceEntry, &ResourceEntryScreens::showLocationMemberDialog);
    actions.showFriendDialog = guardedCall(m_social, &SocialScreens::showFriendDialog);
    actions.canOpenChatCharacterMenu = [](const ChatMessageModel& message) {
        return canOpenChatCharacterMenu(message);
    };
    actions.showChatCharacterMenu = [social = QPointer<SocialScreens>(m_social)](const ChatMessageModel& message) {
        if (social)
            (void)social->showChatCharacterMenu(message);
    };
    return m_chat->buildChatPane(std::move(actions));
}

void HomePageState::buildSceneTransitionOverlay()
{
    // No geometry is set here: the fade is a direct child of the shake layer and gets its size
    // when placeScreenShake() next resizes that layer.
    auto* overlay = new SceneFadeOverlay(*m_battlePresentation, m_screenShakeLayer);
    // The listener may outlast the overlay, which is deleted with the shake layer, so it holds a
    // QPointer and tests it on each tick.
    m_battlePresentation->addTickListener(BattleAnimation::sceneTransition,
                                          [overlay = QPointer<SceneFadeOverlay>(overlay)] {
        if (overlay)
            overlay->follow();
    });
    m_sceneTransitionOverlay = overlay;
    overlay->raise();
    overlay->show();
}

} // namespace ov
