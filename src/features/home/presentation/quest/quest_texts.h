#pragma once

#include "core/presentation/app_theme.h"
#include "features/game/data/quest/quest_definition_model.h"

#include <QList>
#include <QString>
#include <QTextLayout>

#include <cstdint>
#include <functional>

namespace ov {

// One run of a line in a style of its own.
struct StyledTextRun {
    QString text;
    TextStyle style;
    bool operator==(const StyledTextRun&) const = default;
};

// A line made of runs in different styles. It is drawn as plain text with
// one format per run (a QTextLayout over text() with formats()), so nothing
// in the texts is ever read as markup.
struct StyledText {
    QList<StyledTextRun> runs;

    QString text() const;
    QList<QTextLayout::FormatRange> formats() const;
    bool operator==(const StyledText&) const = default;
};

// The short label of an objective type; "目標" for a type it does not know.
QString questObjectiveLabel(const QString& type);

// "label: what count/required", what being the description or, without one,
// the target id.
QString questObjectiveLine(const QuestObjectiveModel& objective, std::int64_t count);

// The quest's name, after its number when it has one ("3. " at three
// quarters of the style's size). A style without a size (not above 0) is
// taken at 24.
StyledText questTitleSpan(const QuestDefinitionModel& quest, const TextStyle& style);

// "前提クエスト: a、b / 必要名声: n" with only the parts that apply; empty
// without any.
QString questPrerequisiteText(const QuestDefinitionModel& quest);

// The reward parts joined by "・"; empty for a reward of nothing. Every item
// is listed whatever its quantity.
QString questRewardText(const QuestRewardModel& reward, const std::function<QString(const QString&)>& itemName,
                        const std::function<QString(const QString&)>& titleName);

// The body text of the quest dialogs.
TextStyle questDialogBodyTextStyle(const AppTheme& theme);
// `style` in the theme's primary colour at 24: the reward line.
TextStyle questRewardTextStyle(const AppTheme& theme, const TextStyle& style);

} // namespace ov
