/*
 * Opens the reputation dialog over a live client and reads back its texts, cards and sent frames
 * by widget key. A quest state reaches the dialog in two ways: written straight into the client
 * through GameClientProbe before the dialog opens, or delivered as a quest.state event, which also
 * refreshes an open one. In the tests that use a harness, show() comes first, then the state, then
 * the dialog, and settle() before anything in it is read. The tests on long rankings keep the JSON
 * they delivered, edit one field and deliver it again, so the difference between the two states is
 * exactly that field.
 */
#include "notices_harness.h"

#include "features/home/presentation/kit/keyed_list_view.h"
#include "features/home/presentation/kit/one_line_text.h"
#include "features/home/presentation/notices/notice_rules.h"
#include "features/home/presentation/notices/reputation_dialog.h"
#include "features/home/presentation/social/social_player_row.h"

#include <QPointer>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;
using namespace ov;
using namespace ov::test;

namespace {

// Odd ranks are online and even ones offline, so a ranking of two or more neighbours holds both
// kinds: rank 3 gives true, rank 2 gives false.
Json rankingJson(std::int64_t rank, const QString& playerId, const QString& name, std::int64_t fame,
                 const Json& profile = Json())
{
    Json ranking = Json::object();
    ranking["rank"] = rank;
    ranking["player_id"] = json::toJsonText(playerId);
    ranking["display_name"] = json::toJsonText(name);
    ranking["fame"] = fame;
    ranking["is_online"] = rank % 2 == 1;
    // Without a profile the key is left out altogether instead of being written as null.
    if (!profile.is_null())
        ranking["character_profile"] = profile;
    return ranking;
}

// The model is parsed from JSON instead of being filled field by field, so a state written through
// the probe has still passed through QuestStateModel::fromJson.
QuestStateModel questState(const QString& regionId, std::int64_t fame, std::int64_t rank, const Json& rankings)
{
    Json state = Json::object();
    state["current_region_id"] = json::toJsonText(regionId);
    state["current_fame"] = fame;
    state["current_rank"] = rank;
    state["rankings"] = rankings;
    return QuestStateModel::fromJson(state);
}

// A quest state whose region ranks 3,000 players, p1 to p3000, fame 4999
// down; the player has 5 and is second.
Json longRanking()
{
    Json rankings = Json::array();
    // Counting starts at 1 while the array starts at 0, so index 1 is p2 with fame 4998 and index
    // 2900 is p2901. The data rows of aChangeGoesToTheRankingShown rely on this shift.
    for (int i = 1; i <= 3000; ++i)
        rankings.push_back(rankingJson(i, u"p"_s + QString::number(i), u"名前"_s + QString::number(i), 5000 - i));
    // The player's own fame and rank are separate fields and need not agree with the list: the
    // second ranking has 4998 while the player, also second, has 5.
    Json state = Json::object({{"current_region_id", "north"}, {"current_fame", 5}, {"current_rank", 2}});
    state["rankings"] = rankings;
    return state;
}

// 評判 opened over the long ranking; the state it shows.
Json openLongRanking(NoticesHarness& harness)
{
    // The state is delivered before the dialog opens, so the first build already has all the
    // rankings. The JSON is returned for the caller to edit and deliver again.
    harness.show();
    Json state = longRanking();
    harness.deliver(u"quest.state"_s, state);
    harness.notices().showReputationDialog();
    harness.settle();
    return state;
}

// Writes the name into the client without delivering an event, so a test whose dialog is already
// open has to call changed() afterwards. The other fields of the location are copied over
// unchanged.
void useRegionName(NoticesHarness& harness, const QString& regionName)
{
    // The location is dereferenced unchecked, so the client must already have one; the callers run
    // this after show().
    LocationModel location = *harness.client->location();
    location.regionName = regionName;
    GameClientProbe::location(*harness.client) = location;
}

} // namespace

// 評判 over a live client: its figures, its ranking in the server's order,
// and the player action menu of a ranked player.
class TestReputationDialog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void opensWithAFreshQuestState();
    // Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for
    // the slot it is named after.
    void ownFigures_data();
    void ownFigures();
    void rankingKeepsTheServersOrder();
    void senderCard();
    void aTravelChangesTheRegionAtOnce();
    void aLongRegionTakesOneLine();
    void aLongRankingMakesTheCardsInView();
    void aChangeGoesToTheRankingShown_data();
    void aChangeGoesToTheRankingShown();
    void pictures();
};

