/*
 * Checks how MaterialSelection spreads the stacks of a bag over the material lines of a craft, and
 * when the result may go out. A test builds stacks and lines with two small factories, lets
 * setDefaultMaterialSelectionsFor() propose counts, moves them with changeMaterialQuantity() and
 * reads them back as text. selectedMaterialsFor() then either yields the list to send or refuses
 * it as a whole. The texts keep the order of the entries, so a comparison pins the order of the
 * stacks as well as their counts.
 */
#include "features/home/presentation/items/material_selection.h"

#include <QTest>

#include <limits>

using namespace ov;
using namespace Qt::StringLiterals;

namespace {

using Counts = QList<std::pair<QString, std::int64_t>>;

// The stack is unworn unless `worn` names a slot. The shared default name lets labels_data() show
// that equal names are listed once.
InventoryItemModel stack(const QString& instanceId, const QString& itemId, std::int64_t quantity,
                         const QString& name = u"鉄鉱石"_s, const QString& worn = {})
{
    return InventoryItemModel{.instanceId = instanceId, .itemId = itemId, .kind = u"material"_s, .name = name,
                              .quantity = quantity, .equippedSlot = worn};
}

CraftMaterialModel line(const QString& itemId, std::int64_t quantity)
{
    // itemIds and itemNames keep their defaults, so the one id given here decides which stacks
    // fit. labels_data() covers lines with several ids.
    CraftMaterialModel made;
    made.itemId = itemId;
    made.quantity = quantity;
    return made;
}

// "a=3,b=2" for the counts of one line.
QString countsText(const MaterialSelection& selection, int position)
{
    // value() gives an empty list for a position without an entry, so such a line reads as empty
    // text, just like a line that no stack fills.
    QStringList parts;
    for (const auto& [id, count] : selection.lines().value(position))
        parts.append(id + u"="_s + QString::number(count));
    return parts.join(u","_s);
}

// A refusal reads "none" while a list without entries would read as empty text, so the two cannot
// be mistaken for each other.
QString sentText(const std::optional<QList<ItemQuantityModel>>& sent)
{
    if (!sent)
        return u"none"_s;
    QStringList parts;
    for (const ItemQuantityModel& entry : *sent)
        parts.append(entry.instanceId + u"="_s + QString::number(entry.quantity));
    return parts.join(u","_s);
}

} // namespace

// Test data columns are stored by meta type, which is why the list types of the _data() functions
// are declared here.
Q_DECLARE_METATYPE(QList<InventoryItemModel>)
Q_DECLARE_METATYPE(QList<CraftMaterialModel>)

// The material counts of the workbench: the proposal, the steps and the
// check before a start.
class TestMaterialSelection : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void defaultFillingAndCheck_data();
    void defaultFillingAndCheck();
    void stepsStayWithinTheLimits();
    void aStackRaisedAgainGoesLast();
    void theCheckFollowsTheBag_data();
    void theCheckFollowsTheBag();
    void labels_data();
    void labels();
    void hugeStacksDoNotOverflow();
};

