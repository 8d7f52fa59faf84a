#pragma once

#include "core/json/json.h"
#include "features/game/data/character/character_model.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace ov {

struct CharacterGenderOptionModel {
    QString id;
    QString name;

    static CharacterGenderOptionModel fromJson(const Json& object);

    friend bool operator==(const CharacterGenderOptionModel&, const CharacterGenderOptionModel&) = default;
};

// A full-body image the new character can take.
struct CharacterImageOptionModel {
    QString id;
    QString name;
    QString gender;
    QString role;
    QString ageGroup = QStringLiteral("adult");

    static CharacterImageOptionModel fromJson(const Json& object);

    friend bool operator==(const CharacterImageOptionModel&, const CharacterImageOptionModel&) = default;
};

// A face icon the new character can take.
struct CharacterIconOptionModel {
    QString id;
    QString name;
    QString gender;
    QString ageGroup = QStringLiteral("adult");

    static CharacterIconOptionModel fromJson(const Json& object);

    friend bool operator==(const CharacterIconOptionModel&, const CharacterIconOptionModel&) = default;
};

struct StartingLocationOptionModel {
    QString id;
    QString name;

    static StartingLocationOptionModel fromJson(const Json& object);

    friend bool operator==(const StartingLocationOptionModel&, const StartingLocationOptionModel&) = default;
};

// What character creation offers. Every text of an option is required.
struct CharacterCreationOptionsModel {
    std::int64_t abilityPoints = 15; // to spread over the four base stats
    QList<CharacterGenderOptionModel> genders;
    QList<CharacterImageOptionModel> characterImages;
    QList<StartingLocationOptionModel> startingLocations;
    QList<CharacterIconOptionModel> iconImages;
    QStringList iconBackgroundColors;

    static CharacterCreationOptionsModel fromJson(const Json& object);

    friend bool operator==(const CharacterCreationOptionsModel&, const CharacterCreationOptionsModel&) = default;
};

// The starter looks that every character may take when the server offers no
// choices of its own: warrior, mage and artisan for each gender, young. Each
// id is both a full-body image and a face icon. Built once.
const QList<CharacterImageOptionModel>& builtInCharacterImageOptions();
const QList<CharacterIconOptionModel>& builtInCharacterIconOptions();

// What the player chose for a new character, as character creation sends
// it. The four base stats go out as JSON integers.
struct CharacterCreationChoices {
    QString name;
    QString gender;
    QString characterImageId;
    QString iconImageId;
    QString iconBackgroundColor;
    std::int64_t strength = 0;
    std::int64_t agility = 0;
    std::int64_t intelligence = 0;
    std::int64_t dexterity = 0;
    QString startLocationId;
};

// The server's answer to character creation: the new character and the
// account's characters with it.
struct CharacterCreationResultModel {
    CharacterModel character;
    QList<CharacterModel> characters;

    // Throws when "character" is not an object or "start_location_id" is not
    // a text.
    static CharacterCreationResultModel fromJson(const Json& object);
};

} // namespace ov
