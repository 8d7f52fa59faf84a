/*
 * Feeds hand-built recipes, characters and bag items to the craft label and rule functions and
 * compares what comes back, with no window and no client. The builders derive names and item ids
 * from a recipe or option id, so an expected key or title can be worked out from that id alone.
 * Most tests are table driven: a _data function declares typed columns and rows, and Qt Test runs
 * the test of the same name once per row, which fetches the columns by the same names and types.
 * The models are plain values, so a test may change its own copy freely.
 */
#include "features/home/presentation/items/craft_labels.h"
#include "features/home/presentation/items/craft_rules.h"

#include <QTest>

using namespace ov;
using namespace Qt::StringLiterals;

namespace {

// Fields other than the id and the quantity keep their defaults. The card subtitles count kinds of
// material, not amounts: ore 3 and coal 1 read 必要素材 2種, not 4.
CraftMaterialModel material(const QString& itemId, std::int64_t quantity)
{
    CraftMaterialModel line;
    line.itemId = itemId;
    line.quantity = quantity;
    return line;
}

// Without an itemName the option has only its item id to show, which is how the cards test reaches
// the title fallback: option o2 has the item id o2-item and is titled so.
CraftOptionModel option(const QString& id, const QString& itemName = {})
{
    CraftOptionModel made;
    made.id = id;
    made.itemId = id + u"-item"_s;
    made.itemName = itemName;
    // Differs from the recipe's resultQuantity of 1, as the two materials below differ from the
    // recipe's one. A subtitle taken from the recipe by mistake would read 数量 1 · 必要素材 1種 and
    // fail.
    made.quantity = 2;
    made.materials = {material(u"ore"_s, 3), material(u"coal"_s, 1)};
    return made;
}

// An empty name is replaced by レシピ plus the id, so a recipe that really has no name needs its
// field cleared afterwards. For id a the result is name レシピa, result item a-result and product
// name 完成品a. Category, type and discipline stay at their defaults for the caller to set.
CraftRecipeModel recipe(const QString& id, const QString& name = {})
{
    CraftRecipeModel made;
    made.id = id;
    made.name = name.isEmpty() ? u"レシピ"_s + id : name;
    made.resultItemId = id + u"-result"_s;
    made.resultItemName = u"完成品"_s + id;
    made.resultQuantity = 1;
    made.materials = {material(u"ore"_s, 2)};
    return made;
}

// Carries an option that must not reach the cards: the expected result is a single card with 必要素材
// 1種, the count of the recipe's own materials, where the option would give 2種.
CraftRecipeModel alchemyRecipe(const QString& id)
{
    CraftRecipeModel made = recipe(id);
    made.category = u"alchemy"_s;
    made.discipline = u"equipment_effect"_s;
    made.craftOptions = {option(u"ignored"_s)};
    return made;
}

// The ids are kept as given, in order and with duplicates, since the order and the repeats are
// what the availability rows are about.
CharacterModel characterKnowing(const QStringList& ids)
{
    CharacterModel character;
    character.learnedRecipeIds = ids;
    return character;
}

// A bag entry carrying a whole recipe. Its itemId is the recipe's plain id, while the instance id
// has a bag- prefix: recipe a becomes bag-a. Designated initialisers have to follow the order in
// which the fields are declared.
InventoryItemModel recipeItem(const CraftRecipeModel& carried)
{
    return InventoryItemModel{.instanceId = u"bag-"_s + carried.id, .itemId = carried.id, .kind = u"recipe"_s,
                              .quantity = 1, .recipe = carried};
}

// Names are compared instead of ids because two synced recipes share the id b, as do the bag's and
// the synced a; only the name tells which one was taken.
QStringList namesOf(const QList<CraftRecipeModel>& recipes)
{
    QStringList names;
    for (const CraftRecipeModel& entry : recipes)
        names.append(entry.name);
    return names;
}

} // namespace

// Lets a QTest column hold a whole recipe, as cards_data needs. The macro belongs at global scope,
// outside any namespace.
Q_DECLARE_METATYPE(CraftRecipeModel)

