/*
 * Describes a learned ability, skill or recipe as label and value rows and shows them in a
 * closable dialog. Each show function turns its model into an icon, a title and a list of rows,
 * then passes them to one helper that opens the dialog, so the dialog itself knows nothing of the
 * models. The row functions decide what is worth showing: optional facts get a row only when they
 * hold something, while basic ones are listed even at zero.
 */
#include "features/home/presentation/character/learned_detail.h"

#include "core/text/unicode_text.h"
#include "features/game/data/ability/ability_labels.h"
#include "features/home/presentation/character/ability_texts.h"
#include "features/home/presentation/items/craft_labels.h"
#include "features/home/presentation/items/equipment_requirement_text.h"
#include "features/home/presentation/kit/dialog_heading.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/dialog_support.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/game_dialog.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

const QString kMagicIcon = u"assets/images/actions/statusDetails.png"_s;
const QString kSkillIcon = u"assets/images/actions/logic.png"_s;
const QString kRecipeIcon = u"assets/images/actions/craft.png"_s;
constexpr double kDetailTextSize = 20;

QString skillKindLabel(const AbilityModel& ability)
{
    return ability.isPassive() ? u"パッシブスキル"_s : u"スキル"_s;
}

QString quantityLine(const QString& name, std::int64_t quantity)
{
    // A quantity of 3 is written as the name followed by ×3.
    return isolated(name) + u" ×"_s + QString::number(quantity);
}

QString optionName(const CraftOptionModel& option)
{
    // An option that came without a name is shown by its id, so its line is never left without a
    // subject.
    return option.itemName.isEmpty() ? option.itemId : option.itemName;
}

QWidget* headingTitle(const QString& title)
{
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QLabel* caption = makeHeadingTitle(u"習得詳細"_s);
    caption->setObjectName(u"learned-detail-caption"_s);
    QLabel* name = makeHeadingTitle(title);
    name->setObjectName(u"learned-detail-title"_s);
    layout->addWidget(caption);
    layout->addWidget(name);
    return column;
}

void showDetail(QWidget* host, const KitServices& kit, const QString& key, LearnedDetailDialog dialog)
{
    // The builder owns copies of all it needs and refers to nothing in the caller, whose model may
    // be gone by the time it runs.
    showGameDialog<bool>(host, [kit, key, dialog = std::move(dialog)]() -> QWidget* { return dialog.build(kit, key); });
}

} // namespace

// Lists the names of the items that will do as this material, blank ones left out. The ids step in
// only when no name remains: two accepted ids without names are joined by a slash, but one named
// item among them is shown alone.
QString craftMaterialDisplayName(const CraftMaterialModel& material)
{
    QStringList names;
    for (const QString& name : material.acceptedItemNames()) {
        if (!name.trimmed().isEmpty())
            names.append(name);
    }
    const QStringList shown = names.isEmpty() ? material.acceptedItemIds() : names;
    // A single entry is returned as it is. The size test also keeps first() from being called on
    // an empty list, which goes to the join instead.
    return shown.size() == 1 ? shown.first() : isolatedJoin(shown, u" / ");
}

// Names the school of a spell where one is known, and falls back to the general word for magic.
// The detail rows do it differently: they keep the general word as the kind and give the school a
// row of its own.
QString learnedAbilityKindLabel(const AbilityModel& ability)
{
    if (ability.isMagic()) {
        const QString school = magicSchoolLabel(ability.magicSchool);
        return school.isEmpty() ? u"魔法"_s : school;
    }
    return skillKindLabel(ability);
}

QString magicRankLabel(const QString& rank)
{
    if (rank == u"basic")
        return u"無印"_s;
    if (rank == u"na")
        return u"ナ"_s;
    if (rank == u"ra")
        return u"ラ"_s;
    if (rank == u"za")
        return u"ザ"_s;
    // An unknown rank gives an empty label, which makes the caller leave the row out rather than
    // show the raw value.
    return {};
}

