/*
 * Drives a GameClient through start, mark, list load and dispose, then compares what is left: the
 * state in memory as GameClientProbe shows it, the JSON text in the preference store, and the
 * changed signals. Start reads the stored state, so a test must put stored values in place before
 * it starts the client. A mark extends that loaded copy and writes the whole of it back under a
 * key that ends in the player's trimmed id. Where the file itself matters a test uses
 * JsonFilePreferenceStore; where the number of store calls matters it puts a counting wrapper
 * before the fixture's store.
 */
#include "support/await_result.h"
#include "support/game_session_fixture.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace ov;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

using test::GameClientProbe;
using test::GameSessionFixture;

// The trimmed player id follows this prefix, so the player "player-1" is stored under
// "game_notification_read_state_v1_player-1". Tests build the key by hand, which also pins its
// form.
const QString kKeyPrefix = u"game_notification_read_state_v1_"_s;

// Counts what reaches the store it wraps.
class CountingPreferenceStore final : public PreferenceStore {
public:
    // The inner store is borrowed, not owned. It must outlive the wrapper, which is why tests
    // declare the fixture first.
    explicit CountingPreferenceStore(PreferenceStore& inner) : m_inner(inner) {}

    std::optional<double> getDouble(const QString& key) const override { return m_inner.getDouble(key); }
    std::optional<QString> getString(const QString& key) const override
    {
        // Counted before the call is passed on, so a lookup that finds nothing counts too. Number
        // lookups and removals pass through uncounted.
        ++reads;
        return m_inner.getString(key);
    }
    bool setDouble(const QString& key, double value) override { return m_inner.setDouble(key, value); }
    bool setString(const QString& key, const QString& value) override
    {
        // Counts attempts: a write that the inner store refuses still adds one.
        ++writes;
        return m_inner.setString(key, value);
    }
    bool remove(const QString& key) override { return m_inner.remove(key); }

    // Mutable because getString is const and still has to count.
    mutable int reads = 0;
    int writes = 0;

private:
    PreferenceStore& m_inner;
};

AccountSession sessionOf(const QString& playerId)
{
    AccountSession session = GameSessionFixture::session();
    session.playerId = playerId;
    return session;
}

// Flattens the map to "key=value" texts in the map's own order, so that QCOMPARE checks order as
// well as content. An entry r1 with value m1 becomes "r1=m1".
QStringList entriesOf(const OrderedTextMap& map)
{
    QStringList entries;
    for (const auto& [key, value] : map.entries())
        entries.append(key + u'=' + value);
    return entries;
}

// Sets nothing but the id. With an empty id the model has to be told apart by its texts, which are
// empty here as well.
AnnouncementModel announcement(const QString& id)
{
    AnnouncementModel model;
    model.id = id;
    return model;
}

// One template serves reports and contact inquiries, since it needs no more than an id and a
// lastAdminMessageId. An empty second argument makes a ticket with no operator message to mark.
template <typename Ticket>
Ticket withLatest(const QString& id, const QString& lastAdminMessageId)
{
    Ticket ticket;
    ticket.id = id;
    ticket.lastAdminMessageId = lastAdminMessageId;
    return ticket;
}

// Both conditions matter: start can complete with a value while the client still shows an error,
// and either would spoil the later checks of lastError.
bool startedCleanly(GameClient& client)
{
    return test::awaitResult(client.start()).hasValue() && !client.lastError();
}

} // namespace

// The per-player memory of what announcements and operator messages were
// seen: loading it whatever was stored, writing it, and who hears of it.
class TestGameClientReadState : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs the function with the _data suffix first to fill a table, then the test of the
    // same name once for each row. The two names must stay in step.
    void anyStoredValueLoadsAConsistentState_data();
    void anyStoredValueLoadsAConsistentState();
    void marksReadBackAfterARestart_data();
    void marksReadBackAfterARestart();
    void onlyNewMarksAreWrittenAndAnnounced();
    void aFailedWriteKeepsTheMarksInMemory();
    void aMarkPendingAcrossDisposeStillWritesButTellsNobody();
    void aListLoadPendingAcrossDisposeStoresNothing();
    void listLoadsStartedTogetherShareOneReadStateLoad();
};

