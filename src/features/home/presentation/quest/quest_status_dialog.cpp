/*
 * Shows the player's quests on two tabs, accepted and completed, as foldable cards. The widget
 * keeps a copy of the quest state and builds its lists from it: rebuildContent filters and sorts
 * the records for each status, makes one card per record and stacks both lists, with the selected
 * tab's list in front. A tab change and a new model both pass through rebuildContent, which
 * replaces the whole content widget, but only a new model carries over the view state. update is
 * the entry for a dialog already on screen and finds this widget again through its frame.
 */
#include "features/home/presentation/quest/quest_status_dialog.h"

#include "core/presentation/app_theme.h"
#include "features/game/application/game_client.h"
#include "features/game/presentation/plain_text_block.h"
#include "features/home/presentation/items/item_display.h"
#include "features/home/presentation/kit/collapsible_tile.h"
#include "features/home/presentation/kit/dialog_heading.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/dialog_support.h"
#include "features/home/presentation/kit/dialog_tab_bar.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/view_state.h"
#include "features/home/presentation/quest/quest_texts.h"
#include "features/home/presentation/quest/styled_text_view.h"

#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

const QString kQuestStatusIcon = u"assets/images/actions/quest.png"_s;
constexpr int kCanvasHeight = 720;
constexpr int kCardSpacing = 8;
// Serves as the layout margin and as the inset of the painted shape, so the fill ends exactly
// where the child begins.
constexpr int kCardMargin = 4;

// The card behind one quest: the surface colour, faint.
class ProgressCard final : public QWidget {
public:
    explicit ProgressCard(QWidget* child)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(kCardMargin, kCardMargin, kCardMargin, kCardMargin);
        layout->addWidget(child);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A copy of the theme colour, so setting its alpha leaves the shared theme untouched.
        QColor fill = AppTheme::standard().colors.surface;
        fill.setAlphaF(0.42f);
        // Without this the painter's default pen would draw an outline around the card.
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(rect()).adjusted(kCardMargin, kCardMargin, -kCardMargin, -kCardMargin), 12,
                                12);
    }
};

QLabel* centredText(const QString& text)
{
    auto* label = new QLabel(text);
    // QLabel guesses the format by default and could read markup in the text; this shows it
    // literally.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

// A child of the card with `above` pixels over it.
void addSpaced(QVBoxLayout* layout, QWidget* child, int above)
{
    layout->addSpacing(above);
    layout->addWidget(child);
}

} // namespace

QuestStatusDialogModel questStatusDialogModel(const GameClient& client)
{
    // A session without a quest state gives an empty one, so both tabs show their empty text
    // instead of needing a separate case.
    return {client.questState().value_or(QuestStateModel())};
}

QuestStatusDialog::QuestStatusDialog(const KitServices& kit, QuestStatusDialogModel model, QWidget* parent)
    : QWidget(parent), m_kit(kit), m_model(std::move(model))
{
    // The height is fixed, so switching between a long and a short list does not resize this
    // widget. The conversion to int drops a fraction of a pixel.
    setFixedHeight(int(kBodyHeightFactor * kCanvasHeight));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // The position in this list is the index given to selectTab: 0 for accepted, 1 for completed.
    // rebuildContent must add its lists in the same order.
    m_tabBar = buildDialogTabBar([this](int index) { selectTab(index); }, m_selectedTab,
                                 {{u"quest-tab-accepted"_s, u"受注済み"_s}, {u"quest-tab-completed"_s, u"解決済み"_s}});
    layout->addWidget(m_tabBar);
    // Needs the layout and tab bar above in place, as the content is added below the bar. Nothing
    // exists yet whose view state could be kept.
    rebuildContent(false);
}

// Passes this widget itself as the frame's content, which is what lets update reach it later.
FramedDialog* QuestStatusDialog::build()
{
    FramedDialogOptions options;
    options.maxWidth = 900;
    return new FramedDialog(m_kit, new DialogHeading(m_kit, u"クエスト状況"_s, kQuestStatusIcon, Qt::AlignVCenter), this,
                            {dialogCloseButton(m_kit)}, options);
}

