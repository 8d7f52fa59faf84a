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
// cure magic usable now outside battle.
//
// The example a new game dialog copies (the kit's pieces are listed in
// kit/dialog_support.h):
// - a plain value built from what the client shows now, with the page's
//   operations handed in as callbacks that reach the page through a guard
//   (HomePageState::showSkillsDialog), never a raw `this`;
// - buildContent() makes everything inside the frame, build() the frame
//   itself, its 閉じる a kit button that closes its own dialog;
// - opened with showLiveGameDialog; at each client change the page builds
//   a new value and hands its content to FramedDialog::refreshContent, which
//   keeps the player's scroll position, open tiles and focus;
// - keys on every control (objectName), a picture test, and kit sizes and
//   text roles instead of literals scattered through painting.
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
    // The framed dialog, 閉じる in its corner.
    FramedDialog* build() const;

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
