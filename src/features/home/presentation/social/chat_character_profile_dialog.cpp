/*
 * Decides which profile card a chat message leads to and shows it in a framed dialog. The card
 * starts from the message alone; if the message is the player's own and a character is loaded,
 * live values then replace the message's. The dialog class is no widget itself: it keeps the
 * values it was given, and the widgets come into being when it is built.
 */
#include "features/home/presentation/social/chat_character_profile_dialog.h"

#include "features/game/application/game_client.h"
#include "features/home/presentation/character/character_profile_card.h"
#include "features/home/presentation/kit/dialog_heading.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/dialog_support.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/game_dialog.h"

#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ov {

ChatCharacterProfileModel chatCharacterProfileCardOf(const ChatMessageModel& message)
{
    // A profile that came with the message is taken whole; empty fields in it are not filled from
    // the message.
    if (message.characterProfile)
        return *message.characterProfile;
    ChatCharacterProfileModel card;
    card.name = message.displayName;
    card.characterImageId = message.characterImageId;
    card.iconImageId = message.iconImageId;
    card.iconBackgroundColor = message.iconBackgroundColor;
    card.battleLevel = 1;
    card.craftLevel = 1;
    return card;
}

ChatCharacterProfileView chatCharacterProfileViewFor(const GameClient& client, const ChatMessageModel& message)
{
    ChatCharacterProfileView view{chatCharacterProfileCardOf(message), false};
    const std::optional<CharacterModel>& character = client.character();
    // Without a character, a message from "preview" counts as own, yet its card keeps the
    // message's data because there is nothing live to copy.
    view.own = message.playerId == (character ? character->playerId : u"preview"_s);
    // Fields not assigned in this block keep what the message's card had.
    if (view.own && character) {
        ChatCharacterProfileModel& card = view.profile;
        card.name = character->name;
        card.characterImageId = character->characterImageId;
        card.iconImageId = character->iconImageId;
        card.iconBackgroundColor = character->iconBackgroundColor;
        card.battleLevel = character->battleLevel;
        card.craftLevel = character->craftLevel;
        card.comment = character->comment;
        // An unknown location clears the name, so an old place from the message is not shown as
        // the current one.
        card.currentLocationName = client.location() ? client.location()->name : QString();
    }
    return view;
}

ChatCharacterProfileDialog::ChatCharacterProfileDialog(const KitServices& kit, ChatCharacterProfileModel profile,
                                                       bool editable, std::function<void(const QString&)> onSaveComment)
    : m_kit(kit), m_profile(std::move(profile)), m_editable(editable), m_onSaveComment(std::move(onSaveComment))
{
}

FramedDialog* ChatCharacterProfileDialog::build() const
{
    auto* body = new QWidget;
    body->setObjectName(u"chat-character-profile-body"_s);
    // The card closes the dialog it stands in once the comment went out.
    const QPointer<QWidget> inside(body);
    // The callback holds only a weak pointer to the body, so a save that finishes after the dialog
    // is gone closes nothing.
    auto* card = new CharacterProfileCard(m_kit, m_profile, m_editable, m_onSaveComment, false, [inside] {
        if (inside)
            popGameDialog(inside.data());
    });
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(card);
    // The body is 680 wide and the frame may grow to 760, which leaves up to 80 for what surrounds
    // it.
    QWidget* framed = sizedBox(QSize(kBodyWidth, kBodyHeight), body);
    FramedDialogOptions options;
    options.maxWidth = 760;
    options.scrollable = true;
    options.key = u"chat-character-profile-dialog"_s;
    return new FramedDialog(m_kit,
                            new DialogHeading(m_kit, u"キャラクター情報"_s, u"assets/images/actions/characterImage.png"_s),
                            framed, {dialogCloseButton(m_kit)}, options);
}

} // namespace ov
