#pragma once

#include "features/home/presentation/scene/scene_content.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

namespace ov {

class BattleFlashOverlay;
class DeathFlashOverlay;
class HomeFeatureHost;

// The scene half of the home screen: the background of the place, the
// scene pane with its layers and the requests button, the block on the pane
// while the player has no CP to act with, and the colour and death flash
// overlays. One feature of the home page: it reaches the client, the kit and
// the battle presentation through its host (HomeFeatureHost), and reads every
// animated value from the presentation as it paints.
class SceneView final : public QObject {
public:
    SceneView(HomeFeatureHost& host, QObject* parent);
    ~SceneView() override;

    // The page goes: nothing runs any more.
    void dispose();

    // What the page built for the pane and puts in place here.
    struct Parts {
        QWidget* statusWindow = nullptr;
        QWidget* quickActionsCard = nullptr;
        QWidget* bottomMenuCard = nullptr;
        QWidget* chatPane = nullptr;
    };
    // The scene layer in `stack` (the page's layers, which the screen shake
    // moves), built once and refreshed in place.
    SceneContent* buildSceneContent(QWidget* stack, const Parts& parts);
    void refreshSceneContent();
    SceneContent* content() const { return m_content; }
    ScenePane* pane() const;

    // The picture behind the scene: the battle's while it is the scene, else
    // the sub-location's, else the location's; empty for none.
    QString locationBackgroundPath() const;

    // The two full-screen overlays, made when their flash starts.
    QWidget* buildBattleFlashOverlay();
    QWidget* buildDeathFlashOverlay();

private:
    QWidget* buildRequestsButton();
    bool hasRequests() const;

    HomeFeatureHost& m_host;
    bool m_disposed = false;
    QPointer<QWidget> m_stack;
    QPointer<SceneContent> m_content;
    QPointer<BattleFlashOverlay> m_flashOverlay;
    QPointer<DeathFlashOverlay> m_deathFlashOverlay;
};

} // namespace ov