void QuestStatusDialog::update(QWidget* shown, const QuestStatusDialogModel& model)
{
    // qobject_cast gives nullptr for a null pointer or another type, so update does nothing when
    // `shown` is not a frame holding this dialog.
    auto* frame = qobject_cast<FramedDialog*>(shown);
    if (auto* body = frame ? qobject_cast<QuestStatusDialog*>(frame->content()) : nullptr) {
        // Comes before setModel, while the old content is still in place.
        frame->holdWidth();
        body->setModel(model);
    }
}

void QuestStatusDialog::setModel(QuestStatusDialogModel model)
{
    m_model = std::move(model);
    // A new state keeps the player's place: the same tab's lists stay
    // scrolled and its cards as opened or closed.
    rebuildContent(true);
}

void QuestStatusDialog::selectTab(int index)
{
    // Choosing the current tab again is ignored, so its list is not rebuilt and keeps its scroll
    // position. Other indices than 0 and 1 have no list.
    if (index < 0 || index > 1 || index == m_selectedTab)
        return;
    // Set before the rebuild, which reads it to name the content and pick the visible list.
    m_selectedTab = index;
    m_tabBar->setSelectedIndex(index);
    rebuildContent(false);
}

// Returns copies of the matching records, those with a positive serial number first in rising
// order, then the rest. Serials 0, 7 and 3 come out as 3, 7, 0.
QList<QuestProgressModel> QuestStatusDialog::progressWithStatus(const QString& status) const
{
    // The serial number is looked up once per record and stored beside it, so the sort need not
    // search the definitions at each comparison.
    QList<std::pair<std::int64_t, QuestProgressModel>> keyed;
    for (const QuestProgressModel& record : m_model.questState.progress) {
        if (record.status != status)
            continue;
        const std::optional<QuestDefinitionModel> quest = m_model.questState.definitionFor(record.questId);
        // A record without a known definition gets 0 and so sorts behind the numbered quests.
        keyed.append({quest ? quest->serialNumber : 0, record});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        if ((a.first > 0) != (b.first > 0))
            return a.first > 0;
        // The stable sort leaves records with equal numbers in the order of the progress list.
        return a.first < b.first;
    });
    QList<QuestProgressModel> records;
    for (auto& entry : keyed)
        records.append(std::move(entry.second));
    return records;
}

void QuestStatusDialog::rebuildContent(bool keepViewState)
{
    // The cast holds because the constructor installs a QVBoxLayout; a different layout type there
    // would break it.
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    ViewState kept;
    if (m_content) {
        // Must be read before the delete below, as it is taken from the old widgets.
        if (keepViewState)
            kept = ViewState::of(m_content);
        // Never rebuilt from inside itself: the tabs stand outside it.
        layout->removeWidget(m_content);
        // Deleted at once and not through deleteLater, so the old lists are gone before new ones
        // with the same object names appear.
        delete m_content;
    }
    // Both lists are built and stacked; a new key per tab builds them afresh.
    m_content = new QWidget;
    m_content->setObjectName(u"quest-tab-content-"_s + QString::number(m_selectedTab));
    auto* stack = new QStackedLayout(m_content);
    stack->setContentsMargins(0, 0, 0, 0);
    // Added in tab order, since setCurrentIndex takes the tab index as the stack index.
    stack->addWidget(buildProgressList(progressWithStatus(u"accepted"_s), u"受注済みのクエストはありません。"_s));
    stack->addWidget(buildProgressList(progressWithStatus(u"completed"_s), u"解決済みのクエストはありません。"_s));
    stack->setCurrentIndex(m_selectedTab);
    layout->addWidget(m_content, 1);
    // Comes last, when the new lists and cards exist. After a tab change or on the first build
    // `kept` is still the default value.
    kept.applyTo(m_content);
}

QWidget* QuestStatusDialog::buildProgressList(const QList<QuestProgressModel>& records,
                                              const QString& emptyText) const
{
    if (records.isEmpty())
        return centredText(emptyText);
    auto* cards = new QWidget;
    auto* layout = new QVBoxLayout(cards);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kCardSpacing);
    for (const QuestProgressModel& record : records)
        layout->addWidget(buildProgressCard(record));
    // Keeps a few cards together at the top of a tall list.
    layout->addStretch(1);
    // front() is valid because the empty case has returned above. Each list is filtered by one
    // status, so the first record's status names the whole list, as in
    // quest-progress-list-accepted.
    return verticalScrollView(u"quest-progress-list-"_s + records.front().status, cards);
}

