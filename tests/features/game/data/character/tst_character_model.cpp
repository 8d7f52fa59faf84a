/*
 * Checks how a character is read from JSON and what is then computed from it: the icon id, the
 * shortened display name, a changed cp and the collection power with a tool. The tests build small
 * documents by adding keys to a fixed identity, parse them into a CharacterModel and compare its
 * fields. The table-driven checks come in pairs: a _data slot fills the rows, and the slot of the
 * same name runs once per row, fetching the columns by name. No state is shared between tests, so
 * one can run alone or be moved.
 */
#include "features/game/data/character/character_model.h"

#include <QTest>

#include <limits>

using namespace ov;
using namespace Qt::StringLiterals;

// Several tables below have std::int64_t columns, and QTest::addColumn and QFETCH work through
// Qt's metatype system, which has to know the type.
Q_DECLARE_METATYPE(std::int64_t)

namespace {

// The fixed part is left without its closing brace so that keys can be spliced in. Extra keys must
// therefore be empty or begin with a comma: `, "cp": 5` gives an object with id, player_id, name
// and cp. Without the comma the text would not be valid JSON.
QByteArray withIdentity(const QByteArray& extraKeys)
{
    return QByteArray(R"({"id": "c1", "player_id": "p1", "name": "アリス")") + extraKeys + "}";
}

// With no argument this is the smallest document the tests read successfully, so what it yields
// beyond the three identity texts is a default.
CharacterModel character(const QByteArray& extraKeys = {})
{
    return CharacterModel::fromJson(json::parse(QByteArrayView(withIdentity(extraKeys))));
}

// Keeps the order and any duplicates of the list, so comparing the result checks the position of a
// logic as well as its presence.
QStringList logicIds(const QList<BattleLogicModel>& logics)
{
    QStringList ids;
    for (const BattleLogicModel& logic : logics)
        ids.append(logic.logicId);
    return ids;
}

} // namespace

// Qt Test runs the private slots as test functions, apart from those ending in _data, which it
// calls first to fill the table of their namesake. Renaming one of such a pair without the other
// breaks the link, and QFETCH then finds no data.
class TestCharacterModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void minimalCharacter();
    void fullCharacterReads();
    void readFailures_data();
    void readFailures();
    void poisonOnlyWithCp_data();
    void poisonOnlyWithCp();
    void battleLogicsHoldTheOneInUse_data();
    void battleLogicsHoldTheOneInUse();
    void iconIds_data();
    void iconIds();
    void displayNames_data();
    void displayNames();
    void withCurrentCp_data();
    void withCurrentCp();
    void collectionPower();
};

void TestCharacterModel::minimalCharacter()
{
    const CharacterModel c = character();
    QCOMPARE(c.id, u"c1"_s);
    QCOMPARE(c.playerId, u"p1"_s);
    QCOMPARE(c.name, u"アリス"_s);
    QCOMPARE(c.gender, u"male"_s);
    QCOMPARE(c.characterImageId, u"male-starter-warrior"_s);
    // No icon id is sent, so it is derived from the default image; a starter image serves as its
    // own icon, which is why both ids are equal.
    QCOMPARE(c.iconImageId, u"male-starter-warrior"_s);
    QCOMPARE(c.iconBackgroundColor, u"#263238"_s);
    QVERIFY(c.comment.isEmpty());
    // Levels default to 1, while experience, silver and the cp values start at 0.
    QCOMPARE(c.battleLevel, 1);
    QCOMPARE(c.craftLevel, 1);
    QCOMPARE(c.battleExperience, 0);
    QCOMPARE(c.silver, 0);
    QCOMPARE(c.cp, 0);
    QCOMPARE(c.maxCp, 0);
    QCOMPARE(c.poisonDamage, 0);
    QCOMPARE(c.equipmentStats.weight, 0);
    QCOMPARE(c.battleStats.delayMs, 0);
    QVERIFY(c.equipment.isEmpty());
    QVERIFY(c.artisanEquipment.isEmpty());
    QVERIFY(c.learnedAbilities.isEmpty());
    QVERIFY(c.learnedRecipeIds.isEmpty());
    QVERIFY(c.collectionSkills.isEmpty());
    QVERIFY(c.unlockingSkills.isEmpty());
    QVERIFY(c.locationId.isEmpty());
    QVERIFY(c.isActive);

    // The logic in use is the built-in basic logic, not a waiting one.
    QCOMPARE(json::serialize(c.battleLogic.toJson()),
             QByteArray(R"({"logic_id":"character","name":"基本ロジック","version":1,"rules":[{"enabled":true,)"
                        R"("condition":{"type":"always","value":0},"action":{"action_id":"basic_attack",)"
                        R"("action_name":"通常攻撃","target_policy":"current_target","power_rate":100}}],)"
                        R"("fallback_action":{"action_id":"basic_attack","action_name":"通常攻撃",)"
                        R"("target_policy":"current_target","power_rate":100}})"));
    // A missing update time stays unset, and the exact text compared above accordingly has no key
    // for it.
    QVERIFY(!c.battleLogic.updatedAt.has_value());
    // Although no battle_logics key was sent, the list is not empty: it holds the logic in use.
    QCOMPARE(c.battleLogics.size(), 1);
    QCOMPARE(json::serialize(c.battleLogics[0].toJson()), json::serialize(c.battleLogic.toJson()));
}

