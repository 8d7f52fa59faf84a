#pragma once

#include "core/json/json.h"

#include <QString>

#include <cstdint>

namespace ov {

// A stack and a count that the client names when it sends the materials the
// player chose. Outgoing only.
struct ItemQuantityModel {
    QString instanceId;
    std::int64_t quantity = 0;

    // {"instance_id": …, "quantity": …}, in that order.
    Json toJson() const;

    friend bool operator==(const ItemQuantityModel&, const ItemQuantityModel&) = default;
};

} // namespace ov