void TestGameClientReadState::anyStoredValueLoadsAConsistentState_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QStringList>("announcements");
    QTest::addColumn<QStringList>("reports");
    QTest::addColumn<QStringList>("inquiries");

    const QStringList none;
    QTest::newRow("nothing stored") << QVariant() << none << none << none;
    QTest::newRow("not JSON") << QVariant(u"{\"announcements\":["_s) << none << none << none;
    // The reports part is well formed here, yet nothing is expected from it: announcements of the
    // wrong kind discard the whole stored state, not just their own part.
    QTest::newRow("announcements a text")
        << QVariant(u"{\"announcements\":\"a1\",\"reports\":{\"r1\":\"m1\"}}"_s) << none << none << none;
    QTest::newRow("top-level array") << QVariant(u"[{\"announcements\":[\"a1\"]}]"_s) << none << none << none;
    QTest::newRow("a number, not a text") << QVariant(2.5) << none << none << none;
    // Bad entries are dropped one by one when the containers have the right kind. The number, the
    // null and the second "a1" go, leaving a1 and a2; of the four reports only r1 has a text
    // value.
    QTest::newRow("only text entries kept")
        << QVariant(u"{\"announcements\":[\"a1\",2,null,\"a1\",\"a2\"],"
                    "\"reports\":{\"r1\":\"m1\",\"r2\":3,\"r3\":null,\"r4\":[\"m4\"]},"
                    "\"contact_inquiries\":{\"c1\":\"x\"}}"_s)
        << QStringList{u"a1"_s, u"a2"_s} << QStringList{u"r1=m1"_s} << QStringList{u"c1=x"_s};
    QTest::newRow("maps of the wrong kind")
        << QVariant(u"{\"announcements\":null,\"reports\":[\"r1\"],\"contact_inquiries\":\"c1\"}"_s) << none
        << none << none;
}

void TestGameClientReadState::anyStoredValueLoadsAConsistentState()
{
    QFETCH(QVariant, stored);
    QFETCH(QStringList, announcements);
    QFETCH(QStringList, reports);
    QFETCH(QStringList, inquiries);

    GameSessionFixture fixture;
    // An invalid QVariant stands for a key that is absent, so nothing is inserted for it.
    if (stored.isValid())
        fixture.preferences().values.insert(kKeyPrefix + u"player-1"_s, stored);
    const auto client = fixture.makeClient();
    QVERIFY(startedCleanly(*client));

    QCOMPARE(GameClientProbe::readAnnouncementIds(*client), announcements);
    QCOMPARE(entriesOf(GameClientProbe::readReportMessageIds(*client)), reports);
    QCOMPARE(entriesOf(GameClientProbe::readContactInquiryMessageIds(*client)), inquiries);

    // Whatever was stored, the next mark writes a well-formed whole.
    QVERIFY(test::awaitResult(client->markAnnouncementsRead({announcement(u"z"_s)})).hasValue());
    // Parsing the stored text again shows what the mark wrote. The new id "z" stands last, after
    // whatever was loaded, and reports has as many entries as survived loading: one in the row
    // with mixed entries, where four were stored.
    const Json written = json::parse(fixture.preferences().values.value(kKeyPrefix + u"player-1"_s).toString().toUtf8());
    QCOMPARE(QString::fromStdString(written.at("announcements").back().get<std::string>()), u"z"_s);
    QCOMPARE(written.at("reports").size(), std::size_t(reports.size()));
    QCOMPARE(client->lastError(), std::nullopt);
}

void TestGameClientReadState::marksReadBackAfterARestart_data()
{
    QTest::addColumn<QString>("playerId");
    QTest::addColumn<QString>("samePlayer");

    QTest::newRow("blanks around the id") << u" p1\u3000"_s << u"p1"_s;
    // One JSON object holds every key: these can reach neither another key
    // nor a path.
    QTest::newRow("path-like id") << u"../x/../../y\"."_s << u"../x/../../y\"."_s;
}

void TestGameClientReadState::marksReadBackAfterARestart()
{
    QFETCH(QString, playerId);
    QFETCH(QString, samePlayer);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString file = folder.filePath(u"preferences.json"_s);
    GameSessionFixture fixture;
    // The setup holds a plain pointer to the store. Each caller therefore declares its store
    // before the client, so that the client is destroyed first.
    const auto clientOn = [&fixture](PreferenceStore& store, const QString& id) {
        GameSessionFixture::ClientSetup setup;
        setup.session = sessionOf(id);
        setup.preferences = &store;
        return fixture.makeClient(setup);
    };
    {
        // The inner scope ends this client and its store before the file is read again, so nothing
        // below can come from their memory.
        JsonFilePreferenceStore store(file);
        const auto client = clientOn(store, playerId);
        QVERIFY(startedCleanly(*client));
        QVERIFY(test::awaitResult(client->markAnnouncementsRead({announcement(u"a1"_s)})).hasValue());
        QVERIFY(test::awaitResult(client->markReportMessagesRead(withLatest<ReportModel>(u"r1"_s, u"m2"_s))).hasValue());
    }

    // A new store object reads the file. Comparing the exact text also pins the order of the keys
    // and that an empty part is written as {} and not left out.
    QCOMPARE(JsonFilePreferenceStore(file).getString(kKeyPrefix + samePlayer),
             std::optional(u"{\"announcements\":[\"a1\"],\"reports\":{\"r1\":\"m2\"},\"contact_inquiries\":{}}"_s));
    // The path-like id must not create a second file or folder. Hidden entries are listed as well,
    // so a leftover with a leading dot would show.
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{u"preferences.json"_s});

    JsonFilePreferenceStore store(file);
    const auto client = clientOn(store, samePlayer);
    QVERIFY(startedCleanly(*client));
    QCOMPARE(GameClientProbe::readAnnouncementIds(*client), QStringList{u"a1"_s});
    QCOMPARE(entriesOf(GameClientProbe::readReportMessageIds(*client)), QStringList{u"r1=m2"_s});
    QVERIFY(GameClientProbe::readContactInquiryMessageIds(*client).isEmpty());
}

