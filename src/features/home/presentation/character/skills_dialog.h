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
class GameClient;

// The card text under a disabled 使う; none for the statuses that never
// disable it on a listed card.
QString nonCombatAbilityCardText(NonCombatAbilityUseStatus status);

// What the スキル dialog shows: the character's CP and, in the character's
// order, each learned ability usable outside battle now, with its use
// status (without a target) and CP cost.
struct SkillsDialogModel {
    struct Ability {
        AbilityModel ability;
        NonCombatAbilityUseStatus status = NonCombatAbilityUseStatus::unavailable;
        std::int64_t cpCost = 1;
        friend bool operator==(const Ability&, const Ability&) = default;
    };
    std::int64_t cp = 0;
    std::int64_t maxCp = 0;
    QList<Ability> abilities;
    // Someone else is present to be healed or cured.
    bool hasOtherTargets = false;
    friend bool operator==(const SkillsDialogModel&, const SkillsDialogModel&) = default;
};

// What the dialog keeps of its own: the character it was opened with, shown
// while the client has none.
struct SkillsDialogState {
    CharacterModel opening;
};

// The model as `client` sees it now.
SkillsDialogModel skillsDialogModel(const GameClient& client, const SkillsDialogState& state);

// What the dialog hands back.
struct SkillsDialogActions {
    std::function<void(const AbilityModel&)> useAbility;
};

// The スキル dialog: the character's CP and a card for each recovery or
// cure magic usable now outside battle.
//
// The example a live game dialog copies (docs/code-map.md has the recipe;
// the kit's pieces are listed in kit/dialog_support.h):
// - a plain-data model beside the dialog (SkillsDialogModel), compared by
//   value, computed from the client and the dialog's own state by a free
//   function the tests call (skillsDialogModel);
// - the dialog's own choices in one state struct (SkillsDialogState);
// - one Actions struct for what it hands back, each a guarded call of the
//   feature that opened it (guardedCall), never a raw `this`;
// - the builder takes the kit, the model and the actions (and the press
//   guard, after the kit, when it has one-shot commands to hold):
//   buildContent() makes everything inside the frame, build() the frame
//   itself, its 閉じる a kit button that closes its own dialog;
// - opened with showLiveGameDialog(model, build): after a client change the
//   kit computes the model again and, only when it changed, builds the
//   dialog again; the shown frame takes over the new parts keeping the
//   player's scroll position, open tiles and focus;
// - keys on every control (objectName), a picture test, and kit sizes and
//   text roles instead of literals scattered through painting.
class SkillsDialog {
public:
    SkillsDialog(const KitServices& kit, SkillsDialogModel model, SkillsDialogActions actions);

    // Everything inside the frame.
    QWidget* buildContent() const;
    QWidget* buildAbilityCard(const SkillsDialogModel::Ability& entry) const;
    // The framed dialog, 閉じる in its corner.
    FramedDialog* build() const;

    static constexpr int kContentWidth = 960;
    static constexpr int kContentHeight = 520;

private:
    QString subtitleFor(const SkillsDialogModel::Ability& entry) const;

    KitServices m_kit;
    SkillsDialogModel m_model;
    SkillsDialogActions m_actions;
};

} // namespace ov
