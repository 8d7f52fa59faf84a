#pragma once

#include "features/game/data/ability/equipment_requirements_model.h"

#include <QString>
#include <QStringList>

namespace ov {

// The demanded values above 0, each its label followed by the number
// ("力12"), in a fixed order.
QStringList equipmentRequirementValues(const EquipmentRequirementsModel& requirements);
// "必要能力: " and the values joined with "・", or "必要能力なし".
QString equipmentRequirementText(const EquipmentRequirementsModel& requirements);
// The equipment screens' wording: "必須能力値：" and the values joined with
// "・", or "必須能力値：なし".
QString equipmentRequiredAttributesText(const EquipmentRequirementsModel& requirements);

} // namespace ov
