/*
 * Runs a table of text builders, each given the same hostile name, and compares the whole line
 * with a template. Each row of joins_data() holds a function from name to text and the expected
 * line with %1 where the name belongs; joins() calls the function with kName and puts kShown in
 * place of %1. Plain names such as ボブ stand in the templates without marks, so a builder that
 * wrapped those too would fail.
 */
#include "core/text/unicode_text.h"
#include "features/game/data/battle/battle_action_model.h"
#include "features/game/data/battle/battle_effect_model.h"
#include "features/game/data/chat/direct_chat_conversation_model.h"
#include "features/game/data/support/report_models.h"
#include "features/home/presentation/battle/battle_log.h"
#include "features/home/presentation/economy/bazaar_rules.h"
#include "features/home/presentation/items/item_detail_text.h"
#include "features/home/presentation/quest/quest_texts.h"
#include "features/home/presentation/resource_entry/resource_entry_model.h"
#include "features/home/presentation/support/ticket_view.h"
#include "features/home/presentation/travel/location_travel_overlay.h"

#include <QTest>

#include <functional>

using namespace ov;
using namespace Qt::StringLiterals;

namespace {

// A name that turns everything after it around unless it is isolated.
const QString kName = u"スライム\u202Eabc"_s;
// The name between U+2068 (first strong isolate) and U+2069 (pop directional isolate). The
// override inside is kept, not stripped, and ends at the closing mark.
const QString kShown = u"\u2068スライム\u202Eabc\u2069"_s;

using Join = std::function<QString(const QString& name)>;

// Uses the name as both actor and target, so one line has to isolate it in two places.
BattleActionModel action(const QString& name)
{
    BattleActionModel model;
    model.actorName = name;
    model.actionName = u"火炎"_s;
    model.targetName = name;
    model.damage = 30;
    return model;
}

} // namespace

// Lets the test table carry a std::function as a column value, for addColumn() and QFETCH.
Q_DECLARE_METATYPE(Join)

class TestIsolatedJoins : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void joins_data();
    void joins();
};

// Each join of a player's or the server's text with our words: the name
// comes back isolated, our words around it untouched.
void TestIsolatedJoins::joins_data()
{
    // The row stores the function without calling it, so the text is built in joins() and a
    // failure is reported under the row's name.
    QTest::addColumn<Join>("join");
    QTest::addColumn<QString>("expected");

    QTest::newRow("battle log, one target") << Join([](const QString& name) { return action(name).displayMessage(); })
                                            << u"%1の火炎 → %1が 30疲弊した！"_s;
    // The model still has its single target and damage of 30, yet the line shows only the lists,
    // paired by position: 3 with the first name, 4 with the second.
    QTest::newRow("battle log, several targets") << Join([](const QString& name) {
        BattleActionModel model = action(name);
        model.targetNames = {name, u"ゴブリン"_s};
        model.damages = {3, 4};
        return model.displayMessage();
    }) << u"%1の火炎 → %1が 3疲弊した、ゴブリンが 4疲弊した！"_s;
    // The fatigue adds a tail that names the actor again, so the name appears three times.
    QTest::newRow("battle log, own fatigue") << Join([](const QString& name) {
        BattleActionModel model = action(name);
        model.selfFatigue = 2;
        return model.displayMessage();
    }) << u"%1の火炎 → %1が 30疲弊した！%1も 2疲弊した"_s;
    // With no target the line shrinks to actor and action, and the action's name is isolated as
    // well.
    QTest::newRow("battle log, no target") << Join([](const QString& name) {
        BattleActionModel model;
        model.actorName = name;
        model.actionName = name;
        return model.displayMessage();
    }) << u"%1が%1した"_s;
    QTest::newRow("battle effect") << Join([](const QString& name) {
        return battleEffectLabel(BattleEffectModel{u"poison"_s, name, u"none"_s, 3, 0});
    }) << u"%1（3ターン）"_s;
    // The callback returns the bare name, so battleRewardText() has to isolate what it gets back.
    // Experience left unset still reads +0.
    QTest::newRow("battle reward") << Join([](const QString& name) {
        BattleRewardModel reward;
        reward.items = {{u"herb"_s, name, 2}};
        return battleRewardText(reward, [](const BattleRewardItemModel& item) { return item.name; });
    }) << u"報酬: 戦闘経験値 +0、%1 ×2"_s;
    // Only the second member gets marks, so names are isolated one by one, not the joined title as
    // a whole.
    QTest::newRow("direct chat title") << Join([](const QString& name) {
        DirectChatConversationModel chat;
        chat.participants = {MemberModel{u"p1"_s, u"ボブ"_s}, MemberModel{u"p2"_s, name}};
        return chat.title();
    }) << u"ボブ、%1"_s;
    QTest::newRow("bazaar seller") << Join([](const QString& name) {
        BazaarListingModel listing;
        listing.sellerName = name;
        return bazaarSellerText(listing);
    }) << u"出品者：%1"_s;
    // The same item twice stays two entries of 2, not one of 4, each with its own pair of marks.
    QTest::newRow("bag exchange offer items") << Join([](const QString& name) {
        InventoryItemModel item;
        item.name = name;
        item.quantity = 2;
        return itemNames({item, item});
    }) << u"%1×2、%1×2"_s;
    // The 1 passed in is the progress and requiredCount the goal, giving 1/3; the kill_monster
    // type becomes the 討伐 label.
    QTest::newRow("quest objective") << Join([](const QString& name) {
        QuestObjectiveModel objective;
        objective.type = u"kill_monster"_s;
        objective.description = name;
        objective.requiredCount = 3;
        return questObjectiveLine(objective, 1);
    }) << u"討伐: %1 1/3"_s;
    QTest::newRow("collection entry") << Join([](const QString& name) {
        CollectionPointModel point;
        point.skillId = u"mining"_s;
        point.skillName = name;
        return collectionEntryMessageFor(point);
    }) << u"ここで%1できそうだ"_s;
    // Only the tool's name is set, so （装備中） comes from the model's defaults.
    QTest::newRow("resource entry tool") << Join([](const QString& name) {
        ResourceEntryModel model;
        model.toolName = name;
        return model.toolLine();
    }) << u"必要道具：%1（装備中）"_s;
    QTest::newRow("report card") << Join([](const QString& name) {
        ReportModel report;
        report.offender = name;
        report.violation = u"暴言"_s;
        return reportTicketView(report).cardSubtitle;
    }) << u"%1 · 暴言"_s;
    QTest::newRow("travelling to") << Join([](const QString& name) { return travelingLabelText(name); })
                                   << u"%1に移動中"_s;
}

void TestIsolatedJoins::joins()
{
    QFETCH(Join, join);
    QFETCH(QString, expected);

    const QString line = join(kName);
    // replace() changes each %1 in the line: "%1が%1した" expects two wrapped names, and one left
    // bare fails the row.
    QCOMPARE(line, QString(expected).replace(u"%1"_s, kShown));
    // Read from the start, nothing of the override reaches past its name.
    QCOMPARE(line.count(QChar(0x2068)), line.count(QChar(0x2069)));
}

QTEST_MAIN(TestIsolatedJoins)
#include "tst_isolated_joins.moc"
