/*
 * Builds the session from a server answer and derives changed copies of it. The selection is held
 * twice, as the selected character and as its entry in the list, and the player id and display
 * name mirror it. The operations that touch characters therefore change these together on a copy.
 */
#include "features/game/data/account/account_session.h"

#include "features/game/data/account/account_reading.h"

namespace ov {

AccountSession AccountSession::fromJson(const Json& object)
{
    QList<CharacterModel> listed = json::readObjectList(object, "characters", CharacterModel::fromJson);
    std::optional<CharacterModel> selected;
    if (const Json* value = json::find(object, "character"); value && value->is_object())
        selected = CharacterModel::fromJson(*value);
    // An answer that names only the selected character still lists it.
    if (listed.isEmpty() && selected)
        listed.append(*selected);

    // Both locals are moved from here, so the fallback above has to copy the selection into the
    // list before this point.
    return {
        .sessionId = json::requireText(object, "session_id"),
        .playerId = json::requireText(object, "player_id"),
        .displayName = json::requireText(object, "display_name"),
        .token = json::requireText(object, "token"),
        .expiresAt = account_reading::requireDateTime(object, "expires_at"),
        .accountId = json::readOptionalText(object, "account_id"),
        .loginId = json::readOptionalText(object, "login_id"),
        .email = json::readOptionalText(object, "email"),
        .character = std::move(selected),
        .characters = std::move(listed),
    };
}

AccountSession AccountSession::withCharacter(const CharacterModel& selected) const
{
    AccountSession copy = *this;
    bool replaced = false;
    // There is no break after a match: with ids a, b, a and a selected a, the first and third
    // entries are replaced and nothing is appended.
    for (CharacterModel& entry : copy.characters) {
        if (entry.id == selected.id) {
            entry = selected;
            replaced = true;
        }
    }
    if (!replaced)
        copy.characters.append(selected);
    copy.character = selected;
    copy.playerId = selected.playerId;
    copy.displayName = selected.name;
    return copy;
}

AccountSession AccountSession::withCharacters(const QList<CharacterModel>& list) const
{
    AccountSession copy = *this;
    copy.characters = list;
    // The copied selection may be out of date, so it is dropped and set again only from the new
    // list. The test below reads this object's own selection, which the reset leaves alone.
    copy.character.reset();
    if (character) {
        for (const CharacterModel& entry : list) {
            if (entry.id == character->id) {
                copy.character = entry;
                copy.playerId = entry.playerId;
                copy.displayName = entry.name;
                // The first match wins when the list repeats an id.
                break;
            }
        }
    }
    return copy;
}

AccountSession AccountSession::withEmail(const QString& address) const
{
    AccountSession copy = *this;
    copy.email = address;
    return copy;
}

} // namespace ov
