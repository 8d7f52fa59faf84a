/*
 * Checks the rules behind the status dialog as plain functions: the experience figure, the
 * portraits and icons a character may choose, the mark on a colour swatch, the shown title and the
 * fame list. Inputs are models built by hand or read from small JSON texts through the fromJson
 * functions. The offered looks combine the catalogue, or built-in starters in its place, with
 * fashion items from the bag. The expected lists fix order as well as content.
 */
#include "core/json/json.h"
#include "features/home/presentation/character/character_options.h"
#include "features/home/presentation/character/status_rules.h"
#include "features/game/presentation/character_icon_colors.h"

#include <QTest>

#include <limits>

using namespace ov;
using namespace Qt::StringLiterals;

namespace {

// Goes through UTF-8 bytes, so the Japanese names in the literals survive the parse.
Json parsed(const QString& text)
{
    return json::parse(text.toUtf8());
}

CharacterModel characterOf(const QString& gender)
{
    CharacterModel character;
    character.gender = gender;
    return character;
}

// A fashion item with one look per gender given ("female:dress-f").
InventoryItemModel fashionItem(const QString& name, std::int64_t quantity, const QStringList& looks)
{
    // Looks are written "gender:id" and need the colon, since parts[1] is read unchecked.
    // "female:dress-f" gives the gender female and uses dress-f as both the portrait and the icon
    // id.
    Json appearances = Json::array();
    for (const QString& look : looks) {
        const QStringList parts = look.split(u':');
        appearances.push_back({{"gender", json::toJsonText(parts[0])},
                               {"character_image_id", json::toJsonText(parts[1])},
                               {"icon_image_id", json::toJsonText(parts[1])}});
    }
    Json item = {{"instance_id", "i-" + json::toJsonText(name)},
                 {"item_id", "fashion-item"},
                 {"kind", "fashion"},
                 {"name", json::toJsonText(name)},
                 {"quantity", quantity},
                 {"fashion", {{"appearances", appearances}, {"role", "踊り子"}, {"age_group", "adult"}}}};
    // Built through fromJson, so the nested appearances, role and age group are read by the
    // model's own parser.
    return InventoryItemModel::fromJson(item);
}

// A template because portraits and icons come as lists of options; it needs an id and a name that
// join as strings. "f-1=町娘" checks both at once.
template <typename Option>
QStringList idsAndNames(const QList<Option>& options)
{
    QStringList shown;
    for (const Option& option : options)
        shown.append(option.id + u"="_s + option.name);
    return shown;
}

template <typename Option>
QStringList ids(const QList<Option>& options)
{
    QStringList shown;
    for (const Option& option : options)
        shown.append(option.id);
    return shown;
}

} // namespace

class TestCharacterStatusRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void experience_data();
    void experience();
    void options_data();
    void options();
    void optionRecordsFromFashion();
    void swatchMarks_data();
    void swatchMarks();
    void shownTitle_data();
    void shownTitle();
    void fame();
};

// The second figure is 10 x 1.5^(level - 1), cut down to a whole number. Level 5 gives 50.625,
// shown as 50; level 10 gives about 384.4, shown as 384.
void TestCharacterStatusRules::experience_data()
{
    QTest::addColumn<qint64>("level");
    QTest::addColumn<qint64>("experience");
    QTest::addColumn<QString>("shown");
    QTest::newRow("level 1, nothing yet") << qint64(1) << qint64(0) << u"0/10"_s;
    QTest::newRow("level 2") << qint64(2) << qint64(3) << u"3/15"_s;
    QTest::newRow("level 3 cuts 22.5 down") << qint64(3) << qint64(21) << u"21/22"_s;
    QTest::newRow("level 5") << qint64(5) << qint64(49) << u"49/50"_s;
    QTest::newRow("level 10") << qint64(10) << qint64(0) << u"0/384"_s;
    QTest::newRow("level 0 counts as 1") << qint64(0) << qint64(0) << u"0/10"_s;
    // The level is raised to 1, which gives the limit of 10, but the experience is shown as it
    // stands, minus sign included.
    QTest::newRow("negative level") << qint64(-7) << qint64(-2) << u"-2/10"_s;
    // 10 x 1.5^199 is far beyond 64 bits: the figure stops at the limit.
    QTest::newRow("level 200 saturates") << qint64(200) << qint64(5) << u"5/9223372036854775807"_s;
    QTest::newRow("largest level") << std::numeric_limits<qint64>::max() << qint64(0) << u"0/9223372036854775807"_s;
}

void TestCharacterStatusRules::experience()
{
    QFETCH(qint64, level);
    QFETCH(qint64, experience);
    QFETCH(QString, shown);
    QCOMPARE(experienceText(experience, level), shown);
}

