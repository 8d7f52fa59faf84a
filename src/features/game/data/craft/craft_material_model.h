#pragma once

#include "core/json/json.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace ov {

// One material line of a recipe or a repair: one item, or any one of several
// alternative items, in a quantity.
struct CraftMaterialModel {
    QString itemId;
    QStringList itemIds; // alternatives, any one of which serves
    QString itemName;
    QStringList itemNames;
    std::int64_t quantity = 0; // must be sent as a whole JSON number

    static CraftMaterialModel fromJson(const Json& object);

    // The alternatives when there are any, else the one item id (even when
    // it is empty).
    QStringList acceptedItemIds() const;
    // The alternatives' names when there are any, else the one name when it
    // is not empty, else nothing.
    QStringList acceptedItemNames() const;
    bool accepts(const QString& itemId) const;

    friend bool operator==(const CraftMaterialModel&, const CraftMaterialModel&) = default;
};

} // namespace ov
