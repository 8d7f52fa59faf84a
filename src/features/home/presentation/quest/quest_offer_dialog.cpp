/*
 * Builds the dialog in which the player accepts, declines or resolves one quest.
 * questOfferDialogModel reads the client once and puts what it finds into a plain value;
 * QuestOfferDialog then makes its title, lines and buttons from that value alone and does not look
 * at the client again. build joins content and buttons in one frame, and each answer button closes
 * the dialog before it passes the quest to its callback. A quest state that changes later
 * therefore shows only in a newly built model and dialog.
 */
#include "features/home/presentation/quest/quest_offer_dialog.h"

#include "core/presentation/app_theme.h"
#include "features/game/application/game_client.h"
#include "features/game/presentation/plain_text_block.h"
#include "features/home/presentation/items/item_display.h"
#include "features/home/presentation/kit/dialog_heading.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/dialog_support.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/rich_image_button.h"
#include "features/home/presentation/quest/quest_rules.h"
#include "features/home/presentation/quest/quest_texts.h"
#include "features/home/presentation/quest/styled_text_view.h"

#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

const QString kQuestIcon = u"assets/images/actions/quest.png"_s;
// buildContent finds the reward line by this prefix, and questOfferMessages writes the same text
// as its own literal. Change both together, or the reward line loses its style.
const QString kRewardPrefix = u"報酬: "_s;
constexpr int kContentMaxWidth = 600;
constexpr int kContentMaxHeight = 360;
// Added above and below each line, so two neighbouring lines stand 6 pixels apart.
constexpr int kLineGap = 3;

// A button that closes the offer, then hands `quest` to `then`.
RichImageButton* actionButton(const KitServices& kit, const QString& image, const QString& label,
                              const std::function<void(const QuestDefinitionModel&)>& then,
                              const QuestDefinitionModel& quest, const QString& key)
{
    RichImageButton::Options options;
    options.emphasized = true;
    auto* button = new RichImageButton(kit, image, options, label, {}, key);
    // The lambda holds copies of the callback and the quest, because the click comes long after
    // actionButton has returned and may come after the QuestOfferDialog object is gone. An empty
    // callback leaves a button that only closes.
    closesOwnDialog(button, {}, [then, quest] {
        if (then)
            then(quest);
    });
    return button;
}

// The rules over the session's quest state and the bag as the player sees
// it.
QuestRules questRulesOf(const GameClient& client)
{
    // The rules keep a pointer into the client's quest state, so the view must be dropped before
    // that state changes. Both callers here use it within a single call.
    return QuestRules(client.questState() ? &*client.questState() : nullptr,
                      inventoryItemsForDisplay(client.inventoryItems(),
                                               client.character() ? &*client.character() : nullptr));
}

} // namespace

QStringList questOfferMessages(const GameClient& client, const QuestDefinitionModel& quest)
{
    QStringList lines;
    if (!quest.description.isEmpty())
        lines.append(quest.description);
    const QString prerequisites = questPrerequisiteText(quest);
    if (!prerequisites.isEmpty())
        lines.append(prerequisites);
    const QuestRules rules = questRulesOf(client);
    // Shows the recorded count, without what the bag holds. With 2 of 5 delivered and 3 more
    // carried, the line is given 2, although the delivery already counts as met when the quest is
    // judged completable.
    for (const QuestObjectiveModel& objective : quest.objectives)
        lines.append(u"目標: "_s + questObjectiveLine(objective, rules.questObjectiveCount(quest, objective)));
    const std::optional<QuestStateModel>& state = client.questState();
    // A title is named through the quest state; without one its bare id stands in for the name.
    const QString reward = questRewardText(quest.reward, shopItemName, [&state](const QString& titleId) {
        return state ? state->titleNameFor(titleId) : titleId;
    });
    if (!reward.isEmpty())
        lines.append(u"報酬: "_s + reward);
    return lines;
}

QuestOfferDialogModel questOfferDialogModel(const GameClient& client, const QuestOfferDialogState& state)
{
    const std::optional<QuestStateModel>& quests = client.questState();
    std::optional<QuestDefinitionModel> current = quests ? quests->definitionFor(state.quest.id) : std::nullopt;
    QuestOfferDialogModel model;
    // The session's record wins over the one the dialog was opened with. Lines and completability
    // below both use this choice, so they cannot describe two different definitions.
    model.quest = current.value_or(state.quest);
    model.messages = questOfferMessages(client, model.quest);
    // Carried over from the opening and not read again from the progress record, while completable
    // is judged afresh on each call.
    model.accepted = state.accepted;
    model.completable = questRulesOf(client).isQuestCompletable(model.quest);
    return model;
}

QuestOfferDialog::QuestOfferDialog(const KitServices& kit, QuestOfferDialogModel model,
                                   QuestOfferDialogActions actions)
    : m_kit(kit), m_model(std::move(model)), m_actions(std::move(actions))
{
}

QWidget* QuestOfferDialog::buildContent() const
{
    const AppTheme& theme = AppTheme::standard();
    const TextStyle body = questDialogBodyTextStyle(theme);
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The column itself has no spacing or margins, so each line gets its gap from a box of its
    // own.
    auto addLine = [layout](QWidget* line) {
        auto* box = new QWidget;
        auto* boxLayout = new QVBoxLayout(box);
        boxLayout->setContentsMargins(0, kLineGap, 0, kLineGap);
        boxLayout->addWidget(line);
        layout->addWidget(box);
    };

    StyledText title = questTitleSpan(m_model.quest, body);
    title.runs.prepend({u"依頼: "_s, body});
    auto* titleView = new StyledTextView(std::move(title));
    titleView->setObjectName(u"quest-offer-title-"_s + m_model.quest.id);
    addLine(titleView);
    for (const QString& message : m_model.messages) {
        const bool reward = message.startsWith(kRewardPrefix);
        addLine(new PlainTextBlock(message, reward ? questRewardTextStyle(theme, body) : body));
    }
    // Takes up spare height, so a short offer stays at the top instead of spreading its lines
    // apart.
    layout->addStretch(1);
    // A long offer scrolls inside its own bounds, never growing the frame.
    return boundedScrollView(u"quest-offer-scroll"_s, column, QSize(kContentMaxWidth, kContentMaxHeight));
}

QList<QWidget*> QuestOfferDialog::buildActions() const
{
    QList<QWidget*> actions;
    const QuestDefinitionModel& quest = m_model.quest;
    const QString& id = quest.id;
    if (m_model.accepted) {
        auto* resolve = actionButton(m_kit, kQuestIcon, u"解決する"_s, m_actions.resolve, quest,
                                     u"quest-offer-resolve-"_s + id);
        // The button stays visible but disabled while an objective is still open.
        resolve->setEnabled(m_model.completable);
        actions.append(resolve);
    } else {
        actions.append(
            actionButton(m_kit, kQuestIcon, u"引き受ける"_s, m_actions.accept, quest, u"quest-offer-accept-"_s + id));
        if (quest.canDecline)
            actions.append(actionButton(m_kit, FramedDialog::kCancelImage, u"断る"_s, m_actions.decline, quest,
                                        u"quest-offer-decline-"_s + id));
    }
    actions.append(dialogCloseButton(m_kit));
    return actions;
}

FramedDialog* QuestOfferDialog::build() const
{
    FramedDialogOptions options;
    options.showCloseButton = m_model.accepted || m_model.quest.canDecline;
    options.scrollable = true;
    return new FramedDialog(m_kit, new DialogHeading(m_kit, u"クエスト"_s, kQuestIcon, Qt::AlignVCenter),
                            buildContent(), buildActions(), options);
}

} // namespace ov