// The order of the appends is the order on screen. Kind, element, CP cost, battle use and
// requirement are listed for every ability; the other rows depend on the ability having something
// to say there.
QList<DetailRowText> learnedAbilityDetailRows(const AbilityModel& ability)
{
    QList<DetailRowText> rows;
    rows.append({u"種別"_s, ability.isMagic() ? u"魔法"_s : skillKindLabel(ability)});
    if (!ability.description.isEmpty())
        rows.append({u"説明"_s, ability.description});
    if (ability.isMagic()) {
        const QString school = magicSchoolLabel(ability.magicSchool);
        if (!school.isEmpty())
            rows.append({u"魔法体系"_s, school});
        const QString rank = magicRankLabel(ability.magicRank);
        if (!rank.isEmpty())
            rows.append({u"ランク"_s, rank});
    }
    rows.append({u"属性"_s, elementLabel(ability.element)});
    if (!ability.effectType.isEmpty())
        rows.append({u"効果"_s, abilityEffectLabel(ability.effectType)});
    // From here to the rate, zero means the fact does not apply: a duration of 3 adds a row
    // reading 3ターン, a duration of 0 adds none.
    if (abilityPowerValue(ability) > 0)
        rows.append({abilityPowerLabel(ability), formatAbilityPowerValue(ability)});
    if (ability.durationTurns > 0)
        rows.append({u"効果ターン"_s, QString::number(ability.durationTurns) + u"ターン"_s});
    if (ability.effectCount > 0)
        rows.append({u"無効化回数"_s, QString::number(ability.effectCount) + u"回"_s});
    if (ability.intervalMs > 0)
        rows.append({u"間隔"_s, QString::number(ability.intervalMs) + u"ms"_s});
    if (ability.powerRate > 0)
        rows.append({u"威力"_s, QString::number(ability.powerRate) + u"%"_s});
    // Shown at 0 as well, since a cost of nothing is itself worth knowing.
    rows.append({u"CP消費"_s, QString::number(ability.cpCost)});
    rows.append({u"戦闘使用"_s, ability.battleUsable ? u"使用可能"_s : u"使用不可"_s});
    rows.append({u"使用条件"_s, abilityRequirementText(&ability)});
    return rows;
}

QList<DetailRowText> learnedRecipeDetailRows(const CraftRecipeModel& recipe)
{
    QStringList kinds;
    // Empty labels are dropped before the join, so a recipe with one known label shows no stray
    // separator.
    for (const QString& label : {craftSkillLabel(recipe), craftDisciplineLabel(recipe.discipline)}) {
        if (!label.isEmpty())
            kinds.append(label);
    }
    const QList<CraftOptionModel> options = recipe.availableCraftOptions();
    QStringList products;
    QStringList materials;
    // Without options the recipe itself describes the one product, which takes the alchemy
    // effect's name if there is one, and the materials are the recipe's own. With options, those
    // of the recipe are not read at all.
    if (options.isEmpty()) {
        products.append(recipe.alchemyEffect ? recipe.alchemyEffect->name : recipe.name);
        for (const CraftMaterialModel& material : recipe.materials)
            materials.append(quantityLine(craftMaterialDisplayName(material), material.quantity));
    } else {
        for (const CraftOptionModel& option : options) {
            products.append(quantityLine(optionName(option), option.quantity));
            QStringList parts;
            for (const CraftMaterialModel& material : option.materials)
                parts.append(quantityLine(craftMaterialDisplayName(material), material.quantity));
            // Each option gets a block of its own, headed by its name. An option X of quantity 2,
            // made of 3 A and 1 B, adds a product line with ×2, and a block with X on its first
            // line and A ×3、B ×1 on its second.
            materials.append(isolated(optionName(option)) + u"\n"_s + parts.join(u"、"_s));
        }
    }

    QList<DetailRowText> rows;
    if (!recipe.description.isEmpty())
        rows.append({u"説明"_s, recipe.description});
    if (!kinds.isEmpty())
        rows.append({u"分類"_s, kinds.join(u"・"_s)});
    rows.append({u"完成品"_s, products.join(u"\n"_s)});
    const QString materialText = materials.join(u"\n"_s);
    // Empty only for a recipe that has neither options nor materials, as an option always adds at
    // least its name.
    if (!materialText.isEmpty())
        rows.append({u"必要素材"_s, materialText});
    if (recipe.alchemyEffect) {
        const CraftAlchemyEffectModel& effect = *recipe.alchemyEffect;
        // A power of 10 for 3 turns is written after the name as （効果量 10・3ターン）.
        rows.append({u"付与効果"_s, isolated(effect.name) + u"（効果量 "_s + QString::number(effect.power) + u"・"_s
                                        + QString::number(effect.durationTurns) + u"ターン）"_s});
    }
    rows.append({u"難易度"_s, QString::number(recipe.difficulty)});
    rows.append({u"クラフト経験値"_s, QString::number(recipe.craftExperience)});
    rows.append({u"使用条件"_s, equipmentRequirementText(recipe.requirements)});
    return rows;
}

