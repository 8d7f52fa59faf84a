/*
 * Reads the looks of a fashion item from JSON and picks one of them by gender.
 */
#include "features/game/data/item/fashion_model.h"

namespace ov {

using namespace Qt::StringLiterals;

FashionAppearanceModel FashionAppearanceModel::fromJson(const Json& object)
{
    return {
        .characterImageId = json::readText(object, "character_image_id"),
        .iconImageId = json::readText(object, "icon_image_id"),
        .gender = json::readText(object, "gender"),
    };
}

FashionModel FashionModel::fromJson(const Json& object)
{
    // The "adult" fallback repeats the member's initializer, so a record built directly and one
    // read without "age_group" agree.
    return {
        .appearances = json::readObjectList(object, "appearances", FashionAppearanceModel::fromJson),
        .role = json::readText(object, "role"),
        .ageGroup = json::readText(object, "age_group", u"adult"_s),
        .armorClass = json::readText(object, "armor_class"),
    };
}

std::optional<FashionAppearanceModel> FashionModel::appearanceForGender(const QString& gender) const
{
    // The match is exact and there is no substitute look: an unlisted gender gives nullopt.
    for (const FashionAppearanceModel& appearance : appearances) {
        if (appearance.gender == gender)
            return appearance;
    }
    return std::nullopt;
}

} // namespace ov
