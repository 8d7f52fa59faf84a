#pragma once

#include "features/game/data/battle/battle_effect_model.h"
#include "features/home/presentation/kit/self_placing_widget.h"

#include <QColor>
#include <QList>

namespace ov {

// The colour of an element (fire, water, earth, wind; white for none or
// anything else), after normalising its text.
QColor battleElementColor(const QString& element);

// The colour of an effect's badge: purple for poison, else its element's.
QColor battleEffectBadgeColor(const BattleEffectModel& effect);

// A full-width row of effect badges that wraps: 6 between badges, 4 between
// runs. A badge is the effect's label at 16 in the on-surface colour, 8 in at
// the sides and 2 above and below, on the badge colour at 18 % with a 1 px
// border of it at 52 % and corner radius 8.
class BattleEffectBadges final : public SelfPlacingWidget {
    Q_OBJECT

public:
    static constexpr int kSpacing = 6;
    static constexpr int kRunSpacing = 4;

    BattleEffectBadges(const QList<BattleEffectModel>& effects, const QString& key, QWidget* parent = nullptr);

    // Replaces the badges only when what they show changes.
    void setEffects(const QList<BattleEffectModel>& effects);
    QList<QWidget*> badges() const { return m_badges; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void placeChildren() override;

private:
    struct Shown {
        QString label;
        QRgb color = 0;
        bool operator==(const Shown&) const = default;
    };
    static QList<Shown> shownOf(const QList<BattleEffectModel>& effects);
    QList<QRect> layoutFor(int width) const;

    QList<Shown> m_shown;
    QList<QWidget*> m_badges;
};

} // namespace ov
