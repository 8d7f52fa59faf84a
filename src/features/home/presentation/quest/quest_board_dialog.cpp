/*
 * Orders the quest entries and builds the framed board that shows them, as cards in two columns or
 * as a single sentence when there are none. The entries are taken as given, so the caller sorts
 * them first and the board does not follow later changes. A tapped card closes the dialog and
 * hands its own copy of the entry to the callback.
 */
#include "features/home/presentation/quest/quest_board_dialog.h"

#include "core/presentation/app_theme.h"
#include "features/game/presentation/plain_text_block.h"
#include "features/home/presentation/kit/dialog_heading.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/dialog_support.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/list_cards.h"
#include "features/home/presentation/kit/two_column_list.h"
#include "features/home/presentation/quest/npc_quest_scene.h"
#include "features/home/presentation/quest/styled_text_view.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

const QString kQuestIcon = u"assets/images/actions/quest.png"_s;
constexpr int kContentMaxWidth = 960;
constexpr int kContentMaxHeight = 380;

QWidget* entryTexts(const QuestDefinitionModel& quest)
{
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    TextStyle titleStyle = AppTheme::standard().textStyle(TextRole::titleMedium);
    titleStyle.pixelSize = 28;
    auto* title = new StyledTextView(questTitleSpan(quest, titleStyle), 1);
    title->setObjectName(u"quest-board-title-"_s + quest.id);
    layout->addWidget(title);
    TextStyle subtitleStyle = AppTheme::standard().textStyle(TextRole::bodySmall);
    subtitleStyle.pixelSize = 20;
    auto* subtitle = new PlainTextBlock(quest.description, subtitleStyle, 2, TextOverflow::ellipsis);
    subtitle->setObjectName(u"quest-board-subtitle-"_s + quest.id);
    layout->addWidget(subtitle);
    return column;
}

} // namespace

void sortQuestBoardEntries(QList<QuestBoardEntry>& entries)
{
    std::stable_sort(entries.begin(), entries.end(), [](const QuestBoardEntry& a, const QuestBoardEntry& b) {
        // Numbers below 1 count as unnumbered, and such quests are compared by id alone. Serial
        // numbers 3, 0 and 1 therefore come out as 1, 3, 0. Both sides have to use the same test,
        // or the comparison would no longer be a consistent order for the sort.
        const bool aNumbered = a.quest.serialNumber >= 1;
        const bool bNumbered = b.quest.serialNumber >= 1;
        if (aNumbered != bNumbered)
            return aNumbered;
        if (aNumbered && a.quest.serialNumber != b.quest.serialNumber)
            return a.quest.serialNumber < b.quest.serialNumber;
        return a.quest.id < b.quest.id;
    });
}

FramedDialog* buildQuestBoardDialog(const KitServices& kit, const QList<QuestBoardEntry>& entries,
                                    std::function<void(const QuestBoardEntry&)> onChoose)
{
    QWidget* content = nullptr;
    if (entries.isEmpty()) {
        // One line: the board is wide enough, and a break would strand the
        // end of the sentence.
        auto* empty = new QLabel(u"現在、選べる討伐依頼はありません。"_s);
        empty->setTextFormat(Qt::PlainText);
        empty->setAlignment(Qt::AlignCenter);
        content = empty;
    } else {
        QList<QWidget*> cards;
        for (const QuestBoardEntry& entry : entries) {
            ListRow row;
            // Keys are built from the quest id, so they are distinct only if no quest is listed
            // twice, which questBoardEntries ensures.
            row.key = u"quest-board-entry-"_s + entry.quest.id;
            row.leading = buildDialogCardIcon(kit, kQuestIcon);
            row.title = entryTexts(entry.quest);
            row.titleGap = 16;
            row.contentInset = QMargins(0, 12, 34, 12);
            // The dialog closes with an empty value; the choice itself travels through onTap.
            row.closesDialogWith = QVariant();
            // Both captures are copies, because a tap comes long after this function has returned
            // and the caller's list may be gone. With an empty onChoose a tap only closes the
            // board.
            row.onTap = [onChoose, entry] {
                if (onChoose)
                    onChoose(entry);
            };
            ListCardOptions options;
            options.centerTrailingChevron = true;
            options.key = u"quest-board-card-"_s + entry.quest.id;
            cards.append(buildInteractiveListCard(std::move(row), true, std::move(options)));
        }
        content = verticalScrollView(u"quest-board-list"_s, buildTwoColumnList(cards, true));
    }
    // The limit applies to the sentence and the list alike. At 960 the content stays 80 below the
    // frame's maximum width of 1040.
    content->setMaximumSize(kContentMaxWidth, kContentMaxHeight);

    DialogImageButton* close = dialogCloseButton(kit);
    close->setObjectName(u"quest-board-dialog-close"_s);
    FramedDialogOptions options;
    options.maxWidth = 1040;
    options.key = u"quest-board-dialog"_s;
    auto* frame = new FramedDialog(kit, new DialogHeading(kit, u"討伐依頼を選ぶ"_s, kQuestIcon, Qt::AlignVCenter),
                                   content, {close}, options);
    return frame;
}

} // namespace ov
