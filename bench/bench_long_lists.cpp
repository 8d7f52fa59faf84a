// Every dialog that shows a list of the server's rows, opened with 3,000 of
// them (the first row's texts 100,000 characters long): the time from the
// call to the dialog laid out and its rows in view made, the median and the
// worst of several opens, and the same again for the list built anew after
// one more row arrives (a live dialog builds its content again).
//
// Goal: under 100 ms a build for each list.
//
// The counters with a count's − and + on every row, each over 3,000 stacks
// in a live session through the home page (a 1920x1080 window, the canvas
// scaled by 1.5): the time from the call to the first frame drawn with the
// dialog (opening), and from one server event to the first frame drawn with
// what it changed (a change), the median and the worst of several.
//   - 預り所 with 3,000 stacks in the bag: opened; one stack's quantity
//     changes (inventory.state);
//   - 預り所 with 3,000 stacks stored: its tab chosen; one stored stack's
//     quantity changes (bank.state);
//   - the workbench's execution dialog with 3,000 ore stacks: opened; one
//     stack's quantity changes (inventory.state).
// OV_BENCH_STACKS sets another number of stacks. Goal: opening at most
// 200 ms, a change at most 50 ms. A row stops after a round slower than
// 20 s: the goal is missed by then.
//
// Run it under a virtual X server (see bench_frame_meter.h):
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/bench_long_lists

#include "core/presentation/canvas_view.h"
#include "features/game/application/game_client.h"
#include "features/home/presentation/economy/economy_screens.h"
#include "features/home/presentation/home_page.h"
#include "features/home/presentation/home_page_state.h"
#include "features/home/presentation/items/craft_dialog_state.h"
#include "features/home/presentation/items/craft_rules.h"
#include "features/home/presentation/items/item_screens.h"
#include "features/home/presentation/kit/command_press_guard.h"
#include "features/home/presentation/kit/game_dialog.h"
#include "features/home/presentation/kit/live_dialogs.h"
#include "features/home/presentation/kit/one_line_text.h"
#include "support/game_session_fixture.h"
#include "support/long_list_dialogs.h"

#include "bench_images.h"
#include "bench_live_session.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

constexpr int kRows = 3000;
constexpr int kOpenings = 7;
constexpr double kGoalMs = 100;

struct Stage {
    test::GameSessionFixture fixture;
    std::unique_ptr<GameClient> client = fixture.makeClient();
    CommandPressGuard guard{*client, fixture.clock()};
    bench::ShippedImages images;
    QWidget window;
    CanvasView* view = new CanvasView(fixture.clock(), &window);
    QWidget* page = new QWidget;

    Stage()
    {
        window.resize(1280, 720);
        view->setGeometry(window.rect());
        view->setContent(page);
        window.show();
        QCoreApplication::processEvents();
    }

    // From the call to the dialog laid out with the rows in view made.
    double openMs(const test::LongListDialog& dialog, int rows)
    {
        const KitServices kit{images, fixture.clock()};
        QPointer<QWidget> shown;
        QElapsedTimer clock;
        clock.start();
        showGameDialog<int>(page, [&] {
            shown = dialog.open(kit, guard, rows);
            return shown.data();
        });
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        if (shown)
            removeGameDialogRoute(shown);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return ms;
    }
};

// The median and the worst of `ms`, also reported as the counters
// "<name>_ms_median" and "<name>_ms_max".
std::pair<double, double> spread(benchmark::State& state, const std::string& name, const QList<double>& ms)
{
    const double median = bench::percentile(ms, 0.5);
    const double worst = bench::percentile(ms, 1.0);
    state.counters[name + "_ms_median"] = median;
    state.counters[name + "_ms_max"] = worst;
    return {median, worst};
}

void BM_LongList(benchmark::State& state, const test::LongListDialog& dialog)
{
    Stage stage;
    for (auto _ : state) {
        QList<double> opens;
        QList<double> rebuilds;
        for (int i = 0; i < kOpenings; ++i) {
            opens.append(stage.openMs(dialog, kRows));
            rebuilds.append(stage.openMs(dialog, kRows + 1));
        }
        const auto [median, worst] = spread(state, "open", opens);
        const auto [rebuildMedian, rebuildWorst] = spread(state, "rebuild", rebuilds);
        state.SetIterationTime(median / 1000);
        std::printf("%s, %d rows: open %.1f ms median, %.1f worst of %d; one more row: %.1f ms median, %.1f worst "
                    "(goal < %.0f: %s)\n",
                    qPrintable(dialog.name), kRows, median, worst, kOpenings, rebuildMedian, rebuildWorst, kGoalMs,
                    worst < kGoalMs && rebuildWorst < kGoalMs ? "met" : "MISSED");
        std::fflush(stdout);
    }
}

