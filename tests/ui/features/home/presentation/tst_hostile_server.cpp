#include "features/home/presentation/battle_logic/battle_logic_screens.h"
#include "features/home/presentation/economy/economy_screens.h"
#include "features/home/presentation/items/item_screens.h"
#include "features/home/presentation/notices/notice_screens.h"
#include "features/home/presentation/resource_entry/resource_entry_screens.h"
#include "features/home/presentation/social/social_screens.h"
#include "features/home/presentation/support/support_screens.h"
#include "features/home/presentation/travel/travel_screens.h"
#include "home_page_harness.h"
#include "support/direct_input.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGraphicsView>
#include <QTest>

#include <limits>
#include <random>

using namespace ov;
using namespace ov::test;
using namespace Qt::StringLiterals;

// A server that sends whatever it likes, in any order, while a player clicks
// and types at random: every game screen is opened through its feature, a
// few hundred events are mutated from samples with every key their handlers
// read (wrong kinds, missing and unknown keys, extreme numbers, 100,000
// characters, control characters, lone surrogates, unknown and repeated ids,
// times out of order), REST answers of the support inbox likewise, and now
// and then the page is taken away and shown again.
//
// The environment sets the run: OV_HOSTILE_SEED (81), OV_HOSTILE_STEPS (500),
// OV_SERVER_INPUT_SAMPLES (the samples' file, which CTest hands over),
// and OV_HOSTILE_LIMIT_MS, which, when set, fails the run when one event or
// input took longer (scripts/hostile-server.sh runs it so, in the optimised
// build). Without it the slowest of each is only reported: a test must not
// fail because the machine is slow.
class TestHostileServer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { applyAppTheme(*qApp); }
    void screensSurviveAHostileServer();
};