// `filled` is the proposal per line and `sent` the verdict on it. They are separate columns
// because a line can be filled as far as the bag allows and still be refused.
void TestMaterialSelection::defaultFillingAndCheck_data()
{
    QTest::addColumn<QList<InventoryItemModel>>("bag");
    QTest::addColumn<QList<CraftMaterialModel>>("lines");
    QTest::addColumn<QStringList>("filled"); // per line
    QTest::addColumn<QString>("sent");

    const InventoryItemModel a = stack(u"A"_s, u"ore"_s, 3);
    const InventoryItemModel b = stack(u"B"_s, u"ore"_s, 4);
    // Stacks are taken in bag order: A gives all 3, 5 - 3 = 2 remain, and B gives 2 of its 4.
    QTest::newRow("A 3 + B 4 for 5") << QList{a, b} << QList{line(u"ore"_s, 5)} << QStringList{u"A=3,B=2"_s}
                                     << u"A=3,B=2"_s;
    QTest::newRow("2 of 5: taken, not met") << QList{stack(u"A"_s, u"ore"_s, 2)} << QList{line(u"ore"_s, 5)}
                                            << QStringList{u"A=2"_s} << u"none"_s;
    // W alone could cover the need of 3, so A=3 shows that it was passed over. Z leaves no "Z=0"
    // entry either.
    QTest::newRow("worn and empty stacks are never taken")
        << QList{stack(u"W"_s, u"ore"_s, 9, u"鉄鉱石"_s, u"right_hand"_s), stack(u"Z"_s, u"ore"_s, 0), a}
        << QList{line(u"ore"_s, 3)} << QStringList{u"A=3"_s} << u"A=3"_s;
    // Each line is filled without regard to the other. The stack of 10 would cover 2 + 3, yet the
    // check refuses one stack serving two lines.
    QTest::newRow("two lines on one stack: both filled, never sent")
        << QList{stack(u"A"_s, u"ore"_s, 10)} << QList{line(u"ore"_s, 2), line(u"ore"_s, 3)}
        << QStringList{u"A=2"_s, u"A=3"_s} << u"none"_s;
    // The bag holds A first but the coal line comes first, so C leads in the list to send.
    QTest::newRow("two lines on their own stacks, in line order")
        << QList{a, stack(u"C"_s, u"coal"_s, 5)} << QList{line(u"coal"_s, 1), line(u"ore"_s, 2)}
        << QStringList{u"C=1"_s, u"A=2"_s} << u"C=1,A=2"_s;
    QTest::newRow("a line without candidates") << QList{a} << QList{line(u"gem"_s, 1)} << QStringList{QString()}
                                               << u"none"_s;
    QTest::newRow("a need of 0 is never met") << QList{a} << QList{line(u"ore"_s, 0)} << QStringList{QString()}
                                              << u"none"_s;
    // One line that is not met refuses the whole list, even though the ore line has its 2.
    QTest::newRow("a need of 0 beside a met line") << QList{a} << QList{line(u"ore"_s, 2), line(u"coal"_s, 0)}
                                                   << QStringList{u"A=2"_s, QString()} << u"none"_s;
    QTest::newRow("a negative need") << QList{a} << QList{line(u"ore"_s, -1)} << QStringList{QString()} << u"none"_s;
    // Without lines the answer is a refusal and not an empty list.
    QTest::newRow("no lines") << QList{a} << QList<CraftMaterialModel>{} << QStringList{} << u"none"_s;
}

void TestMaterialSelection::defaultFillingAndCheck()
{
    QFETCH(QList<InventoryItemModel>, bag);
    QFETCH(QList<CraftMaterialModel>, lines);
    QFETCH(QStringList, filled);
    QFETCH(QString, sent);
    MaterialSelection selection;
    selection.setDefaultMaterialSelectionsFor(lines, bag);
    // A line that gets nothing still has its own entry, which keeps positions in the selection
    // equal to positions in `lines`.
    QCOMPARE(selection.lines().size(), lines.size());
    for (int position = 0; position < filled.size(); ++position)
        QCOMPARE(countsText(selection, position), filled.at(position));
    QCOMPARE(sentText(selection.selectedMaterialsFor(lines, bag)), sent);
}

void TestMaterialSelection::stepsStayWithinTheLimits()
{
    const InventoryItemModel a = stack(u"A"_s, u"ore"_s, 3);
    const InventoryItemModel b = stack(u"B"_s, u"ore"_s, 4);
    const CraftMaterialModel need = line(u"ore"_s, 5);
    MaterialSelection selection;
    selection.setDefaultMaterialSelectionsFor({need}, {a, b});
    QCOMPARE(selection.selectedMaterialTotal(0), 5);

    // A at its quantity, the line at its need: neither rises.
    QVERIFY(!selection.canIncrease(0, need, a));
    // B holds 2 of 4 and could give more; only the full line, 3 + 2 = 5, stops it.
    QVERIFY(!selection.canIncrease(0, need, b));
    selection.changeMaterialQuantity(0, need, b, +1);
    QCOMPARE(selection.selectedMaterialQuantity(0, u"B"_s), 2);

    // Taking one from A brings the total to 4, which makes room for one more from either stack.
    selection.changeMaterialQuantity(0, need, a, -1);
    QCOMPARE(selection.selectedMaterialTotal(0), 4);
    QVERIFY(selection.canIncrease(0, need, a));
    QVERIFY(selection.canIncrease(0, need, b));
    selection.changeMaterialQuantity(0, need, b, +1);
    QCOMPARE(countsText(selection, 0), u"A=2,B=3"_s);

    // Down to 0 and no further.
    for (int i = 0; i < 4; ++i)
        selection.changeMaterialQuantity(0, need, b, -1);
    // B stood at 3, so the last of the four steps above finds it at 0 and must change nothing.
    QCOMPARE(selection.selectedMaterialQuantity(0, u"B"_s), 0);
    QVERIFY(!selection.canDecrease(0, u"B"_s));
    // A stack that reaches 0 loses its entry, otherwise the text would end in "B=0".
    QCOMPARE(countsText(selection, 0), u"A=2"_s);
    // A line never stepped has a total of 0.
    QCOMPARE(selection.selectedMaterialTotal(7), 0);
}

