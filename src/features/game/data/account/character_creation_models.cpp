/*
 * Reads what character creation offers and what it answers, and holds the built-in looks. The
 * options reader hands each list to the reader of its entry type, so the small readers here run
 * once per entry. The icon list is derived from the image list, so a starter look is added or
 * changed in one place. Some answer keys are read without being kept.
 */
#include "features/game/data/account/character_creation_models.h"

#include "features/game/data/account/account_reading.h"

using namespace Qt::StringLiterals;

namespace ov {

CharacterGenderOptionModel CharacterGenderOptionModel::fromJson(const Json& object)
{
    return {
        .id = json::requireText(object, "id"),
        .name = json::requireText(object, "name"),
    };
}

// The age group is the one text here with a fallback, the same "adult" that the struct's member
// starts with; keep the two equal.
CharacterImageOptionModel CharacterImageOptionModel::fromJson(const Json& object)
{
    return {
        .id = json::requireText(object, "id"),
        .name = json::requireText(object, "name"),
        .gender = json::requireText(object, "gender"),
        .role = json::requireText(object, "role"),
        .ageGroup = json::readText(object, "age_group", u"adult"_s),
    };
}

CharacterIconOptionModel CharacterIconOptionModel::fromJson(const Json& object)
{
    return {
        .id = json::requireText(object, "id"),
        .name = json::requireText(object, "name"),
        .gender = json::requireText(object, "gender"),
        .ageGroup = json::readText(object, "age_group", u"adult"_s),
    };
}

const QList<CharacterImageOptionModel>& builtInCharacterImageOptions()
{
    // The values are positional: id, name, gender, role, age group. All five are QString, so
    // reordering the struct's members would still compile and put texts in the wrong fields.
    static const QList<CharacterImageOptionModel> kOptions{
        {u"male-starter-warrior"_s, u"若手男性・質素な戦士"_s, u"male"_s, u"戦士"_s, u"young"_s},
        {u"male-starter-mage"_s, u"若手男性・質素な魔法使い"_s, u"male"_s, u"魔法使い"_s, u"young"_s},
        {u"male-starter-artisan"_s, u"若手男性・質素な職人"_s, u"male"_s, u"職人"_s, u"young"_s},
        {u"female-starter-warrior"_s, u"若手女性・質素な戦士"_s, u"female"_s, u"戦士"_s, u"young"_s},
        {u"female-starter-mage"_s, u"若手女性・質素な魔法使い"_s, u"female"_s, u"魔法使い"_s, u"young"_s},
        {u"female-starter-artisan"_s, u"若手女性・質素な職人"_s, u"female"_s, u"職人"_s, u"young"_s},
    };
    return kOptions;
}

const QList<CharacterIconOptionModel>& builtInCharacterIconOptions()
{
    // The call inside the initialiser makes sure the image list exists first, whichever accessor
    // is used first. The role is left out: male-starter-warrior becomes an icon with the same id,
    // name, gender and age group, but without 戦士.
    static const QList<CharacterIconOptionModel> kOptions = [] {
        QList<CharacterIconOptionModel> icons;
        for (const CharacterImageOptionModel& image : builtInCharacterImageOptions())
            icons.append({image.id, image.name, image.gender, image.ageGroup});
        return icons;
    }();
    return kOptions;
}

StartingLocationOptionModel StartingLocationOptionModel::fromJson(const Json& object)
{
    StartingLocationOptionModel option{
        .id = json::requireText(object, "id"),
        .name = json::requireText(object, "name"),
    };
    // Not kept, as the model has no field for it; the call matters only if the reader refuses the
    // value.
    json::readOptionalText(object, "start_sub_location_id");
    return option;
}

CharacterCreationOptionsModel CharacterCreationOptionsModel::fromJson(const Json& object)
{
    // The fallback of 15 repeats the member's default, so the two have to change together.
    return {
        .abilityPoints = json::readInteger(object, "ability_points", 15),
        .genders = json::readObjectList(object, "genders", CharacterGenderOptionModel::fromJson),
        .characterImages = json::readObjectList(object, "character_images", CharacterImageOptionModel::fromJson),
        .startingLocations = json::readObjectList(object, "starting_locations", StartingLocationOptionModel::fromJson),
        .iconImages = json::readObjectList(object, "icon_images", CharacterIconOptionModel::fromJson),
        .iconBackgroundColors = json::readTextList(object, "icon_background_colors"),
    };
}

CharacterCreationResultModel CharacterCreationResultModel::fromJson(const Json& object)
{
    // The list is taken as sent. Unlike AccountSession::fromJson, an empty one is not filled with
    // the new character.
    CharacterCreationResultModel result{
        .character = CharacterModel::fromJson(account_reading::requireObjectUnder(object, "character")),
        .characters = json::readObjectList(object, "characters", CharacterModel::fromJson),
    };
    // Required for the answer to be accepted, although the value itself is dropped.
    json::requireText(object, "start_location_id");
    json::readOptionalText(object, "start_sub_location_id");
    return result;
}

} // namespace ov
