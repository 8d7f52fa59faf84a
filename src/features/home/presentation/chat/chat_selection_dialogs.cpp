/*
 * Builds the two dialogs that switch the chat to another direct conversation or another link
 * stone. A model is first read from the client as a plain value; build() turns it and the pick
 * action into a list of Choice records, and one shared path makes the cards, or a label when there
 * are none, and puts them in a selection dialog. The two dialogs differ in how they fill a Choice
 * and in their texts, keys and icon. The cards hold the action and the picked item by value, so a
 * tap does not need the object that built the dialog.
 */
#include "features/home/presentation/chat/chat_selection_dialogs.h"

#include "features/game/application/game_client.h"

#include "features/game/presentation/plain_text_block.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/dialog_support.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/list_cards.h"
#include "features/home/presentation/kit/selection_dialog.h"

#include <QLabel>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

const QString kChatIcon = u"assets/images/actions/chat.png"_s;
const QString kLinkIcon = u"assets/images/actions/friendLink.png"_s;

// One card as plain data, so both dialogs can share the code that makes widgets. directChoices and
// stoneChoices fill it by position: a field added, removed or moved here must change in both
// places.
struct Choice {
    QString cardKey;
    QString rowKey;
    QString title;
    QString subtitle;
    int subtitleLines = 0; // 0: as many as it takes
    bool selected = false;
    std::function<void()> onPick;
};

QWidget* buildChoiceCard(const KitServices& kit, const QString& icon, const Choice& choice)
{
    ListRow row;
    row.key = choice.rowKey;
    row.leading = buildDialogCardIcon(kit, icon);
    row.title = new PlainTextBlock(choice.title, sizedTextStyle(TextRole::titleMedium, 26));
    // The block takes an optional line limit, so a count of 0 is passed as none: a link stone's 2
    // stays a limit of 2, a conversation's 0 leaves the text unlimited.
    row.subtitle = new PlainTextBlock(choice.subtitle, sizedTextStyle(TextRole::bodySmall, 22),
                                      choice.subtitleLines > 0 ? std::optional<int>(choice.subtitleLines)
                                                               : std::nullopt);
    row.trailing = choice.selected ? buildTrailingChevron() : nullptr;
    row.selected = choice.selected;
    row.contentInset = QMargins();
    // The empty QVariant carries no result out of the dialog; the choice reaches the caller
    // through onTap.
    row.closesDialogWith = QVariant();
    row.onTap = choice.onPick;
    ListCardOptions options;
    options.key = choice.cardKey;
    return buildInteractiveListCard(std::move(row), true, std::move(options));
}

// Keeps the order of `choices`. An empty list still gives one item, the label, so the dialog says
// why there is nothing to pick.
QList<QWidget*> buildChoiceItems(const KitServices& kit, const QString& icon, const QString& key,
                                 const QList<Choice>& choices, const QString& emptyText)
{
    QList<QWidget*> items;
    if (choices.isEmpty()) {
        QLabel* empty = sizedLabel(emptyText, TextRole::bodySmall, 24);
        // The label's name grows out of the dialog's key, for example
        // "chat-direct-selection-dialog-empty".
        empty->setObjectName(key + u"-empty"_s);
        items.append(empty);
    }
    for (const Choice& choice : choices)
        items.append(buildChoiceCard(kit, icon, choice));
    return items;
}

FramedDialog* buildChoiceDialog(const KitServices& kit, const QString& title, const QString& icon,
                                const QString& key, const QList<Choice>& choices, const QString& emptyText)
{
    SelectionDialogOptions options;
    options.title = title;
    options.iconAssetPath = icon;
    options.key = key;
    options.items = buildChoiceItems(kit, icon, key, choices, emptyText);
    return buildSelectionDialog(kit, std::move(options));
}

const QString kDirectKey = u"chat-direct-selection-dialog"_s;
const QString kDirectEmpty = u"過去に話した個別チャットはありません"_s;
const QString kStoneKey = u"chat-link-stone-selection-dialog"_s;
const QString kStoneEmpty = u"所持しているリンクストーンはありません"_s;

// With no id selected, the comparison with selectedId is false for each conversation and no card
// is marked.
QList<Choice> directChoices(const DirectChatSelectionDialogModel& model,
                            const std::function<void(const DirectChatConversationModel&)>& onPick)
{
    QList<Choice> choices;
    for (const DirectChatConversationModel& conversation : model.conversations) {
        const QString id = conversation.id();
        choices.append({u"chat-direct-card-"_s + id, u"chat-direct-selection-"_s + id, conversation.title(),
                        QString::number(conversation.participants.size() + 1) + u"人"_s, 0,
                        model.selectedId == id, [onPick, conversation] {
                            if (onPick)
                                onPick(conversation);
                        }});
    }
    return choices;
}

// Works as directChoices does, but the description is free text, so it is held to 2 lines.
QList<Choice> stoneChoices(const LinkStoneChatSelectionDialogModel& model,
                           const std::function<void(const LinkStoneModel&)>& onPick)
{
    QList<Choice> choices;
    for (const LinkStoneModel& stone : model.stones) {
        choices.append({u"chat-link-stone-card-"_s + stone.id, u"chat-link-stone-selection-"_s + stone.id,
                        stone.name, stone.description, 2, model.selectedId == stone.id,
                        [onPick, stone] {
                            if (onPick)
                                onPick(stone);
                        }});
    }
    return choices;
}

} // namespace

// Conversations without history are left out, yet the selected id is copied as it is. It can
// therefore name a conversation that has no card, and then none is marked.
DirectChatSelectionDialogModel directChatSelectionDialogModel(const GameClient& client)
{
    DirectChatSelectionDialogModel model;
    for (const DirectChatConversationModel& conversation : client.directChats()) {
        if (client.hasChatHistoryForDirectChat(conversation))
            model.conversations.append(conversation);
    }
    model.selectedId = client.selectedDirectChatId();
    return model;
}

DirectChatSelectionDialog::DirectChatSelectionDialog(const KitServices& kit, DirectChatSelectionDialogModel model,
                                                     DirectChatSelectionDialogActions actions)
    : m_kit(kit), m_model(std::move(model)), m_actions(std::move(actions))
{
}

FramedDialog* DirectChatSelectionDialog::build() const
{
    return buildChoiceDialog(m_kit, u"個別チャットを切り替え"_s, kChatIcon, kDirectKey,
                             directChoices(m_model, m_actions.pick), kDirectEmpty);
}

// Unlike the direct conversations, the stones are taken over unfiltered and in the client's order.
LinkStoneChatSelectionDialogModel linkStoneChatSelectionDialogModel(const GameClient& client)
{
    return {client.linkStones(), client.selectedLinkStoneId()};
}

LinkStoneChatSelectionDialog::LinkStoneChatSelectionDialog(const KitServices& kit,
                                                           LinkStoneChatSelectionDialogModel model,
                                                           LinkStoneChatSelectionDialogActions actions)
    : m_kit(kit), m_model(std::move(model)), m_actions(std::move(actions))
{
}

FramedDialog* LinkStoneChatSelectionDialog::build() const
{
    return buildChoiceDialog(m_kit, u"リンクストーンを選択"_s, kLinkIcon, kStoneKey, stoneChoices(m_model, m_actions.pick),
                             kStoneEmpty);
}

} // namespace ov
