/*
 * Turns a character's learned abilities, collection skills, unlocking skills and recipe ids into a
 * widget of three columns. The records are first flattened into LearnedRow values, which carry the
 * texts and a tap callback; columnBody then has buildRow make a tile of each row and puts the
 * tiles in a scroll view. The callbacks hold copies of the records, and nothing here follows the
 * character afterwards, so a change shows only once the tab is built again.
 */
#include "features/home/presentation/character/learned_status_tab.h"

#include "core/text/unicode_text.h"
#include "features/game/data/ability/ability_labels.h"
#include "features/game/presentation/plain_text_block.h"
#include "features/home/presentation/character/learned_detail.h"
#include "features/home/presentation/kit/dialog_support.h"
#include "features/home/presentation/kit/list_cards.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

const QString kSkillIcon = u"assets/images/actions/logic.png"_s;
const QString kMagicIcon = u"assets/images/actions/statusDetails.png"_s;
const QString kRecipeIcon = u"assets/images/actions/craft.png"_s;

// The common shape of four kinds of record, so that the column code need not know what a row
// stands for.
struct LearnedRow {
    QString key;
    QString icon;
    QString title;
    QString subtitle;
    // Runs with the row's widget, the host of the detail dialog; none: inert.
    std::function<void(QWidget*)> open;
};

// Up to three columns can show this marker at once, all under the same object name, so a lookup by
// that name has to start from one column.
QWidget* emptyMarker()
{
    auto* box = new QWidget;
    box->setObjectName(u"status-learned-empty"_s);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 12, 0, 0);
    layout->addWidget(sizedLabel(u"まだ習得していません。"_s, TextRole::bodySmall, 18));
    return box;
}

QWidget* buildRow(const KitServices& kit, const LearnedRow& entry)
{
    ListRow row;
    row.key = entry.key;
    row.leading = buildDialogCardIcon(kit, entry.icon);
    row.title = sizedTextBlock(entry.title, TextRole::titleMedium, 22);
    if (!entry.subtitle.isEmpty())
        row.subtitle = sizedTextBlock(entry.subtitle, TextRole::bodySmall, 18);
    row.titleGap = 0;
    row.dense = true;
    row.contentInset = QMargins(0, 4, 0, 4);
    // `row` is moved from here, so the code below reads `entry`. The tap callback copies
    // `entry.open` because `entry` belongs to a list that is gone by the time the player taps.
    ContentSizedCardTile* tile = buildContentSizedCardTile(std::move(row));
    // The detail opens from the row, inside the status dialog, and so goes
    // with it.
    if (entry.open)
        tile->setOnTap([tile, open = entry.open] { open(tile); });
    return tile;
}

QList<LearnedRow> abilityRows(const KitServices& kit, const QList<AbilityModel>& abilities, const QString& icon)
{
    QList<LearnedRow> rows;
    for (const AbilityModel& ability : abilities) {
        // With kind K, element E and description D the text reads "K · 属性 E · D". An empty
        // description drops its separator too.
        QString subtitle = learnedAbilityKindLabel(ability) + u" · 属性 "_s + elementLabel(ability.element);
        if (!ability.description.isEmpty())
            subtitle += u" · "_s + isolated(ability.description);
        rows.append({u"status-learned-ability-"_s + ability.id, icon, ability.name, subtitle,
                     [kit, ability](QWidget* host) { showLearnedAbilityDetailDialog(host, kit, ability); }});
    }
    return rows;
}

QWidget* columnBody(const KitServices& kit, const QList<LearnedRow>& rows, bool showEmpty, const QString& key)
{
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(8, 0, 8, 0);
    layout->setSpacing(0);
    for (const LearnedRow& row : rows)
        layout->addWidget(buildRow(kit, row));
    if (rows.isEmpty() && showEmpty)
        layout->addWidget(emptyMarker());
    // Takes up the spare height, so that a short list stays at the top instead of being spread
    // over the column.
    layout->addStretch(1);
    return verticalScrollView(key, column);
}

// Headings are kept apart from columnBody so that they stand still while the column under them
// scrolls.
QWidget* columnHeading(const QString& title, const QString& key)
{
    auto* box = new QWidget;
    box->setObjectName(key);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(sizedLabel(title, TextRole::titleSmall, 22));
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    // The line is drawn in the middle of this height; the rest is the gap above and below it.
    divider->setFixedHeight(16);
    layout->addWidget(divider);
    return box;
}

} // namespace

