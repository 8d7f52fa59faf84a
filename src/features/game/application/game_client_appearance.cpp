/*
 * Sends the player's request for a new look and writes confirmed looks into the lists that show
 * players. A request is checked against the offered choices and the owned fashion items, then sent
 * without touching local state. An update event rewrites the pictures in the stored chat histories
 * and the shown messages. A separate sync copies the current character's look into the member
 * lists, the link stone holders and the same chat data. Both paths rebuild only the chat messages
 * that differ and keep the shown list tied to its stored history.
 */
#include "features/game/application/game_client.h"

#include "features/game/application/game_client_payload.h"

#include <algorithm>

// The character's look, and carrying it into the lists that show players.

using namespace Qt::StringLiterals;

namespace ov {

namespace {

// Id and gender must match on the same option: an id offered only for another gender is refused,
// even if other options exist for this gender.
template <typename Option>
bool offersChoice(const QList<Option>& choices, const QString& id, const QString& gender)
{
    return std::any_of(choices.cbegin(), choices.cend(),
                       [&](const Option& choice) { return choice.id == id && choice.gender == gender; });
}

// The server's character-creation choices when it has sent some, else the
// starter looks.
template <typename Option>
const QList<Option>& choicesOr(const std::optional<CharacterCreationOptionsModel>& options,
                               QList<Option> CharacterCreationOptionsModel::*list, const QList<Option>& builtIn)
{
    // An empty list counts as no choices sent, so one list can come from the server while another
    // falls back to the built-in looks. The result is a reference into one of the arguments, which
    // must stay alive while it is used.
    if (options && !((*options).*list).isEmpty())
        return (*options).*list;
    return builtIn;
}

// Replaces each message for which `replacement` gives a new one; the others
// stay as they are.
template <typename Replace>
ChatHistory replacedMessages(const ChatHistory& messages, Replace replacement)
{
    // The replacement runs on a copy, so the caller's history keeps its old messages until the
    // result is stored.
    ChatHistory result = messages;
    result.replaceEach(replacement);
    return result;
}

// A message already drawn with these pictures needs no new copy.
bool drawnWith(const ChatMessageModel& message, const QString& characterImageId, const QString& iconImageId,
               const QString& iconBackgroundColor)
{
    // Colours are compared as plain text, so "#FFAA00" and "#ffaa00" count as different.
    const auto same = [&](const QString& image, const QString& icon, const QString& colour) {
        return image == characterImageId && icon == iconImageId && colour == iconBackgroundColor;
    };
    const std::optional<ChatCharacterProfileModel>& card = message.characterProfile;
    // The pictures are held twice, on the message and on its optional card. If the message is up
    // to date but its card still has the old icon, this is false and the message gets rebuilt.
    return same(message.characterImageId, message.iconImageId, message.iconBackgroundColor)
           && (!card || same(card->characterImageId, card->iconImageId, card->iconBackgroundColor));
}

} // namespace

void GameClient::changeCharacterAppearance(const QString& characterImageId, const QString& iconImageId,
                                           const QString& iconBackgroundColor)
{
    // One id has to name both pictures, the same rule ownsFashionAppearance applies to fashion
    // looks.
    if (!m_character || characterImageId != iconImageId)
        return;
    const CharacterModel& character = *m_character;
    if (!isSelectableCharacterImage(characterImageId, character.gender)
        || !isSelectableCharacterIcon(iconImageId, character.gender))
        return;
    // Choosing the look already worn sends nothing. Changing just the background colour still goes
    // through, as all three values have to match here.
    if (characterImageId == character.characterImageId && iconImageId == character.iconImageId
        && iconBackgroundColor == character.iconBackgroundColor)
        return;
    if (!canSend())
        return;
    // The new look comes back with the character; nothing changes here.
    Json payload = Json::object();
    payload["character_image_id"] = json::toJsonText(characterImageId);
    payload["icon_image_id"] = json::toJsonText(iconImageId);
    payload["icon_background_color"] = json::toJsonText(iconBackgroundColor);
    send(event_payload::command(u"character.appearance.update"_s, std::move(payload)));
}

bool GameClient::isSelectableCharacterImage(const QString& id, const QString& gender) const
{
    const auto& choices =
        choicesOr(m_characterOptions, &CharacterCreationOptionsModel::characterImages, builtInCharacterImageOptions());
    return offersChoice(choices, id, gender) || ownsFashionAppearance(id, gender);
}

bool GameClient::isSelectableCharacterIcon(const QString& id, const QString& gender) const
{
    const auto& choices =
        choicesOr(m_characterOptions, &CharacterCreationOptionsModel::iconImages, builtInCharacterIconOptions());
    return offersChoice(choices, id, gender) || ownsFashionAppearance(id, gender);
}

// A fashion item unlocks a look only while at least one is held, and only for the gender that look
// lists. isFashion() is tested before item.fashion is dereferenced, so that order must stay.
bool GameClient::ownsFashionAppearance(const QString& id, const QString& gender) const
{
    return std::any_of(m_inventoryItems.cbegin(), m_inventoryItems.cend(), [&](const InventoryItemModel& item) {
        if (item.quantity < 1 || !item.isFashion())
            return false;
        const QList<FashionAppearanceModel>& looks = item.fashion->appearances;
        return std::any_of(looks.cbegin(), looks.cend(), [&](const FashionAppearanceModel& look) {
            return look.gender == gender && look.characterImageId == id && look.iconImageId == id;
        });
    });
}

// Applies another look to the chat messages of the player named in the event. An event missing any
// of the four texts is dropped whole, so a look is never half applied. Member lists, link stones
// and m_character are left alone here.
void GameClient::handleCharacterAppearanceUpdated(const Json& payload)
{
    const QString playerId = event_payload::text(payload, "player_id");
    const QString image = event_payload::text(payload, "character_image_id");
    const QString icon = event_payload::text(payload, "icon_image_id");
    const QString colour = event_payload::text(payload, "icon_background_color");
    if (playerId.isEmpty() || image.isEmpty() || icon.isEmpty() || colour.isEmpty())
        return;
    const QString shownKey = selectedChatHistoryKey();
    // Has to be asked before the loop below: once the stored histories are replaced, the shown
    // list would no longer share data with its entry and the link between them would be lost.
    const bool shared = m_chatMessages.isSharedWith(m_chatHistories.value(shownKey));
    const QStringList keys = m_chatHistories.keys();
    for (const QString& key : keys)
        m_chatHistories.insert(key, chatMessagesWithAppearance(m_chatHistories.value(key), playerId, image, icon, colour));
    // A shown list that shared its data takes the rewritten history, so the two go on sharing. One
    // that had its own data is rewritten separately and keeps its own messages.
    m_chatMessages = shared ? m_chatHistories.value(shownKey)
                            : chatMessagesWithAppearance(m_chatMessages, playerId, image, icon, colour);
    notify();
}

// Returning nullopt keeps a message as it is, which covers other players' messages and those
// already showing the new look. A message without a card does not gain one.
ChatHistory GameClient::chatMessagesWithAppearance(const ChatHistory& messages, const QString& playerId,
                                                   const QString& characterImageId, const QString& iconImageId,
                                                   const QString& iconBackgroundColor)
{
    return replacedMessages(messages, [&](const ChatMessageModel& message) -> std::optional<ChatMessageModel> {
        if (message.playerId != playerId || drawnWith(message, characterImageId, iconImageId, iconBackgroundColor))
            return std::nullopt;
        ChatMessageModel changed = message;
        changed.characterImageId = characterImageId;
        changed.iconImageId = iconImageId;
        changed.iconBackgroundColor = iconBackgroundColor;
        if (changed.characterProfile) {
            changed.characterProfile->characterImageId = characterImageId;
            changed.characterProfile->iconImageId = iconImageId;
            changed.characterProfile->iconBackgroundColor = iconBackgroundColor;
        }
        return changed;
    });
}

// Does not call notify(), so the caller has to announce the change. Without a character, nothing
// is altered.
void GameClient::syncCurrentCharacterAppearanceToLists()
{
    if (!m_character)
        return;
    const CharacterModel& character = *m_character;
    for (QList<MemberModel>* members : {&m_locationMembers, &m_subLocationMembers}) {
        QList<MemberModel> updated;
        updated.reserve(members->size());
        for (const MemberModel& member : std::as_const(*members))
            updated.append(memberWithCurrentCharacterAppearance(member, character));
        *members = std::move(updated);
    }

    QList<LinkStoneModel> stones;
    stones.reserve(m_linkStones.size());
    for (const LinkStoneModel& stone : std::as_const(m_linkStones)) {
        LinkStoneModel updated = stone;
        for (LinkStoneHolderModel& holder : updated.holders) {
            // Holders are matched by player id, and a match ends up with a card even if it had
            // none.
            if (holder.playerId == character.playerId)
                holder.characterProfile = profileWithCurrentCharacterAppearance(holder.characterProfile, character);
        }
        stones.append(std::move(updated));
    }
    m_linkStones = std::move(stones);

    const QString shownKey = selectedChatHistoryKey();
    // Taken before the histories are replaced, for the same reason as in
    // handleCharacterAppearanceUpdated.
    const bool shared = m_chatMessages.isSharedWith(m_chatHistories.value(shownKey));
    const QStringList keys = m_chatHistories.keys();
    for (const QString& key : keys)
        m_chatHistories.insert(key, chatMessagesWithCurrentCharacterAppearance(m_chatHistories.value(key), character));
    m_chatMessages = shared ? m_chatHistories.value(shownKey)
                            : chatMessagesWithCurrentCharacterAppearance(m_chatMessages, character);
}

ChatHistory GameClient::chatMessagesWithCurrentCharacterAppearance(const ChatHistory& messages,
                                                                    const CharacterModel& character)
{
    // Matching pictures are not enough to skip a message: if its card has an empty name, it is
    // still rebuilt so the name gets filled in. With matching pictures and no card, it is left as
    // it is.
    return replacedMessages(messages, [&](const ChatMessageModel& message) -> std::optional<ChatMessageModel> {
        // A card without a name takes the character's.
        if (message.playerId != character.playerId
            || (drawnWith(message, character.characterImageId, character.iconImageId, character.iconBackgroundColor)
                && (!message.characterProfile || !message.characterProfile->name.isEmpty())))
            return std::nullopt;
        ChatMessageModel changed = message;
        changed.characterImageId = character.characterImageId;
        changed.iconImageId = character.iconImageId;
        changed.iconBackgroundColor = character.iconBackgroundColor;
        // The check keeps messages without a card that way, since the helper would otherwise build
        // one from the character.
        if (changed.characterProfile)
            changed.characterProfile = profileWithCurrentCharacterAppearance(changed.characterProfile, character);
        return changed;
    });
}

// The pictures always come from the character, while an existing card keeps its other details.
// With a card at battle level 12 and a character at 15, the result stays at 12; without a card it
// is 15. Title, location name and fame start empty on a new card.
ChatCharacterProfileModel
GameClient::profileWithCurrentCharacterAppearance(const std::optional<ChatCharacterProfileModel>& profile,
                                                  const CharacterModel& character)
{
    // A holder without a card gets one made from the character.
    return ChatCharacterProfileModel{
        .name = profile && !profile->name.isEmpty() ? profile->name : character.name,
        .characterImageId = character.characterImageId,
        .iconImageId = character.iconImageId,
        .iconBackgroundColor = character.iconBackgroundColor,
        .battleLevel = profile ? profile->battleLevel : character.battleLevel,
        .craftLevel = profile ? profile->craftLevel : character.craftLevel,
        .title = profile ? profile->title : QString(),
        .comment = profile ? profile->comment : character.comment,
        .currentLocationName = profile ? profile->currentLocationName : QString(),
        .fame = profile ? profile->fame : QList<RegionalFameModel>(),
    };
}

// Other players' records come back unchanged, so the caller can pass every member through and keep
// the list's order and length.
MemberModel GameClient::memberWithCurrentCharacterAppearance(const MemberModel& member,
                                                             const CharacterModel& character)
{
    if (member.playerId != character.playerId)
        return member;
    // A member record has no full-body image.
    MemberModel changed = member;
    changed.iconImageId = character.iconImageId;
    changed.iconBackgroundColor = character.iconBackgroundColor;
    return changed;
}

void GameClient::onCharacterAppearanceUpdated(const GameEventModel& event)
{
    handleCharacterAppearanceUpdated(*event.payload);
}

} // namespace ov