// The workbench's rules that need no widget: labels, the recipes offered,
// the cards and the ability figures.
class TestCraftRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void disciplineLabels_data();
    void disciplineLabels();
    void categories_data();
    void categories();
    void abilityValues_data();
    void abilityValues();
    void availableRecipes_data();
    void availableRecipes();
    void cards_data();
    void cards();
    void recipeItemStandsForTheLearnedRecipe();
};

// Eight known ids have a Japanese label. The last two rows fix the fallback: an id without a label
// comes back as it was given, and an empty one stays empty.
void TestCraftRules::disciplineLabels_data()
{
    QTest::addColumn<QString>("discipline");
    QTest::addColumn<QString>("label");
    QTest::newRow("ironworking") << u"ironworking"_s << u"鉄工"_s;
    QTest::newRow("goldsmithing") << u"goldsmithing"_s << u"金工"_s;
    QTest::newRow("woodworking") << u"woodworking"_s << u"木工"_s;
    QTest::newRow("equipment_effect") << u"equipment_effect"_s << u"装備効果付与"_s;
    QTest::newRow("scroll") << u"scroll"_s << u"スクロール"_s;
    QTest::newRow("potion") << u"potion"_s << u"薬"_s;
    QTest::newRow("material") << u"material"_s << u"素材精製"_s;
    QTest::newRow("cooking") << u"cooking"_s << u"料理"_s;
    QTest::newRow("unknown shows its own text") << u"glassblowing"_s << u"glassblowing"_s;
    QTest::newRow("empty") << QString() << QString();
}

void TestCraftRules::disciplineLabels()
{
    QFETCH(QString, discipline);
    QFETCH(QString, label);
    QCOMPARE(craftDisciplineLabel(discipline), label);
}

// Three functions are checked on one recipe: the category it belongs to, the label of that
// category's skill, and the category whose ability figures apply. They agree in all rows but the
// last.
void TestCraftRules::categories_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("recipeType");
    QTest::addColumn<QString>("derived");
    QTest::addColumn<QString>("skillLabel");
    QTest::addColumn<QString>("abilityCategory");

    // The two fields disagree here: going by the type equipment would give work and 工作 instead.
    QTest::newRow("its own category wins") << u"cooking"_s << u"equipment"_s << u"cooking"_s << u"調理"_s
                                           << u"cooking"_s;
    QTest::newRow("an unknown category unchanged") << u"smithing"_s << QString() << u"smithing"_s << u"smithing"_s
                                                   << u"smithing"_s;
    QTest::newRow("alchemy by type") << QString() << u"alchemy"_s << u"alchemy"_s << u"錬金"_s << u"alchemy"_s;
    QTest::newRow("cooking by type") << QString() << u"cooking"_s << u"cooking"_s << u"調理"_s << u"cooking"_s;
    QTest::newRow("equipment is work") << QString() << u"equipment"_s << u"work"_s << u"工作"_s << u"work"_s;
    QTest::newRow("material is work") << QString() << u"material"_s << u"work"_s << u"工作"_s << u"work"_s;
    // The type scroll leads to no category, so category and label stay empty, yet the ability
    // figures still need a source and fall back to work.
    QTest::newRow("nothing to go by") << QString() << u"scroll"_s << QString() << QString() << u"work"_s;
}

void TestCraftRules::categories()
{
    QFETCH(QString, category);
    QFETCH(QString, recipeType);
    QFETCH(QString, derived);
    QFETCH(QString, skillLabel);
    QFETCH(QString, abilityCategory);
    CraftRecipeModel made = recipe(u"r"_s);
    made.category = category;
    made.recipeType = recipeType;
    QCOMPARE(craftRecipeCategory(made), derived);
    QCOMPARE(craftSkillLabel(made), skillLabel);
    QCOMPARE(craftEffectiveAbilityCategory(made), abilityCategory);
}

// The fallback from work to the artisan figures is made for each value alone. Work technique is 0,
// so the artisan 12 is taken; work stability is 7, so the artisan 30 is not. Falling back as a
// pair would give 12 and 30.
void TestCraftRules::abilityValues_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<qint64>("technique");
    QTest::addColumn<qint64>("stability");

    // Work 0 / 7, artisan 12 / 30, alchemy 5 / 6, cooking 0 / 0.
    QTest::newRow("work falls back per value") << u"work"_s << qint64(12) << qint64(7);
    QTest::newRow("no category is work") << QString() << qint64(12) << qint64(7);
    QTest::newRow("alchemy") << u"alchemy"_s << qint64(5) << qint64(6);
    // No artisan fallback outside work: zeros stay zeros instead of turning into 12 and 30.
    QTest::newRow("cooking shows its zeros") << u"cooking"_s << qint64(0) << qint64(0);
}

