/*
 * Turns quest records into the strings and text styles that the quest views show. The one-line
 * texts collect the parts that apply and join them at the end, so a missing part leaves no stray
 * separator. A title becomes styled runs instead, from which text() and formats() derive the
 * string and the ranges that fit it. The functions depend on their arguments alone, and names for
 * items and titles come from callbacks of the caller.
 */
#include "features/home/presentation/quest/quest_texts.h"

#include "core/text/money_text.h"
#include "core/text/unicode_text.h"

#include <QHash>
#include <QStringList>
#include <QTextCharFormat>

namespace ov {

using namespace Qt::StringLiterals;

namespace {

constexpr double kSizeWithoutStyleSize = 24;
// At the fallback size of 24 the number is drawn at 24 * 0.75 = 18.
constexpr double kSerialScale = 0.75;
constexpr double kQuestDialogTextSize = 24;

QTextCharFormat charFormat(const TextStyle& style)
{
    QTextCharFormat format;
    format.setFont(style.font());
    format.setForeground(style.color);
    return format;
}

} // namespace

QString StyledText::text() const
{
    QString joined;
    for (const StyledTextRun& run : runs)
        joined += run.text;
    return joined;
}

// Must walk the runs in the same order as text(), since each range is an offset into that joined
// string. Offsets count UTF-16 units, as QTextLayout does: runs "3. " and "ABCDE" give {0, 3} and
// {3, 5}.
QList<QTextLayout::FormatRange> StyledText::formats() const
{
    QList<QTextLayout::FormatRange> ranges;
    int start = 0;
    for (const StyledTextRun& run : runs) {
        ranges.append({start, int(run.text.size()), charFormat(run.style)});
        start += int(run.text.size());
    }
    return ranges;
}

QString questObjectiveLabel(const QString& type)
{
    // Built once, on the first call. Both kinds of visit share a label.
    static const QHash<QString, QString> kLabels{
        {u"accept"_s, u"受注"_s},
        {u"kill_monster"_s, u"討伐"_s},
        {u"visit_location"_s, u"訪問"_s},
        {u"visit_sublocation"_s, u"訪問"_s},
        {u"talk_npc"_s, u"会話"_s},
        {u"deliver_item"_s, u"納品"_s},
        {u"collect_item"_s, u"採取"_s},
        {u"report"_s, u"報告"_s},
    };
    return kLabels.value(type, u"目標"_s);
}

QString questObjectiveLine(const QuestObjectiveModel& objective, std::int64_t count)
{
    const QString& what = objective.description.isEmpty() ? objective.targetId : objective.description;
    // The count is printed as given, without a cap: 7 against a required 5 reads 7/5.
    return questObjectiveLabel(objective.type) + u": "_s + isolated(what) + u' ' + QString::number(count) + u'/'
        + QString::number(objective.requiredCount);
}

StyledText questTitleSpan(const QuestDefinitionModel& quest, const TextStyle& style)
{
    TextStyle nameStyle = style;
    // Settled before the serial style is copied from this one, or a size of 0 would scale to 0.
    if (!(nameStyle.pixelSize > 0))
        nameStyle.pixelSize = kSizeWithoutStyleSize;
    // A serial number below 1 counts as none, and the title is then a single run.
    if (quest.serialNumber < 1)
        return {{{quest.name, nameStyle}}};
    TextStyle serialStyle = nameStyle;
    serialStyle.pixelSize = nameStyle.pixelSize * kSerialScale;
    return {{{QString::number(quest.serialNumber) + u". "_s, serialStyle}, {quest.name, nameStyle}}};
}

QString questPrerequisiteText(const QuestDefinitionModel& quest)
{
    QStringList parts;
    if (!quest.requiredQuestIds.isEmpty())
        parts.append(u"前提クエスト: "_s + isolatedJoin(quest.requiredQuestIds, u"、"));
    if (quest.requiredFame > 0)
        parts.append(u"必要名声: "_s + QString::number(quest.requiredFame));
    return parts.join(u" / "_s);
}

// Amounts of zero or less are left out. The callbacks must hold a function whenever there is an
// item or title to name, as calling an empty std::function throws.
QString questRewardText(const QuestRewardModel& reward, const std::function<QString(const QString&)>& itemName,
                        const std::function<QString(const QString&)>& titleName)
{
    QStringList parts;
    if (reward.battleExperience > 0)
        parts.append(u"戦闘経験値 "_s + QString::number(reward.battleExperience));
    if (reward.craftExperience > 0)
        parts.append(u"クラフト経験値 "_s + QString::number(reward.craftExperience));
    if (reward.silver > 0)
        parts.append(u"シルバー "_s + formatSilver(reward.silver));
    if (reward.fame > 0)
        parts.append(u"名声 "_s + QString::number(reward.fame));
    for (const QuestItemRewardModel& item : reward.items)
        parts.append(u"アイテム "_s + isolated(itemName(item.itemId)) + u" ×"_s + QString::number(item.quantity));
    // Without this check a reward with no titles would still add the bare label.
    if (!reward.titleIds.isEmpty()) {
        QStringList names;
        for (const QString& titleId : reward.titleIds)
            names.append(titleName(titleId));
        parts.append(u"称号 "_s + isolatedJoin(names, u"、"));
    }
    return parts.join(u"・"_s);
}

TextStyle questDialogBodyTextStyle(const AppTheme& theme)
{
    TextStyle style = theme.textStyle(TextRole::bodySmall);
    style.pixelSize = kQuestDialogTextSize;
    return style;
}

// Replaces colour and size alone; the rest of the look stays that of `style`.
TextStyle questRewardTextStyle(const AppTheme& theme, const TextStyle& style)
{
    TextStyle reward = style;
    reward.color = theme.colors.primary;
    reward.pixelSize = kQuestDialogTextSize;
    return reward;
}

} // namespace ov
