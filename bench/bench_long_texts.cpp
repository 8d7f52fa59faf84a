// Screens over the longest texts a server can send: a 1920x1080 window (the
// canvas scaled by 1.5) over a live client fed through the fake WebSocket
// connection and the fixture's REST server.
//
// Each row opens one screen with 100,000-character texts, most of them one
// run with no break opportunity, and reports the time from the call (or the
// event) to the first frame drawn with that text: the median and the worst of
// several openings, and the longest the UI thread went without turning its
// event loop meanwhile (the goal: at most 100 ms). The same screen with short
// texts is measured beside it, so the part the long text adds shows.
//   - お問い合わせ detail with ten such messages (a 1 MB answer);
//   - the お問い合わせ list with such a subject, the 通報 list with such a
//     location;
//   - the battle-logic set list with such a set name, opened and refreshed
//     by a character update;
//   - 評判 with such a region name, opened and refreshed by a quest state.
//
// Run it under a virtual X server (see bench_frame_meter.h):
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/bench_long_texts

#include "core/presentation/measured_paragraph.h"
#include "features/game/application/game_client.h"
#include "features/game/data/battle_logic/battle_logic_model.h"
#include "features/home/presentation/battle_logic/battle_logic_screens.h"
#include "features/home/presentation/home_page.h"
#include "features/home/presentation/home_page_state.h"
#include "features/home/presentation/notices/notice_screens.h"
#include "features/home/presentation/support/support_screens.h"
#include "support/game_session_fixture.h"

#include "bench_live_session.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace ov;
using namespace Qt::StringLiterals;

namespace {

constexpr int kOpenings = 7;
constexpr double kGoalMs = 100;
constexpr qsizetype kLong = 100'000;

QString longRun(bool breaks)
{
    return breaks ? u"WWWWWWWWW "_s.repeated(kLong / 10) : u"W"_s.repeated(kLong);
}

Json message(const QString& id, const QString& text)
{
    Json object = Json::object();
    object["id"] = json::toJsonText(id);
    object["author_type"] = "admin";
    object["author_name"] = "運営";
    object["text"] = json::toJsonText(text);
    object["created_at"] = "2024-05-01T01:00:00Z";
    return object;
}

Json ticket(const QString& id, const QString& subject, const QString& location, const Json& messages)
{
    Json object = Json::object();
    object["id"] = json::toJsonText(id);
    object["status"] = "in_progress";
    object["category"] = "bug";
    object["subject"] = json::toJsonText(subject);
    object["body"] = "昨日から何度やってもログインに失敗します。";
    object["incident_at"] = "2024-05-01T00:05:00Z";
    object["location"] = json::toJsonText(location);
    object["offender"] = "アクタ";
    object["violation"] = "チャットでの暴言";
    object["method"] = "何度も同じ言葉を送ってきました";
    object["messages"] = messages;
    object["created_at"] = "2024-05-01T00:05:00Z";
    object["updated_at"] = "2024-05-01T02:00:00Z";
    return object;
}

QByteArray wrapped(const char* key, const Json& value)
{
    Json body = Json::object();
    body[key] = value;
    return json::serialize(body);
}

BattleLogicModel logicSet(const QString& id, const QString& name)
{
    BattleLogicModel logic;
    logic.logicId = id;
    logic.name = name;
    logic.version = 3;
    return logic;
}

Json characterWithSets(const QList<BattleLogicModel>& sets)
{
    Json character = test::GameSessionFixture::characterJson();
    Json list = Json::array();
    for (const BattleLogicModel& set : sets)
        list.push_back(set.toJson());
    character["battle_logics"] = list;
    character["battle_logic"] = sets.first().toJson();
    return character;
}

// The longest the UI thread went without turning its event loop: what the
// player sees as a frozen screen. A 1 ms timer ticks whenever the loop is
// free; the widest gap between ticks, the call that starts the work
// included, is the stall.
class StallMeter {
public:
    StallMeter()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
    }
    void start()
    {
        m_longestNs = 0;
        m_since.start();
        m_timer.start();
    }
    double stop()
    {
        tick();
        m_timer.stop();
        return double(m_longestNs) / 1e6;
    }

private:
    void tick() { m_longestNs = std::max(m_longestNs, m_since.nsecsElapsed()); m_since.start(); }

    QTimer m_timer;
    QElapsedTimer m_since;
    qint64 m_longestNs = 0;
};

struct Timing {
    double medianMs = 0; // from the call to the frame, the network's turn included
    double worstMs = 0;
    double worstStallMs = 0;
    double measuredPerRound = 0; // long paragraphs measured
};