// Opening the dialog is itself what asks the server for the quest state: the first frame waiting
// after it is quest.sync. Until the answer comes the dialog is already open at its full height.
void TestReputationDialog::opensWithAFreshQuestState()
{
    NoticesHarness harness;
    harness.show();
    harness.notices().showReputationDialog();
    harness.settle();
    QCOMPARE(harness.nextFrame(), uR"({"type":"quest.sync","payload":{}})"_s);
    QVERIFY(harness.topDialog());
    QCOMPARE(harness.topDialog()->objectName(), u"reputation-dialog"_s);
    // The height is the same 520 with no ranking here and with 3,000 in
    // aLongRankingMakesTheCardsInView, so the content does not grow with the list.
    QCOMPARE(harness.inDialog(u"reputation-dialog-content"_s)->height(), 520);

    // The answer rebuilds it in place.
    Json state = Json::object({{"current_region_id", "elte-region"}, {"current_fame", 42}, {"current_rank", 3}});
    harness.deliver(u"quest.state"_s, state);
    QCOMPARE(harness.textOf(u"reputation-fame"_s), u"自分の名声：42"_s);
    QCOMPARE(harness.textOf(u"reputation-rank"_s), u"自分の順位：3位"_s);
}

// Each row pairs a state and a region name with the three lines expected. Rank 0 means not ranked
// and is worded so instead of as 0位.
void TestReputationDialog::ownFigures_data()
{
    QTest::addColumn<std::optional<QuestStateModel>>("state");
    QTest::addColumn<QString>("regionName");
    QTest::addColumn<QString>("region");
    QTest::addColumn<QString>("fame");
    QTest::addColumn<QString>("rank");

    QTest::newRow("rank 0") << std::optional(questState(u"north"_s, 5, 0, Json::array())) << u"北の地方"_s
                            << u"現在の地方：北の地方"_s << u"自分の名声：5"_s << u"自分の順位：ランキング対象外"_s;
    QTest::newRow("rank 1") << std::optional(questState(u"north"_s, 900, 1, Json::array())) << u"北の地方"_s
                            << u"現在の地方：北の地方"_s << u"自分の名声：900"_s << u"自分の順位：1位"_s;
    // Two spaces count as no name, so the line falls back to the region id, north.
    QTest::newRow("blank region name") << std::optional(questState(u"north"_s, 5, 2, Json::array())) << u"  "_s
                                       << u"現在の地方：north"_s << u"自分の名声：5"_s << u"自分の順位：2位"_s;
    // With no state at all the figures read as fame 0 and unranked, while the region still comes
    // from the location.
    QTest::newRow("no quest state") << std::optional<QuestStateModel>() << u"北の地方"_s
                                    << u"現在の地方：北の地方"_s << u"自分の名声：0"_s
                                    << u"自分の順位：ランキング対象外"_s;
}

void TestReputationDialog::ownFigures()
{
    QFETCH(std::optional<QuestStateModel>, state);
    QFETCH(QString, regionName);
    QFETCH(QString, region);
    QFETCH(QString, fame);
    QFETCH(QString, rank);

    NoticesHarness harness;
    harness.show();
    GameClientProbe::questState(*harness.client) = state;
    useRegionName(harness, regionName);
    harness.notices().showReputationDialog();
    harness.settle();

    QCOMPARE(harness.textOf(u"reputation-region"_s), region);
    QCOMPARE(harness.textOf(u"reputation-fame"_s), fame);
    QCOMPARE(harness.textOf(u"reputation-rank"_s), rank);
    // No row has any rankings, so the text for an empty ranking stands in place of the list; the
    // next check makes sure the two do not appear together.
    QCOMPARE(harness.textOf(u"reputation-ranking-empty"_s), u"この地方の名声ランキングはまだありません。"_s);
    QVERIFY(!harness.inDialog(u"reputation-ranking-list"_s));
}