// Entries keep the order in which they were added, not the order of the bag.
void TestMaterialSelection::aStackRaisedAgainGoesLast()
{
    const InventoryItemModel a = stack(u"A"_s, u"ore"_s, 3);
    const InventoryItemModel b = stack(u"B"_s, u"ore"_s, 4);
    const CraftMaterialModel need = line(u"ore"_s, 5);
    MaterialSelection selection;
    selection.setDefaultMaterialSelectionsFor({need}, {a, b});
    for (int i = 0; i < 3; ++i)
        selection.changeMaterialQuantity(0, need, a, -1);
    QCOMPARE(countsText(selection, 0), u"B=2"_s);
    selection.changeMaterialQuantity(0, need, a, +1);
    selection.changeMaterialQuantity(0, need, b, +1);
    selection.changeMaterialQuantity(0, need, b, +1);
    // A left the line at 0 and came back behind B. B went from 2 to 4, so 4 + 1 meets the need of
    // 5 with B in front.
    QCOMPARE(sentText(selection.selectedMaterialsFor({need}, {a, b})), u"B=4,A=1"_s);
}

// Every row is judged against a selection of A=3 made while the bag still held 3 of A.
void TestMaterialSelection::theCheckFollowsTheBag_data()
{
    QTest::addColumn<QList<InventoryItemModel>>("bagNow");
    QTest::addColumn<QString>("sent");

    QTest::newRow("unchanged") << QList{stack(u"A"_s, u"ore"_s, 3)} << u"A=3"_s;
    QTest::newRow("shrunk below the count") << QList{stack(u"A"_s, u"ore"_s, 2)} << u"none"_s;
    QTest::newRow("gone") << QList<InventoryItemModel>{} << u"none"_s;
    QTest::newRow("now worn") << QList{stack(u"A"_s, u"ore"_s, 3, u"鉄鉱石"_s, u"head"_s)} << u"none"_s;
    QTest::newRow("no longer accepted") << QList{stack(u"A"_s, u"gem"_s, 3)} << u"none"_s;
    // The lookup by id stops at the first A, which has 1 and cannot give 3; the 9 of the second do
    // not help.
    QTest::newRow("the first stack of an id counts")
        << QList{stack(u"A"_s, u"ore"_s, 1), stack(u"A"_s, u"ore"_s, 9)} << u"none"_s;
}

void TestMaterialSelection::theCheckFollowsTheBag()
{
    QFETCH(QList<InventoryItemModel>, bagNow);
    QFETCH(QString, sent);
    const CraftMaterialModel need = line(u"ore"_s, 3);
    MaterialSelection selection;
    selection.setDefaultMaterialSelectionsFor({need}, {stack(u"A"_s, u"ore"_s, 3)});
    // The counts come from the earlier bag and the check gets the present one, so a stale choice
    // is caught here.
    QCOMPARE(sentText(selection.selectedMaterialsFor({need}, bagNow)), sent);
}