void TestCharacterModel::fullCharacterReads()
{
    // Some values here are irregular on purpose. The bare 5 in equipment and the 3 and null among
    // the recipe ids are to be skipped, the level 2.5 is to lose its fraction, and battle_stats
    // leaves out weight so that the fallback is exercised.
    const CharacterModel c = character(R"(, "gender": "female", "character_image_id": "female-prime-mage",
        "icon_image_id": "custom-icon", "icon_background_color": "#112233", "comment": "よろしく",
        "battle_level": 12, "battle_experience": 340, "craft_level": 3, "craft_experience": 20,
        "available_stat_points": 4, "silver": 1500, "gold": 7, "cp": 80, "max_cp": 120,
        "strength": 12, "agility": 8, "intelligence": 15, "dexterity": 20,
        "equipment": [{"id": "sword", "name": "剣", "slot": "weapon"}, 5],
        "artisan_equipment": [{"id": "pick", "name": "つるはし", "artisan_slot": "artisan_mining_tool"}],
        "equipment_stats": {"cp": 10, "attack_power": 30, "force_power": 1, "defense_power": 2, "weight": 5,
                            "delay_ms": 1200},
        "battle_stats": {"cp": 65},
        "learned_abilities": [{"id": "heal", "kind": "magic"}],
        "learned_recipe_ids": ["r1", 3, null, "r2"],
        "collection_skills": [{"id": "mining", "level": 2.5}],
        "unlocking_skills": [{"id": "lock", "level": 1}],
        "artisan_technique": 4, "alchemy_technique": 5, "work_stability": 6, "alchemy_stability": 7,
        "cooking_technique": 8, "cooking_stability": 9,
        "current_room": {"location_id": "town", "name": "町"}, "is_active": false)");
    QCOMPARE(c.iconImageId, u"custom-icon"_s);
    QCOMPARE(c.iconBackgroundColor, u"#112233"_s);
    QCOMPARE(c.battleLevel, 12);
    QCOMPARE(c.gold, 7);
    QCOMPARE(c.maxCp, 120);
    QCOMPARE(c.dexterity, 20);
    QCOMPARE(c.equipment.size(), 1);
    // The document says "weapon"; reading maps that slot name to right_hand, so code that compares
    // slots must use the latter.
    QCOMPARE(c.equipment[0].slot, u"right_hand"_s);
    // The artisan list is read separately from equipment, so the pick does not raise the size
    // checked above.
    QCOMPARE(c.artisanEquipment.size(), 1);
    QCOMPARE(c.equipmentStats.delayMs, 1200);
    QCOMPARE(c.battleStats.cp, 65);
    QCOMPARE(c.battleStats.weight, 5); // the equipment's weight when not sent
    QCOMPARE(c.learnedAbilities.size(), 1);
    QCOMPARE(c.learnedRecipeIds, (QStringList{u"r1"_s, u"r2"_s}));
    QCOMPARE(c.collectionSkills[0].level, 2);
    QCOMPARE(c.unlockingSkills[0].id, u"lock"_s);
    QCOMPARE(c.artisanTechnique, 4);
    // artisan_technique fills only artisanTechnique; it is not copied back to workTechnique, which
    // keeps 0 because work_technique was not sent.
    QCOMPARE(c.workTechnique, 0);
    // Only work_stability was sent, so the artisan value falls back to it and both fields hold 6.
    QCOMPARE(c.artisanStability, 6);
    QCOMPARE(c.workStability, 6);
    QCOMPARE(c.cookingStability, 9);
    QCOMPARE(c.locationId, u"town"_s);
    QVERIFY(!c.isActive);

    // A weight of 0 that was sent must win over the equipment's 5. The fallback depends on the key
    // being absent, not on the value being zero.
    QCOMPARE(character(R"(, "equipment_stats": {"weight": 5}, "battle_stats": {"weight": 0})").battleStats.weight, 0);
    // When both keys are present, work_technique takes precedence for the artisan value: 2 is
    // used, not 9.
    QCOMPARE(character(R"(, "work_technique": 2, "artisan_technique": 9)").artisanTechnique, 2);
    // Without icon_image_id the icon comes from gender and image: "female" and the "-prime-"
    // marker give female-prime.
    QCOMPARE(character(R"(, "gender": "female", "character_image_id": "female-prime-mage")").iconImageId,
             u"female-prime"_s);
    // A room object without a location id is accepted and leaves the id empty; the failure table
    // shows that a list in place of the object, or a number as the id, is not.
    QVERIFY(character(R"(, "current_room": {})").locationId.isEmpty());
}