// The rankings are given as 3, 1, 2 and must be shown that way from top to bottom: sorting by rank
// or by fame would put p1 first.
void TestReputationDialog::rankingKeepsTheServersOrder()
{
    NoticesHarness harness;
    harness.show();
    Json blankName = profileJson(u"  "_s, u"剣士"_s);
    GameClientProbe::questState(*harness.client) =
        questState(u"north"_s, 5, 2,
                   Json::array({rankingJson(3, u"p3"_s, u"サン"_s, 10), rankingJson(1, u"p1"_s, u"イチ"_s, 300, blankName),
                                rankingJson(2, u"p2"_s, u"ニ"_s, 120)}));
    harness.notices().showReputationDialog();
    harness.settle();

    QStringList order;
    QList<QWidget*> cards;
    for (const QString& id : {u"p1"_s, u"p2"_s, u"p3"_s})
        cards.append(harness.inDialog(u"reputation-ranking-card-"_s + id));
    // A card that was not found is a null pointer, so this has to pass before y() is called on the
    // cards.
    QVERIFY(!cards.contains(nullptr));
    // The cards were collected as p1, p2, p3, so index 2 is p3: it must lie above p1, and p1 above
    // p2.
    QVERIFY(cards.at(2)->y() < cards.at(0)->y());
    QVERIFY(cards.at(0)->y() < cards.at(1)->y());
    QCOMPARE(harness.textOf(u"reputation-ranking-rank-p3"_s), u"3位"_s);
    QCOMPARE(harness.textOf(u"reputation-ranking-rank-fame-p2"_s), u"名声 120"_s);
    // A blank profile name gives way to the ranking's name.
    auto* row = harness.inDialog<SocialCharacterListTile>(u"reputation-ranking-p1"_s);
    QVERIFY(row);
    QCOMPARE(row->fullName(), u"イチ"_s);

    // A change that leaves the figures as they are keeps the rows; a new
    // quest state brings new ones.
    const QPointer<QWidget> kept = cards.first();
    harness.changed();
    QVERIFY(kept);
    Json state = Json::object({{"current_region_id", "north"}, {"current_fame", 6}, {"current_rank", 2}});
    // p1 has the same rank and fame as before but no longer a profile, so its ranking differs too
    // and its old card must go. p3 is left out, so its card must disappear.
    state["rankings"] = Json::array({rankingJson(1, u"p1"_s, u"イチ"_s, 300), rankingJson(2, u"p2"_s, u"ニ"_s, 121)});
    harness.deliver(u"quest.state"_s, state);
    QVERIFY(!kept);
    QCOMPARE(harness.textOf(u"reputation-ranking-rank-fame-p2"_s), u"名声 121"_s);
    QVERIFY(!harness.inDialog(u"reputation-ranking-card-p3"_s));

    // A tap opens the player action menu over the dialog.
    QVERIFY(harness.press(harness.topDialog(), u"reputation-ranking-p2"_s));
    QCOMPARE(harness.openDialogs(), 2);
    QVERIFY(harness.inDialog(u"chat-character-menu-content"_s));
}

// Calls reputationSenderCard directly, without a dialog. It turns a ranking into a chat message
// model whose id is the prefix reputation-ranking- and the player id.
void TestReputationDialog::senderCard()
{
    FameRankingModel bare;
    bare.playerId = u"p9"_s;
    bare.displayName = u"キュウ"_s;
    ChatMessageModel card = reputationSenderCard(bare);
    QCOMPARE(card.messageId, u"reputation-ranking-p9"_s);
    QCOMPARE(card.playerId, u"p9"_s);
    QCOMPARE(card.displayName, u"キュウ"_s);
    // With no profile to read from, both images take the starter warrior and the background its
    // fixed colour.
    QCOMPARE(card.characterImageId, u"male-starter-warrior"_s);
    QCOMPARE(card.iconImageId, u"male-starter-warrior"_s);
    QCOMPARE(card.iconBackgroundColor, u"#263238"_s);
    QCOMPARE(card.channel, u"location"_s);
    // No real message stands behind the card, so the time stays a default Instant and the text
    // empty.
    QCOMPARE(card.occurredAt, Instant());
    QVERIFY(card.text.isEmpty());
    QVERIFY(!card.characterProfile);

    FameRankingModel blank = bare;
    // The profile exists but its name is a single space. Only the name falls back to the ranking;
    // the icon and colour now differ from the bare case because the profile supplies them.
    blank.characterProfile = ChatCharacterProfileModel::fromJson(profileJson(u" "_s));
    card = reputationSenderCard(blank);
    QCOMPARE(card.displayName, u"キュウ"_s);
    QCOMPARE(card.iconImageId, u"female-starter-mage"_s);
    QCOMPARE(card.iconBackgroundColor, u"#5D4037"_s);
    QVERIFY(card.characterProfile);
}

// Only the location changes here, not the quest state: the region line must follow it while the
// fame stays at 5.
void TestReputationDialog::aTravelChangesTheRegionAtOnce()
{
    NoticesHarness harness;
    harness.show();
    GameClientProbe::questState(*harness.client) = questState(u"north"_s, 5, 2, Json::array());
    useRegionName(harness, u"北の地方"_s);
    harness.notices().showReputationDialog();
    harness.settle();
    QCOMPARE(harness.textOf(u"reputation-region"_s), u"現在の地方：北の地方"_s);

    useRegionName(harness, u"南の地方"_s);
    // The texts are read right after this call, with no settle() between, so the dialog has to be
    // up to date when it returns.
    harness.changed();
    QCOMPARE(harness.textOf(u"reputation-region"_s), u"現在の地方：南の地方"_s);
    QCOMPARE(harness.textOf(u"reputation-fame"_s), u"自分の名声：5"_s);
}