Timing summarise(QList<double> ms, double worstStallMs, quint64 measured)
{
    std::sort(ms.begin(), ms.end());
    return {ms.isEmpty() ? 0 : ms[ms.size() / 2], ms.isEmpty() ? 0 : ms.back(), worstStallMs,
            double(measured) / double(std::max<qsizetype>(1, ms.size()))};
}

// From `act` to the first frame drawn once `shown` holds, kOpenings times.
// An opening closes what the last one opened and waits until it is gone; a
// refresh acts on what is open.
enum class Kind { opening, refresh };

std::optional<Timing> measure(bench::PaintMeter& meter, Kind kind, const std::function<void()>& reset,
                              const std::function<void()>& act, const std::function<bool()>& shown)
{
    QList<double> ms;
    double worstStallMs = 0;
    StallMeter stalls;
    const quint64 measuredBefore = MeasuredParagraph::measuredCount();
    for (int i = 0; i < kOpenings; ++i) {
        if (kind == Kind::opening) {
            reset();
            if (!bench::waitFor([&] { return !shown(); }, 5000))
                return std::nullopt;
        }
        bench::waitFor([] { return false; }, 50);
        QElapsedTimer timer;
        timer.start();
        stalls.start();
        act();
        if (!bench::waitFor(shown, 20'000))
            return std::nullopt;
        const int before = meter.drawnFrames;
        if (!bench::waitFor([&] { return meter.drawnFrames > before; }, 20'000))
            return std::nullopt;
        ms.append(double(timer.nsecsElapsed()) / 1e6);
        worstStallMs = std::max(worstStallMs, stalls.stop());
    }
    return summarise(ms, worstStallMs, MeasuredParagraph::measuredCount() - measuredBefore);
}

bool report(benchmark::State& state, const char* row, const std::optional<Timing>& timing, bool goal)
{
    if (!timing) {
        std::printf("%s: never drawn with its text\n", row);
        state.SkipWithError("a screen was never drawn with its text");
        return false;
    }
    std::printf("%-58s longest stall %6.1f ms%s; to the frame: median %6.1f ms, worst %6.1f ms; %.0f long "
                "paragraphs measured a round\n",
                row, timing->worstStallMs,
                goal ? (timing->worstStallMs <= kGoalMs ? " (goal <= 100: met)" : " (goal <= 100: MISSED)") : "",
                timing->medianMs, timing->worstMs, timing->measuredPerRound);
    std::fflush(stdout);
    state.counters[std::string(row) + " stall ms"] = timing->worstStallMs;
    return true;
}

// Dialogs live on the canvas, under the page's modal layer, not under the
// window that shows the canvas.
bool named(const QString& name)
{
    const QList<QWidget*> all = QApplication::allWidgets();
    return std::any_of(all.cbegin(), all.cend(),
                       [&](const QWidget* widget) { return widget->objectName() == name && widget->isVisible(); });
}

void closeDialogs(HomePage& page)
{
    page.state()->closeGameDialogs();
}

// What every path above starts with: a paragraph too long to shape whole,
// measured once in a font (where its characters end, their widths, where a
// line may end), then wrapped at a width.
// A server text of a million characters: Japanese with Latin words, whose
// neighbours the font spaces by pairs, and a table written with tabs.
QString millionCharacters(bool tabs)
{
    const QString unit = tabs ? u"ID\t4021\tアイテム名\tロングソード\t"_s
                              : u"サーバーのメンテナンスは明日の午前に行い、Online StoreとEvent Questの報酬も見直します。"_s;
    return unit.repeated(1'000'000 / unit.size() + 1).left(1'000'000);
}

void BM_MeasureLongParagraph(benchmark::State& state)
{
    const QString text = state.range(0) < 2 ? longRun(state.range(0) == 1) : millionCharacters(state.range(0) == 3);
    QFont font = QApplication::font();
    font.setPixelSize(20);
    for (auto _ : state) {
        const MeasuredParagraph measured(text, font);
        benchmark::DoNotOptimize(measured.lines(600).size());
    }
    const char* const labels[] = {"100,000 characters, no break", "100,000 characters, a space every ten",
                                  "1,000,000 characters, Japanese with Latin words",
                                  "1,000,000 characters, a tab every few"};
    state.SetLabel(labels[state.range(0)]);
}

void BM_LongTexts(benchmark::State& state)
{
    auto* meter = static_cast<bench::PaintMeter*>(qApp);
    for (auto _ : state) {
        const QString longName = longRun(false);
        bench::LiveSession session;
        GameClient& client = session.client();
        const QList<BattleLogicModel> sets{logicSet(u"l-long"_s, longName), logicSet(u"l-2"_s, u"セット 2"_s)};
        if (!session.connect(state, test::GameSessionFixture::connectedPayload(u"loc-1"_s, {}, characterWithSets(sets))))
            return;

        bench::NoImages images;
        bench::HomeWindow home(client, images);
        home.show();
        bench::waitFor([] { return false; }, 300);
        home.watchWith(*meter);
        HomePage& page = *home.page;
        HomePageState& screens = *page.state();
        const auto closeAll = [&] { closeDialogs(page); };

        // お問い合わせ detail: ten long messages, then ten short ones.
        for (const bool isLong : {true, false}) {
            Json messages = Json::array();
            for (int i = 0; i < 10; ++i)
                messages.push_back(message(u"m"_s + QString::number(i),
                                           isLong ? longRun(false) : u"確認しています。"_s));
            session.http().answer("GET", "/api/v1/contact-inquiries/c1",
                                  test::ScriptedAnswer::json(200, wrapped("inquiry", ticket(u"c1"_s, u"件名"_s, {}, messages))));
            const auto timing = measure(
                *meter, Kind::opening, closeAll, [&] { screens.support().showContactInquiryDetailDialog(u"c1"_s); },
                [&] { return named(u"contact-inquiry-message-m9"_s) ; });
            if (!report(state, isLong ? "inquiry detail, ten 100,000-character messages"
                                      : "inquiry detail, ten short messages",
                        timing, isLong))
                return;
        }

        // The ticket lists with a long subject / location.
        for (const bool isLong : {true, false}) {
            const QString text = isLong ? longRun(false) : u"港町"_s;
            session.http().answer(
                "GET", "/api/v1/contact-inquiries",
                test::ScriptedAnswer::json(200, wrapped("inquiries", Json::array({ticket(u"c1"_s, text, {}, Json::array())}))));
            session.http().answer(
                "GET", "/api/v1/reports",
                test::ScriptedAnswer::json(200, wrapped("reports", Json::array({ticket(u"r1"_s, {}, text, Json::array())}))));
            const auto inquiries = measure(
                *meter, Kind::opening, closeAll, [&] { screens.support().showContactInquiriesDialog(); },
                [&] { return named(u"contact-inquiry-c1"_s) ; });
            if (!report(state, isLong ? "inquiries list, a 100,000-character subject" : "inquiries list, a short subject",
                        inquiries, isLong))
                return;
            const auto reports = measure(
                *meter, Kind::opening, closeAll, [&] { screens.support().showReportsDialog(); },
                [&] { return named(u"report-r1"_s) ; });
            if (!report(state, isLong ? "reports list, a 100,000-character location" : "reports list, a short location",
                        reports, isLong))
                return;
        }

        // The battle-logic set list: opened, then refreshed by an update of
        // the sets.
        {
            const auto opening = measure(
                *meter, Kind::opening, closeAll, [&] { screens.battleLogic().showBattleLogicEditor(); },
                [&] { return named(u"battle-logic-select-l-long"_s) ; });
            if (!report(state, "set list, a 100,000-character set name: open", opening, true))
                return;
            int round = 0;
            const auto refresh = measure(
                *meter, Kind::refresh, [] {},
                [&] {
                    ++round;
                    QList<BattleLogicModel> changed = sets;
                    changed.append(logicSet(u"l-new-"_s + QString::number(round), u"新しいセット"_s));
                    session.send(u"character.updated"_s, characterWithSets(changed));
                },
                [&] { return named(u"battle-logic-select-l-new-"_s + QString::number(round)) ; });
            if (!report(state, "set list, a 100,000-character set name: refresh", refresh, true))
                return;
            closeAll();
        }

        // 評判 with a long region name: opened, then refreshed by a quest
        // state.
        {
            LocationModel location = client.location().value_or(LocationModel{});
            location.regionName = longName;
            test::GameClientProbe::location(client) = location;
            const auto opening = measure(
                *meter, Kind::opening, closeAll, [&] { screens.notices().showReputationDialog(); },
                [&] { return named(u"reputation-region"_s) ; });
            if (!report(state, "評判, a 100,000-character region name: open", opening, true))
                return;
            int fame = 0;
            const auto refresh = measure(
                *meter, Kind::refresh, [] {},
                [&] {
                    Json quest = Json::object();
                    quest["current_region_id"] = "elte-region";
                    quest["current_fame"] = ++fame;
                    quest["current_rank"] = 3;
                    session.send(u"quest.state"_s, quest);
                },
                [&] {
                    const auto quest = client.questState();
                    return quest && quest->currentFame == fame;
                });
            if (!report(state, "評判, a 100,000-character region name: quest state", refresh, true))
                return;
            closeAll();
        }
        bench::countFrames(state, *meter);
    }
}

} // namespace

BENCHMARK(BM_MeasureLongParagraph)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongTexts)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return bench::runUiBenchmarks(argc, argv);
}