// The label falls back in steps: names of the candidate stacks, then the accepted names, then the
// ids.
void TestMaterialSelection::labels_data()
{
    QTest::addColumn<QList<InventoryItemModel>>("bag");
    QTest::addColumn<CraftMaterialModel>("need");
    QTest::addColumn<QString>("label");

    CraftMaterialModel alternatives;
    alternatives.itemIds = {u"ore"_s, u"ore2"_s};
    alternatives.itemNames = {u"鉄鉱石"_s, u" "_s, u"銅鉱石"_s};
    alternatives.quantity = 2;
    QTest::newRow("candidates' names, each once")
        << QList{stack(u"A"_s, u"ore"_s, 1), stack(u"B"_s, u"ore"_s, 1), stack(u"C"_s, u"ore2"_s, 1, u"良質な鉄鉱石"_s)}
        << alternatives << u"鉄鉱石 / 良質な鉄鉱石"_s;
    // A has another id and B is worn, which leaves C as the only candidate.
    QTest::newRow("stacks that cannot fill the line name nothing")
        << QList{stack(u"A"_s, u"herb"_s, 1, u"薬草"_s), stack(u"B"_s, u"ore"_s, 1, u"錆びた鉄鉱石"_s, u"weapon"_s),
                 stack(u"C"_s, u"ore2"_s, 2, u"良質な鉄鉱石"_s)}
        << alternatives << u"良質な鉄鉱石"_s;
    // The stack is a candidate but has only a blank name, so the accepted names step in, without
    // their own blank entry.
    QTest::newRow("blank names: the accepted names")
        << QList{stack(u"A"_s, u"ore"_s, 1, u"  "_s)} << alternatives << u"鉄鉱石 / 銅鉱石"_s;
    CraftMaterialModel nameless = alternatives;
    // A full-width space counts as blank too.
    nameless.itemNames = {QString(), u"　"_s};
    QTest::newRow("blank accepted names: the ids") << QList<InventoryItemModel>{} << nameless << u"ore / ore2"_s;
}

void TestMaterialSelection::labels()
{
    QFETCH(QList<InventoryItemModel>, bag);
    QFETCH(CraftMaterialModel, need);
    QFETCH(QString, label);
    QCOMPARE(MaterialSelection::materialLabel(bag, MaterialSelection::materialCandidateIndexes(bag, need), need), label);
}

void TestMaterialSelection::hugeStacksDoNotOverflow()
{
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    const InventoryItemModel a = stack(u"A"_s, u"ore"_s, kMax);
    const InventoryItemModel b = stack(u"B"_s, u"ore"_s, kMax);
    const CraftMaterialModel need = line(u"ore"_s, kMax);
    MaterialSelection selection;
    selection.setDefaultMaterialSelectionsFor({need}, {a, b});
    // A alone covers the need, so nothing is asked of B.
    QCOMPARE(countsText(selection, 0), u"A="_s + QString::number(kMax));
    // One more on a stack already at the top keeps it there.
    selection.changeMaterialQuantity(0, need, a, +1);
    QCOMPARE(countsText(selection, 0), u"A="_s + QString::number(kMax));
    selection.changeMaterialQuantity(0, need, b, +1);
    QCOMPARE(selection.selectedMaterialQuantity(0, u"B"_s), 0);
    selection.changeMaterialQuantity(0, need, a, -1);
    selection.changeMaterialQuantity(0, need, b, +1);
    // The line is full again at (kMax - 1) + 1, so this step is refused although A has one left.
    selection.changeMaterialQuantity(0, need, a, +1);
    // Two stacks whose counts would pass the range: the total saturates and
    // the line is not met.
    QCOMPARE(selection.selectedMaterialTotal(0), kMax);
    // The two counts add up to exactly kMax, so the need is met and both entries go out.
    QCOMPARE(sentText(selection.selectedMaterialsFor({need}, {a, b})), u"A="_s + QString::number(kMax - 1) + u",B=1"_s);

    // A need at the bottom of the range leaves no room for more.
    MaterialSelection small;
    small.setDefaultMaterialSelectionsFor({line(u"ore"_s, 1)}, {a, b});
    // B has plenty left, but the line already holds 1. Working out the room as need minus total
    // would leave the range here, so the step must be refused without it.
    small.changeMaterialQuantity(0, line(u"ore"_s, std::numeric_limits<std::int64_t>::min()), b, +1);
    QCOMPARE(countsText(small, 0), u"A=1"_s);
}

// No widget is created in these tests, so an application without a GUI is enough.
QTEST_GUILESS_MAIN(TestMaterialSelection)
#include "tst_material_selection.moc"
