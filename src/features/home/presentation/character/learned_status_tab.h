#pragma once

#include "features/game/data/character/character_model.h"
#include "features/game/data/craft/craft_recipe_model.h"
#include "features/home/presentation/kit/kit_services.h"

#include <QList>

class QWidget;

namespace ov {

// The 習得済み tab of the status dialog: skills, magic and learned recipes
// in three columns that scroll on their own. Every row opens a detail
// dialog above the dialog that holds the tab; a recipe the list does not
// know is shown but opens nothing. `recipes` is the client's recipe list
// (a later recipe with the same id wins).
QWidget* buildLearnedStatusTab(const KitServices& kit, const CharacterModel& character,
                               const QList<CraftRecipeModel>& recipes);

} // namespace ov
