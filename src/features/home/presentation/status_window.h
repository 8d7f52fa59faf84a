#pragma once

#include "features/home/presentation/character_status_view.h"
#include "features/home/presentation/kit/kit_services.h"
#include "features/home/presentation/kit/self_placing_widget.h"

#include <optional>

namespace ov {

class BattleEffectBadges;
class CharacterFaceIcon;
class CompactStatusMeter;
class FramedSurface;
class OneLineText;
class StatusValuesRow;

// The face of the status window: a circle of radius 34 in the icon colour
// holding the face icon at 68 on the same colour.
class StatusFace final : public QWidget {
public:
    static constexpr int kDiameter = 68;

    StatusFace(const KitServices& kit, QWidget* parent = nullptr);
    void setFace(const QString& iconImageId, const QColor& color);
    CharacterFaceIcon* icon() const { return m_icon; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    KitServices m_kit;
    QString m_iconImageId;
    QColor m_color;
    CharacterFaceIcon* m_icon = nullptr;
};

// The status window's content for a character: the face, title, name,
// values and CP meter, then the battle line's slot while a battle exists and
// the effect badges while there are effects. Refreshed in place: parts whose
// values did not change are left alone.
class CharacterStatus final : public SelfPlacingWidget {
public:
    static constexpr int kFaceGap = 8;
    static constexpr int kTitleGap = 6;
    static constexpr int kValuesGap = 8;
    static constexpr int kLineGap = 4;

    explicit CharacterStatus(const KitServices& kit, QWidget* parent = nullptr);

    void setView(const CharacterStatusView& view);
    const std::optional<CharacterStatusView>& view() const { return m_view; }

    // Where the battle line goes (keyed "character-battle-context-info"),
    // shown while a battle exists; its content is put in by its owner.
    QWidget* battleContextSlot() const { return m_battleSlot; }
    StatusFace* face() const { return m_face; }
    OneLineText* titleText() const { return m_title; }
    OneLineText* nameText() const { return m_name; }
    StatusValuesRow* values() const { return m_values; }
    CompactStatusMeter* meter() const { return m_meter; }
    BattleEffectBadges* effects() const { return m_effects; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void placeChildren() override;

private:
    struct Layout {
        QRect face, title, name, values, meter, battleSlot, effects;
        int height = 0;
    };
    Layout layoutFor(int width) const;

    StatusFace* m_face;
    OneLineText* m_title;
    OneLineText* m_name;
    StatusValuesRow* m_values;
    CompactStatusMeter* m_meter;
    QWidget* m_battleSlot;
    BattleEffectBadges* m_effects;
    std::optional<CharacterStatusView> m_view;
};

// The status window: a scene panel keyed "status-window-surface" holding
// "キャラクターを読み込んでいます" until the character arrives, then its status.
class StatusWindow final : public SelfPlacingWidget {
    Q_OBJECT

public:
    static inline const QString kLoadingText = QStringLiteral("キャラクターを読み込んでいます");

    explicit StatusWindow(const KitServices& kit, QWidget* parent = nullptr);

    // None: the loading text.
    void setView(const std::optional<CharacterStatusView>& view);

    FramedSurface* surface() const { return m_surface; }
    OneLineText* loadingText() const { return m_loading; }
    CharacterStatus* status() const { return m_status; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void placeChildren() override;

private:
    FramedSurface* m_surface;
    QWidget* m_content;
    OneLineText* m_loading;
    CharacterStatus* m_status;
};

} // namespace ov
