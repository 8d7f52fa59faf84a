#include "features/home/presentation/home_page_state.h"

#include "core/presentation/device_scaled_image.h"
#include "features/game/application/game_client.h"
#include "features/game/presentation/game_image_source.h"
#include "features/home/presentation/battle/battle_presentation.h"
#include "features/home/presentation/action_button_strip.h"
#include "features/home/presentation/chat/chat_pane.h"
#include "features/home/presentation/menu_card.h"
#include "features/home/presentation/scene/scene_content.h"
#include "features/home/presentation/scene/scene_view.h"
#include "features/home/presentation/status_window.h"
#include "features/home/presentation/travel/travel_screens.h"

#include <QLayout>
#include <QPainter>

#include <cmath>

using namespace Qt::StringLiterals;

// The layers of the home screen, bottom to top, and the screen shake that
// moves them all.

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
        const double opacity = m_presentation.sceneFadeOpacity();
        if (opacity == m_shown)
            return;
        m_shown = opacity;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const double opacity = m_presentation.sceneFadeOpacity();
        if (opacity <= 0)
            return;
        QPainter painter(this);
        painter.setOpacity(opacity);
        fillRectInBands(painter, rect(), Qt::black);
    }

private:
    const BattlePresentation& m_presentation;
    double m_shown = 0;
};

} // namespace

void HomePageState::build()
{
    auto* shake = new QWidget(m_page);
    shake->setObjectName(u"battle-screen-shake"_s);
    m_screenShakeLayer = shake;
    buildSceneContent();
    buildSceneTransitionOverlay();
    m_battlePresentation->addTickListener(BattleAnimation::screenShake, [this] { placeScreenShake(); });
    refreshLayers();
    shake->show();
}

void HomePageState::pageResized()
{
    placeScreenShake();
}

void HomePageState::refreshLayers()
{
    refreshSceneContent();
    syncOverlay(m_locationTravelOverlay, m_travel->isTravelling(),
                [this] { return m_travel->buildLocationTravelOverlay(m_page); });
    syncOverlay(m_battleFlashOverlay, m_battlePresentation->battleFlashColor().has_value(),
                [this] { return buildBattleFlashOverlay(); });
    syncOverlay(m_deathFlashOverlay, m_battlePresentation->deathFlashActive(),
                [this] { return buildDeathFlashOverlay(); });
    placeScreenShake();
}

void HomePageState::syncOverlay(QPointer<QWidget>& overlay, bool shown, const std::function<QWidget*()>& builder)
{
    if (!shown) {
        delete overlay.data();
        overlay = nullptr;
        return;
    }
    if (overlay || !m_screenShakeLayer)
        return;
    overlay = builder();
    if (!overlay)
        return;
    overlay->setParent(m_screenShakeLayer);
    overlay->setGeometry(m_screenShakeLayer->rect());
    overlay->show();
    // The fade, the travel screen, the colour flash, the death flash.
    for (QWidget* layer : {m_sceneTransitionOverlay.data(), m_locationTravelOverlay.data(), m_battleFlashOverlay.data(),
                           m_deathFlashOverlay.data()}) {
        if (layer)
            layer->raise();
    }
}

QPointF HomePageState::screenShakeOffset() const
{
    if (!(isBattleScene() || m_battlePresentation->chestTrapShakeActive()))
        return {};
    return m_battlePresentation->screenShakeOffset();
}

void HomePageState::placeScreenShake()
{
    if (!isMounted() || !m_screenShakeLayer)
        return;
    const QPointF offset = screenShakeOffset();
    const QRect box = m_page->rect().translated(int(std::round(offset.x())), int(std::round(offset.y())));
    if (m_screenShakeLayer->geometry() == box)
        return;
    const bool resized = m_screenShakeLayer->size() != box.size();
    m_screenShakeLayer->setGeometry(box);
    if (resized) {
        for (QWidget* layer : m_screenShakeLayer->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            layer->setGeometry(m_screenShakeLayer->rect());
    }
}

void HomePageState::buildSceneContent()
{
    m_statusWindow = buildStatusPanel();
    m_quickActionsCard = buildQuickActionsCard();
    m_actionBar = buildActionBar();
    m_bottomMenuCard = buildMenuCard(m_actionBar, u"bottom-menu-card"_s, QMargins(0, 4, 0, 4));
    m_scene->buildSceneContent(m_screenShakeLayer,
                               {m_statusWindow, m_quickActionsCard, m_bottomMenuCard, buildChatPane()});
}

void HomePageState::refreshSceneContent()
{
    // The scene's own layers, then the page's pieces standing in it.
    m_scene->refreshSceneContent();
    refreshStatusPanel();
    refreshMenus();
    refreshFigures();
    refreshNpcMessageWindow();
    m_chat->refreshChatPane();
}

void HomePageState::buildSceneTransitionOverlay()
{
    auto* overlay = new SceneFadeOverlay(*m_battlePresentation, m_screenShakeLayer);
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
