#pragma once

#include "features/game/application/game_client_types.h"
#include "features/game/data/character/character_model.h"
#include "features/home/presentation/kit/kit_services.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class QWidget;

namespace ov {

class FramedDialog;

// The card text under a disabled 使う; none for the statuses that never
// disable it on a listed card.
QString nonCombatAbilityCardText(NonCombatAbilityUseStatus status);

// The スキル dialog: the character's CP and a card for each recovery or
// cure magic usable now outside battle. It holds nothing but what it is
// built from, so a live dialog builds it afresh at every change.
class SkillsDialog {
public:
    using UseStatusFor =
        std::function<NonCombatAbilityUseStatus(const AbilityModel&, const std::optional<QString>& targetPlayerId)>;

    SkillsDialog(const KitServices& kit, CharacterModel character, UseStatusFor useStatusFor, bool hasOtherTargets,
                 std::function<void(const AbilityModel&)> onUseAbility,
                 std::function<std::int64_t(const AbilityModel&)> cpCostFor);

    // The learned abilities listed, in the character's order.
    QList<AbilityModel> usableAbilities() const;
    // Everything inside the frame.
    QWidget* buildContent() const;
    QWidget* buildAbilityCard(const AbilityModel& ability) const;
    // The framed dialog; `onClose` is its 閉じる.
    FramedDialog* build(std::function<void()> onClose) const;

    static constexpr int kContentWidth = 960;
    static constexpr int kContentHeight = 520;

private:
    QString subtitleFor(const AbilityModel& ability) const;

    KitServices m_kit;
    CharacterModel m_character;
    UseStatusFor m_useStatusFor;
    bool m_hasOtherTargets;
    std::function<void(const AbilityModel&)> m_onUseAbility;
    std::function<std::int64_t(const AbilityModel&)> m_cpCostFor;
};

} // namespace ov