void TestCraftRules::abilityValues()
{
    QFETCH(QString, category);
    QFETCH(qint64, technique);
    QFETCH(qint64, stability);
    // The cooking figures are not set below, so the cooking row relies on their default of 0.
    CharacterModel character;
    character.workTechnique = 0;
    character.workStability = 7;
    character.artisanTechnique = 12;
    character.artisanStability = 30;
    character.alchemyTechnique = 5;
    character.alchemyStability = 6;
    CraftRecipeModel made = recipe(u"r"_s);
    made.category = category;
    // The parentheses around the braces keep the comma inside them from splitting the macro's
    // arguments.
    QCOMPARE(craftAbilityValues(character, made), (CraftAbilityValues{technique, stability}));
}

// The offered column lists names in the order expected. Taken from its newest end, a, b, a gives
// a, then b, and the older a is dropped as a repeat.
void TestCraftRules::availableRecipes_data()
{
    QTest::addColumn<QStringList>("learned");
    QTest::addColumn<bool>("recipeInBag");
    QTest::addColumn<QStringList>("offered");

    // Synced: a, b, and a later "b" that replaces the first.
    QTest::newRow("newest first, each once") << QStringList{u"a"_s, u"b"_s, u"a"_s} << false
                                             << QStringList{u"レシピa"_s, u"新しいb"_s};
    // An id found neither among the synced recipes nor in the bag is skipped without ending the
    // search: a still follows.
    QTest::newRow("an unknown id gives nothing") << QStringList{u"ghost"_s, u"a"_s} << false
                                                 << QStringList{u"レシピa"_s};
    QTest::newRow("a recipe in the bag overrides the synced one")
        << QStringList{u"a"_s} << true << QStringList{u"袋のa"_s};
    // No synced recipe has the id c, so the bag's copy is enough by itself once the character has
    // learned it.
    QTest::newRow("a recipe only in the bag") << QStringList{u"c"_s} << true << QStringList{u"袋のc"_s};
    // The bag holds recipes a and c here, yet none is offered: carrying a recipe does not count as
    // having learned it.
    QTest::newRow("nothing learned") << QStringList{} << true << QStringList{};
}

void TestCraftRules::availableRecipes()
{
    QFETCH(QStringList, learned);
    QFETCH(bool, recipeInBag);
    QFETCH(QStringList, offered);
    const QList<CraftRecipeModel> synced{recipe(u"a"_s), recipe(u"b"_s), recipe(u"b"_s, u"新しいb"_s)};
    // This stack shares its item id with recipe a but is a material and carries no recipe, so it
    // must not take the place of the synced one.
    QList<InventoryItemModel> bag{InventoryItemModel{.instanceId = u"herb"_s, .itemId = u"a"_s, .kind = u"material"_s}};
    if (recipeInBag)
        bag += {recipeItem(recipe(u"a"_s, u"袋のa"_s)), recipeItem(recipe(u"c"_s, u"袋のc"_s))};
    QCOMPARE(namesOf(availableCraftRecipes(synced, bag, characterKnowing(learned))), offered);
    // Without a character nothing is offered, whatever the row puts in the bag.
    QVERIFY(availableCraftRecipes(synced, bag, std::nullopt).isEmpty());
}