QWidget* buildLearnedStatusTab(const KitServices& kit, const CharacterModel& character,
                               const QList<CraftRecipeModel>& recipes)
{
    QList<AbilityModel> skills;
    QList<AbilityModel> magic;
    // The conditional yields the list itself, not a copy, so the append reaches `skills` or
    // `magic`. Each ability lands in exactly one of them, in the character's order.
    for (const AbilityModel& ability : character.learnedAbilities)
        (ability.isMagic() ? magic : skills).append(ability);

    // The skill column holds the abilities that are not magic, then collection skills, then
    // unlocking skills. Each kind has its own key prefix, so equal ids in two kinds still give
    // different keys.
    QList<LearnedRow> skillRows = abilityRows(kit, skills, kSkillIcon);
    for (const CollectionSkillModel& skill : character.collectionSkills) {
        skillRows.append({u"status-learned-collection-skill-"_s + skill.id, kSkillIcon, skill.name,
                          u"収集スキル · Lv."_s + QString::number(skill.level),
                          [kit, skill](QWidget* host) { showLearnedCollectionSkillDetailDialog(host, kit, skill); }});
    }
    for (const UnlockingSkillModel& skill : character.unlockingSkills) {
        skillRows.append({u"status-learned-unlocking-skill-"_s + skill.id, kSkillIcon, skill.name,
                          u"開錠スキル · Lv."_s + QString::number(skill.level),
                          [kit, skill](QWidget* host) { showLearnedUnlockingSkillDetailDialog(host, kit, skill); }});
    }

    QHash<QString, CraftRecipeModel> recipeIndex;
    // QHash::insert replaces the value of an id already present, which is what lets the later
    // recipe win.
    for (const CraftRecipeModel& recipe : recipes)
        recipeIndex.insert(recipe.id, recipe);
    QList<LearnedRow> recipeRows;
    // Rows follow the order of the learned ids, not that of the recipe list.
    for (const QString& id : character.learnedRecipeIds) {
        const auto found = recipeIndex.constFind(id);
        if (found == recipeIndex.constEnd()) {
            // The two empty values are the subtitle and the callback: buildRow then leaves out the
            // second line and sets no tap handler.
            recipeRows.append({u"status-learned-recipe-"_s + id, kRecipeIcon, u"レシピ情報を取得できません"_s, {}, {}});
            continue;
        }
        const CraftRecipeModel recipe = *found;
        recipeRows.append({u"status-learned-recipe-"_s + id, kRecipeIcon, recipe.name, recipe.description,
                           [kit, recipe](QWidget* host) { showLearnedRecipeDetailDialog(host, kit, recipe); }});
    }

    auto* tab = new QWidget;
    tab->setObjectName(u"status-learned-tab"_s);
    auto* layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // Headings and bodies are separate rows that must keep the same stretch factors, spacing and
    // side margins, or the headings drift off their columns. At a width of 900 each column gets
    // 300.
    auto* headings = new QHBoxLayout;
    headings->setSpacing(0);
    headings->addWidget(columnHeading(u"スキル"_s, u"status-learned-column-skill"_s), 1);
    headings->addWidget(columnHeading(u"魔法"_s, u"status-learned-column-magic"_s), 1);
    headings->addWidget(columnHeading(u"レシピ"_s, u"status-learned-column-recipe"_s), 1);
    layout->addLayout(headings);

    auto* list = new QWidget;
    list->setObjectName(u"status-learned-list"_s);
    auto* bodies = new QHBoxLayout(list);
    bodies->setContentsMargins(0, 0, 0, 0);
    bodies->setSpacing(0);
    bodies->addWidget(columnBody(kit, skillRows, true, u"status-learned-scroll-skill"_s), 1);
    bodies->addWidget(columnBody(kit, abilityRows(kit, magic, kMagicIcon), true, u"status-learned-scroll-magic"_s), 1);
    bodies->addWidget(columnBody(kit, recipeRows, true, u"status-learned-scroll-recipe"_s), 1);
    layout->addWidget(list, 1);
    return tab;
}

} // namespace ov
