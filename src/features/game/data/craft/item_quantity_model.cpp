/*
 * Turns a chosen stack and its count into the JSON object the client sends.
 */
#include "features/game/data/craft/item_quantity_model.h"

namespace ov {

Json ItemQuantityModel::toJson() const
{
    Json object = Json::object();
    object["instance_id"] = json::toJsonText(instanceId);
    object["quantity"] = quantity;
    return object;
}

} // namespace ov
