/*
 * Reads one status effect and builds its badge text, for which battleEffectLabel takes the name
 * from displayName and adds a count.
 */
#include "features/game/data/battle/battle_effect_model.h"

#include "core/text/unicode_text.h"
#include "features/game/data/ability/ability_labels.h"

using namespace Qt::StringLiterals;

namespace ov {

BattleEffectModel BattleEffectModel::fromJson(const Json& object)
{
    BattleEffectModel effect;
    effect.id = json::readText(object, "id");
    effect.name = json::readText(object, "name");
    effect.element = normalizeElement(json::readText(object, "element", u"none"_s));
    effect.remainingTurns = json::readTruncated(object, "remaining_turns");
    effect.remainingUses = json::readTruncated(object, "remaining_uses");
    (void)json::readReal(object, "power"); // not shown, but a broken value still fails the read
    return effect;
}

QString BattleEffectModel::displayName() const
{
    // Poison is decided by id before the name is looked at. Paralysis gets its fixed word only
    // when the name is empty, and another id without a name is shown as it is.
    if (id == u"damage_over_time"_s)
        return u"毒"_s;
    if (!name.isEmpty())
        return name;
    if (id == u"paralysis"_s)
        return u"マヒ"_s;
    return id;
}

QString battleEffectLabel(const BattleEffectModel& effect)
{
    // Turns win over uses: 3 turns and 2 uses give 3ターン, 0 turns and 2 uses give 2回.
    QString count;
    if (effect.remainingTurns >= 1)
        count = QString::number(effect.remainingTurns) + u"ターン"_s;
    else if (effect.remainingUses >= 1)
        count = QString::number(effect.remainingUses) + u"回"_s;
    if (count.isEmpty())
        return effect.displayName();
    return isolated(effect.displayName()) + u"（"_s + count + u"）"_s;
}

} // namespace ov
