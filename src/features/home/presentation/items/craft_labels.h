#pragma once

#include "features/game/data/craft/craft_recipe_model.h"

#include <QString>

namespace ov {

// The recipe's crafting field: its own category, else one derived from
// what it makes ("alchemy", "cooking", "work"), else the empty text.
QString craftRecipeCategory(const CraftRecipeModel& recipe);
// 工作 / 錬金 / 調理 for the three fields; anything else unchanged.
QString craftCategoryLabel(const QString& category);
QString craftSkillLabel(const CraftRecipeModel& recipe);
// The Japanese name of a discipline; an unknown one unchanged.
QString craftDisciplineLabel(const QString& discipline);

} // namespace ov
