/*
 * Turns a battle's state into the text and colours its windows show. battleLogLines walks the
 * action log, cuts each message with splitBattleLogMessage, then adds the last action where it
 * says something new and a closing reward line. For colouring, battleLogNameColors lays an
 * action's actor and targets over battleKnownNameColors, and battleLogTextSpans cuts a line at the
 * names it finds. The remaining functions work out reward text, status looks, CP and clock values.
 * Nothing is remembered between calls, so the same input gives the same result.
 */
#include "features/home/presentation/battle/battle_log.h"

#include "core/math/saturating_math.h"
#include "core/text/money_text.h"
#include "core/text/unicode_text.h"
#include "features/home/presentation/battle/battle_presentation.h"
#include "features/home/presentation/items/item_display.h"

#include <QHash>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ov {

// A plain search over the list keeps the names unique without losing their order, which a hash
// would not keep.
void BattleNameColors::set(const QString& name, QColor color)
{
    for (auto& entry : m_entries) {
        if (entry.first == name) {
            entry.second = color;
            return;
        }
    }
    m_entries.append({name, color});
}

bool BattleNameColors::contains(const QString& name) const
{
    return std::any_of(m_entries.begin(), m_entries.end(), [&](const auto& entry) { return entry.first == name; });
}

namespace {

QColor ownOrOther(const QString& id, const QString& playerId)
{
    // An empty id is nobody, not the player.
    const bool own = !playerId.isEmpty() && id == playerId;
    return QColor::fromRgba(own ? kBattleOwnNameColor : kBattleOtherPlayerNameColor);
}

const QColor kEnemyColor = QColor::fromRgba(kBattleEnemyNameColor);

} // namespace

BattleNameColors battleKnownNameColors(const std::optional<BattleModel>& battle, const QString& playerId)
{
    BattleNameColors colors;
    if (!battle)
        return colors;
    for (const BattleParticipantModel& participant : battle->participants) {
        if (!participant.displayName.isEmpty())
            colors.set(participant.displayName, ownOrOther(participant.playerId, playerId));
    }
    // Enemies are set after the participants, so a name both carry ends up in the enemy colour
    // while keeping the place the participant gave it.
    for (const BattleEnemyModel& enemy : battle->enemies) {
        if (!enemy.name.isEmpty())
            colors.set(enemy.name, kEnemyColor);
    }
    if (!battle->enemyName.isEmpty())
        colors.set(battle->enemyName, kEnemyColor);
    return colors;
}

// Only the two known actor types decide a colour. Any other type gives nullopt, and
// battleLogNameColors then leaves the actor's name as the battle knows it.
std::optional<QColor> battleActorLogColor(const BattleActionModel& action, const QString& playerId)
{
    if (action.actorType == u"monster"_s)
        return kEnemyColor;
    if (action.actorType == u"character"_s)
        return ownOrOther(action.actorId, playerId);
    return std::nullopt;
}

std::optional<QColor> battleTargetLogColor(const BattleActionModel& action, const std::optional<BattleModel>& battle,
                                           const QString& playerId)
{
    if (action.targetType == u"monster"_s)
        return kEnemyColor;
    if (action.targetType == u"character"_s)
        return ownOrOther(action.targetId, playerId);
    // With an unknown target type the name has to decide. The check for an empty enemy name comes
    // first because an action without a target name would otherwise match it.
    if (battle && !battle->enemyName.isEmpty()
        && (action.targetName == battle->enemyName || action.targetNames.contains(battle->enemyName))) {
        return kEnemyColor;
    }
    return std::nullopt;
}

BattleNameColors battleLogNameColors(const BattleActionModel& action, const std::optional<BattleModel>& battle,
                                     const QString& playerId)
{
    BattleNameColors colors = battleKnownNameColors(battle, playerId);
    // The actor's colour replaces a known one without conditions, unlike the targets' below, which
    // need a target id for that.
    if (const std::optional<QColor> actor = battleActorLogColor(action, playerId); actor && !action.actorName.isEmpty())
        colors.set(action.actorName, *actor);
    if (const std::optional<QColor> target = battleTargetLogColor(action, battle, playerId)) {
        // The single name and the list may hold the same name twice. That does no harm, since set
        // only overwrites the entry.
        QStringList names{action.targetName};
        names.append(action.targetNames);
        for (const QString& name : names) {
            if (name.isEmpty())
                continue;
            // Without a target id the names are only guesses: they never
            // recolour a name the battle already knows.
            if (!action.targetId.isEmpty() || !colors.contains(name))
                colors.set(name, *target);
        }
    }
    return colors;
}

