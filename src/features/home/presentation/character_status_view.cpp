/*
 * Turns the live character, battle and quest state into one flat value for the status window. The
 * player's own participant is looked up first; in the battle scene the CP figures and effects come
 * from it, elsewhere from the character. Comparing two such values tells whether anything has to
 * be drawn again.
 */
#include "features/home/presentation/character_status_view.h"

#include "core/text/money_text.h"
#include "features/game/presentation/character_icon_colors.h"
#include "features/home/presentation/status_styles.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

bool sameEffects(const QList<BattleEffectModel>& a, const QList<BattleEffectModel>& b)
{
    // Order counts, and lists of different length are unequal, since both ends are given to
    // std::equal.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const BattleEffectModel& x, const BattleEffectModel& y) {
        return x.id == y.id && x.name == y.name && x.element == y.element && x.remainingTurns == y.remainingTurns
               && x.remainingUses == y.remainingUses;
    });
}

} // namespace

std::optional<BattleParticipantModel> currentBattleParticipant(const std::optional<CharacterModel>& character,
                                                               const std::optional<BattleModel>& battle)
{
    if (!character || !battle)
        return std::nullopt;
    for (const BattleParticipantModel& participant : battle->participants) {
        if (participant.playerId == character->playerId)
            return participant;
    }
    return std::nullopt;
}

BattleEffectModel poisonEffect()
{
    return BattleEffectModel{.id = u"damage_over_time"_s, .name = u"毒"_s, .element = u"none"_s,
                             .remainingTurns = 0, .remainingUses = 0};
}

QString CharacterStatusView::cpText() const
{
    return QString::number(cpShown) + u"/"_s + QString::number(maxShown);
}

bool CharacterStatusView::operator==(const CharacterStatusView& other) const
{
    // Lists the fields by hand: one added to the view must be added here too, or a change in it
    // alone goes unnoticed.
    return iconImageId == other.iconImageId && iconColor == other.iconColor && title == other.title
           && displayName == other.displayName && battleLevel == other.battleLevel && craftLevel == other.craftLevel
           && goldText == other.goldText && silverText == other.silverText && cpShown == other.cpShown
           && maxShown == other.maxShown && fill == other.fill && cpColor == other.cpColor
           && showsBattleLine == other.showsBattleLine && logicSetName == other.logicSetName
           && sameEffects(effects, other.effects);
}

CharacterStatusView characterStatusView(const CharacterModel& character, const std::optional<BattleModel>& battle,
                                        const std::optional<QuestStateModel>& questState, bool isBattleScene)
{
    const std::optional<BattleParticipantModel> participant = currentBattleParticipant(character, battle);
    CharacterStatusView view;
    view.iconImageId = character.iconImageId;
    view.iconColor = characterIconColor(character.iconBackgroundColor);
    view.title = questState ? questState->selectedTitleName() : QString();
    view.displayName = characterNameForDisplay(character.name);
    view.battleLevel = character.battleLevel;
    view.craftLevel = character.craftLevel;
    view.goldText = formatPremiumGold(character.gold);
    view.silverText = formatSilver(character.silver);

    // A battle scene without a participant of the player falls back to the character's own
    // figures.
    view.cpShown = isBattleScene && participant ? participant->currentCp : character.cp;
    if (isBattleScene && participant)
        view.maxShown = participant->maxCp;
    else
        view.maxShown = character.maxCp > 0 ? character.maxCp : 1;
    // A participant's maximum is taken as it stands and may be 0, so the divisor is guarded
    // separately. 30 of 120 fills 0.25; 5 of 0 divides by 1 and is held at a full gauge.
    const double divisor = view.maxShown > 0 ? double(view.maxShown) : 1.0;
    view.fill = std::clamp(double(view.cpShown) / divisor, 0.0, 1.0);
    view.cpColor = cpGaugeColorForValue(view.cpShown);

    view.showsBattleLine = battle.has_value();
    // Unlike the CP, the logic set is taken outside the battle scene as well, because the battle
    // line is shown there too.
    if (participant)
        view.logicSetName = participant->logicSetName;
    // In the battle scene only the participant's effects count: without a participant the list
    // stays empty, even for a poisoned character. Outside it, poison shows only while some CP is
    // left.
    if (isBattleScene) {
        if (participant)
            view.effects = participant->effects;
    } else if (character.poisonDamage >= 1 && character.cp >= 1) {
        view.effects = {poisonEffect()};
    }
    return view;
}

} // namespace ov
