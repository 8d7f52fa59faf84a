#pragma once

#include "features/game/data/ability/ability_model.h"
#include "features/game/data/ability/skill_models.h"
#include "features/game/data/craft/craft_recipe_model.h"
#include "features/home/presentation/kit/dialog_support.h"
#include "features/home/presentation/kit/kit_services.h"

#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace ov {

class FramedDialog;

// The accepted names that are not blank, joined with " / "; the accepted
// ids when every name is blank.
QString craftMaterialDisplayName(const CraftMaterialModel& material);

// Kind of an ability in a learned row: a magic by its school.
QString learnedAbilityKindLabel(const AbilityModel& ability);
// 無印 / ナ / ラ / ザ, or the empty text for any other rank.
QString magicRankLabel(const QString& rank);

QList<DetailRowText> learnedAbilityDetailRows(const AbilityModel& ability);
QList<DetailRowText> learnedRecipeDetailRows(const CraftRecipeModel& recipe);

// A small read-only dialog over what it was opened with: "習得詳細" over the
// title, and the rows. `onClose` is its 閉じる.
struct LearnedDetailDialog {
    QString iconAssetPath;
    QString title;
    QList<DetailRowText> rows;

    FramedDialog* build(const KitServices& kit, const QString& key) const;
};

// Each opens its detail dialog above the dialog that holds `host`.
void showLearnedAbilityDetailDialog(QWidget* host, const KitServices& kit, const AbilityModel& ability);
void showLearnedCollectionSkillDetailDialog(QWidget* host, const KitServices& kit, const CollectionSkillModel& skill);
void showLearnedUnlockingSkillDetailDialog(QWidget* host, const KitServices& kit, const UnlockingSkillModel& skill);
void showLearnedRecipeDetailDialog(QWidget* host, const KitServices& kit, const CraftRecipeModel& recipe);

} // namespace ov