// Each row has one defect that must reject the whole character. The first four spell out their own
// document because they break the identity keys; the others add one faulty part to a valid
// identity.
void TestCharacterModel::readFailures_data()
{
    QTest::addColumn<QByteArray>("document");

    QTest::newRow("missing id") << QByteArray(R"({"player_id": "p", "name": "n"})");
    QTest::newRow("missing player id") << QByteArray(R"({"id": "c", "name": "n"})");
    QTest::newRow("null name") << QByteArray(R"({"id": "c", "player_id": "p", "name": null})");
    QTest::newRow("numeric id") << QByteArray(R"({"id": 1, "player_id": "p", "name": "n"})");
    // An integer field rejects a number written with a fraction, even a zero one. That is stricter
    // than the collection skill level, where 2.5 is read as 2.
    QTest::newRow("cp 5.0") << withIdentity(R"(, "cp": 5.0)");
    QTest::newRow("silver as text") << withIdentity(R"(, "silver": "100")");
    QTest::newRow("current room as list") << withIdentity(R"(, "current_room": [])");
    QTest::newRow("location id as number") << withIdentity(R"(, "current_room": {"location_id": 3})");
    QTest::newRow("battle logics as text") << withIdentity(R"(, "battle_logics": "character")");
    // An object in the list that cannot be read fails the character, unlike an entry that is no
    // object at all, which is skipped.
    QTest::newRow("broken logic in list") << withIdentity(R"(, "battle_logics": [{"version": 1.5}])");
    // Text in place of the whole logic selects the built-in one, but an object is read strictly,
    // so its version given as text is an error.
    QTest::newRow("broken logic in use") << withIdentity(R"(, "battle_logic": {"version": "2"})");
    QTest::newRow("equipment without name") << withIdentity(R"(, "equipment": [{"id": "e"}])");
    QTest::newRow("ability with fractional power") << withIdentity(R"(, "learned_abilities": [{"power_rate": 1.5}])");
    QTest::newRow("skill level as text") << withIdentity(R"(, "unlocking_skills": [{"level": "1"}])");
    QTest::newRow("stats as list") << withIdentity(R"(, "equipment_stats": [])");
    QTest::newRow("battle stats weight 1.5") << withIdentity(R"(, "battle_stats": {"weight": 1.5})");
    QTest::newRow("recipe ids as object") << withIdentity(R"(, "learned_recipe_ids": {})");
    QTest::newRow("is_active as text") << withIdentity(R"(, "is_active": "yes")");
    // The kind of poison_damage matters only once cp is above 0; the poison table has the matching
    // row where wrong text passes because cp is 0.
    QTest::newRow("poison as text while cp above 0") << withIdentity(R"(, "cp": 1, "poison_damage": "3")");
}