// ---- Counters with a count's − and + on every row

// OV_BENCH_STACKS to change.
int stackCount()
{
    return qEnvironmentVariableIsSet("OV_BENCH_STACKS") ? qEnvironmentVariableIntValue("OV_BENCH_STACKS") : 3000;
}
constexpr int kCounterRounds = 5;
constexpr double kCounterOpenGoalMs = 200;
constexpr double kCounterChangeGoalMs = 50;
// A round slower than this ends the row; one never drawn within the wait
// fails it.
constexpr qint64 kHopelessRoundMs = 20'000;
constexpr int kRoundWaitMs = 600'000;

Json stackJson(const QString& instanceId, const QString& itemId, const QString& name, std::int64_t quantity)
{
    Json item = Json::object();
    item["instance_id"] = json::toJsonText(instanceId);
    item["item_id"] = json::toJsonText(itemId);
    item["name"] = json::toJsonText(name);
    item["kind"] = "material";
    item["quantity"] = quantity;
    return item;
}

// stackCount() stacks of one kind, "s-0" onwards; the first holds
// `firstQuantity`.
Json stacks(const QString& itemId, const QString& name, std::int64_t firstQuantity)
{
    Json items = Json::array();
    for (int i = 0; i < stackCount(); ++i)
        items.push_back(stackJson(u"s-"_s + QString::number(i), itemId, name, i == 0 ? firstQuantity : 1 + i % 9));
    return items;
}

Json bag(const Json& items)
{
    return Json::object({{"items", items}, {"capacity", stackCount() + 10}});
}

const Json kBankRoom = Json::object({{"type", "sub_location"}, {"location_id", "loc-1"}, {"sub_location_id", "sub-bank"}});

Json bankState(const Json& stored)
{
    return Json::object({{"location_id", "loc-1"}, {"wallet_silver", 5000}, {"bank_silver", 0}, {"message", ""},
                         {"storage_opened", true}, {"storage_items", stored}, {"storage_capacity", 2 * stackCount()},
                         {"storage_used_items", stackCount()}});
}

// The text a control of the top dialog shows now, empty when there is none.
QString shownText(HomePageState& screens, const QString& key)
{
    const QList<QWidget*> open = screens.openGameDialogs();
    QWidget* widget = open.isEmpty() ? nullptr : open.last()->findChild<QWidget*>(key);
    if (!widget || !widget->isVisible())
        return {};
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text();
    if (auto* line = dynamic_cast<OneLineText*>(widget))
        return line->text();
    return {};
}

struct Round {
    bool drawn = false;
    double ms = 0;
};

// From `act` to the first frame drawn once `shown` holds. Asked as the
// view is painted: the change and its frame may come in one turn of the
// event loop.
Round toTheFrame(bench::PaintMeter& meter, const std::function<void()>& act, const std::function<bool()>& shown)
{
    bench::waitFor([] { return false; }, 50);
    QElapsedTimer timer;
    std::optional<double> drawnMs;
    meter.onPaint = [&](const QRegion&) {
        if (!drawnMs && shown())
            drawnMs = double(timer.nsecsElapsed()) / 1e6;
    };
    timer.start();
    act();
    bench::waitFor([&] { return drawnMs.has_value(); }, kRoundWaitMs);
    meter.onPaint = nullptr;
    return drawnMs ? Round{true, *drawnMs} : Round{};
}

struct CounterRow {
    const char* name;
    // Sets the session up for the dialog (the stacks, the room) before the
    // window shows.
    std::function<void(bench::LiveSession&)> prepare;
    // Opens the dialog (or brings it to the list measured); `opened` tells
    // when it shows the list.
    std::function<void(HomePageState&)> open;
    std::function<bool(HomePageState&)> opened;
    // The server's frame of the change of round `n`, made before the clock
    // starts; `changed` tells when the dialog shows it.
    std::function<QString(bench::LiveSession&, int n)> change;
    std::function<bool(HomePageState&, int n)> changed;
    std::function<void(HomePageState&)> close;
};

