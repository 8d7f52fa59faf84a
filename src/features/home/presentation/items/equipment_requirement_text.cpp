/*
 * Words the ability and level demands of a piece of equipment as short Japanese text. Both
 * sentence forms draw on the same list of values and differ in their label and in how they word an
 * empty list.
 */
#include "features/home/presentation/items/equipment_requirement_text.h"

#include <utility>

using namespace Qt::StringLiterals;

namespace ov {

QStringList equipmentRequirementValues(const EquipmentRequirementsModel& requirements)
{
    const std::pair<QString, std::int64_t> values[] = {
        {u"力"_s, requirements.strength},         {u"素早さ"_s, requirements.agility},
        {u"知力"_s, requirements.intelligence},   {u"器用さ"_s, requirements.dexterity},
        {u"戦闘Lv"_s, requirements.battleLevel}, {u"職人Lv"_s, requirements.craftLevel},
    };
    QStringList texts;
    for (const auto& [label, value] : values) {
        // Zero and below count as no demand. Strength 12 and battle level 5, the rest 0, give 力12
        // and 戦闘Lv5.
        if (value > 0)
            texts.append(label + QString::number(value));
    }
    return texts;
}

QString equipmentRequirementText(const EquipmentRequirementsModel& requirements)
{
    const QStringList values = equipmentRequirementValues(requirements);
    return values.isEmpty() ? u"必要能力なし"_s : u"必要能力: "_s + values.join(u"・"_s);
}

QString equipmentRequiredAttributesText(const EquipmentRequirementsModel& requirements)
{
    const QStringList values = equipmentRequirementValues(requirements);
    return u"必須能力値："_s + (values.isEmpty() ? u"なし"_s : values.join(u"・"_s));
}

} // namespace ov