void TestCharacterModel::readFailures()
{
    QFETCH(QByteArray, document);
    // Passes only if a JsonTypeError, or a type derived from it, is thrown; another exception or
    // none at all fails the row.
    QVERIFY_THROWS_EXCEPTION(JsonTypeError, CharacterModel::fromJson(json::parse(QByteArrayView(document))));
}

// Poison counts only while cp is above 0. Otherwise the key is not even checked for its kind, so a
// character without cp can be read whatever the key holds.
void TestCharacterModel::poisonOnlyWithCp_data()
{
    QTest::addColumn<QByteArray>("keys");
    QTest::addColumn<std::int64_t>("poison");

    QTest::newRow("cp 0 ignores poison") << QByteArray(R"(, "cp": 0, "poison_damage": 12)") << std::int64_t(0);
    // No cp is sent, so it defaults to 0 and the text is ignored rather than rejected.
    QTest::newRow("cp 0 ignores a wrong kind") << QByteArray(R"(, "poison_damage": "venom")") << std::int64_t(0);
    QTest::newRow("negative cp ignores poison") << QByteArray(R"(, "cp": -3, "poison_damage": 12)") << std::int64_t(0);
    // Poison may carry a fraction, which is dropped: 12.9 becomes 12, where rounding would give
    // 13.
    QTest::newRow("poison cut toward zero") << QByteArray(R"(, "cp": 5, "poison_damage": 12.9)") << std::int64_t(12);
    QTest::newRow("no poison key") << QByteArray(R"(, "cp": 5)") << std::int64_t(0);
}

void TestCharacterModel::poisonOnlyWithCp()
{
    QFETCH(QByteArray, keys);
    QFETCH(std::int64_t, poison);
    QCOMPARE(character(keys).poisonDamage, poison);
}

// The rule behind the rows is that battleLogics contains the logic in use after reading. If the
// sent list lacks its id, that logic is appended at the end; if the id is there, the order stays
// as sent.
void TestCharacterModel::battleLogicsHoldTheOneInUse_data()
{
    QTest::addColumn<QByteArray>("keys");
    QTest::addColumn<QString>("inUse");
    QTest::addColumn<QStringList>("logics");

    QTest::newRow("logic in use as text is the built-in one")
        << QByteArray(R"(, "battle_logic": "custom")") << u"character"_s << QStringList{u"character"_s};
    QTest::newRow("logic in use as list is the built-in one")
        << QByteArray(R"(, "battle_logic": [1])") << u"character"_s << QStringList{u"character"_s};
    QTest::newRow("empty list holds the one in use")
        << QByteArray(R"(, "battle_logic": {"logic_id": "a"}, "battle_logics": [])") << u"a"_s
        << QStringList{u"a"_s};
    QTest::newRow("foreign logics get the one in use last")
        << QByteArray(R"(, "battle_logic": {"logic_id": "a"}, "battle_logics": [{"logic_id": "b"}, {"logic_id": "c"}])")
        << u"a"_s << QStringList{u"b"_s, u"c"_s, u"a"_s};
    // The 3 is dropped as a non-object, and "b" is already present, so nothing is appended and the
    // result is a, b.
    QTest::newRow("list holding it is kept as read")
        << QByteArray(R"(, "battle_logic": {"logic_id": "b"}, "battle_logics": [{"logic_id": "a"}, 3, {"logic_id": "b"}])")
        << u"b"_s << QStringList{u"a"_s, u"b"_s};
    QTest::newRow("without a logic in use the built-in one joins")
        << QByteArray(R"(, "battle_logics": [{"logic_id": "x"}])") << u"character"_s
        << QStringList{u"x"_s, u"character"_s};
}

void TestCharacterModel::battleLogicsHoldTheOneInUse()
{
    QFETCH(QByteArray, keys);
    QFETCH(QString, inUse);
    QFETCH(QStringList, logics);

    const CharacterModel c = character(keys);
    QCOMPARE(c.battleLogic.logicId, inUse);
    QCOMPARE(logicIds(c.battleLogics), logics);
}

