#pragma once

#include "../home_page_harness.h"
#include "core/presentation/modal_layer.h"
#include "features/game/application/world_test_events.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "support/canvas_input.h"
#include "support/direct_input.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <nlohmann/json.hpp>

#include <functional>

namespace ov::test {

// One event of the server's, in the envelope it writes.
struct ServerEvent {
    QString type;
    Json payload = Json::object();
    Json scope = Json::object();
};
using ServerEvents = QList<ServerEvent>;

// A player at the home page of a live session over the test servers: the
// test is the server. The player presses controls by their keys, one press
// and one release each, and between the two the server talks (a chat line
// and somebody coming or going) and changes what the open dialog shows (the
// test says how: meanwhile). The server reads every command the client
// sends and answers it with what a server would send.
//
// A step that goes wrong returns false and says what it met in problem().
class Journey : public HomePageHarness {
public:
    static inline const QString kTown = QStringLiteral("loc-1");

    // A session in the town of `locations` (kTown), the server telling who
    // is there as it does after the connection.
    Journey(const Json& locations, const Json& character)
    {
        fixture.http().answer("GET", "/api/v1/locations",
                              ScriptedAnswer::json(200, json::serialize(Json::object({{"locations", locations}}))));
        fixture.http().answer("GET", "/api/v1/reports", ScriptedAnswer::json(200, R"({"reports":[]})"));
        fixture.http().answer("GET", "/api/v1/contact-inquiries", ScriptedAnswer::json(200, R"({"inquiries":[]})"));
        connectClient(GameSessionFixture::connectedPayload(kTown, {}, character));
        showPage(client.get());
        for (const Json& location : locations) {
            if (location.value("id", std::string()) == kTown.toStdString())
                serverSends({{QStringLiteral("location.state"),
                              world::locationState(location, {QStringLiteral("player-1"), QStringLiteral("player-2")}),
                              world::scope(QStringLiteral("location"), kTown)}});
        }
        settle();
    }

    const QString& problem() const { return m_problem; }
    // Every command the server heard, in order.
    const QStringList& heard() const { return m_heard; }
    // How often the player turned the wheel to find a card.
    int wheelTurns() const { return m_wheelTurns; }

    // ---- The server

    // The scope of the room the player stands in now.
    Json here() const
    {
        const std::optional<SubLocationModel>& room = client->subLocation();
        return room ? world::scope(QStringLiteral("sublocation"), kTown, room->id)
                    : world::scope(QStringLiteral("location"), kTown);
    }

    // The server pushes `events`, each taken in by the client, then the page
    // draws its next frame.
    bool serverSends(const ServerEvents& events)
    {
        for (const ServerEvent& event : events) {
            if (!fixture.deliverEvent(*client, event.type, event.payload, event.scope))
                return fail(u"the client did not take in "_qs + event.type);
        }
        settle();
        return true;
    }

    // The next command the server reads must be `type` with `payload`
    // (compared as JSON values); it answers with `answer`.
    bool serverHears(const QString& type, const Json& payload = Json::object(), const ServerEvents& answer = {})
    {
        const QString text = fixture.nextFrame();
        if (text.isEmpty())
            return fail(u"the server waited for "_qs + type + u" and heard nothing"_qs);
        const nlohmann::json sent = nlohmann::json::parse(text.toStdString(), nullptr, false);
        nlohmann::json expected = nlohmann::json::object();
        expected["type"] = type.toStdString();
        expected["payload"] = nlohmann::json::parse(payload.dump());
        if (sent != expected)
            return fail(u"the server waited for "_qs + QString::fromStdString(expected.dump()) + u" and heard "_qs
                        + text);
        m_heard.append(type);
        return serverSends(answer);
    }

    // Nothing was sent that the server has not read.
    bool quiet()
    {
        if (!fixture.nextFrameIsMarker(*client))
            return fail(u"the client sent a command nobody expected"_qs);
        return true;
    }

    // From now on, while a press is held, the server also sends `change`:
    // something that moves what the open dialog shows (a wallet at the bank,
    // an offer in the trade, the bag at the market). Each call is the
    // server's next change, never the last one again. None: the talk only.
    void meanwhile(std::function<ServerEvents()> change) { m_meanwhile = std::move(change); }