void BM_LiveCounter(benchmark::State& state, const CounterRow& row)
{
    auto* meter = static_cast<bench::PaintMeter*>(qApp);
    for (auto _ : state) {
        bench::LiveSession session;
        Json character = test::GameSessionFixture::characterJson();
        character["learned_recipe_ids"] = Json::array({"r1"});
        character["artisan_technique"] = 12;
        character["artisan_stability"] = 8;
        if (!session.connect(state, test::GameSessionFixture::connectedPayload(u"loc-1"_s, {}, character)))
            return;
        row.prepare(session);
        bench::NoImages images;
        bench::HomeWindow home(session.client(), images);
        home.show();
        bench::waitFor([] { return false; }, 300);
        home.watchWith(*meter);
        HomePageState& screens = *home.page->state();

        QList<double> opens;
        QList<double> changes;
        bool hopeless = false;
        for (int round = 0; round < kCounterRounds && !hopeless; ++round) {
            const Round opening = toTheFrame(*meter, [&] { row.open(screens); }, [&] { return row.opened(screens); });
            if (!opening.drawn) {
                state.SkipWithError("the dialog was never drawn");
                return;
            }
            opens.append(opening.ms);
            const QString frame = row.change(session, round + 1);
            const Round change = toTheFrame(
                *meter, [&] { session.receive(frame); }, [&] { return row.changed(screens, round + 1); });
            if (!change.drawn) {
                state.SkipWithError("a change was never drawn");
                return;
            }
            changes.append(change.ms);
            hopeless = change.ms > double(kHopelessRoundMs);
            row.close(screens);
            bench::waitFor([&] { return !row.opened(screens); }, kRoundWaitMs);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        const auto [openMedian, openWorst] = spread(state, "open", opens);
        const auto [changeMedian, changeWorst] = spread(state, "change", changes);
        state.SetIterationTime(changeMedian / 1000);
        std::printf("%s (%d): open %.1f ms median, %.1f worst (goal <= %.0f: %s); a change to its frame %.1f ms median, "
                    "%.1f worst of %d (goal <= %.0f: %s)\n",
                    row.name, stackCount(), openMedian, openWorst, kCounterOpenGoalMs, openWorst <= kCounterOpenGoalMs ? "met" : "MISSED",
                    changeMedian, changeWorst, int(changes.size()), kCounterChangeGoalMs,
                    !hopeless && changeWorst <= kCounterChangeGoalMs ? "met" : "MISSED");
        std::fflush(stdout);
    }
}

void closeAll(HomePageState& screens)
{
    screens.closeGameDialogs();
}

void atTheBank(bench::LiveSession& session, const Json& stored)
{
    GameClient& client = session.client();
    SubLocationModel counter;
    counter.id = u"sub-bank"_s;
    counter.locationId = u"loc-1"_s;
    counter.name = u"銀行"_s;
    counter.activityType = u"shop"_s;
    test::GameClientProbe::subLocation(client) = counter;
    ShopModel bank;
    bank.locationId = u"loc-1"_s;
    bank.kind = u"bank"_s;
    bank.name = u"銀行"_s;
    test::GameClientProbe::shop(client) = bank;
    session.send(u"bank.state"_s, bankState(stored), kBankRoom);
}

QList<CounterRow> counterRows()
{
    QList<CounterRow> rows;
    const auto quantityShown = [](HomePageState& screens, const QString& key, int quantity) {
        return shownText(screens, key) == u"数量："_s + QString::number(quantity) + u" 個"_s;
    };
    rows.append({"預り所, stacks in the bag",
                 [](bench::LiveSession& session) {
                     session.send(u"inventory.state"_s, bag(stacks(u"herb"_s, u"薬草"_s, 50)));
                     atTheBank(session, Json::array());
                 },
                 [](HomePageState& screens) { screens.economy().showBankStorageDialog(); },
                 [](HomePageState& screens) {
                     return !shownText(screens, u"bank-storage-item-quantity-s-0"_s).isEmpty();
                 },
                 [](bench::LiveSession& session, int n) {
                     return session.frame(u"inventory.state"_s, bag(stacks(u"herb"_s, u"薬草"_s, 50 + n)));
                 },
                 [quantityShown](HomePageState& screens, int n) {
                     return quantityShown(screens, u"bank-storage-item-quantity-s-0"_s, 50 + n);
                 },
                 [](HomePageState& screens) { closeAll(screens); }});
    rows.append({"預り所, stacks stored",
                 [](bench::LiveSession& session) {
                     session.send(u"inventory.state"_s, bag(Json::array()));
                     atTheBank(session, stacks(u"herb"_s, u"薬草"_s, 50));
                 },
                 [](HomePageState& screens) {
                     screens.economy().showBankStorageDialog();
                     const QList<QWidget*> open = screens.openGameDialogs();
                     auto* tab = open.isEmpty() ? nullptr
                                                : open.last()->findChild<QAbstractButton*>(u"bank-storage-tab-storage"_s);
                     if (tab)
                         tab->click();
                 },
                 [](HomePageState& screens) {
                     return !shownText(screens, u"bank-storage-item-quantity-s-0"_s).isEmpty();
                 },
                 [](bench::LiveSession& session, int n) {
                     return session.frame(u"bank.state"_s, bankState(stacks(u"herb"_s, u"薬草"_s, 50 + n)), kBankRoom);
                 },
                 [quantityShown](HomePageState& screens, int n) {
                     return quantityShown(screens, u"bank-storage-item-quantity-s-0"_s, 50 + n);
                 },
                 [](HomePageState& screens) { closeAll(screens); }});

    const auto oreShown = [](HomePageState& screens, int quantity) {
        return shownText(screens, u"craft-material-name-0-s-0"_s).contains(u"（所持 "_s + QString::number(quantity) + u"）"_s);
    };
    rows.append({"workbench execution, ore stacks",
                 [](bench::LiveSession& session) {
                     Json option = Json::object({{"id", "o1"}, {"item_id", "sword"}, {"item_name", "剣"}, {"quantity", 1}});
                     option["materials"] = Json::array({Json::object({{"item_id", "ore"}, {"quantity", 5}})});
                     Json recipe = Json::object({{"id", "r1"}, {"name", "剣のレシピ"}, {"description", "鉄鉱石を鍛えて剣にする"},
                                                 {"difficulty", 3}, {"category", "work"}, {"discipline", "ironworking"}});
                     recipe["craft_options"] = Json::array({option});
                     session.send(u"craft.state"_s, Json::object({{"recipes", Json::array({recipe})}}));
                     session.send(u"inventory.state"_s, bag(stacks(u"ore"_s, u"鉄鉱石"_s, 50)));
                 },
                 [](HomePageState& screens) {
                     const QList<CraftableSelection> cards =
                         craftableSelections(craftDialogInputs(screens.client()).recipes);
                     if (!cards.isEmpty())
                         screens.items().showCraftExecutionDialog(cards.first());
                 },
                 [](HomePageState& screens) {
                     return !shownText(screens, u"craft-material-name-0-s-0"_s).isEmpty();
                 },
                 [](bench::LiveSession& session, int n) {
                     return session.frame(u"inventory.state"_s, bag(stacks(u"ore"_s, u"鉄鉱石"_s, 50 + n)));
                 },
                 [oreShown](HomePageState& screens, int n) { return oreShown(screens, 50 + n); },
                 [](HomePageState& screens) { closeAll(screens); }});
    return rows;
}

} // namespace

} // namespace ov

int main(int argc, char** argv)
{
    for (const ov::test::LongListDialog& dialog : ov::test::longListDialogs()) {
        benchmark::RegisterBenchmark(("BM_LongList/" + dialog.name.toStdString()).c_str(),
                                     [dialog](benchmark::State& state) { ov::BM_LongList(state, dialog); })
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    for (const ov::CounterRow& row : ov::counterRows()) {
        benchmark::RegisterBenchmark((std::string("BM_LiveCounter/") + row.name).c_str(),
                                     [row](benchmark::State& state) { ov::BM_LiveCounter(state, row); })
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    return ov::bench::runUiBenchmarks(argc, argv);
}