// Rows give a gender, a catalogue and a bag, then the expected portraits and icons as "id=name" in
// display order.
void TestCharacterStatusRules::options_data()
{
    QTest::addColumn<QString>("gender");
    QTest::addColumn<QString>("catalogue"); // empty: no catalogue
    QTest::addColumn<QList<InventoryItemModel>>("bag");
    QTest::addColumn<QStringList>("images");
    QTest::addColumn<QStringList>("icons");

    const QStringList femaleStarters{u"female-starter-warrior=若手女性・質素な戦士"_s,
                                     u"female-starter-mage=若手女性・質素な魔法使い"_s,
                                     u"female-starter-artisan=若手女性・質素な職人"_s};
    QTest::newRow("female, no catalogue: the three starters in order")
        << u"female"_s << QString() << QList<InventoryItemModel>() << femaleStarters << femaleStarters;

    // The starters stand in for each list separately: the empty portrait list falls back to them,
    // while the icon list has an entry and is used as it is.
    const QString iconsOnly = uR"({"character_images":[],"icon_images":[
        {"id":"f-icon","name":"顔","gender":"female"}]})"_s;
    QTest::newRow("empty catalogue portraits fall back, icons kept")
        << u"female"_s << iconsOnly << QList<InventoryItemModel>() << femaleStarters << QStringList{u"f-icon=顔"_s};

    // The second f-1 tests duplicates and "Female" tests letter case. The one icon is female,
    // which matters for the male case below.
    const QString catalogue = uR"({"character_images":[
        {"id":"f-1","name":"町娘","gender":"female","role":"町人"},
        {"id":"m-1","name":"町人","gender":"male","role":"町人"},
        {"id":"f-1","name":"二度目","gender":"female","role":"町人"},
        {"id":"f-2","name":"大文字","gender":"Female","role":"町人"}],
        "icon_images":[{"id":"f-1","name":"町娘","gender":"female"}]})"_s;
    QTest::newRow("catalogue: exact gender, first id wins")
        << u"female"_s << catalogue << QList<InventoryItemModel>() << QStringList{u"f-1=町娘"_s}
        << QStringList{u"f-1=町娘"_s};

    QTest::newRow("fashion of quantity 0 adds nothing")
        << u"female"_s << catalogue << QList<InventoryItemModel>{fashionItem(u"ドレス"_s, 0, {u"female:dress-f"_s})}
        << QStringList{u"f-1=町娘"_s} << QStringList{u"f-1=町娘"_s};
    // The icon list is not empty, it just holds nothing for a male character. No starters stand in
    // for it then, and gown-m is the sole icon.
    QTest::newRow("fashion for both genders adds only the character's")
        << u"male"_s << catalogue
        << QList<InventoryItemModel>{fashionItem(u"礼服"_s, 1, {u"female:gown-f"_s, u"male:gown-m"_s})}
        << QStringList{u"m-1=町人"_s, u"gown-m=礼服"_s} << QStringList{u"gown-m=礼服"_s};
    // f-1 comes from the catalogue first and keeps 町娘. dress-f is in two bag items, and the
    // earlier one names it ドレス.
    QTest::newRow("a look already offered keeps the catalogue's name")
        << u"female"_s << catalogue
        << QList<InventoryItemModel>{fashionItem(u"ドレス"_s, 2, {u"female:f-1"_s, u"female:dress-f"_s}),
                                     fashionItem(u"ドレス2"_s, 1, {u"female:dress-f"_s})}
        << QStringList{u"f-1=町娘"_s, u"dress-f=ドレス"_s} << QStringList{u"f-1=町娘"_s, u"dress-f=ドレス"_s};

    // Without a catalogue the starters apply, but there are none for this gender, so an empty
    // result is valid.
    QTest::newRow("a gender nobody offers: nothing")
        << u"other"_s << QString() << QList<InventoryItemModel>() << QStringList() << QStringList();
}

void TestCharacterStatusRules::options()
{
    QFETCH(QString, gender);
    QFETCH(QString, catalogue);
    QFETCH(QList<InventoryItemModel>, bag);
    QFETCH(QStringList, images);
    QFETCH(QStringList, icons);
    std::optional<CharacterCreationOptionsModel> options;
    // An empty optional means no catalogue at all, which is a different input from a catalogue
    // with empty lists.
    if (!catalogue.isEmpty())
        options = CharacterCreationOptionsModel::fromJson(parsed(catalogue));
    const CharacterModel character = characterOf(gender);
    QCOMPARE(idsAndNames(availableCharacterImages(character, options, bag)), images);
    QCOMPARE(idsAndNames(availableCharacterIcons(character, options, bag)), icons);
}

void TestCharacterStatusRules::optionRecordsFromFashion()
{
    // A fashion look carries the item's role and age group; a bag item of
    // another kind adds nothing even with looks.
    InventoryItemModel hat = fashionItem(u"帽子"_s, 1, {u"male:hat-m"_s});
    // Changed after parsing, so the hat keeps its look and its quantity of 1; the kind is the one
    // thing that shuts it out.
    hat.kind = u"equipment"_s;
    const QList<InventoryItemModel> bag{fashionItem(u"礼服"_s, 1, {u"male:gown-m"_s}), hat};
    const QList<CharacterImageOptionModel> images = availableCharacterImages(characterOf(u"male"_s), {}, bag);
    // The added parentheses keep the macro from splitting the braced list at its commas. The
    // starters come before the bag's look, which is why last() below is the gown.
    QCOMPARE(ids(images), (QStringList{u"male-starter-warrior"_s, u"male-starter-mage"_s, u"male-starter-artisan"_s,
                                       u"gown-m"_s}));
    QCOMPARE(images.last().role, u"踊り子"_s);
    QCOMPARE(images.last().ageGroup, u"adult"_s);
    QCOMPARE(images.last().gender, u"male"_s);
}