    // The server's talk that comes while a key or a button is held down: a
    // chat line in the town and somebody coming or going.
    ServerEvents talk()
    {
        ++m_talks;
        Json line = Json::object();
        line["message_id"] = json::toJsonText(u"town-"_qs + QString::number(m_talks));
        line["player_id"] = "player-2";
        line["display_name"] = "ボブ";
        line["text"] = json::toJsonText(u"いい天気だね "_qs + QString::number(m_talks));
        QStringList present{QStringLiteral("player-1"), QStringLiteral("player-2")};
        if (m_talks % 2)
            present.append(u"traveller-"_qs + QString::number(m_talks));
        Json presence = Json::object();
        presence["members"] = world::members(present);
        return {{QStringLiteral("chat.message"), line, world::scope(QStringLiteral("location"), kTown)},
                {QStringLiteral("presence.updated"), presence, here()}};
    }
    bool serverTalks() { return serverSends(talk()); }
    // What comes while a press is held: the talk and the dialog's change.
    bool serverTalksAndChanges()
    {
        ServerEvents events = talk();
        if (m_meanwhile)
            events += m_meanwhile();
        return serverSends(events);
    }

    // ---- The player

    // The control `key` where the player can see it: in the top dialog when
    // one is open, else on the page; none when it is hidden or scrolled away.
    QWidget* control(const QString& key) const
    {
        QWidget* top = view->modalLayer()->topContent();
        QWidget* root = top ? top : static_cast<QWidget*>(page.data());
        QWidget* found = root ? root->findChild<QWidget*>(key) : nullptr;
        if (!found || !found->isVisible() || found->visibleRegion().isEmpty())
            return nullptr;
        return found;
    }
    bool shows(const QString& key) const { return control(key) != nullptr; }
    // The words the control `key` shows, as the player reads them.
    QString textOf(const QString& key) const { return shownText(control(key)); }
    QString topKey() const
    {
        QWidget* top = view->modalLayer()->topContent();
        return top ? top->objectName() : QString();
    }
    int openDialogs() const { return view->modalLayer()->openCount(); }

    // Presses `key` and lets go, the server talking in between; then the
    // player looks for a moment before the next press.
    bool press(const QString& key)
    {
        QWidget* target = control(key);
        if (!target)
            return fail(u"no "_qs + key + u" to press (top dialog: "_qs + topKey() + u")"_qs);
        return pressWidget(target, key);
    }

    // A quick player's double click on `key`: two clicks in the
    // double-click interval at one place, the server talking and changing
    // things while each press is held. `between` runs after the first
    // click: a server that answers before the second press comes. What the
    // first click closed or replaced, the second press must not reach
    // through.
    bool doublePress(const QString& key, const std::function<bool()>& between = {})
    {
        QWidget* target = control(key);
        if (!target)
            return fail(u"no "_qs + key + u" to double press (top dialog: "_qs + topKey() + u")"_qs);
        return doublePressWidget(target, key, between);
    }

    // Types `text` into the field `key`, a key press and its release for
    // each character, the server talking in between. The field must stay the
    // one the player types in.
    bool type(const QString& key, const QString& text)
    {
        const QPointer<QLineEdit> field = qobject_cast<QLineEdit*>(control(key));
        if (!field)
            return fail(u"no field "_qs + key);
        field->setFocus();
        for (const QChar character : text) {
            const auto code = Qt::Key(character.unicode());
            QKeyEvent down(QEvent::KeyPress, code, Qt::NoModifier, QString(character));
            QCoreApplication::sendEvent(field, &down);
            if (!serverTalks())
                return false;
            if (!field)
                return fail(key + u" was gone while the player held "_qs + character + u" down"_qs);
            QKeyEvent up(QEvent::KeyRelease, code, Qt::NoModifier, QString(character));
            QCoreApplication::sendEvent(field, &up);
        }
        return pause();
    }

    // Turns the wheel over the list that holds `key` until the control is in
    // view; false when the list ends first.
    bool scrollTo(const QString& key)
    {
        QWidget* top = view->modalLayer()->topContent();
        const QPointer<QWidget> card = top ? top->findChild<QWidget*>(key) : nullptr;
        if (!card)
            return fail(u"no "_qs + key + u" in "_qs + topKey());
        QAbstractScrollArea* area = nullptr;
        for (QWidget* parent = card->parentWidget(); parent && !area; parent = parent->parentWidget())
            area = qobject_cast<QAbstractScrollArea*>(parent);
        if (!area)
            return fail(key + u" is in no scrolling list"_qs);
        QWidget* viewport = area->viewport();
        const auto inView = [&] {
            return viewport->rect().contains(QRect(card->mapTo(viewport, QPoint()), card->size()));
        };
        const QPointer<QWidget> list = viewport;
        for (int turn = 0; turn < 40 && !inView(); ++turn) {
            turnWheel(*view, viewport, viewport->rect().center());
            ++m_wheelTurns;
            settle();
            if (!card || !list)
                return fail(key + u" was gone while the list turned"_qs);
        }
        return inView() || fail(key + u" cannot be scrolled into view"_qs);
    }