namespace {

int fromEnvironment(const char* name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariable(name).toInt(&ok);
    return ok ? value : fallback;
}

struct Samples {
    QList<Json> events;
    QHash<QString, QList<Json>> records;
};

Samples loadSamples()
{
    Samples samples;
    // Written at build time by scripts/server_input_samples.py.
    QFile file(qEnvironmentVariable("OV_SERVER_INPUT_SAMPLES"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("no server input samples at \"%s\" (OV_SERVER_INPUT_SAMPLES)", qPrintable(file.fileName()));
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (line.isEmpty())
            continue;
        const Json sample = json::parse(QByteArrayView(line));
        if (const Json* event = json::find(sample, "event"))
            samples.events.append(*event);
        else
            samples.records[json::readText(sample, "reader")].append(json::requireObject(sample.at("value"), "value"));
    }
    return samples;
}

// The ids this session knows, and a few it does not: a mutated id is
// drawn from here, so that events meet the records they name.
const QStringList kIds{u"player-1"_s, u"char-1"_s, u"loc-1"_s, u"loc-2"_s, u"sub-1"_s, u"id-1"_s,
                       u"instance-id-1"_s, u"item-id-1"_s, u"p-2"_s, u"dup"_s, u""_s, u"../x"_s};

// Marks a string the writer turns into a lone surrogate escape, which no
// JSON library holds as text.
const std::string kLoneSurrogate = "\x01lone\x01";

class Mutator {
public:
    explicit Mutator(quint32 seed) : m_random(seed) {}

    int below(int bound) { return bound <= 1 ? 0 : std::uniform_int_distribution<int>(0, bound - 1)(m_random); }
    bool chance(int percent) { return below(100) < percent; }
    template <typename T>
    const T& pick(const QList<T>& list) { return list.at(below(int(list.size()))); }

    Json hostileValue()
    {
        switch (below(16)) {
        case 0: return nullptr;
        case 1: return chance(50);
        case 2: return std::numeric_limits<std::int64_t>::max();
        case 3: return std::numeric_limits<std::int64_t>::min();
        case 4: return std::numeric_limits<std::uint64_t>::max();
        case 5: return chance(50) ? 1e308 : -1e308;
        case 6: return chance(50) ? Json(-1) : Json(0.5);
        case 7: return longText();
        case 8: return std::string("\0\a\t\n\r\x1b\x7f", 7) + "\u200b\u202e\u2066x\u2069";
        case 9: return kLoneSurrogate;
        case 10: return Json::object();
        case 11: return Json::array();
        case 12: {
            Json many = Json::array();
            for (int i = 0; i < 300; ++i)
                many.push_back(Json{{"id", "dup"}, {"name", "同じ"}, {"quantity", i}});
            return many;
        }
        case 13: return json::toJsonText(pick(kIds));
        case 14: return "2024-02-30T25:61:61Z";
        default: return "";
        }
    }

    // 100,000 characters, with or without places to break a line.
    std::string longText()
    {
        const QString unit = chance(50) ? u"長い名前"_s : u"とても長い文章が続きます words "_s;
        return unit.repeated(100'000 / int(unit.size()) + 1).left(100'000).toStdString();
    }

    // One to three changes somewhere in `value`.
    void mutate(Json& value)
    {
        const int changes = 1 + below(3);
        for (int i = 0; i < changes; ++i)
            mutateAt(value, 0);
    }

private:
    void mutateAt(Json& value, int depth)
    {
        if (value.is_object() && !value.empty() && (depth == 0 || chance(70))) {
            auto it = value.begin();
            std::advance(it, below(int(value.size())));
            const int action = below(10);
            if (action == 0) {
                value.erase(it);
            } else if (action == 1) {
                value["unknown_" + std::to_string(below(1000))] = hostileValue();
            } else if (action <= 4 && (it.value().is_object() || it.value().is_array())) {
                mutateAt(it.value(), depth + 1);
            } else if (action <= 6 && (it.key() == "id" || it.key().ends_with("_id"))) {
                it.value() = json::toJsonText(pick(kIds));
            } else {
                it.value() = hostileValue();
            }
            return;
        }
        if (value.is_array() && !value.empty()) {
            const std::size_t at = std::size_t(below(int(value.size())));
            switch (below(4)) {
            case 0: { // the same id twice
                Json again = value[at];
                value.push_back(std::move(again));
                return;
            }
            case 1: value.erase(value.begin() + std::ptrdiff_t(at)); return;
            case 2: mutateAt(value[at], depth + 1); return;
            default: value[at] = hostileValue(); return;
            }
        }
        value = hostileValue();
    }

    std::mt19937 m_random;
};

QString written(const Json& value)
{
    QString text = QString::fromUtf8(json::serialize(value));
    // nlohmann writes the marker's control characters as \u0001.
    text.replace(u"\\u0001lone\\u0001"_s, u"\\udc00\\ud800x"_s);
    return text;
}

// What the run measured: the slowest event and input, each with its name
// and the dialogs open over the page then.
struct Slowest {
    qint64 ms = 0;
    QString what;
    void take(qint64 elapsed, const QString& name, HomePage* page)
    {
        if (elapsed <= ms)
            return;
        ms = elapsed;
        QStringList open;
        if (page) {
            for (const QWidget* dialog : HomePageStateProbe::openGameDialogs(*page))
                open.append(dialog->objectName());
        }
        what = name + u", over: "_s + (open.isEmpty() ? u"the page"_s : open.join(u", "_s));
    }
};

} // namespace

void TestHostileServer::screensSurviveAHostileServer()
{
    const quint32 seed = quint32(fromEnvironment("OV_HOSTILE_SEED", 81));
    const int steps = fromEnvironment("OV_HOSTILE_STEPS", 500);
    const int limitMs = fromEnvironment("OV_HOSTILE_LIMIT_MS", 0);
    const Samples samples = loadSamples();
    QVERIFY(!samples.events.isEmpty());
    Mutator mutator(seed);

    HomePageHarness harness;
    GameClient& client = harness.connectClient();
    HttpsTestServer& http = harness.fixture.http();
    // The support inbox and its details answer from the samples, mutated as
    // the run goes.
    auto answerInbox = [&](bool hostile) {
        const auto bodyOf = [&](const char* key, const QString& reader, const QString& id) {
            Json list = Json::array();
            for (Json record : samples.records.value(reader)) {
                record["id"] = json::toJsonText(id);
                list.push_back(std::move(record));
            }
            Json body = Json::object();
            body[key] = list;
            if (hostile)
                mutator.mutate(body);
            return written(body).toUtf8();
        };
        http.answer("GET", "/api/v1/reports", ScriptedAnswer::json(200, bodyOf("reports", u"report"_s, u"report-1"_s)));
        http.answer("GET", "/api/v1/contact-inquiries",
                    ScriptedAnswer::json(200, bodyOf("inquiries", u"contact_inquiry"_s, u"inquiry-1"_s)));
        Json report = Json::object();
        report["report"] = samples.records.value(u"report"_s).value(0, Json::object());
        Json inquiry = Json::object();
        inquiry["inquiry"] = samples.records.value(u"contact_inquiry"_s).value(0, Json::object());
        if (hostile) {
            mutator.mutate(report);
            mutator.mutate(inquiry);
        }
        http.answer("GET", "/api/v1/reports/report-1", ScriptedAnswer::json(200, written(report).toUtf8()));
        http.answer("GET", "/api/v1/contact-inquiries/inquiry-1", ScriptedAnswer::json(200, written(inquiry).toUtf8()));
    };
    answerInbox(false);
    harness.showPage(&client);

    // Every game screen, through the feature that owns it.
    using Opener = std::function<void(HomePageState&)>;
    const QList<std::pair<QString, Opener>> screens{
        {u"inventory"_s, [](HomePageState& s) { s.items().showInventoryDialog(); }},
        {u"craft"_s, [](HomePageState& s) { s.items().showCraftDialog(); }},
        {u"shop"_s, [](HomePageState& s) { s.economy().showShopDialog(); }},
        {u"buyback"_s, [](HomePageState& s) { s.economy().showBuybackDialog(); }},
        {u"repair"_s, [](HomePageState& s) { s.economy().showRepairDialog(); }},
        {u"bank transfer"_s, [](HomePageState& s) { s.economy().showBankTransferDialog(); }},
        {u"bank storage"_s, [](HomePageState& s) { s.economy().showBankStorageDialog(); }},
        {u"gold purchase"_s, [](HomePageState& s) { s.economy().showGoldPurchaseDialog(); }},
        {u"bazaar"_s, [](HomePageState& s) { s.economy().showBazaarPurchaseDialog(); }},
        {u"bazaar listing"_s, [](HomePageState& s) { s.economy().showBazaarListingSelectionDialog(); }},
        {u"social"_s, [](HomePageState& s) { s.social().showSocialDialog(); }},
        {u"friends"_s, [](HomePageState& s) { s.social().showFriendDialog(); }},
        {u"blocks"_s, [](HomePageState& s) { s.social().showBlockListDialog(); }},
        {u"link stones"_s, [](HomePageState& s) { s.social().showLinkStoneDialog(); }},
        {u"requests"_s, [](HomePageState& s) { s.notices().showFriendRequestDialog(); }},
        {u"reputation"_s, [](HomePageState& s) { s.notices().showReputationDialog(); }},
        {u"announcements"_s, [](HomePageState& s) { s.notices().showAnnouncementsDialog(); }},
        {u"reports"_s, [](HomePageState& s) { s.support().showReportsDialog(); }},
        {u"new report"_s, [](HomePageState& s) { s.support().showNewReportDialog(); }},
        {u"report detail"_s, [](HomePageState& s) { s.support().showReportDetailDialog(u"report-1"_s); }},
        {u"inquiries"_s, [](HomePageState& s) { s.support().showContactInquiriesDialog(); }},
        {u"new inquiry"_s, [](HomePageState& s) { s.support().showNewContactInquiryDialog(); }},
        {u"inquiry detail"_s, [](HomePageState& s) { s.support().showContactInquiryDetailDialog(u"inquiry-1"_s); }},
        {u"locations"_s, [](HomePageState& s) { s.travel().showLocationSelector(); }},
        {u"sub-locations"_s, [](HomePageState& s) { s.travel().showSubLocationSelector(); }},
        {u"battle logic"_s, [](HomePageState& s) { s.battleLogic().showBattleLogicEditor(); }},
        {u"members"_s, [](HomePageState& s) { s.resourceEntry().showLocationMemberDialog(); }},
    };

    const QList<int> keys{Qt::Key_Tab,    Qt::Key_Backtab, Qt::Key_Return, Qt::Key_Escape,   Qt::Key_Space,
                          Qt::Key_Up,     Qt::Key_Down,    Qt::Key_Left,   Qt::Key_Right,    Qt::Key_PageDown,
                          Qt::Key_Home,   Qt::Key_End,     Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_A,
                          Qt::Key_1};

    Slowest slowestEvent;
    Slowest slowestInput;
    int events = 0;
    int inputs = 0;
    int removals = 0;
    int opened = 0;
    QElapsedTimer timer;
    std::int64_t eventNumber = 0;

    // An event is over once the client has handled the next one: frames
    // are handled in order, and a refused one notifies too.
    QString lastAction;
    int reconnects = 0;
    auto settle = [&] {
        // A wait the server left unanswered makes the client connect again
        // (after a second on its clock); the player waits for it.
        if (client.connectionStatus() != ConnectionStatus::connected) {
            ++reconnects;
            for (int i = 0; i < 200 && client.connectionStatus() != ConnectionStatus::connected; ++i)
                harness.fixture.advance(std::chrono::milliseconds(100));
        }
        int changes = 0;
        const auto connection = QObject::connect(&client, &GameClient::changed, [&changes] { ++changes; });
        harness.fixture.sendEvent(u"test.nudge"_s);
        const bool arrived = waitFor([&changes] { return changes > 0; }, 10'000);
        QObject::disconnect(connection);
        harness.frame();
        return arrived;
    };
    auto lost = [&](int step) {
        return u"the client stopped hearing the server at step %1, after %2 (status %3, last message %4)"_s
            .arg(step)
            .arg(lastAction)
            .arg(int(client.connectionStatus()))
            .arg(client.lastError().value_or(u"none"_s).left(200));
    };

    for (int step = 0; step < steps; ++step) {
        QVERIFY2(harness.page, qPrintable(u"the page went away at step %1"_s.arg(step)));
        const int roll = mutator.below(100);
        timer.start();
        if (roll < 45) {
            Json frame = mutator.pick(samples.events);
            const QString type = QString::fromStdString(frame.value("type", std::string()));
            if (roll >= 8)
                mutator.mutate(frame["payload"]);
            if (mutator.chance(15))
                mutator.mutate(frame);
            // Out of order, or the same event again.
            frame["occurred_at"] = mutator.chance(30) ? "2020-01-01T00:00:00Z"
                                   : mutator.chance(50) ? "2099-12-31T23:59:59.999999Z"
                                                        : json::toJsonText(harness.fixture.clock().now().toIso8601Utc());
            frame["event_id"] = mutator.chance(20) ? std::string("ev-same") : "ev-h" + std::to_string(++eventNumber);
            const QString text = written(frame);
            if (mutator.chance(5))
                harness.fixture.webSockets().sendBytes(text.toUtf8() + QByteArray("\xff\xfe", 2));
            else
                harness.fixture.webSockets().sendText(text);
            lastAction = u"event "_s + type;
            QVERIFY2(settle(), qPrintable(lost(step)));
            ++events;
            slowestEvent.take(timer.elapsed(), type + u" ("_s + QString::number(text.size()) + u" characters)"_s,
                              harness.page);
            continue;
        }
        QString what;
        if (roll < 70) {
            // A click where a player would: on something shown, or anywhere.
            QWidget* canvas = harness.canvas();
            QPoint at(mutator.below(canvas->width()), mutator.below(canvas->height()));
            const QList<QWidget*> shown = canvas->findChildren<QWidget*>();
            QList<QWidget*> candidates;
            for (QWidget* widget : shown) {
                if (widget->isVisibleTo(canvas) && widget->isEnabled() && !widget->size().isEmpty()
                    && canvas->rect().contains(widget->mapTo(canvas, widget->rect().center())))
                    candidates.append(widget);
            }
            if (!candidates.isEmpty() && mutator.chance(80)) {
                QWidget* target = mutator.pick(candidates);
                at = target->mapTo(canvas, target->rect().center());
                what = u"click on "_s + (target->objectName().isEmpty() ? QString::fromLatin1(target->metaObject()->className())
                                                                       : target->objectName());
            } else {
                what = u"click at %1,%2"_s.arg(at.x()).arg(at.y());
            }
            sendClickAt(canvas, at);
            if (mutator.chance(20))
                sendClickAt(canvas, at); // a double click
        } else if (roll < 85) {
            const int key = mutator.pick(keys);
            what = u"key "_s + QString::number(key, 16);
            QTest::keyClick(harness.view, Qt::Key(key));
        } else if (roll < 94) {
            const auto& [name, open] = mutator.pick(screens);
            what = u"open "_s + name;
            open(HomePageStateProbe::of(*harness.page));
            ++opened;
        } else if (roll < 99) {
            // Time passes, a second at a time, each second measured alone;
            // past 30 s the support inbox reloads, from mutated answers.
            const bool reload = roll < 97;
            if (reload)
                answerInbox(true);
            const int seconds = reload ? 31 : 1 + mutator.below(8);
            what = reload ? u"a second of the support inbox reload"_s : u"a second passing"_s;
            for (int second = 0; second < seconds; ++second) {
                timer.start();
                harness.fixture.advance(std::chrono::seconds(1), std::chrono::milliseconds(500));
                slowestInput.take(timer.elapsed(), what, harness.page);
            }
            timer.start();
        } else {
            what = u"page taken away"_s;
            harness.view->setContent(nullptr);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            harness.showPage(&client);
            ++removals;
        }
        harness.frame();
        ++inputs;
        slowestInput.take(timer.elapsed(), what, harness.page);
        lastAction = what;
        // Too many dialogs stacked: the player goes back to the page.
        if (harness.page && HomePageStateProbe::openGameDialogs(*harness.page).size() > 3) {
            harness.view->setContent(nullptr);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            harness.showPage(&client);
            ++removals;
        }
    }

    // Still listening, still showing.
    QVERIFY2(settle(), qPrintable(lost(steps)));
    QVERIFY(harness.page);
    qInfo("hostile server: seed %u, %d steps: %d events, %d inputs, %d screens opened, %d page removals, "
          "%d reconnections",
          seed, steps, events, inputs, opened, removals, reconnects);
    qInfo("slowest event: %lld ms, %s", slowestEvent.ms, qPrintable(slowestEvent.what));
    qInfo("slowest input: %lld ms, %s", slowestInput.ms, qPrintable(slowestInput.what));
    if (limitMs > 0) {
        QVERIFY2(slowestEvent.ms <= limitMs, qPrintable(slowestEvent.what));
        QVERIFY2(slowestInput.ms <= limitMs, qPrintable(slowestInput.what));
    }
}

QTEST_MAIN(TestHostileServer)
#include "tst_hostile_server.moc"
