/*
 * Checks how craft recipes and their materials are read from JSON and which craft options a recipe
 * then offers. Reading keeps the valid entries of craft_options, and the first of them supplies
 * the result item; without one, the result_* keys are read instead. availableCraftOptions()
 * returns the valid options or, if there are none, one option made from the result, except for
 * alchemy effect recipes, which get none. Further tables cover inputs that must throw and the
 * alternatives a material accepts, and a last test fixes the key order of a written item quantity.
 */
#include "features/game/data/craft/craft_recipe_model.h"
#include "features/game/data/craft/item_quantity_model.h"

#include <QTest>

using namespace ov;
using namespace Qt::StringLiterals;

namespace {

Json parsed(const char* text) { return json::parse(std::string_view(text)); }

} // namespace

class TestCraftRecipeModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void emptyRecipe();
    void firstValidOptionGivesResult();
    void withoutValidOptionResultKeysAreRead();
    void availableOptions_data();
    void availableOptions();
    void alchemyEffectIsTolerant();
    void recipeFailures_data();
    void recipeFailures();
    void materialAlternatives_data();
    void materialAlternatives();
    void itemQuantityKeyOrder();
};

// No key is required: an empty object gives an empty recipe rather than an error.
void TestCraftRecipeModel::emptyRecipe()
{
    const CraftRecipeModel recipe = CraftRecipeModel::fromJson(Json::object());
    QVERIFY(recipe.id.isEmpty());
    QVERIFY(recipe.resultItemId.isEmpty());
    QCOMPARE(recipe.resultQuantity, 0);
    QVERIFY(recipe.materials.isEmpty());
    QVERIFY(recipe.craftOptions.isEmpty());
    QVERIFY(!recipe.alchemyEffect.has_value());
    QCOMPARE(recipe.requirements.craftLevel, 0);
    QVERIFY(!recipe.isAlchemy());
}

// An option is kept only if it is an object with an id, an item id, a quantity above 0 and at
// least one material. Here o1 has no materials, the text is no object and the fourth entry has an
// empty id, so o2 and o4 remain and o2 determines the result.
void TestCraftRecipeModel::firstValidOptionGivesResult()
{
    const CraftRecipeModel recipe = CraftRecipeModel::fromJson(parsed(R"({
        "id": "r1", "name": "鉄の剣", "difficulty": 3.7, "craft_experience": 12,
        "result_item_id": "ignored", "result_item_name": "無視", "result_quantity": "wrong kind is harmless",
        "craft_options": [
            {"id": "o1", "item_id": "X", "quantity": 1},
            "not an object",
            {"id": "o2", "item_id": "Y", "quantity": 2.6, "materials": [{"item_id": "ore", "quantity": 3}]},
            {"id": "", "item_id": "Z", "quantity": 1, "materials": [{"item_id": "ore"}]},
            {"id": "o4", "item_id": "W", "item_name": "W名", "quantity": 1, "materials": [{"item_id": "ore"}]}
        ],
        "craft_time_ms": 3000, "base_success_rate": 80, "material_preservation_rate": 0.5,
        "effect_options": [{"id": "e", "power": 2, "duration_turns": 1.5}, 7]})"));
    QCOMPARE(recipe.craftOptions.size(), 2);
    QCOMPARE(recipe.craftOptions[0].id, u"o2"_s);
    QCOMPARE(recipe.craftOptions[0].quantity, 2);
    QCOMPARE(recipe.craftOptions[1].id, u"o4"_s);
    // The result_* keys are not consulted once a valid option exists. That is why the text in
    // result_quantity, an error otherwise, does no harm here.
    QCOMPARE(recipe.resultItemId, u"Y"_s);
    // The name is not taken from result_item_name either: o2 has no item_name, so the result name
    // stays empty instead of mixing two sources.
    QVERIFY(recipe.resultItemName.isEmpty());
    QVERIFY(recipe.resultItemDescription.isEmpty());
    // Fractions are cut, not rounded: the option quantity 2.6 gives 2, and the difficulty 3.7
    // gives 3.
    QCOMPARE(recipe.resultQuantity, 2);
    QCOMPARE(recipe.difficulty, 3);
    QCOMPARE(recipe.craftExperience, 12);
    QCOMPARE(recipe.availableCraftOptions().size(), 2);
}