void TestGameClientReadState::onlyNewMarksAreWrittenAndAnnounced()
{
    GameSessionFixture fixture;
    CountingPreferenceStore counting(fixture.preferences());
    GameSessionFixture::ClientSetup setup;
    setup.preferences = &counting;
    const auto client = fixture.makeClient(setup);
    QVERIFY(startedCleanly(*client));
    QSignalSpy changed(client.get(), &GameClient::changed);
    const auto markAnnouncements = [&](const QList<AnnouncementModel>& list) {
        return test::awaitResult(client->markAnnouncementsRead(list)).hasValue();
    };
    // Pairs store writes with changed signals. The expected totals run on through the test, so
    // moving a step changes the numbers after it.
    const auto counts = [&] { return std::pair(counting.writes, int(changed.size())); };

    // Three new marks in one call make one write and one signal, not three of each.
    QVERIFY(markAnnouncements({announcement(u"a1"_s), announcement({}), announcement(u"a2"_s)}));
    QCOMPARE(counts(), std::pair(1, 1));
    // The same three marks in another order, and then an empty list, add nothing, so the totals
    // stay at 1 and 1.
    QVERIFY(markAnnouncements({announcement(u"a2"_s), announcement(u"a1"_s), announcement({})}));
    QVERIFY(markAnnouncements({}));
    QCOMPARE(counts(), std::pair(1, 1));
    // An announcement without an id joins under the key derived from its texts.
    const QStringList read = GameClientProbe::readAnnouncementIds(*client);
    QCOMPARE(read.size(), 3);
    QCOMPARE(read.mid(0, 1), QStringList{u"a1"_s});
    QVERIFY(read.at(1).startsWith(u'~'));
    QCOMPARE(read.at(2), u"a2"_s);

    const ReportModel report = withLatest<ReportModel>(u"r1"_s, u"m1"_s);
    QVERIFY(test::awaitResult(client->markReportMessagesRead(report)).hasValue());
    QVERIFY(test::awaitResult(client->markReportMessagesRead(report)).hasValue());
    // Report r2 has no operator message, so there is nothing to remember. Of these three calls
    // only the first counts, taking the totals from 1 to 2.
    QVERIFY(test::awaitResult(client->markReportMessagesRead(withLatest<ReportModel>(u"r2"_s, {}))).hasValue());
    QCOMPARE(counts(), std::pair(2, 2));

    const ContactInquiryModel inquiry = withLatest<ContactInquiryModel>(u"c1"_s, u"m7"_s);
    QVERIFY(test::awaitResult(client->markContactInquiryMessagesRead(inquiry)).hasValue());
    QVERIFY(test::awaitResult(client->markContactInquiryMessagesRead(inquiry)).hasValue());
    QCOMPARE(counts(), std::pair(3, 3));
    QCOMPARE(entriesOf(GameClientProbe::readContactInquiryMessageIds(*client)), QStringList{u"c1=m7"_s});
    // The one read happened at start; the marks after it worked on the copy in memory.
    QCOMPARE(counting.reads, 1);
}

void TestGameClientReadState::aFailedWriteKeepsTheMarksInMemory()
{
    GameSessionFixture fixture;
    const auto client = fixture.makeClient();
    QVERIFY(startedCleanly(*client));
    // Set after the start, so that loading is unaffected and the mark's write is the first thing
    // to fail.
    fixture.preferences().failWrites = true;
    QSignalSpy changed(client.get(), &GameClient::changed);

    // The refused write stays silent: the call succeeds, the mark holds in memory and is
    // announced, and lastError stays empty. The store has nothing, so the mark lasts no longer
    // than this client.
    QVERIFY(test::awaitResult(client->markReportMessagesRead(withLatest<ReportModel>(u"r1"_s, u"m1"_s))).hasValue());

    QCOMPARE(changed.size(), 1);
    QCOMPARE(entriesOf(GameClientProbe::readReportMessageIds(*client)), QStringList{u"r1=m1"_s});
    QVERIFY(fixture.preferences().values.isEmpty());
    QCOMPARE(client->lastError(), std::nullopt);
}

