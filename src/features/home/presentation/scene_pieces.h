#pragma once

#include "core/time/instant.h"
#include "features/home/presentation/character_status_view.h"
#include "features/home/presentation/kit/kit_services.h"
#include "features/home/presentation/page_layer.h"
#include "features/home/presentation/scene/scene_view.h"

#include <QMargins>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class QWidget;

namespace ov {

class ActionButtonStrip;
class BattleScreens;
class HomeFeatureHost;
class MenuCard;
class MessageWindow;
class NpcQuestScene;
class StatusWindow;

// The fixed pieces around the scene: the status window, the action bar, the
// quick actions, the menu card they sit on, and the figures and the NPC's
// window in the scene. Owned by the page: built once, then refreshed in
// place from the client, the battle presentation and the NPC scene.
class ScenePieces {
public:
    // The page's features the pieces show; each outlives them.
    struct Features {
        SceneView& scene;
        BattleScreens& battle;
        NpcQuestScene& npc;
    };
    // What the menus' buttons open, in their order.
    struct Actions {
        std::function<void()> moveLocation;
        std::function<void()> visitSubLocation;
        std::function<void()> showInventory;
        std::function<void()> showSkills;
        std::function<void()> showBattleLogic;
        std::function<void()> showCraft;
        std::function<void()> showQuests;
        std::function<void()> showStatus;
        std::function<void()> buyGold;
        std::function<void()> showSocial;
        std::function<void()> showReputation;
        std::function<void()> showSettings;
    };

    ScenePieces(HomeFeatureHost& host, Features features, Actions actions);

    // The status window and both menu cards, made once for the scene to
    // hold (the chat pane is left to the page).
    SceneView::Parts build();
    // The status window, the menus, the figures and the NPC window follow
    // the client, each only where what it shows changed.
    void refresh();
    // The battle clock's second: its own text, nothing else.
    void refreshBattleClock();
    // How often `layer` was brought to a new value (tests count them).
    int refreshes(PageLayer layer) const;

private:
    // What the status window shows: the character's status and, while a
    // battle exists, what its battle line is made from (its clock's seconds
    // follow on their own).
    struct StatusPanelModel {
        struct BattleLine {
            std::optional<QString> logicSetName;
            QString characterLogicName;
            qsizetype participants = 0;
            Instant startedAt;
            Instant lastActionAt; // only while the clock stands
            std::int64_t maxDurationMs = 0;
            bool clockRunning = false;
            bool operator==(const BattleLine&) const = default;
        };
        std::optional<CharacterStatusView> view;
        std::optional<BattleLine> battleLine;
        bool operator==(const StatusPanelModel&) const = default;
    };
    // The menus' buttons that need a character, and their two dots.
    struct MenusModel {
        bool hasCharacter = false;
        bool unspentPoints = false;
        bool unreadNotices = false;
        bool operator==(const MenusModel&) const = default;
    };
    // What the figures are built from; empty: none stands there.
    struct FiguresModel {
        QString npc;
        QString character;
        bool operator==(const FiguresModel&) const = default;
    };

    StatusWindow* buildStatusPanel();
    StatusPanelModel statusPanelModel() const;
    void refreshStatusPanel();
    MenuCard* buildMenuCard(QWidget* child, const QString& key, QMargins inset);
    ActionButtonStrip* buildActionBar();
    MenuCard* buildQuickActionsCard();
    void refreshMenus();
    QWidget* buildNpcVisual();
    QWidget* buildCharacterVisual();
    void refreshFigures();
    void refreshNpcMessageWindow();

    HomeFeatureHost& m_host;
    KitServices m_kit;
    Features m_features;
    Actions m_actions;
    QPointer<StatusWindow> m_statusWindow;
    QPointer<MenuCard> m_quickActionsCard;
    QPointer<ActionButtonStrip> m_quickActions;
    QPointer<MenuCard> m_bottomMenuCard;
    QPointer<ActionButtonStrip> m_actionBar;
    ShownValue<StatusPanelModel> m_shownStatus;
    ShownValue<MenusModel> m_shownMenus;
    ShownValue<FiguresModel> m_shownFigures;
    QPointer<MessageWindow> m_npcMessageWindow;
    ShownValue<QString> m_shownNpcMessageWindow; // a signature of what it shows
};

} // namespace ov