// A region of a hundred thousand characters from the server: cut to one
// line, the figures below it in place.
void TestReputationDialog::aLongRegionTakesOneLine()
{
    NoticesHarness harness;
    harness.show();
    useRegionName(harness, u"W"_s.repeated(100'000));
    harness.notices().showReputationDialog();
    harness.settle();

    auto* region = harness.inDialog<OneLineText>(u"reputation-region"_s);
    QVERIFY(region);
    QVERIFY(region->shownText().endsWith(u"\u2026"_s));
    // How many letters fit depends on the font and the width, so the test sets a loose limit, far
    // below the 100,000 sent, instead of an exact count.
    QVERIFY(region->shownText().size() < 1000);
    QWidget* fame = harness.inDialog(u"reputation-fame"_s);
    QVERIFY(fame);
    // The line is as tall as the one below it and sits right above it.
    QCOMPARE(region->height(), region->sizeHint().height());
    // Both points are mapped to the window so that they can be compared whatever the parents are.
    // The first is the row just below the region line, so equal values mean the lines touch
    // without overlapping.
    QVERIFY(region->mapTo(region->window(), QPoint(0, region->height())).y()
            <= fame->mapTo(region->window(), QPoint(0, 0)).y());
}

// Thousands of rankings, as the server may send them: the dialog makes the
// cards in view, not one a ranking; the last ranking is reached by
// scrolling, and a change of the player's own fame refreshes the dialog
// where the player is.
void TestReputationDialog::aLongRankingMakesTheCardsInView()
{
    NoticesHarness harness;
    Json state = openLongRanking(harness);

    auto* list = harness.inDialog<QAbstractScrollArea>(u"reputation-ranking-list"_s);
    QVERIFY(list);
    QCOMPARE(harness.inDialog(u"reputation-dialog-content"_s)->height(), 520);
    // Counts the cards that exist in the dialog at the moment of the call and looks the dialog up
    // afresh each time, so it stays valid after a rebuild.
    const auto cardsMade = [&harness] { return harness.topDialog()->findChildren<ListCard*>().size(); };
    QVERIFY2(cardsMade() < 100, qPrintable(QString::number(cardsMade())));
    QVERIFY(harness.shows(u"reputation-ranking-card-p1"_s));
    // In the server's order, one a line, 8 px apart.
    QWidget* first = harness.inDialog(u"reputation-ranking-card-p1"_s);
    QWidget* second = harness.inDialog(u"reputation-ranking-card-p2"_s);
    QVERIFY(second);
    QCOMPARE(second->x(), first->x());
    QCOMPARE(second->y(), first->y() + first->height() + ReputationDialog::kRankingGap);

    // To the end: the last ranking is shown whole, with its figures.
    QScrollBar* bar = list->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    // The list is captured by reference because the variable is set again after the second
    // delivery; a copy would go on pointing at the earlier widget. A card that was never made is
    // null and counts as not shown.
    const auto lastShownWhole = [&harness, &list] {
        QWidget* last = harness.inDialog(u"reputation-ranking-card-p3000"_s);
        if (!last || !last->isVisible())
            return false;
        // The whole card has to lie inside the viewport, so one cut off by its lower edge does not
        // count as reached.
        const QRect at(last->mapTo(list->viewport(), QPoint(0, 0)), last->size());
        return list->viewport()->rect().contains(at);
    };
    bar->setValue(bar->maximum());
    harness.settle();
    // If laying out the last cards moves the maximum, the first jump ends short of it; the second
    // goes to the maximum as it stands now.
    bar->setValue(bar->maximum());
    harness.settle();
    QVERIFY(lastShownWhole());
    QCOMPARE(harness.textOf(u"reputation-ranking-rank-p3000"_s), u"3000位"_s);
    QCOMPARE(harness.textOf(u"reputation-ranking-rank-fame-p3000"_s), u"名声 2000"_s);
    QVERIFY2(cardsMade() < 200, qPrintable(QString::number(cardsMade())));

    // The player's own fame goes up: the figures change, the ranking stays
    // where the player scrolled it.
    state["current_fame"] = 6;
    harness.deliver(u"quest.state"_s, state);
    QCOMPARE(harness.textOf(u"reputation-fame"_s), u"自分の名声：6"_s);
    // Looked up again, since this test does not assume that the list widget survives the delivery.
    list = harness.inDialog<QAbstractScrollArea>(u"reputation-ranking-list"_s);
    QVERIFY(list);
    QCOMPARE(list->verticalScrollBar()->value(), list->verticalScrollBar()->maximum());
    QVERIFY(lastShownWhole());
    QVERIFY2(cardsMade() < 200, qPrintable(QString::number(cardsMade())));
}

using QuestStateChange = std::function<void(Json& state)>;
// Lets a data row carry a function: addColumn and QFETCH find the column's type through Qt's
// meta-type system.
Q_DECLARE_METATYPE(QuestStateChange)

void TestReputationDialog::aChangeGoesToTheRankingShown_data()
{
    QTest::addColumn<QuestStateChange>("change");
    QTest::addColumn<bool>("figuresChange");
    QTest::addColumn<int>("made");
    // Index 1 is p2, near the top and in view. Its fame drops from 4998 to 1 but its place in the
    // array stays, so exactly one card is made again.
    QTest::newRow("a ranking in view") << QuestStateChange([](Json& state) { state["rankings"][1]["fame"] = 1; })
                                       << false << 1;
    // Index 2900 is p2901, far outside the view. It has no card to replace, so nothing is made.
    QTest::newRow("a ranking far below")
        << QuestStateChange([](Json& state) { state["rankings"][2900]["fame"] = 1; }) << false << 0;
    QTest::newRow("the player's own fame") << QuestStateChange([](Json& state) { state["current_fame"] = 6; }) << true
                                           << 0;
}

// 3,000 rankings: a change of the ranking alone goes to the list shown and
// builds nothing else; a change of the figures around it builds those, and
// the list shown stays with its cards. Either way only a card in view whose
// ranking changed is made again.
void TestReputationDialog::aChangeGoesToTheRankingShown()
{
    QFETCH(QuestStateChange, change);
    QFETCH(bool, figuresChange);
    QFETCH(int, made);
    NoticesHarness harness;
    Json state = openLongRanking(harness);
    // These pointers turn null if the dialog rebuilds the widgets, so the comparisons below fail
    // cleanly instead of reading a destroyed one.
    const QPointer<KeyedListView> list = harness.inDialog<KeyedListView>(u"reputation-ranking-list"_s);
    const QPointer<QWidget> fame = harness.inDialog(u"reputation-fame"_s);
    QVERIFY(list && fame);
    const QPointer<QWidget> first = list->cardAt(0);
    QVERIFY(first && first->isVisible());
    // The list keeps a running count of the cards it has made, so the difference taken later is
    // the number made for this change alone.
    const int before = list->cardsMade();

    change(state);
    harness.deliver(u"quest.state"_s, state);
    harness.settle();
    QCOMPARE(harness.inDialog<KeyedListView>(u"reputation-ranking-list"_s), list.data());
    // The label must be a new widget only if the figures changed. If the old one was destroyed its
    // pointer is null, so the new one counts as different even at the same address.
    QCOMPARE(harness.inDialog(u"reputation-fame"_s) != fame.data(), figuresChange);
    QCOMPARE(list->cardsMade() - before, made);
    QCOMPARE(list->cardAt(0), first.data());
    // Only the row that changes p2 has made at 1, so p2 reads 1 there and its first fame, 5000 - 2
    // = 4998, in the other rows.
    QCOMPARE(harness.textOf(u"reputation-ranking-rank-fame-p2"_s), u"名声 "_s + QString::number(made ? 1 : 4998));
    QCOMPARE(harness.textOf(u"reputation-fame"_s), figuresChange ? u"自分の名声：6"_s : u"自分の名声：5"_s);
}

// Saves the dialog once without a quest state and once with three rankings. The first is closed
// before the state is written, so the second picture comes from a newly opened dialog.
void TestReputationDialog::pictures()
{
    NoticesHarness harness;
    harness.show();
    harness.notices().showReputationDialog();
    harness.settle();
    harness.savePicture(u"reputation_empty"_s);
    harness.pressInDialog(u"reputation-dialog-close"_s);

    GameClientProbe::questState(*harness.client) = questState(
        u"north"_s, 350, 2,
        Json::array({rankingJson(1, u"p1"_s, u"イチ"_s, 900, profileJson(u"セレスティーナ"_s, u"森の番人"_s, u"北の砦"_s)),
                     rankingJson(2, u"player-1"_s, u"アリス"_s, 350), rankingJson(3, u"p3"_s, u"サン"_s, 12)}));
    harness.notices().showReputationDialog();
    harness.settle();
    harness.savePicture(u"reputation_ranking"_s);
}

QTEST_MAIN(TestReputationDialog)
#include "tst_reputation_dialog.moc"