void TestCraftRecipeModel::withoutValidOptionResultKeysAreRead()
{
    const CraftRecipeModel recipe = CraftRecipeModel::fromJson(parsed(R"({
        "result_item_id": "Y", "result_item_name": "Y名", "result_item_description": "説明",
        "result_quantity": 4.9,
        "materials": [{"item_id": "ore", "item_name": "鉱石", "quantity": 2}],
        "craft_options": [{"id": "o1", "item_id": "X", "quantity": 0, "materials": [{"item_id": "a"}]}]})"));
    // Option o1 is complete except for its quantity of 0, which alone makes it invalid, so the
    // result keys come into use.
    QVERIFY(recipe.craftOptions.isEmpty());
    QCOMPARE(recipe.resultItemId, u"Y"_s);
    QCOMPARE(recipe.resultQuantity, 4);

    // The single option is built from the recipe itself. It takes the result item id as its own id
    // and the recipe's materials as its materials, so callers can treat it like one that was sent.
    const QList<CraftOptionModel> options = recipe.availableCraftOptions();
    QCOMPARE(options.size(), 1);
    QCOMPARE(options[0].id, u"Y"_s);
    QCOMPARE(options[0].itemId, u"Y"_s);
    QCOMPARE(options[0].itemName, u"Y名"_s);
    QCOMPARE(options[0].itemDescription, u"説明"_s);
    QCOMPARE(options[0].quantity, 4);
    QCOMPARE(options[0].materials.size(), 1);
    QCOMPARE(options[0].materials[0].itemId, u"ore"_s);
    QCOMPARE(options[0].materials[0].quantity, 2);

    // Without options the result keys must have their kinds.
    QVERIFY_THROWS_EXCEPTION(JsonTypeError, CraftRecipeModel::fromJson(parsed(R"({"result_quantity": "4"})")));
}

// The rows cross three questions: whether the recipe is alchemy, whether it is an effect recipe,
// and how many options it offers. An effect recipe must be alchemy and also have either the
// equipment_effect discipline or an alchemy_effect object.
void TestCraftRecipeModel::availableOptions_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<bool>("alchemy");
    QTest::addColumn<bool>("alchemyEffect");
    QTest::addColumn<int>("options");

    QTest::newRow("alchemy effect by discipline")
        << QByteArray(R"({"category": "alchemy", "discipline": "equipment_effect"})") << true << true << 0;
    // The discipline alone is not enough: the category is cooking, so the recipe is no effect
    // recipe and keeps its one generated option.
    QTest::newRow("cooking gets the synthetic option")
        << QByteArray(R"({"category": "cooking", "discipline": "equipment_effect"})") << false << false << 1;
    // With an empty category the recipe type decides, so this still counts as alchemy, and the
    // effect object makes it an effect recipe.
    QTest::newRow("alchemy by recipe type, effect present")
        << QByteArray(R"({"category": "", "recipe_type": "alchemy", "alchemy_effect": {"name": "火"}})") << true
        << true << 0;
    QTest::newRow("plain alchemy keeps the synthetic option")
        << QByteArray(R"({"category": "alchemy", "discipline": "potion"})") << true << false << 1;
    QTest::newRow("effect without alchemy is not an effect recipe")
        << QByteArray(R"({"category": "work", "alchemy_effect": {"name": "火"}})") << false << false << 1;
    // An effect recipe loses only the generated option; valid options that were sent remain. The
    // empty object counts as a material, so the list is not empty and the option is valid.
    QTest::newRow("options win over the effect rule")
        << QByteArray(R"({"category": "alchemy", "discipline": "equipment_effect",
                          "craft_options": [{"id": "o", "item_id": "i", "quantity": 1, "materials": [{}]}]})")
        << true << true << 1;
}

void TestCraftRecipeModel::availableOptions()
{
    QFETCH(QByteArray, document);
    QFETCH(bool, alchemy);
    QFETCH(bool, alchemyEffect);
    QFETCH(int, options);

    const CraftRecipeModel recipe = CraftRecipeModel::fromJson(json::parse(QByteArrayView(document)));
    QCOMPARE(recipe.isAlchemy(), alchemy);
    QCOMPARE(recipe.isAlchemyEffect(), alchemyEffect);
    QCOMPARE(recipe.availableCraftOptions().size(), options);
}

// An alchemy_effect that is no object is treated as absent. Once it is an object its fields are
// checked, as the failure table shows, though the fraction of a number is cut: 5.8 gives 5.
void TestCraftRecipeModel::alchemyEffectIsTolerant()
{
    const CraftRecipeModel withText = CraftRecipeModel::fromJson(parsed(R"({"alchemy_effect": "fire"})"));
    QVERIFY(!withText.alchemyEffect.has_value());

    const CraftRecipeModel withEffect = CraftRecipeModel::fromJson(
        parsed(R"({"alchemy_effect": {"id": "e1", "kind": "buff", "name": "炎", "power": 5.8, "duration_turns": 2}})"));
    QVERIFY(withEffect.alchemyEffect.has_value());
    QCOMPARE(withEffect.alchemyEffect->name, u"炎"_s);
    QCOMPARE(withEffect.alchemyEffect->power, 5);
    QCOMPARE(withEffect.alchemyEffect->durationTurns, 2);
}