// The image id is searched for "-starter-", then "-prime-", "-middle-" and "-elder-", and the
// first hit decides; with none the age part is "adult". The rows with two markers fix this order,
// so changing it breaks them.
void TestCharacterModel::iconIds_data()
{
    QTest::addColumn<QString>("gender");
    QTest::addColumn<QString>("image");
    QTest::addColumn<QString>("icon");

    QTest::newRow("starter is its own icon") << u"female"_s << u"female-starter-mage"_s << u"female-starter-mage"_s;
    QTest::newRow("starter wins over ages") << u"male"_s << u"male-starter-elder-x"_s << u"male-starter-elder-x"_s;
    QTest::newRow("prime") << u"female"_s << u"female-prime-knight"_s << u"female-prime"_s;
    QTest::newRow("middle") << u"male"_s << u"male-middle-smith"_s << u"male-middle"_s;
    QTest::newRow("elder") << u"male"_s << u"male-elder-sage"_s << u"male-elder"_s;
    QTest::newRow("prime before elder") << u"female"_s << u"x-elder-prime-y"_s << u"female-prime"_s;
    QTest::newRow("middle before elder") << u"female"_s << u"x-elder-middle-y"_s << u"female-middle"_s;
    QTest::newRow("no marker is adult") << u"male"_s << u"male-knight"_s << u"male-adult"_s;
    // "male-prime" ends right after the word, so the marker with its closing hyphen is not found
    // and the result is male-adult.
    QTest::newRow("marker needs both hyphens") << u"male"_s << u"male-prime"_s << u"male-adult"_s;
    // The prefix comes from the gender argument, not from the image id: "other" with a female
    // image gives other-elder.
    QTest::newRow("gender taken as given") << u"other"_s << u"female-elder-witch"_s << u"other-elder"_s;
}

void TestCharacterModel::iconIds()
{
    QFETCH(QString, gender);
    QFETCH(QString, image);
    QFETCH(QString, icon);
    QCOMPARE(characterIconImageIdFor(gender, image), icon);
}

// The limit is eight Unicode code points, not UTF-16 units or visible characters. In the last row
// seven digits and the man make eight, so the joiner and the woman are cut off.
void TestCharacterModel::displayNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");

    // This character and the kanji below each take two UTF-16 units in a QString, so counting with
    // size() would cut these names too early or split a surrogate pair.
    const QString clef = QString::fromUcs4(U"\U0001D11E");
    const QString kanji = QString::fromUcs4(U"\U00020BB7"); // 𠮷, outside the BMP
    QTest::newRow("nine katakana cut to eight") << u"アイウエオカキクケ"_s << u"アイウエオカキク"_s;
    QTest::newRow("eight kept") << u"アイウエオカキク"_s << u"アイウエオカキク"_s;
    QTest::newRow("short kept") << u"アリス"_s << u"アリス"_s;
    QTest::newRow("empty") << QString() << QString();
    // The input has nine code points in eleven UTF-16 units: four for the name, the clef and four
    // letters. Only D is cut.
    QTest::newRow("supplementary characters count once")
        << (kanji + u"田さん"_s + clef + u"ABCD"_s) << (kanji + u"田さん"_s + clef + u"ABC"_s);
    QTest::newRow("eight supplementary characters kept") << kanji.repeated(8) << kanji.repeated(8);
    QTest::newRow("nine supplementary characters cut") << kanji.repeated(9) << kanji.repeated(8);
    // A family emoji is several code points joined; it may be cut inside.
    QTest::newRow("emoji sequence cut by code points")
        << (u"1234567"_s + QString::fromUcs4(U"\U0001F468\u200D\U0001F469")) << (u"1234567"_s
                                                                                  + QString::fromUcs4(U"\U0001F468"));
}

void TestCharacterModel::displayNames()
{
    QFETCH(QString, name);
    QFETCH(QString, shown);
    QCOMPARE(characterNameForDisplay(name), shown);
}

