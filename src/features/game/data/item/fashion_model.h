#pragma once

#include "core/json/json.h"

#include <QList>
#include <QString>

#include <optional>

namespace ov {

// One look of a fashion item for one gender.
struct FashionAppearanceModel {
    QString characterImageId{};
    QString iconImageId{};
    QString gender{};

    static FashionAppearanceModel fromJson(const Json& object);

    friend bool operator==(const FashionAppearanceModel&, const FashionAppearanceModel&) = default;
};

// The appearance data of a fashion item: one character image and face icon
// per gender.
struct FashionModel {
    QList<FashionAppearanceModel> appearances{}; // in the order sent
    QString role{};
    QString ageGroup = QStringLiteral("adult");
    QString armorClass{};

    static FashionModel fromJson(const Json& object);

    // The first appearance whose gender equals `gender` exactly.
    std::optional<FashionAppearanceModel> appearanceForGender(const QString& gender) const;

    friend bool operator==(const FashionModel&, const FashionModel&) = default;
};

} // namespace ov
