#pragma once

#include "features/home/presentation/kit/self_placing_widget.h"

#include <QImage>
#include <QPointer>

#include <algorithm>

namespace ov {

// The scene's background: the picture with cover fit, or the plain night
// fill without one (or when it does not load), under a vertical tint. What
// it shows is drawn once per picture and size and only copied on a repaint.
class SceneBackdrop final : public QWidget {
public:
    static inline const QColor kPlainFill = QColor::fromRgba(0xFF1B263D);

    explicit SceneBackdrop(QWidget* parent = nullptr);
    // Repaints only for another picture path.
    void setImage(const QString& assetPath, const QImage& image);
    const QString& assetPath() const { return m_assetPath; }
    // How often the picture was fitted to a size (tests: never per frame).
    int fittings() const { return m_fittings; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void fitToSize();

    QString m_assetPath;
    QImage m_image;
    // The fill, the fitted picture and the tint at `m_drawnSize`.
    QImage m_drawn;
    QString m_drawnPath;
    QSize m_drawnSize;
    bool m_drawnWithImage = false;
    int m_fittings = 0;
};

// What the scene pane shows, as its owner decides from the live state.
struct ScenePaneFlags {
    bool inBattle = false;           // a battle exists
    bool battleScene = false;        // the battle is the scene (its monster stands there)
    bool presentationActive = false; // the battle is shown as running
    bool hasSubLocation = false;     // a sub-location to return from
    bool showMenus = true;           // the quick actions and the bottom menu
    bool operator==(const ScenePaneFlags&) const = default;
};

// The scene pane ("battle-scene-pane"), clipped to corners of radius 12,
// with its layers from the bottom: the character's figure, the NPC's
// figure, the monster (in a battle scene), the action effect (in battle),
// the top column (the status window, with the quick actions below it), the
// battle column (in battle: the close action while the battle is over, the
// battle's status window and its message window, from the bottom up), the
// NPC's message window and the bottom menu (the requests button above the
// action bar). The monster, effect and battle parts are filled by the battle
// screens; the monster and effect layers never take a click.
class ScenePane final : public SelfPlacingWidget {
public:
    static constexpr int kCornerRadius = 12;

    explicit ScenePane(QWidget* parent = nullptr);

    // The message windows' height in a pane `paneHeight` tall.
    static int windowHeight(int paneHeight) { return paneHeight >= 420 ? 190 : 160; }
    int windowHeight() const { return windowHeight(height()); }
    // The NPC's figure's height: all but the top 280, never below 0.
    int npcHeight() const { return std::max(0, height() - 280); }

    void setParts(QWidget* statusWindow, QWidget* quickActionsCard, QWidget* bottomMenuCard);
    // The figures; a new one replaces (and deletes) the old; none hides it.
    void setCharacterFigure(QWidget* figure);
    void setNpcFigure(QWidget* figure);
    // The NPC's message window, taller by its button strip `withButtons`;
    // none removes (and deletes) the one shown.
    void setNpcMessageWindow(QWidget* window, bool withButtons);
    // Above the action bar, shown while there are requests to answer.
    void setRequestsButton(QWidget* button);
    void setRequestsShown(bool shown);
    // The battle column's parts; a part given again stays, another replaces
    // (and deletes) it, none leaves its place empty.
    void setBattleColumn(QWidget* closeAction, QWidget* statusWindow, QWidget* messageWindow);
    QWidget* characterFigure() const { return m_characterFigure; }
    QWidget* npcFigure() const { return m_npcFigure; }
    QWidget* npcMessageWindow() const { return m_npcMessageWindow; }
    QWidget* requestsButton() const { return m_requestsButton; }
    // The monster's and the action effect's layers: what is put in one fills
    // it whole. Both cover the pane: the monster stands in monsterBox(), but
    // moved, scaled and with its aura it may reach past that box.
    QWidget* monsterLayer() const { return m_monsterLayer; }
    QRect monsterBox() const;
    QWidget* actionEffectLayer() const { return m_actionEffectLayer; }
    void setFlags(const ScenePaneFlags& flags);
    const ScenePaneFlags& flags() const { return m_flags; }

protected:
    void placeChildren() override;

private:
    void adopt(QPointer<QWidget>& slot, QWidget* part);
    void placeBattleColumn();
    void placeBottomMenu();
    void clipCorners();

    QPointer<QWidget> m_statusWindow;
    QPointer<QWidget> m_quickActionsCard;
    QPointer<QWidget> m_bottomMenuCard;
    QPointer<QWidget> m_requestsButton;
    bool m_requestsShown = false;
    QPointer<QWidget> m_characterFigure;
    QPointer<QWidget> m_npcFigure;
    QPointer<QWidget> m_npcMessageWindow;
    bool m_npcMessageWindowButtons = false;
    QWidget* m_monsterLayer = nullptr;
    QWidget* m_actionEffectLayer = nullptr;
    QPointer<QWidget> m_closeAction;
    QPointer<QWidget> m_battleStatusWindow;
    QPointer<QWidget> m_battleMessageWindow;
    QSize m_clippedSize;
    ScenePaneFlags m_flags;
};

// The scene layer of the home screen: the backdrop, then from 768 wide the
// scene pane (7 parts), 4 and the chat pane (4 parts) side by side, below
// that the pane (3) above the chat (2). The chat pane sits 8 in from the top
// and bottom and 4 from the right ("chat-pane-outer-padding").
class SceneContent final : public SelfPlacingWidget {
public:
    static constexpr int kWideFrom = 768;
    static constexpr int kPaneGap = 4;

    explicit SceneContent(QWidget* parent = nullptr);

    SceneBackdrop* backdrop() const { return m_backdrop; }
    ScenePane* scenePane() const { return m_pane; }
    // Holds the chat pane.
    QWidget* chatPaneSlot() const { return m_chatSlot; }

protected:
    void placeChildren() override;

private:
    SceneBackdrop* m_backdrop;
    ScenePane* m_pane;
    QWidget* m_chatSlot;
};

} // namespace ov