// Each turn looks for the next name from `position` on, adds the plain text before it and the
// name, and goes on behind it. With the names "AB" and "ABC", the line "xABCy" finds both at 1,
// the longer wins, and the pieces are "x", "ABC" and "y".
QList<BattleLogSpan> battleLogTextSpans(const QString& line, const BattleNameColors& nameColors)
{
    QList<BattleLogSpan> spans;
    qsizetype position = 0;
    while (true) {
        qsizetype bestStart = -1;
        const std::pair<QString, QColor>* best = nullptr;
        for (const auto& entry : nameColors.entries()) {
            // An empty name would be found at every position with length 0, so `position` would
            // stop moving and the loop would not end.
            if (entry.first.isEmpty())
                continue;
            const qsizetype start = line.indexOf(entry.first, position);
            if (start < 0)
                continue;
            if (!best || start < bestStart || (start == bestStart && entry.first.size() > best->first.size())) {
                best = &entry;
                bestStart = start;
            }
        }
        if (!best)
            break;
        if (bestStart > position)
            spans.append({line.mid(position, bestStart - position), std::nullopt});
        spans.append({best->first, best->second});
        position = bestStart + best->first.size();
    }
    // The rest is added even when empty, so the result has at least one span and its texts joined
    // give the line again.
    spans.append({line.mid(position), std::nullopt});
    return spans;
}

QStringList splitBattleLogMessage(const QString& message, const QString& defeatLine, bool isSystemLine,
                                  const QString& actorName)
{
    QStringList lines;
    if (isSystemLine) {
        // System text is cut at line breaks only. A sentence end turns into a comma, so "A。B"
        // stays one line, "A、B".
        QString text = message.trimmed();
        text.replace(u"。"_s, u"、"_s);
        for (const QString& piece : text.split(u'\n')) {
            if (const QString trimmed = piece.trimmed(); !trimmed.isEmpty())
                lines.append(trimmed);
        }
        return lines;
    }
    QString text = message;
    // The line break goes in only where the defeat follows "！" directly. It must stand alone
    // because battleLogLines holds it back by comparing whole lines.
    if (!defeatLine.isEmpty())
        text.replace(u"！"_s + defeatLine, u"！\n"_s + defeatLine);
    text.replace(u"。"_s, u"\n"_s);
    // The server writes the name as it is; our own line has it isolated.
    const QString fatiguePrefix = actorName + u"も "_s;
    const QString isolatedFatiguePrefix = isolated(actorName) + u"も "_s;
    for (const QString& piece : text.split(u'\n')) {
        const QString trimmed = piece.trimmed();
        if (trimmed.isEmpty())
            continue;
        // With an empty actor name the prefix would shrink to "も " and could match another line,
        // so fatigue is looked for only when there is an actor.
        const bool ownFatigue = !actorName.isEmpty()
                                && (trimmed.startsWith(fatiguePrefix) || trimmed.startsWith(isolatedFatiguePrefix))
                                && trimmed.contains(u"疲弊した"_s);
        // Fatigue that comes first has no line to join and becomes a line of its own.
        if (ownFatigue && !lines.isEmpty()) {
            QString& previous = lines.last();
            // After "！" the texts are joined directly; otherwise a space keeps them apart.
            previous += previous.endsWith(u"！"_s) ? trimmed : u' ' + trimmed;
            continue;
        }
        lines.append(trimmed);
    }
    return lines;
}

