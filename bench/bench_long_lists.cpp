// Every dialog that shows a list of the server's rows, opened with 3,000 of
// them (the first row's texts 100,000 characters long): the time from the
// call to the dialog laid out and its rows in view made, the median and the
// worst of several opens, and the same again for the list built anew after
// one more row arrives (a live dialog builds its content again).
//
// Goal: under 100 ms a build for each list.
//
// Then the live dialogs over the home page of a client fed as a session is
// (a 1920x1080 window, the canvas scaled by 1.5), holding 3,000 rows: the
// time from the call to the first frame drawn with the dialog, and from a
// server event that changes what it shows to the first frame drawn with the
// change; the median and the worst of several. Goal: under 100 ms each.
// Then the way to the end of a long list: opened with 100,000 rows, with
// 200,000 link stone holders, link stones held and tickets, and with as
// many holders as the session's 16 MiB message can hold (the list taller
// than the 16,777,215 px Qt allows a widget), End pressed in the list:
// whether its last row is in sight, and the time from the key to the rows
// in view laid out, the median and the worst of several presses (Home
// between them).
//
// Goal: the last row in sight, in under 50 ms.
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
//     stack's quantity changes (inventory.state);
//   - 状態 on its 画像 tab with 3,000 fashion items in the bag, a look
//     each: opened on the tab; one item's look changes (inventory.state).
// OV_BENCH_STACKS sets another number of stacks. Goal: opening at most
// 200 ms, a change at most 50 ms. A row stops after a round slower than
// 20 s: the goal is missed by then.
//
// And one row of a keyed list of 100,000 changed in view: the time to the
// view painted. Goal: at most 16 ms (a frame at 60 Hz).
//
// Frames are drawn only on a screen: run it under a virtual X server,
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/bench_long_lists

#include "core/presentation/canvas_view.h"
#include "features/game/application/game_client.h"
#include "features/home/presentation/character/character_screens.h"
#include "features/home/presentation/economy/economy_screens.h"
#include "features/home/presentation/home_page.h"
#include "features/home/presentation/home_page_state.h"
#include "features/home/presentation/items/craft_dialog_state.h"
#include "features/home/presentation/items/craft_rules.h"
#include "features/home/presentation/items/item_screens.h"
#include "features/home/presentation/kit/command_press_guard.h"
#include "features/home/presentation/kit/game_dialog.h"
#include "features/home/presentation/kit/keyed_list_view.h"
#include "features/home/presentation/kit/live_dialogs.h"
#include "features/home/presentation/kit/one_line_text.h"
#include "features/home/presentation/notices/notice_screens.h"
#include "support/canvas_input.h"
#include "support/game_session_fixture.h"
#include "support/https_test_server.h"
#include "support/long_list_dialogs.h"

#include "bench_images.h"
#include "bench_live_session.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