// Keys, titles and subtitles are parallel lists, one entry per card in card order. An item card's
// key is craftable-item-, the recipe id, a dash, then the option id or, without options, the
// result item id: r with o1 gives craftable-item-r-o1.
void TestCraftRules::cards_data()
{
    QTest::addColumn<CraftRecipeModel>("made");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("subtitles");

    CraftRecipeModel three = recipe(u"r"_s);
    three.craftOptions = {option(u"o1"_s, u"鉄の剣"_s), option(u"o2"_s), option(u"o3"_s)};
    // With no product name on the recipe, the options that lack a name can only be titled by their
    // own item ids.
    three.resultItemName.clear();
    QTest::newRow("one card per option, product names resolved")
        << three << QStringList{u"craftable-item-r-o1"_s, u"craftable-item-r-o2"_s, u"craftable-item-r-o3"_s}
        << QStringList{u"鉄の剣"_s, u"o2-item"_s, u"o3-item"_s}
        << QStringList{u"数量 2 · 必要素材 2種"_s, u"数量 2 · 必要素材 2種"_s, u"数量 2 · 必要素材 2種"_s};

    QTest::newRow("no options: one card for the result item")
        << recipe(u"r"_s) << QStringList{u"craftable-item-r-r-result"_s} << QStringList{u"完成品r"_s}
        << QStringList{u"数量 1 · 必要素材 1種"_s};

    CraftRecipeModel effect = alchemyRecipe(u"al"_s);
    effect.alchemyEffect = CraftAlchemyEffectModel{u"炎の加護"_s, 5, 0};
    QTest::newRow("an alchemy effect gives one card whatever it lists")
        << effect << QStringList{u"craftable-alchemy-al"_s} << QStringList{u"炎の加護"_s}
        << QStringList{u"付与効果 · 必要素材 1種"_s};
    // The key is still the alchemy one, so the kind of card does not depend on an effect being
    // present; only the title changes.
    QTest::newRow("an alchemy effect without an effect is titled by the recipe")
        << alchemyRecipe(u"al"_s) << QStringList{u"craftable-alchemy-al"_s} << QStringList{u"レシピal"_s}
        << QStringList{u"付与効果 · 必要素材 1種"_s};

    // The builder still fills in レシピ, 完成品 and -result for an empty id, so the result item id is
    // cleared as well. Both parts of the key are then empty, which leaves the two dashes of
    // craftable-item--.
    CraftRecipeModel unnamed = recipe(QString());
    unnamed.resultItemId.clear();
    QTest::newRow("empty ids still give a card") << unnamed << QStringList{u"craftable-item--"_s}
                                                 << QStringList{u"完成品"_s} << QStringList{u"数量 1 · 必要素材 1種"_s};
}

void TestCraftRules::cards()
{
    QFETCH(CraftRecipeModel, made);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, titles);
    QFETCH(QStringList, subtitles);
    // Whole lists are compared after the loop, so a missing or extra card fails as a difference in
    // length.
    QStringList shownKeys, shownTitles, shownSubtitles;
    for (const CraftableSelection& card : craftableSelections({made})) {
        shownKeys.append(card.baseKey());
        shownTitles.append(card.title());
        shownSubtitles.append(card.subtitle());
    }
    QCOMPARE(shownKeys, keys);
    QCOMPARE(shownTitles, titles);
    QCOMPARE(shownSubtitles, subtitles);
}

// Turns a learned recipe into an item like those in the bag. The instance id is made from the
// recipe id, learned-recipe- plus r1, while itemId stays the plain r1.
void TestCraftRules::recipeItemStandsForTheLearnedRecipe()
{
    CraftRecipeModel made = recipe(u"r1"_s, u"鉄の剣のレシピ"_s);
    made.description = u"鉄を鍛える"_s;
    const InventoryItemModel item = craftRecipeItem(made);
    QCOMPARE(item.instanceId, u"learned-recipe-r1"_s);
    QCOMPARE(item.itemId, u"r1"_s);
    QCOMPARE(item.kind, u"recipe"_s);
    QCOMPARE(item.name, made.name);
    QCOMPARE(item.description, made.description);
    // The cast gives both sides the same type, which QCOMPARE asks for.
    QCOMPARE(item.quantity, std::int64_t(1));
    QVERIFY(item.stackable && !item.tradable && !item.bazaarTradable && item.deletable);
    QCOMPARE(item.ownershipType, u"exclusive"_s);
    QVERIFY(item.equippedSlot.isEmpty() && !item.equipment && !item.learning && !item.fashion);
    QVERIFY(item.isRecipe());
    QCOMPARE(item.recipe->id, u"r1"_s);
}

// No widget is used, so an application object without a GUI is enough. The .moc include after it
// is needed because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestCraftRules)
#include "tst_craft_rules.moc"