// Const and built from the stored text alone, so each call yields a fresh frame with the same
// rows.
FramedDialog* LearnedDetailDialog::build(const KitServices& kit, const QString& key) const
{
    auto* list = new QWidget;
    list->setFont(sizedTextStyle(TextRole::bodySmall, kDetailTextSize).font());
    auto* layout = new QVBoxLayout(list);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (const DetailRowText& row : rows)
        layout->addWidget(buildDetailRow(row.label, row.value));
    // Takes up spare height, so that a few rows stay together at the top instead of spreading out.
    layout->addStretch(1);
    // As tall as the rows need up to 520, after which they scroll; the width of 680 stays within
    // the frame's 760.
    QWidget* content = boundedScrollView(u"learned-detail-rows"_s, list, QSize(680, 520));

    auto* heading = new DialogHeading(kit, headingTitle(title), iconAssetPath, Qt::AlignTop,
                                      u"learned-detail-dialog-heading"_s);
    return buildClosableFrame(kit, key, 760, heading, content);
}

void showLearnedAbilityDetailDialog(QWidget* host, const KitServices& kit, const AbilityModel& ability)
{
    // The braces fill the dialog's fields in order: icon, title, rows. The key differs for each
    // kind of dialog, and the close button's name is derived from it.
    showDetail(host, kit, u"status-learned-ability-detail-dialog"_s,
               {ability.isMagic() ? kMagicIcon : kSkillIcon, ability.name, learnedAbilityDetailRows(ability)});
}

void showLearnedCollectionSkillDetailDialog(QWidget* host, const KitServices& kit, const CollectionSkillModel& skill)
{
    // Kind and level are the whole description here, so the rows are written in place; a level of
    // 4 is shown as plain 4.
    showDetail(host, kit, u"status-learned-collection-skill-detail-dialog"_s,
               {kSkillIcon, skill.name,
                {{u"種別"_s, u"収集スキル"_s}, {u"レベル"_s, QString::number(skill.level)}}});
}

void showLearnedUnlockingSkillDetailDialog(QWidget* host, const KitServices& kit, const UnlockingSkillModel& skill)
{
    showDetail(host, kit, u"status-learned-unlocking-skill-detail-dialog"_s,
               {kSkillIcon, skill.name,
                {{u"種別"_s, u"開錠スキル"_s}, {u"レベル"_s, QString::number(skill.level)}}});
}

void showLearnedRecipeDetailDialog(QWidget* host, const KitServices& kit, const CraftRecipeModel& recipe)
{
    showDetail(host, kit, u"status-learned-recipe-detail-dialog"_s,
               {kRecipeIcon, recipe.name, learnedRecipeDetailRows(recipe)});
}

} // namespace ov
