#pragma once

#include "core/json/json.h"
#include "core/time/instant.h"
#include "features/game/data/character/character_model.h"

#include <QList>
#include <QString>

#include <optional>

namespace ov {

// The logged-in account as login, verification and the character calls
// return it. Immutable: a change is a copy made by one of the with…
// operations. `token` is a credential: it is sent to the server and never
// shown or written anywhere else.
struct AccountSession {
    QString sessionId;
    QString playerId; // follows the selected character
    QString displayName; // follows the selected character's name
    QString token;
    Instant expiresAt;
    std::optional<QString> accountId;
    std::optional<QString> loginId;
    std::optional<QString> email;
    std::optional<CharacterModel> character; // the selected one
    QList<CharacterModel> characters;

    // Throws when a required key is missing, "expires_at" does not parse,
    // "characters" is not a list or a character is refused. A "character"
    // that is not an object only means there is no selection.
    static AccountSession fromJson(const Json& object);

    // Selects `selected`, replacing every entry with its id in place (or
    // appending it when the account does not list it yet).
    AccountSession withCharacter(const CharacterModel& selected) const;
    // Takes the list as given and selects the entry with the selected
    // character's id again; when it is gone there is no selection and the
    // player id and display name stay as they were.
    AccountSession withCharacters(const QList<CharacterModel>& list) const;
    AccountSession withEmail(const QString& address) const;
};

} // namespace ov