void TestGameClientReadState::aMarkPendingAcrossDisposeStillWritesButTellsNobody()
{
    GameSessionFixture fixture;
    const auto client = fixture.makeClient();
    QVERIFY(startedCleanly(*client));

    // Deliberately not awaited before dispose, so the mark is still under way when the client goes
    // out of use.
    const Pending<void> marked = client->markAnnouncementsRead({announcement(u"a1"_s)});
    client->dispose();
    // Attached after dispose, so signals from dispose itself do not count, only those the
    // finishing mark would send.
    QSignalSpy changed(client.get(), &GameClient::changed);
    QVERIFY(test::awaitResult(marked).hasValue());

    QCOMPARE(changed.size(), 0);
    QCOMPARE(fixture.preferences().values.value(kKeyPrefix + u"player-1"_s).toString(),
             u"{\"announcements\":[\"a1\"],\"reports\":{},\"contact_inquiries\":{}}"_s);
}

void TestGameClientReadState::aListLoadPendingAcrossDisposeStoresNothing()
{
    GameSessionFixture fixture;
    test::ScriptedAnswer slow = test::ScriptedAnswer::json(200, R"({"reports":[{"id":"r1"}]})");
    slow.delay = 1s;
    fixture.http().answer("GET", "/api/v1/reports", slow);
    const auto client = fixture.makeClient();
    QVERIFY(startedCleanly(*client));

    const Pending<void> loaded = client->loadReports();
    // The start accounts for the first request and the report list for the second. Waiting for
    // both makes sure that dispose meets a request already at the server, not one still unsent.
    QTRY_COMPARE(fixture.http().requests().size(), 2);
    client->dispose();
    QSignalSpy changed(client.get(), &GameClient::changed);
    // Releases the delayed answer, which now reaches a disposed client. The pending load must
    // still complete, or its caller would wait forever, but the report r1 must not be stored.
    fixture.advance(1s);
    QVERIFY(test::awaitResult(loaded).hasValue());

    QVERIFY(client->reports().isEmpty());
    QCOMPARE(changed.size(), 0);
    QCOMPARE(client->lastError(), std::nullopt);
}

void TestGameClientReadState::listLoadsStartedTogetherShareOneReadStateLoad()
{
    GameSessionFixture fixture;
    // Stores m1 as read for r1, the same message the server names as the latest below, so the
    // report must not count as unread.
    fixture.preferences().values.insert(kKeyPrefix + u"player-1"_s,
                                        u"{\"announcements\":[],\"reports\":{\"r1\":\"m1\"}}"_s);
    fixture.http().answer("GET", "/api/v1/reports",
                          test::ScriptedAnswer::json(200, R"({"reports":[{"id":"r1","last_admin_message_id":"m1"}]})"));
    fixture.http().answer("GET", "/api/v1/contact-inquiries", test::ScriptedAnswer::json(200, R"({"inquiries":[]})"));
    CountingPreferenceStore counting(fixture.preferences());
    GameSessionFixture::ClientSetup setup;
    setup.preferences = &counting;
    const auto client = fixture.makeClient(setup);
    // Notes the read count as each request arrives. A request sent ahead of the state would show
    // up as 0.
    QList<int> readsAtEachRequest;
    connect(&fixture.http(), &test::HttpsTestServer::requestReceived, this,
            [&] { readsAtEachRequest.append(counting.reads); });

    // All three are started before any is awaited; awaiting start first would leave the later
    // loads nothing to share.
    const Pending<void> started = client->start();
    const Pending<void> reports = client->loadReports(true);
    const Pending<void> inquiries = client->loadContactInquiries(true);
    QVERIFY(test::awaitResult(reports).hasValue());
    QVERIFY(test::awaitResult(inquiries).hasValue());
    QVERIFY(test::awaitResult(started).hasValue());

    QCOMPARE(counting.reads, 1);
    // Locations, reports and inquiries: none asked before the state was read.
    QCOMPARE(readsAtEachRequest, (QList<int>{1, 1, 1}));
    QCOMPARE(client->reports().size(), 1);
    QVERIFY(!client->hasUnreadSupportMessages());
}

// Runs under QCoreApplication, without a GUI. The moc include after it is needed because the
// Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(TestGameClientReadState)
#include "tst_game_client_read_state.moc"