QList<BattleLogLine> battleLogLines(const BattleLogSource& source)
{
    QList<BattleLogLine> lines;
    if (!source.battle)
        return lines;
    const BattleModel& battle = *source.battle;
    const QString defeatLine = battle.enemyName + u"を倒した"_s;
    // The server has ended the battle but its last hit is still shown: the
    // defeat waits for it.
    const bool holdDefeat = battle.status != u"active"_s && source.presentationStatus == u"active"_s;
    const auto add = [&](const QString& text, const std::optional<BattleActionModel>& action,
                         std::optional<QColor> color = std::nullopt) {
        if (holdDefeat && text == defeatLine)
            return;
        lines.append({text, action, color});
    };
    // A system entry is known by having neither an action id nor an actor name.
    const auto isSystem = [](const BattleActionModel& entry) {
        return entry.actionId.isEmpty() && entry.actorName.isEmpty();
    };
    // Tells whether the last action repeats a system entry. It must then be split the same way, or
    // its lines would not be recognised as known: "A。B" is in the log as "A、B", but the other
    // split would give "A" and "B" and add both again.
    const bool firstIsSystem = !battle.actionLog.isEmpty() && isSystem(battle.actionLog.first())
                               && withoutIsolates(battle.actionLog.first().displayMessage()) == battle.lastAction;
    // An action without a key, or a source without a set of pending keys, counts as not pending.
    const auto isPending = [&](const std::optional<BattleActionModel>& action) {
        const std::optional<QString> key = BattlePresentation::battleActionKey(action);
        return key && source.pendingDamageActionKeys && source.pendingDamageActionKeys->contains(*key);
    };

    bool everyEntryShown = true;
    for (const BattleActionModel& entry : battle.actionLog) {
        // The first pending entry ends the walk. Later entries wait too, even when they are not
        // pending themselves, so the log keeps its order.
        if (isPending(entry)) {
            everyEntryShown = false;
            break;
        }
        for (const QString& text : splitBattleLogMessage(entry.displayMessage(), defeatLine, isSystem(entry),
                                                         entry.actorName)) {
            add(text, entry);
        }
    }
    // The last action could tell of an entry still held back, so it waits until all are shown.
    // Texts about fatigue or dealt damage are left out altogether.
    if (everyEntryShown && !isPending(source.lastBattleAction) && !battle.lastAction.isEmpty()
        && !battle.lastAction.contains(u"疲弊した"_s) && !battle.lastAction.contains(u"ダメージを与えました"_s)) {
        // Lines added in this loop are compared as well, so a text repeated within the last action
        // appears once.
        for (const QString& text : splitBattleLogMessage(battle.lastAction, defeatLine, firstIsSystem)) {
            // Our own lines have their names isolated; the server's do not.
            const bool known = std::any_of(lines.begin(), lines.end(), [&](const BattleLogLine& line) {
                return withoutIsolates(line.text) == withoutIsolates(text);
            });
            if (!known)
                add(text, std::nullopt);
        }
    }
    // A victory without a reward adds no line, and neither does an active battle. Any other status
    // gets the line saying there is no reward.
    if (source.presentationStatus == u"victory"_s) {
        if (source.reward)
            add(battleRewardText(*source.reward, source.rewardItemName), std::nullopt, source.rewardColor);
    } else if (source.presentationStatus != u"active"_s) {
        add(kNoBattleReward, std::nullopt);
    }
    return lines;
}

QString battleRewardText(const BattleRewardModel& reward,
                         const std::function<QString(const BattleRewardItemModel&)>& itemNameOf)
{
    // Experience is listed even at 0, silver only above 0. With 12 experience, no silver and two
    // of item X the text reads "報酬: 戦闘経験値 +12、X ×2", the item's name being isolated.
    QStringList parts{u"戦闘経験値 +"_s + QString::number(reward.experience)};
    if (reward.silver > 0)
        parts.append(u"シルバー +"_s + formatSilver(reward.silver));
    for (const BattleRewardItemModel& item : reward.items) {
        const QString name = itemNameOf ? itemNameOf(item) : item.itemId;
        parts.append(isolated(name) + u" ×"_s + QString::number(item.quantity));
    }
    return u"報酬: "_s + parts.join(u"、"_s);
}

