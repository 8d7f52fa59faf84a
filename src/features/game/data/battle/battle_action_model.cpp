/*
 * Reads one battle log entry from JSON and composes the line shown for it. displayMessage prefers
 * the server's own line; without one it picks a sentence by recovery, targets and damage, then
 * adds the actor's own fatigue. Names pass through isolated before they are joined into a composed
 * sentence.
 */
#include "features/game/data/battle/battle_action_model.h"

#include "core/text/unicode_text.h"
#include "features/game/data/ability/ability_labels.h"
#include "features/game/data/battle/battle_time.h"

using namespace Qt::StringLiterals;

namespace ov {

namespace {

// Elements that are not numbers are dropped before the list is built, so a
// dropped element moves the later damages one place forward.
QList<std::int64_t> readDamages(const Json& object)
{
    // An absent key gives an empty list, which makes every target fall back to the single damage
    // value; a value that is not an array throws instead.
    QList<std::int64_t> damages;
    const Json* array = json::find(object, "damages");
    if (!array)
        return damages;
    if (!array->is_array())
        throw JsonTypeError(std::string("damages: expected array, got ") + array->type_name());
    for (const Json& element : *array) {
        if (element.is_number())
            damages.append(json::toTruncated(element, "damages"));
    }
    return damages;
}

// "<actor>の<action> → " starts every line that names whom the action hit.
QString actionTowards(const BattleActionModel& action)
{
    return isolated(action.actorName) + u"の"_s + isolated(action.actionName) + u" → "_s;
}

QString displayMultiTargetMessage(const BattleActionModel& action)
{
    QStringList parts;
    parts.reserve(action.targetNames.size());
    for (qsizetype i = 0; i < action.targetNames.size(); ++i) {
        // The two lists may differ in length. With targets A, B, C, damages 5 and 7, and damage 3,
        // the line gives A 5, B 7 and C 3. Damages beyond the last target are ignored.
        const std::int64_t damage = i < action.damages.size() ? action.damages.at(i) : action.damage;
        parts.append(isolated(action.targetNames.at(i)) + u"が "_s + QString::number(damage) + u"疲弊した"_s);
    }
    return actionTowards(action) + parts.join(u"、"_s) + u"！"_s;
}

} // namespace

BattleActionModel BattleActionModel::fromJson(const Json& object)
{
    BattleActionModel action;
    action.battleId = json::readText(object, "battle_id");
    action.actorType = json::readText(object, "actor_type");
    action.actorId = json::readText(object, "actor_id");
    action.actorName = json::readText(object, "actor_name");
    action.actionId = json::readText(object, "action_id");
    action.actionName = json::readText(object, "action_name");
    action.message = json::readText(object, "message");
    action.targetType = json::readText(object, "target_type");
    action.targetId = json::readText(object, "target_id");
    action.targetName = json::readText(object, "target_name");
    action.targetIds = json::readTextList(object, "target_ids");
    action.targetNames = json::readTextList(object, "target_names");
    action.damages = readDamages(object);
    action.element = normalizeElement(json::readText(object, "element", u"none"_s));
    action.damage = json::readInteger(object, "damage");
    action.recovery = json::readInteger(object, "recovery");
    action.selfFatigue = json::readInteger(object, "self_fatigue");
    action.occurredAt = readBattleDateTime(object, "occurred_at");
    (void)json::readInteger(object, "remaining_cp"); // not kept, but still checked
    return action;
}

QString BattleActionModel::displayMessage() const
{
    // A message of nothing but whitespace counts as none. A server line is returned trimmed and
    // complete, so selfFatigue is not added to it.
    const QString serverLine = message.trimmed();
    if (!serverLine.isEmpty())
        return serverLine;

    // The order of the tests matters when several fields are set: recovery above 0 hides any
    // damage and names only targetName, even if targetNames is filled. A named target hit for 0
    // still gets the fatigue sentence; the last form needs no target name and zero damage.
    QString line;
    if (recovery > 0)
        line = actionTowards(*this) + isolated(targetName) + u"のCPが"_s + QString::number(recovery) + u"回復した"_s;
    else if (!targetNames.isEmpty())
        line = displayMultiTargetMessage(*this);
    else if (!targetName.isEmpty() || damage != 0)
        line = actionTowards(*this) + isolated(targetName) + u"が "_s + QString::number(damage) + u"疲弊した！"_s;
    else
        line = isolated(actorName) + u"が"_s + isolated(actionName) + u"した"_s;

    // With selfFatigue 4, a damage line runs on after its "！", while a recovery line, which ends
    // in "た", puts the actor's 4 on a second line.
    if (selfFatigue <= 0)
        return line;
    // A line that already ends in "！" runs straight on; others break first.
    const QString separator = line.endsWith(u'！') ? QString() : u"\n"_s;
    return line + separator + isolated(actorName) + u"も "_s + QString::number(selfFatigue) + u"疲弊した"_s;
}

} // namespace ov