QWidget* QuestStatusDialog::buildProgressCard(const QuestProgressModel& record) const
{
    const AppTheme& theme = AppTheme::standard();
    const std::optional<QuestDefinitionModel> quest = m_model.questState.definitionFor(record.questId);
    const TextStyle titleStyle = theme.textStyle(TextRole::titleSmall);
    const TextStyle body = questDialogBodyTextStyle(theme);

    QWidget* title = nullptr;
    auto* children = new QWidget;
    auto* layout = new QVBoxLayout(children);
    layout->setContentsMargins(0, 0, 0, 0);
    // No alignment on the layout: an aligned layout gives its texts their
    // one-line height instead of the height their wrapped lines need.
    layout->setSpacing(0);
    // The progress can name a quest whose definition the state lacks. The card is still built,
    // with fixed texts in place of the title and details, so the record does not vanish from the
    // list.
    if (!quest) {
        title = new StyledTextView(StyledText{{{u"クエスト情報を取得できません"_s, titleStyle}}});
        TextStyle missing = body;
        missing.pixelSize = 24;
        addSpaced(layout, new PlainTextBlock(u"このクエストの詳細を表示できません。"_s, missing), 4);
    } else {
        title = new StyledTextView(questTitleSpan(*quest, titleStyle));
        title->setObjectName(u"quest-progress-title-"_s + quest->id);
        if (!quest->description.isEmpty())
            addSpaced(layout, new PlainTextBlock(quest->description, body), 4);
        const QString prerequisites = questPrerequisiteText(*quest);
        if (!prerequisites.isEmpty())
            addSpaced(layout, new PlainTextBlock(prerequisites, body), 4);
        // The summary line appears only once something is completed.
        if (!quest->objectives.isEmpty() && !record.completedObjectiveIds.isEmpty()) {
            // Counts the quest's objectives, not the completed ids, so an id the definition does
            // not list is left out. With 3 objectives and 2 of them completed, the line ends in
            // 2/3.
            const auto done = std::count_if(quest->objectives.begin(), quest->objectives.end(),
                                            [&record](const QuestObjectiveModel& objective) {
                                                return record.completedObjectiveIds.contains(objective.id);
                                            });
            addSpaced(layout,
                      new PlainTextBlock(u"進行項目: "_s + QString::number(done) + u"/"_s +
                                             QString::number(quest->objectives.size()),
                                         body),
                      4);
        }
        layout->addSpacing(8);
        for (qsizetype i = 0; i < quest->objectives.size(); ++i) {
            const QuestObjectiveModel& objective = quest->objectives[i];
            // The recorded count alone; items carried in the bag play no part in this dialog.
            addSpaced(layout, new PlainTextBlock(questObjectiveLine(objective, record.countFor(objective.id)), body),
                      i == 0 ? 0 : 2);
        }
        const QString reward = questRewardText(quest->reward, shopItemName, [this](const QString& titleId) {
            return m_model.questState.titleNameFor(titleId);
        });
        if (!reward.isEmpty())
            layout->addWidget(new PlainTextBlock(u"報酬: "_s + reward, questRewardTextStyle(theme, body)));
    }
    // Stands outside the branch above because the count comes from the record, so it also shows on
    // a card without a definition.
    if (record.status == u"completed"_s)
        addSpaced(layout, new PlainTextBlock(u"解決回数 "_s + QString::number(record.completionCount), body), 4);

    CollapsibleTile::Options options;
    // Accepted quests start open and completed ones folded. On a rebuild for a new model,
    // rebuildContent applies the kept view state after this.
    options.initiallyExpanded = record.status == u"accepted"_s;
    options.titleInset = QMargins(12, 4, 12, 4);
    options.childrenInset = QMargins(12, 0, 12, 10);
    auto* tile = new CollapsibleTile(title, children, options);
    // Named after the record's quest id, which is there even when the definition is missing.
    tile->setObjectName(u"quest-progress-tile-"_s + record.questId);
    auto* card = new ProgressCard(tile);
    card->setObjectName(u"quest-progress-"_s + record.questId);
    return card;
}

} // namespace ov
