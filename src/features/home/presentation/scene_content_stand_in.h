#pragma once

#include "features/home/presentation/kit/self_placing_widget.h"

#include <QImage>
#include <QPointer>

namespace ov {

// The scene's background: the picture with cover fit, or the plain night
// fill without one, under a vertical tint.
class SceneBackdrop final : public QWidget {
    Q_OBJECT

public:
    static inline const QColor kPlainFill = QColor::fromRgba(0xFF1B263D);

    explicit SceneBackdrop(QWidget* parent = nullptr);
    // Repaints only for another picture path.
    void setImage(const QString& assetPath, const QImage& image);
    const QString& assetPath() const { return m_assetPath; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_assetPath;
    QImage m_image;
};

// What the scene pane shows, as its owner decides from the live state.
struct ScenePaneFlags {
    bool inBattle = false;  // a battle exists
    bool showMenus = true;  // the quick actions and the bottom menu
    bool operator==(const ScenePaneFlags&) const = default;
};

// The scene pane ("battle-scene-pane"): the figures, the status window with
// the quick actions below it at the top, the bottom menu at the bottom.
class ScenePane final : public SelfPlacingWidget {
    Q_OBJECT

public:
    explicit ScenePane(QWidget* parent = nullptr);

    void setParts(QWidget* statusWindow, QWidget* quickActionsCard, QWidget* bottomMenuCard);
    // The figures; a new one replaces (and deletes) the old; none hides it.
    void setCharacterFigure(QWidget* figure);
    void setNpcFigure(QWidget* figure);
    QWidget* characterFigure() const { return m_characterFigure; }
    QWidget* npcFigure() const { return m_npcFigure; }
    void setFlags(const ScenePaneFlags& flags);

protected:
    void placeChildren() override;

private:
    QPointer<QWidget> m_statusWindow;
    QPointer<QWidget> m_quickActionsCard;
    QPointer<QWidget> m_bottomMenuCard;
    QPointer<QWidget> m_characterFigure;
    QPointer<QWidget> m_npcFigure;
    ScenePaneFlags m_flags;
};

// The scene layer of the home screen: the backdrop, then from 768 wide the
// scene pane (7 parts), 4 and the chat pane (4 parts) side by side, below
// that the pane (3) above the chat (2). The chat pane sits 8 in from the top
// and bottom and 4 from the right ("chat-pane-outer-padding").
class SceneContent final : public SelfPlacingWidget {
    Q_OBJECT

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