// The new cp is limited to the range 0 to maxCp, and poison survives only if the result is above
// 0. With a maximum of 120, 200 becomes 120 and keeps poison 9, while -5 becomes 0 and clears it.
void TestCharacterModel::withCurrentCp_data()
{
    QTest::addColumn<std::int64_t>("maxCp");
    QTest::addColumn<std::int64_t>("newCp");
    QTest::addColumn<std::int64_t>("cp");
    QTest::addColumn<std::int64_t>("poison");

    // The extreme values catch arithmetic that would overflow while limiting the cp.
    const auto max = std::numeric_limits<std::int64_t>::max();
    const auto min = std::numeric_limits<std::int64_t>::min();
    QTest::newRow("zero clears poison") << std::int64_t(120) << std::int64_t(0) << std::int64_t(0) << std::int64_t(0);
    QTest::newRow("above max clamps, keeps poison")
        << std::int64_t(120) << std::int64_t(200) << std::int64_t(120) << std::int64_t(9);
    QTest::newRow("inside the range") << std::int64_t(120) << std::int64_t(50) << std::int64_t(50) << std::int64_t(9);
    QTest::newRow("negative gives zero") << std::int64_t(120) << std::int64_t(-5) << std::int64_t(0) << std::int64_t(0);
    QTest::newRow("most negative gives zero") << std::int64_t(120) << min << std::int64_t(0) << std::int64_t(0);
    QTest::newRow("max of zero") << std::int64_t(0) << std::int64_t(10) << std::int64_t(0) << std::int64_t(0);
    // With a maximum below zero the result is still 0, so the lower bound wins over the upper one.
    QTest::newRow("negative max gives zero") << std::int64_t(-10) << std::int64_t(5) << std::int64_t(0)
                                             << std::int64_t(0);
    QTest::newRow("largest values") << max << max << max << std::int64_t(9);
}

void TestCharacterModel::withCurrentCp()
{
    QFETCH(std::int64_t, maxCp);
    QFETCH(std::int64_t, newCp);
    QFETCH(std::int64_t, cp);
    QFETCH(std::int64_t, poison);

    CharacterModel c = character(R"(, "cp": 60, "poison_damage": 9, "is_active": false, "strength": 4)");
    // The maximum is set on the model directly, so a row can use values such as -10 without
    // depending on how JSON reading treats them.
    c.maxCp = maxCp;
    const CharacterModel changed = c.withCurrentCP(newCp);
    QCOMPARE(changed.cp, cp);
    QCOMPARE(changed.poisonDamage, poison);
    QCOMPARE(changed.maxCp, maxCp);
    QCOMPARE(changed.strength, 4);
    // The source was read with is_active false, yet the returned character is active in every row,
    // also where its cp is 0.
    QVERIFY(changed.isActive);
}

void TestCharacterModel::collectionPower()
{
    const EquipmentModel tool = EquipmentModel::fromJson(
        json::parse(std::string_view(R"({"id": "pick", "name": "つるはし", "collection_power": 10})")));
    CharacterModel c = character(R"(, "dexterity": 15, "intelligence": 0)");
    // Dexterity 15 lifts the tool's 10 to 12, with intelligence 0 adding nothing. Raising
    // intelligence to 11 then adds 2 more, which gives the 14 below.
    QCOMPARE(c.effectiveCollectionPowerFor(tool), 12);
    c.intelligence = 11;
    QCOMPARE(c.effectiveCollectionPowerFor(tool), 14);

    // A worn tool (30 %) is scaled before the bonuses are added.
    const EquipmentModel worn = EquipmentModel::fromJson(json::parse(
        std::string_view(R"({"id": "pick", "name": "つるはし", "collection_power": 10, "durability_percent": 30})")));
    // The bonuses are worth 4, so the worn tool itself counts for 5 of its 10. Halving the total
    // of 14 instead would give 7.
    QCOMPARE(c.effectiveCollectionPowerFor(worn), 9);

    // A tool at the top of the range stays there with the bonuses added.
    const EquipmentModel strongest = EquipmentModel::fromJson(json::parse(
        std::string_view(R"({"id": "pick", "name": "つるはし", "collection_power": 9223372036854775807})")));
    // The sum has to saturate: adding the bonuses plainly would overflow a signed integer, which
    // is undefined behaviour in C++. A detour through double would not keep this value exact
    // either.
    QCOMPARE(c.effectiveCollectionPowerFor(strongest), std::numeric_limits<std::int64_t>::max());
}

// Supplies a main() without an application object. The .moc include after it is needed because the
// Q_OBJECT class is defined in a source file and not in a header.
QTEST_APPLESS_MAIN(TestCharacterModel)
#include "tst_character_model.moc"
