/*
 * Builds the scene layer of the home page and keeps it in step with the game client and the battle
 * presentation. The page's parts are put in place by buildSceneContent; refreshSceneContent then
 * pushes the current state down into the backdrop, the pane's flags, the requests button, the
 * battle column and the pane's input block. The flash overlays are made separately and are driven
 * by listeners set up in the constructor. buildSceneContent has to run before
 * buildDeathFlashOverlay, which blocks the stack stored there.
 */
#include "features/home/presentation/scene/scene_view.h"

#include "features/game/application/game_client.h"
#include "features/game/presentation/game_image_source.h"
#include "features/home/presentation/battle/battle_presentation.h"
#include "features/home/presentation/battle/battle_screens.h"
#include "features/home/presentation/home_feature_host.h"
#include "features/home/presentation/input_block.h"
#include "features/home/presentation/kit/rich_image_button.h"
#include "features/home/presentation/scene/scene_content.h"
#include "features/home/presentation/scene/scene_overlays.h"

#include <QLayout>

using namespace Qt::StringLiterals;

namespace ov {

SceneView::SceneView(HomeFeatureHost& host, QObject* parent) : QObject(parent), m_host(host)
{
    // Each overlay repaints itself, and only while its flash runs.
    BattlePresentation& presentation = m_host.battlePresentation();
    // An overlay exists only for its flash, while the listener stays registered: once the overlay
    // is deleted its QPointer reads null and the tick does nothing.
    presentation.addTickListener(BattleAnimation::battleFlash, [this] {
        if (m_flashOverlay)
            m_flashOverlay->update();
    });
    presentation.addTickListener(BattleAnimation::deathFlash, [this] {
        if (m_deathFlashOverlay)
            m_deathFlashOverlay->update();
    });
    // The colour flash keeps a picture of the layers beneath it: a change of
    // the client may touch any of them, and the fade covers them all.
    presentation.addTickListener(BattleAnimation::sceneTransition, [this] {
        // A plain update() would only copy the kept picture again; dropPicture also marks all of
        // it stale, so the layers beneath are drawn anew.
        if (m_flashOverlay)
            m_flashOverlay->dropPicture();
    });
    connect(&m_host.client(), &GameClient::changed, this, [this] {
        if (m_flashOverlay)
            m_flashOverlay->dropPicture();
    });
}

SceneView::~SceneView() = default;

void SceneView::dispose()
{
    // Deletes nothing; it makes refreshSceneContent return at once from here on.
    m_disposed = true;
}

ScenePane* SceneView::pane() const
{
    return m_content ? m_content->scenePane() : nullptr;
}

SceneContent* SceneView::buildSceneContent(QWidget* stack, const Parts& parts)
{
    m_stack = stack;
    m_content = new SceneContent(stack);
    ScenePane* scenePane = m_content->scenePane();
    scenePane->setParts(parts.statusWindow, parts.quickActionsCard, parts.bottomMenuCard);
    scenePane->setRequestsButton(buildRequestsButton());
    if (parts.chatPane)
        m_content->chatPaneSlot()->layout()->addWidget(parts.chatPane);
    // A child made after its parent is already visible stays hidden until it is shown.
    m_content->show();
    return m_content;
}

QWidget* SceneView::buildRequestsButton()
{
    RichImageButton::Options options;
    options.height = 38;
    options.emphasized = true;
    return new RichImageButton(
        m_host.kit(), u"assets/images/actions/friendLink.png"_s, options, u"申請を確認"_s,
        [self = QPointer<const SceneView>(this)] {
            // The button is a widget in the pane, not a child of this view, so a click may come
            // when the view is gone or the host is no longer mounted.
            if (self && self->m_host.isMounted())
                self->m_host.showFriendRequestDialog();
        },
        u"friend-request-button"_s);
}

bool SceneView::hasRequests() const
{
    const GameClient& client = m_host.client();
    return !client.friendRequests().isEmpty() || !client.linkStoneRequests().isEmpty()
           || client.incomingTradeSession().has_value();
}

QString SceneView::locationBackgroundPath() const
{
    const GameClient& client = m_host.client();
    const GameImageSource& images = m_host.kit().images;
    QString path;
    if (client.battle() && m_host.battlePresentation().isBattleScene())
        path = images.assetPathFor(u"battle_backgrounds"_s, client.battle()->battleBackgroundId);
    // Each fallback tests the path, not the state: a battle whose background id yields an empty
    // path still falls back to the sub-location, and that one to the location.
    if (path.isEmpty() && client.subLocation())
        path = images.assetPathFor(u"sublocation_backgrounds"_s, client.subLocation()->id);
    if (path.isEmpty() && client.location())
        path = images.assetPathFor(u"location_backgrounds"_s, client.location()->id);
    return path;
}

void SceneView::refreshSceneContent()
{
    if (!m_content || m_disposed)
        return;
    const GameClient& client = m_host.client();
    const BattlePresentation& presentation = m_host.battlePresentation();

    const QString path = locationBackgroundPath();
    SceneBackdrop* backdrop = m_content->backdrop();
    // Compared before the call, since the image would otherwise be fetched on every refresh just
    // to be passed along.
    if (path != backdrop->assetPath())
        backdrop->setImage(path, path.isEmpty() ? QImage() : m_host.kit().images.image(path));

    const std::optional<CharacterModel>& character = client.character();
    const bool depleted = presentation.isCPDepleted();
    ScenePaneFlags flags;
    flags.inBattle = client.battle().has_value();
    flags.battleScene = presentation.isBattleScene();
    flags.presentationActive = flags.inBattle && presentation.presentationStatus() == u"active"_s;
    flags.hasSubLocation = client.subLocation().has_value();
    // Without a character the depleted state is ignored, so the menus show outside a battle; with
    // one they need CP as well.
    flags.showMenus = !flags.inBattle && (!character || !depleted);
    ScenePane* scenePane = m_content->scenePane();
    scenePane->setFlags(flags);
    scenePane->setRequestsShown(hasRequests());
    m_host.refreshBattleColumn(*scenePane);
    // Without CP and outside a tavern and a battle nothing in the pane can be
    // done; the server gives the CP back or moves the player.
    const bool blocked = depleted && !presentation.isTavernRecoveryScene() && !flags.inBattle;
    InputBlock* block = InputBlock::of(scenePane);
    if (block->isBlocked() != blocked)
        block->setBlocked(blocked);
}

QWidget* SceneView::buildBattleFlashOverlay()
{
    // Made without a parent, so the caller owns and places it. It draws its lower siblings into
    // its picture and therefore has to stand above the layers in their common parent.
    auto* overlay = new BattleFlashOverlay(m_host.battlePresentation());
    m_flashOverlay = overlay;
    return overlay;
}

QWidget* SceneView::buildDeathFlashOverlay()
{
    // The stack is blocked from this construction until the overlay is deleted, not just while it
    // is visible.
    auto* overlay = new DeathFlashOverlay(m_host.battlePresentation(), m_stack);
    m_deathFlashOverlay = overlay;
    return overlay;
}

} // namespace ov