QString battleRewardItemName(const BattleRewardItemModel& item, const RecordList<InventoryItemModel>& inventory)
{
    // A name that merely repeats the item id counts as missing, so the search goes on to the next
    // source.
    const auto usable = [&](const QString& name) { return !name.isEmpty() && name != item.itemId; };
    if (const QString own = item.name.trimmed(); usable(own))
        return own;
    for (const InventoryItemModel& owned : inventory) {
        if (owned.itemId == item.itemId && usable(owned.name.trimmed()))
            return owned.name.trimmed();
    }
    return shopItemName(item.itemId);
}

namespace {

struct StatusLook {
    QString label;
    QRgb color;
};

const QHash<QString, StatusLook>& statusLooks()
{
    static const QHash<QString, StatusLook> looks{
        {u"active"_s, {u"戦闘中"_s, 0xFF64B5F6}},   {u"victory"_s, {u"勝利"_s, 0xFF81C784}},
        {u"defeat"_s, {u"敗北"_s, 0xFFE57373}},     {u"timeout"_s, {u"時間切れ"_s, 0xFFFFB74D}},
        {u"left"_s, {u"離脱"_s, 0xFFB0BEC5}},       {u"defeated"_s, {u"戦闘不能"_s, 0xFFE57373}},
    };
    return looks;
}

} // namespace

QString battleStatusLabel(const QString& status)
{
    const auto found = statusLooks().constFind(status);
    return found == statusLooks().constEnd() ? status : found->label;
}

QColor battleStatusColor(const QString& status, const QColor& fallback)
{
    const auto found = statusLooks().constFind(status);
    return found == statusLooks().constEnd() ? fallback : QColor::fromRgba(found->color);
}

std::int64_t shownEnemyCp(const BattleModel& battle, const std::optional<std::int64_t>& heldCp)
{
    // A held CP of 0 still counts as held, because only its presence is checked.
    return heldCp.value_or(battle.enemyCp);
}

double battleEnemyCpFraction(std::int64_t cp, std::int64_t maxCp)
{
    // A maximum of 0 or less would make the division meaningless, so 1 stands in: a CP of 0 then
    // gives 0 and any positive CP a full bar. Normally 50 of 200 gives 0.25.
    const double divisor = maxCp > 0 ? double(maxCp) : 1.0;
    return std::clamp(double(cp) / divisor, 0.0, 1.0);
}

QList<BattleEffectModel> battleEnemyEffects(const BattleModel& battle)
{
    for (const BattleEnemyModel& enemy : battle.enemies) {
        if (enemy.name == battle.enemyName)
            return enemy.effects;
    }
    return battle.enemies.isEmpty() ? QList<BattleEffectModel>() : battle.enemies.first().effects;
}

std::int64_t battleTimeLimitMs(const BattleModel& battle)
{
    // A limit of 0 or less means none was given, and the default applies.
    return battle.maxDurationMs > 0 ? battle.maxDurationMs : kDefaultBattleTimeLimitMs;
}

std::int64_t elapsedBattleDuration(const BattleModel& battle, std::int64_t limitMs, Instant now, bool running)
{
    const Instant end = running ? now : battle.lastActionAt;
    const std::int64_t micros =
        saturatingSubtract(end.microsecondsSinceEpoch(), battle.startedAt.microsecondsSinceEpoch());
    // An end before the start gives 0. A negative limit is raised to 0 first, because std::clamp
    // needs its lower bound not to exceed the upper one.
    return std::clamp<std::int64_t>(micros / 1000, 0, std::max<std::int64_t>(limitMs, 0));
}

QString formatBattleDuration(std::int64_t milliseconds)
{
    // Part seconds are dropped: 61999 ms is 61 s and shows "01:01". Minutes do not roll over into
    // hours, so 6000000 ms shows "100:00".
    const std::int64_t seconds = std::max<std::int64_t>(milliseconds, 0) / 1000;
    return u"%1:%2"_s.arg(seconds / 60, 2, 10, QChar(u'0')).arg(seconds % 60, 2, 10, QChar(u'0'));
}

} // namespace ov