// Dark colours get an opaque white mark and light ones a black mark with alpha 222. The seventh
// and eighth colours lie on either side of the change.
void TestCharacterStatusRules::swatchMarks_data()
{
    QTest::addColumn<QString>("color");
    QTest::addColumn<QRgb>("mark");
    QTest::newRow("first") << u"#263238"_s << qRgba(255, 255, 255, 255);
    QTest::newRow("blue") << u"#1565C0"_s << qRgba(255, 255, 255, 255);
    QTest::newRow("seventh") << u"#8D6E63"_s << qRgba(255, 255, 255, 255);
    QTest::newRow("eighth") << u"#B0BEC5"_s << qRgba(0, 0, 0, 222);
    QTest::newRow("last") << u"#FFE082"_s << qRgba(0, 0, 0, 222);
}

void TestCharacterStatusRules::swatchMarks()
{
    QFETCH(QString, color);
    QFETCH(QRgb, mark);
    // Compared with rgba(), since rgb() would drop the alpha and accept an opaque black.
    QCOMPARE(iconSwatchMarkColor(color).rgba(), mark);
}

void TestCharacterStatusRules::shownTitle_data()
{
    QTest::addColumn<QString>("questState"); // empty: none
    QTest::addColumn<QString>("shown");
    // A fragment without the outer braces, so the rows can add a selected title or leave it out.
    const QString titles = uR"("titles":[{"id":"hero","name":"勇者"}])"_s;
    QTest::newRow("no quest state") << QString() << QString();
    QTest::newRow("owned") << u"{"_s + titles + uR"(,"selected_title_id":"hero"})"_s << u"hero"_s;
    // "king" is selected but is not among the titles, so no title is shown.
    QTest::newRow("not owned") << u"{"_s + titles + uR"(,"selected_title_id":"king"})"_s << QString();
    QTest::newRow("none chosen") << u"{"_s + titles + u"}"_s << QString();
}

void TestCharacterStatusRules::shownTitle()
{
    QFETCH(QString, questState);
    QFETCH(QString, shown);
    std::optional<QuestStateModel> state;
    if (!questState.isEmpty())
        state = QuestStateModel::fromJson(parsed(questState));
    QCOMPARE(shownTitleId(state), shown);
}

void TestCharacterStatusRules::fame()
{
    // The locations cover a region seen twice under different names, a region without a name and a
    // place without a region id.
    LocationModel first;
    first.regionId = u"zeta-region"_s;
    first.regionName = u"あ地方"_s; // sorts first by name, last by id
    LocationModel unnamed;
    unnamed.regionId = u"beta-region"_s;
    unnamed.regionName = QString();
    LocationModel noRegion;
    noRegion.regionId = QString();
    LocationModel renamed = first;
    renamed.regionName = u"ゼータ地方"_s;
    // beta-region appears twice, with 3 and then 4, and one entry has an empty id. The current
    // region has its fame of 7 outside the list.
    QuestStateModel quest = QuestStateModel::fromJson(parsed(uR"({"current_region_id":"cur-region",
        "current_fame":7,"fame":[{"region_id":"beta-region","fame":3},{"region_id":"beta-region","fame":4},
        {"region_id":"","fame":99},{"region_id":"alpha-region","fame":12}]})"_s));

    const QList<FameRow> rows = fameRows({first, unnamed, noRegion, renamed}, quest);
    // Rows are sorted by region id. The later fame of 4 wins for beta-region, and the later name
    // wins for zeta-region, which has no fame entry and shows 0. Regions without a known name show
    // their id, and the entry with the empty id is dropped.
    const QList<FameRow> expected{{u"alpha-region"_s, u"alpha-region"_s, 12},
                                  {u"beta-region"_s, u"beta-region"_s, 4},
                                  {u"cur-region"_s, u"cur-region"_s, 7},
                                  {u"zeta-region"_s, u"ゼータ地方"_s, 0}};
    QCOMPARE(rows, expected);

    // A fame entry for the current region wins over the current fame.
    quest.fame = {{u"cur-region"_s, 2}};
    // With no locations passed in, the region still gets a row from the quest state: 2 from the
    // list, not the 7.
    QCOMPARE(fameRows({}, quest), (QList<FameRow>{{u"cur-region"_s, u"cur-region"_s, 2}}));
    // Neither a location without a region id nor a missing quest state yields a row.
    QVERIFY(fameRows({noRegion}, std::nullopt).isEmpty());
    QVERIFY(fameRows({}, QuestStateModel()).isEmpty());
}

QTEST_MAIN(TestCharacterStatusRules)
#include "tst_character_status_rules.moc"