constexpr int kRows = 3000;
constexpr int kOpenings = 7;
constexpr double kGoalMs = 100;
constexpr int kEndPresses = 7;
constexpr double kEndGoalMs = 50;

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

    // Opened and laid out, with the rows in view made.
    QPointer<QWidget> show(const test::LongListDialog& dialog, int rows)
    {
        const KitServices kit{images, fixture.clock()};
        QPointer<QWidget> shown;
        showGameDialog<int>(page, [&] {
            shown = dialog.open(kit, guard, rows);
            return shown.data();
        });
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        return shown;
    }

    void close(const QPointer<QWidget>& shown)
    {
        if (shown)
            removeGameDialogRoute(shown);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // From the call to the dialog laid out with the rows in view made.
    double openMs(const test::LongListDialog& dialog, int rows)
    {
        QElapsedTimer clock;
        clock.start();
        const QPointer<QWidget> shown = show(dialog, rows);
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        close(shown);
        return ms;
    }

    // The last row of `list` whose card is shown in its view; -1 for none.
    static qsizetype lastRowInSight(const test::ShownList& list)
    {
        for (qsizetype row = list.count() - 1; row >= 0; --row) {
            if (!test::shownAt(list, row).isEmpty())
                return row;
        }
        return -1;
    }

    struct End {
        QList<double> ms;
        qsizetype lastInSight = -1;
        qsizetype count = 0;
    };

    // Opens `dialog` with `rows`, puts the keyboard on its first row, and
    // presses End and Home in turn through the window.
    End pressEnd(const test::LongListDialog& dialog, int rows)
    {
        const QPointer<QWidget> shown = show(dialog, rows);
        End end;
        const test::ShownList list = test::ShownList::in(shown);
        if (list && list.cardAt(0)) {
            end.count = list.count();
            // The keys go to the active window's focus, as the player's do.
            window.activateWindow();
            view->setFocus();
            QCoreApplication::processEvents();
            list.cardAt(0)->setFocus(Qt::TabFocusReason);
            test::WindowKeys keys(*view);
            for (int press = 0; press < kEndPresses; ++press) {
                QElapsedTimer clock;
                clock.start();
                keys.click(Qt::Key_End);
                QCoreApplication::sendPostedEvents();
                QCoreApplication::processEvents();
                end.ms.append(double(clock.nsecsElapsed()) / 1e6);
                end.lastInSight = lastRowInSight(list);
                keys.click(Qt::Key_Home);
                QCoreApplication::processEvents();
            }
        }
        close(shown);
        return end;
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

// What a row measures after its openings: its counter's name and its words.
struct Measured {
    const char* counter;
    const char* words;
};

// Keeps the median and the worst of the openings and of the builds after a
// change as counters, and prints them in one line against the goal.
void report(benchmark::State& state, const QString& opening, const QList<double>& opens, Measured after,
            const QList<double>& afters)
{
    const auto [median, worst] = spread(state, "open", opens);
    const auto [afterMedian, afterWorst] = spread(state, after.counter, afters);
    state.SetIterationTime(median / 1000);
    std::printf("%s %.1f ms median, %.1f worst of %d; %s: %.1f ms median, %.1f worst (goal < %.0f: %s)\n",
                qPrintable(opening), median, worst, kOpenings, after.words, afterMedian, afterWorst, kGoalMs,
                worst < kGoalMs && afterWorst < kGoalMs ? "met" : "MISSED");
    std::fflush(stdout);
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
        report(state, dialog.name + u", "_s + QString::number(kRows) + u" rows: open"_s, opens,
               {"rebuild", "one more row"}, rebuilds);
    }
}

// ---- Live dialogs over the home page -------------------------------------

// A live dialog of the page showing `kRows` of the server's rows.
struct LiveLongList {
    QString name;
    // The server's frame of the rows (`change` 0) or of the `change`th
    // change of them, made before the clock starts.
    std::function<QString(bench::LiveSession&, int change)> frame;
    std::function<void(HomePageState&)> open;
    // Whether `dialog` shows the `change`th change.
    std::function<bool(const QWidget& dialog, int change)> shows;
};

QList<LiveLongList> liveLongLists()
{
    QList<LiveLongList> lists;

    // 評判: the ranking as it stands, and the player's own fame going up.
    auto ranking = std::make_shared<Json>(Json::object({{"current_region_id", "north"}, {"current_rank", 0}}));
    Json rankings = Json::array();
    for (int row = 0; row < kRows; ++row) {
        const QString id = u"id-"_s + QString::number(row);
        Json profile = Json::object();
        profile["name"] = json::toJsonText(test::longListText(row, u"冒険者"_s));
        profile["title"] = json::toJsonText(test::longListText(row, u"称号"_s));
        profile["current_location_name"] = json::toJsonText(u"北の砦"_s);
        profile["icon_image_id"] = "female-starter-mage";
        profile["icon_background_color"] = "#5D4037";
        rankings.push_back(Json::object({{"rank", row + 1},
                                         {"player_id", json::toJsonText(id)},
                                         {"display_name", json::toJsonText(u"冒険者"_s + QString::number(row))},
                                         {"fame", 100'000 - row},
                                         {"is_online", row % 2 == 0},
                                         {"character_profile", profile}}));
    }
    (*ranking)["rankings"] = std::move(rankings);
    lists.append({u"reputation"_s,
                  [ranking](bench::LiveSession& session, int change) {
                      (*ranking)["current_fame"] = change;
                      return session.frame(u"quest.state"_s, *ranking);
                  },
                  [](HomePageState& screens) { screens.notices().showReputationDialog(); },
                  [](const QWidget& dialog, int change) {
                      const auto* fame = dialog.findChild<QLabel*>(u"reputation-fame"_s);
                      return fame && fame->isVisible() && fame->text() == u"自分の名声："_s + QString::number(change);
                  }});
    return lists;
}

// From `act` to the end of the first frame drawn while `shown` holds; -1
// when none comes within `waitMs`. Asked as the view is painted: the change
// and its frame may come in one turn of the event loop.
double msUntilDrawn(bench::PaintMeter& meter, const std::function<bool()>& shown, const std::function<void()>& act,
                    int waitMs = 20'000)
{
    double drawnMs = -1;
    QElapsedTimer clock;
    meter.onPaint = [&](const QRegion&) {
        if (drawnMs < 0 && shown())
            drawnMs = double(clock.nsecsElapsed()) / 1e6;
    };
    clock.start();
    act();
    bench::waitFor([&] { return drawnMs >= 0; }, waitMs);
    meter.onPaint = nullptr;
    return drawnMs;
}

void BM_LiveLongList(benchmark::State& state, const LiveLongList& list)
{
    auto* meter = static_cast<bench::PaintMeter*>(qApp);
    for (auto _ : state) {
        bench::LiveSession session;
        if (!session.connect(state))
            return;
        session.receive(list.frame(session, 0));
        bench::ShippedImages images;
        bench::HomeWindow home(session.client(), images);
        home.show();
        bench::waitFor([] { return false; }, 300);
        home.watchWith(*meter);
        HomePageState& screens = *home.page->state();
        const auto dialog = [&screens]() -> QWidget* {
            const QList<QWidget*> open = screens.openGameDialogs();
            return open.isEmpty() ? nullptr : open.last();
        };
        const auto closeAll = [&screens] {
            for (QWidget* open : screens.openGameDialogs())
                removeGameDialogRoute(open);
            bench::waitFor([] { return false; }, 100);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        };

        QList<double> opens;
        QList<double> changes;
        for (int i = 0; i < kOpenings; ++i) {
            opens.append(msUntilDrawn(
                *meter, [&] { return dialog() && list.shows(*dialog(), 0); }, [&] { list.open(screens); }));
            closeAll();
        }
        list.open(screens);
        bench::waitFor([] { return false; }, 500);
        for (int change = 1; change <= kOpenings; ++change) {
            const QString next = list.frame(session, change);
            changes.append(msUntilDrawn(
                *meter, [&] { return dialog() && list.shows(*dialog(), change); }, [&] { session.receive(next); }));
            bench::waitFor([] { return false; }, 100);
        }
        closeAll();
        meter->watched = nullptr;
        if (opens.contains(-1) || changes.contains(-1)) {
            bench::failRun(state, "a frame with the dialog or its change was never drawn (no screen?)");
            return;
        }
        report(state, list.name + u", live, "_s + QString::number(kRows) + u" rows: open to its frame"_s, opens,
               {"change", "a change to its frame"}, changes);
    }
}

void BM_LongListEnd(benchmark::State& state, const test::LongListDialog& dialog, int rows)
{
    Stage stage;
    for (auto _ : state) {
        const Stage::End end = stage.pressEnd(dialog, rows);
        const double median = end.ms.isEmpty() ? 0 : bench::percentile(end.ms, 0.5);
        const double worst = end.ms.isEmpty() ? 0 : bench::percentile(end.ms, 1.0);
        const bool reached = end.count > 0 && end.lastInSight == end.count - 1;
        state.counters["end_ms_median"] = median;
        state.counters["end_ms_max"] = worst;
        state.counters["last_row_in_sight"] = double(end.lastInSight);
        state.SetIterationTime(median / 1000);
        std::printf("%s, %d rows, End: last row in sight %lld of %lld (%s); %.1f ms median, %.1f worst of %d "
                    "(goal: reached, < %.0f: %s)\n",
                    qPrintable(dialog.name), rows, static_cast<long long>(end.lastInSight),
                    static_cast<long long>(end.count - 1), reached ? "reached" : "NOT REACHED", median, worst,
                    int(end.ms.size()), kEndGoalMs, reached && worst < kEndGoalMs ? "met" : "MISSED");
        std::fflush(stdout);
    }
}

// The most link stone holders one message of the session's 16 MiB cap holds,
// each written as briefly as the reader takes it with an id of its own.
int mostHoldersInAMessage()
{
    constexpr int kCap = 16 * 1024 * 1024;
    const QByteArray wrapper = R"({"type":"social.state","payload":{"link_stones":[{"id":"s","name":"s","holders":[]}]}})";
    const QByteArray holder = R"({"player_id":"p000000","display_name":"a"},)";
    return (kCap - int(wrapper.size())) / int(holder.size());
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

// stackCount() fashion items, "f-0" onwards, a look each ("look-<i>"), the
// first one's `firstLook`.
Json fashionItems(const QString& firstLook)
{
    Json items = Json::array();
    for (int i = 0; i < stackCount(); ++i) {
        const QString look = i == 0 ? firstLook : u"look-"_s + QString::number(i);
        Json item = stackJson(u"f-"_s + QString::number(i), u"gown-"_s + QString::number(i),
                              u"礼服"_s + QString::number(i), 1);
        item["kind"] = "fashion";
        Json appearance = Json::object({{"gender", "male"}});
        appearance["character_image_id"] = json::toJsonText(look);
        appearance["icon_image_id"] = json::toJsonText(look);
        item["fashion"] = Json::object({{"role", "踊り子"}, {"appearances", Json::array({appearance})}});
        items.push_back(item);
    }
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

// From `act` to the first frame drawn once `shown` holds, after a short
// rest so that no frame of the round before is counted.
Round toTheFrame(bench::PaintMeter& meter, const std::function<void()>& act, const std::function<bool()>& shown)
{
    bench::waitFor([] { return false; }, 50);
    const double ms = msUntilDrawn(meter, shown, act, kRoundWaitMs);
    return ms >= 0 ? Round{true, ms} : Round{};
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

    // The first fashion item's look is "look-0", then "look-0-<n>" after
    // the change of round n: it follows the three starter looks, in view.
    const auto lookShown = [](HomePageState& screens, const QString& look) {
        const QList<QWidget*> open = screens.openGameDialogs();
        QWidget* option = open.isEmpty() ? nullptr
                                         : open.last()->findChild<QWidget*>(u"character-image-option-status-"_s + look);
        return option && option->isVisible();
    };
    rows.append({"状態, the 画像 tab's looks",
                 [](bench::LiveSession& session) {
                     // The catalogue brings no looks of its own: the starter ones.
                     session.http().answer("GET", "/api/v1/character-options", test::ScriptedAnswer::json(200, "{}"));
                     session.send(u"inventory.state"_s, bag(fashionItems(u"look-0"_s)));
                 },
                 [](HomePageState& screens) {
                     screens.character().showStatusDetails();
                     // The catalogue comes first (from the second opening on,
                     // from the session's copy).
                     QWidget* tab = nullptr;
                     bench::waitFor([&] {
                         const QList<QWidget*> open = screens.openGameDialogs();
                         tab = open.isEmpty() ? nullptr : open.last()->findChild<QAbstractButton*>(u"status-tab-image"_s);
                         return tab != nullptr;
                     }, 5000);
                     if (auto* button = qobject_cast<QAbstractButton*>(tab))
                         button->click();
                 },
                 [lookShown](HomePageState& screens) { return lookShown(screens, u"male-starter-warrior"_s); },
                 [](bench::LiveSession& session, int n) {
                     return session.frame(u"inventory.state"_s, bag(fashionItems(u"look-0-"_s + QString::number(n))));
                 },
                 [lookShown](HomePageState& screens, int n) {
                     return lookShown(screens, u"look-0-"_s + QString::number(n));
                 },
                 [](HomePageState& screens) { closeAll(screens); }});
    return rows;
}

// One row of a keyed list of 100,000 changed, in view: the time from the
// new rows given to the list to the view painted with the change, the
// median and the worst of several.
void BM_OneRowOfAHundredThousand(benchmark::State& state)
{
    constexpr int kCount = 100'000;
    struct Line {
        int number = 0;
        QString text;
        bool operator==(const Line&) const = default;
    };
    QList<Line> lines;
    lines.reserve(kCount);
    for (int i = 0; i < kCount; ++i)
        lines.append({i, test::longListText(i, u"行"_s)});
    const auto rowsOf = [](const QList<Line>& shown) {
        return KeyedRows<Line>(shown, [](const Line& line) { return u"line-"_s + QString::number(line.number); });
    };
    const auto cardOf = [](const Line& line) -> QWidget* {
        auto* label = new QLabel(line.text);
        label->setWordWrap(true);
        return label;
    };
    QWidget window;
    window.resize(800, 600);
    auto* layout = new QVBoxLayout(&window);
    auto* list = new KeyedListView(KeyedListOptions());
    layout->addWidget(list);
    list->setRows<Line>(rowsOf(lines), cardOf);
    window.show();
    bench::waitFor([] { return false; }, 300);
    list->ensureRowVisible(kCount / 2);
    QCoreApplication::processEvents();
    for (auto _ : state) {
        QList<double> changes;
        for (int round = 0; round < kOpenings; ++round) {
            lines[kCount / 2].text = u"変わった行 "_s + QString::number(round);
            const KeyedRows<Line> next = rowsOf(lines);
            QElapsedTimer clock;
            clock.start();
            list->setRows(next);
            list->viewport()->repaint();
            changes.append(double(clock.nsecsElapsed()) / 1e6);
            QCoreApplication::processEvents();
        }
        const auto [median, worst] = spread(state, "change", changes);
        state.SetIterationTime(median / 1000);
        std::printf("one row of %d changed in view: to the view painted %.2f ms median, %.2f worst of %d (goal <= "
                    "16: %s)\n",
                    kCount, median, worst, kOpenings, median <= 16 ? "met" : "MISSED");
        std::fflush(stdout);
    }
}

} // namespace

} // namespace ov

int main(int argc, char** argv)
{
    const auto add = [](const std::string& name, std::function<void(benchmark::State&)> run) {
        benchmark::RegisterBenchmark(name.c_str(), [run](benchmark::State& state) { run(state); })
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    };
    add("BM_OneRowOfAHundredThousand", ov::BM_OneRowOfAHundredThousand);
    for (const ov::test::LongListDialog& dialog : ov::test::longListDialogs())
        add("BM_LongList/" + dialog.name.toStdString(),
            [dialog](benchmark::State& state) { ov::BM_LongList(state, dialog); });
    for (const ov::LiveLongList& list : ov::liveLongLists())
        add("BM_LiveLongList/" + list.name.toStdString(),
            [list](benchmark::State& state) { ov::BM_LiveLongList(state, list); });
    for (const ov::test::LongListDialog& dialog : ov::test::longListDialogs()) {
        QList<int> lengths{100'000};
        // The lists that lost their tail past 16,777,215 px.
        if (dialog.name == u"link stone holders"_s || dialog.name == u"link stones held"_s
            || dialog.name == u"inquiries"_s)
            lengths << 200'000;
        if (dialog.name == u"link stone holders"_s)
            lengths << ov::mostHoldersInAMessage();
        for (const int rows : lengths)
            add("BM_LongListEnd/" + dialog.name.toStdString() + "/" + std::to_string(rows),
                [dialog, rows](benchmark::State& state) { ov::BM_LongListEnd(state, dialog, rows); });
    }
    for (const ov::CounterRow& row : ov::counterRows())
        add(std::string("BM_LiveCounter/") + row.name, [row](benchmark::State& state) { ov::BM_LiveCounter(state, row); });
    return ov::bench::runUiBenchmarks(argc, argv);
}