    enum class Clicks { once, twice };
    // Closes the top dialog with its corner button, clicked once or double
    // clicked: one dialog closes either way.
    bool closeDialog(Clicks clicks = Clicks::once)
    {
        auto* frame = qobject_cast<FramedDialog*>(view->modalLayer()->topContent());
        if (!frame || !frame->closeButton())
            return fail(u"no dialog to close"_qs);
        const int before = openDialogs();
        const QString name = frame->objectName();
        const QString what = u"the corner close of "_qs + name;
        if (!(clicks == Clicks::once ? pressWidget(frame->closeButton(), what)
                                     : doublePressWidget(frame->closeButton(), what, {})))
            return false;
        return openDialogs() == before - 1
               || fail(u"closing "_qs + name + u" left "_qs + QString::number(openDialogs()) + u" of "_qs
                       + QString::number(before) + u" dialogs open"_qs);
    }

    // How many requests for `path` the HTTPS server has had.
    int requestsFor(const QByteArray& path)
    {
        int count = 0;
        for (const RecordedRequest& request : fixture.http().requests())
            count += request.path() == path ? 1 : 0;
        return count;
    }

    // Until `condition` holds: what comes over the network takes real time.
    template <typename Condition>
    bool waitUntil(Condition condition, const QString& what)
    {
        const bool met = waitFor([&] {
            settle();
            return condition();
        });
        return met || fail(u"still waiting for "_qs + what);
    }

    // Virtual time passes: battle pictures play out, flashes end.
    void wait(std::chrono::milliseconds time)
    {
        fixture.advance(time, std::chrono::milliseconds(20));
        settle();
    }

    // A frame, and the widgets it replaced gone.
    void settle()
    {
        frame();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    bool fail(const QString& problem)
    {
        if (m_problem.isEmpty())
            m_problem = problem;
        return false;
    }

private:
    bool pressWidget(QWidget* target, const QString& key)
    {
        const QPoint at = canvasPoint(target);
        quint64& time = directInputTime();
        if (!pressAndHold(target, key, at, ++time))
            return false;
        mouseThroughView(QEvent::MouseButtonRelease, at, ++time);
        time += quint64(QApplication::doubleClickInterval()) + 1;
        return pause();
    }

    bool doublePressWidget(QWidget* target, const QString& key, const std::function<bool()>& between)
    {
        const QPoint at = canvasPoint(target);
        quint64& time = directInputTime();
        const quint64 first = ++time;
        if (!pressAndHold(target, key, at, first))
            return false;
        mouseThroughView(QEvent::MouseButtonRelease, at, first + 60);
        GameSessionFixture::drainEvents();
        settle();
        if (between && !between())
            return false;
        // Well inside the interval, whatever the first click left there.
        const quint64 second = first + 120;
        mouseThroughView(QEvent::MouseButtonPress, at, second);
        mouseThroughView(QEvent::MouseButtonDblClick, at, second);
        if (!serverTalksAndChanges())
            return false;
        mouseThroughView(QEvent::MouseButtonRelease, at, second + 60);
        time = second + 60 + quint64(QApplication::doubleClickInterval()) + 1;
        return pause();
    }

    // Presses `target` at `at`; the server talks and changes things while
    // the button is down.
    bool pressAndHold(QWidget* target, const QString& key, QPoint at, quint64 time)
    {
        const QPointer<QWidget> pressed(target);
        mouseThroughView(QEvent::MouseButtonPress, at, time);
        if (!serverTalksAndChanges())
            return false;
        // The hand is still down: whatever the server changed must not have
        // taken the control from under it.
        return pressed || fail(key + u" was gone before the player let go"_qs);
    }

    // The middle of what the player sees of `widget`, on the canvas.
    QPoint canvasPoint(QWidget* widget) const
    {
        return widget->mapTo(canvas(), widget->visibleRegion().boundingRect().center());
    }

    // The mouse at `at` on the canvas as the window system delivers it: to
    // the view, which hands it to the widget there (or the one holding the
    // press).
    void mouseThroughView(QEvent::Type type, QPoint at, quint64 time)
    {
        const QPointF point = view->mapFromCanvas(QPointF(at));
        QWidget* viewport = view->viewport();
        QMouseEvent event(type, point, viewport->mapToGlobal(point), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        event.setTimestamp(time);
        QCoreApplication::sendEvent(viewport, &event);
    }

    // What the release set off runs; the player looks a moment (past the
    // double-click interval) before the next press.
    bool pause()
    {
        GameSessionFixture::drainEvents();
        settle();
        fixture.advance(std::chrono::milliseconds(QApplication::doubleClickInterval() + 100),
                        std::chrono::milliseconds(50));
        settle();
        return true;
    }

    QString m_problem;
    QStringList m_heard;
    std::function<ServerEvents()> m_meanwhile;
    int m_talks = 0;
    int m_wheelTurns = 0;
};

// Runs one step of the journey; a step that goes wrong says what it met.
#define WALK(step) QVERIFY2((step), qPrintable(journey.problem()))

} // namespace ov::test