// Each document holds one value of the wrong kind and must be rejected as a whole. The rows also
// mark where reading is strict: a material quantity of 3.0 fails, while a result or option
// quantity may have a fraction.
void TestCraftRecipeModel::recipeFailures_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::newRow("difficulty as text") << QByteArray(R"({"difficulty": "hard"})");
    QTest::newRow("requirements as list") << QByteArray(R"({"requirements": []})");
    QTest::newRow("requirements as text") << QByteArray(R"({"requirements": "none"})");
    QTest::newRow("materials as object") << QByteArray(R"({"materials": {}})");
    QTest::newRow("material quantity 3.0") << QByteArray(R"({"materials": [{"item_id": "a", "quantity": 3.0}]})");
    QTest::newRow("option material quantity 3.0")
        << QByteArray(R"({"craft_options": [{"id": "o", "item_id": "i", "quantity": 1,
                                             "materials": [{"quantity": 3.0}]}]})");
    // Kinds are checked before validity, so an entry that would be dropped as incomplete still
    // fails the recipe if its id is a number.
    QTest::newRow("invalid option still checked") << QByteArray(R"({"craft_options": [{"id": 5}]})");
    QTest::newRow("item_ids as text") << QByteArray(R"({"materials": [{"item_ids": "a"}]})");
    // Stricter than the recipe's alchemy_effect, where a fractional power is cut instead of
    // rejected.
    QTest::newRow("effect option power 1.5") << QByteArray(R"({"effect_options": [{"power": 1.5}]})");
    QTest::newRow("effect option name number") << QByteArray(R"({"effect_options": [{"name": 1}]})");
    QTest::newRow("effect options as object") << QByteArray(R"({"effect_options": {}})");
    QTest::newRow("craft_time_ms with fraction") << QByteArray(R"({"craft_time_ms": 1.5})");
    QTest::newRow("base_success_rate as text") << QByteArray(R"({"base_success_rate": "80"})");
    QTest::newRow("preservation rate as bool") << QByteArray(R"({"material_preservation_rate": true})");
    QTest::newRow("alchemy effect power as text") << QByteArray(R"({"alchemy_effect": {"power": "5"}})");
    QTest::newRow("alchemy effect kind as number") << QByteArray(R"({"alchemy_effect": {"kind": 1}})");
}

void TestCraftRecipeModel::recipeFailures()
{
    QFETCH(QByteArray, document);
    QVERIFY_THROWS_EXCEPTION(JsonTypeError, CraftRecipeModel::fromJson(json::parse(QByteArrayView(document))));
}

// A material may list several items in item_ids and item_names. If that list gives nothing, the
// single item_id or item_name is used.
void TestCraftRecipeModel::materialAlternatives_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QStringList>("names");

    // Both lists drop entries that are not text, each on its own, so positions can shift: 乙 moves
    // from third to second place. Ids and names should not be paired by index.
    QTest::newRow("alternatives skip non-texts")
        << QByteArray(R"({"item_id": "A", "item_ids": ["A", "B", 3], "item_names": ["甲", null, "乙"]})")
        << QStringList{u"A"_s, u"B"_s} << QStringList{u"甲"_s, u"乙"_s};
    QTest::newRow("one item") << QByteArray(R"({"item_id": "A", "item_name": "甲"})") << QStringList{u"A"_s}
                              << QStringList{u"甲"_s};
    // The two fallbacks differ: a missing id still gives a list with one empty id, while a missing
    // name gives an empty list.
    QTest::newRow("empty object") << QByteArray("{}") << QStringList{QString()} << QStringList{};
    QTest::newRow("empty alternatives fall back") << QByteArray(R"({"item_id": "A", "item_ids": []})")
                                                  << QStringList{u"A"_s} << QStringList{};
}

void TestCraftRecipeModel::materialAlternatives()
{
    QFETCH(QByteArray, document);
    QFETCH(QStringList, ids);
    QFETCH(QStringList, names);

    const CraftMaterialModel material = CraftMaterialModel::fromJson(json::parse(QByteArrayView(document)));
    QCOMPARE(material.acceptedItemIds(), ids);
    QCOMPARE(material.acceptedItemNames(), names);
    for (const QString& id : ids)
        QVERIFY(material.accepts(id));
    QVERIFY(!material.accepts(u"C"_s));
    // An empty id is accepted only where the list itself contains one, as for the empty object;
    // otherwise it is refused like an unknown id.
    QCOMPARE(material.accepts(QString()), ids.contains(QString()));
}

void TestCraftRecipeModel::itemQuantityKeyOrder()
{
    const ItemQuantityModel stack{.instanceId = u"inv-1"_s, .quantity = 2};
    // Comparing the serialized bytes fixes the order of the keys and the compact form, which a
    // comparison of parsed values could miss.
    QCOMPARE(json::serialize(stack.toJson()), QByteArray(R"({"instance_id":"inv-1","quantity":2})"));
}

// This main() creates no application object, which suits tests that only read and compare values.
QTEST_APPLESS_MAIN(TestCraftRecipeModel)
#include "tst_craft_recipe_model.moc"
