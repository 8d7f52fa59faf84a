/*
 * Turns a recipe's crafting field and discipline codes into the Japanese words shown to the
 * player. The field is settled first as a plain code and only then looked up as a label, so other
 * rules can branch on the same code; a code without a label passes through as it is.
 */
#include "features/home/presentation/items/craft_labels.h"

#include <utility>

using namespace Qt::StringLiterals;

namespace ov {

QString craftRecipeCategory(const CraftRecipeModel& recipe)
{
    if (!recipe.category.isEmpty())
        return recipe.category;
    // Tested ahead of the recipe type, so an alchemy recipe without a category is never filed
    // under cooking or work.
    if (recipe.isAlchemy())
        return u"alchemy"_s;
    if (recipe.recipeType == u"cooking")
        return u"cooking"_s;
    if (recipe.recipeType == u"equipment" || recipe.recipeType == u"material")
        return u"work"_s;
    return {};
}

QString craftCategoryLabel(const QString& category)
{
    if (category == u"work")
        return u"工作"_s;
    if (category == u"alchemy")
        return u"錬金"_s;
    if (category == u"cooking")
        return u"調理"_s;
    return category;
}

QString craftSkillLabel(const CraftRecipeModel& recipe)
{
    return craftCategoryLabel(craftRecipeCategory(recipe));
}

QString craftDisciplineLabel(const QString& discipline)
{
    static const std::pair<QStringView, QStringView> kLabels[] = {
        {u"ironworking", u"鉄工"},       {u"goldsmithing", u"金工"},         {u"woodworking", u"木工"},
        {u"equipment_effect", u"装備効果付与"}, {u"scroll", u"スクロール"}, {u"potion", u"薬"},
        {u"material", u"素材精製"},      {u"cooking", u"料理"},
    };
    for (const auto& [key, label] : kLabels) {
        if (discipline == key)
            return label.toString();
    }
    return discipline;
}

} // namespace ov
