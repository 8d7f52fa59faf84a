// The application library of scripts/keyboard-check.sh: the client as it
// ships (appMain on the runner's window), with the game server inside this
// library on 127.0.0.1 (REST and wss over TLS, trusted through its own
// authority only) and an in-memory credential store. A driver logs in and
// enters the game; from then on the check plays with real X input from
// outside, and this library only reports, one line each on standard output:
//
//   ready CHAT_X CHAT_Y STATUS_X STATUS_Y   screen points of the chat field
//                                           and the 状態 button
//   text TEXT                               the chat field's text, at each change
//   dialog KEY CLOSE_X CLOSE_Y              a dialog opened; its × (or 退出する)
//   closed                                  the last dialog closed
//   face X Y                                the face icon of ボブ's chat line
//   sent TEXT                               the server received a chat line
//   connection STATUS                       the session's connection, at each
//                                           change (connected, reconnecting, ...)
//
// and takes commands on standard input, one a line: "offer-chest", the
// server putting the character into a room with a chest, whose entry dialog
// the game offers by itself; "chat-line", ボブ saying something in the
// location's chat; "drop-connection", the server dropping every connection
// as if it went away (the client reconnects by itself). A "room.leave"
// frame is answered with "room.left", as the server does.

#include "driven_app.h"

#include "core/json/json.h"
#include "core/platform/clock.h"
#include "core/presentation/canvas_view.h"
#include "core/presentation/modal_layer.h"
#include "features/game/application/world_test_events.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/kit_button.h"
#include "support/game_session_fixture.h"
#include "support/test_certificates.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QSocketNotifier>
#include <QTimer>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

using ov::test::reportLine;

ov::test::GameSessionFixture& server()
{
    static auto* game = [] {
        auto* fixture = new ov::test::GameSessionFixture;
        ov::test::HttpsTestServer& http = fixture->http();
        const QUrl base = http.baseUrl();
        const ov::Json version{
            {"minimum_version", "1.0.0"},
            {"asset_manifest_url", base.resolved(QUrl(u"/manifest.json"_s)).toString().toStdString()}};
        http.answer("GET", "/api/v1/client-version", ov::test::ScriptedAnswer::json(200, ov::json::serialize(version)));
        const ov::Json manifest{{"base_url", base.resolved(QUrl(u"/files/"_s)).toString().toStdString()},
                                {"files", ov::Json::array()}};
        http.answer("GET", "/manifest.json", ov::test::ScriptedAnswer::json(200, ov::json::serialize(manifest)));
        const ov::Json character = ov::test::world::skilledCharacter();
        const ov::Json session{{"session_id", "session-1"}, {"player_id", "player-1"}, {"display_name", "アリス"},
                               {"token", ov::test::GameSessionFixture::kToken},
                               {"expires_at", "2030-01-01T00:00:00Z"}, {"login_id", "alice_01"},
                               {"character", character}, {"characters", ov::Json::array({character})}};
        http.answer("POST", "/api/v1/auth/login", ov::test::ScriptedAnswer::json(200, ov::json::serialize(session)));
        const ov::Json connected = ov::test::GameSessionFixture::connectedPayload(u"loc-1"_s, {}, character);
        fixture->webSockets().replyHook = [fixture, connected](int client, const QString& text) {
            const ov::Json frame = ov::json::parse(text.toUtf8());
            const std::string type = frame.value("type", std::string());
            const auto answer = [&](const QString& event, const ov::Json& payload, const ov::Json& scope) {
                fixture->webSockets().sendTextTo(
                    client, ov::test::GameSessionFixture::eventText(event, payload, scope, u"ev-answer"_s,
                                                                    fixture->clock().now()));
            };
            if (type == "session.authenticate")
                answer(u"session.connected"_s, connected, ov::Json::object());
            else if (type == "chat.send")
                reportLine(u"sent "_s + QString::fromStdString(frame["payload"].value("text", std::string())));
            else if (type == "room.leave")
                answer(u"room.left"_s, ov::Json::object(),
                       ov::test::world::scope(u"sublocation"_s, u"loc-1"_s, u"vault"_s));
        };
        return fixture;
    }();
    return *game;
}

ov::AppEnvironment checkEnvironment(QWidget* window, ov::WindowChannel* channel)
{
    return ov::test::drivenEnvironment(window, channel, ov::test::trustingSslConfiguration(),
                                       server().http().baseUrl());
}

// Logs in and enters the game on a 20 ms poll, then reports what the check
// needs to aim its pointer and what the chat field and the dialogs do.
class Driver final : public QObject {
public:
    Driver(ov::AppRun* run, QWidget* window) : QObject(window), m_entry(run), m_window(window)
    {
        connect(&m_poll, &QTimer::timeout, this, &Driver::step);
        m_poll.start(20);
        auto* commands = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
        connect(commands, &QSocketNotifier::activated, this, &Driver::readCommand);
    }

private:
    ov::HomePage* homePage() const { return m_entry.homePage(); }

    // The centre of `widget` on the screen, "X Y".
    QString onScreen(const QWidget* widget) const
    {
        auto* view = m_window->findChild<ov::CanvasView*>();
        const QPointF inCanvas(widget->mapTo(view->canvas(), widget->rect().center()));
        const QPoint global = view->viewport()->mapToGlobal(view->mapFromCanvas(inCanvas).toPoint());
        return QString::number(global.x()) + u' ' + QString::number(global.y());
    }

    void step()
    {
        if (m_ready) {
            followDialogs();
            followConnection();
            followFace();
            return;
        }
        ov::HomePage* page = homePage();
        auto* chat = page ? page->findChild<QPlainTextEdit*>(u"chat-input"_s) : nullptr;
        auto* status = page ? page->findChild<QWidget*>(u"status-menu-button"_s) : nullptr;
        if (!m_entry.advance() || !chat || !status || !chat->isVisible())
            return;
        m_ready = true;
        connect(chat, &QPlainTextEdit::textChanged, this, [chat] { reportLine(u"text "_s + chat->toPlainText()); });
        reportLine(u"ready "_s + onScreen(chat) + u' ' + onScreen(status));
    }

    void followDialogs()
    {
        ov::ModalLayer* layer = homePage() ? ov::ModalLayer::of(homePage()) : nullptr;
        QWidget* top = layer ? layer->topContent() : nullptr;
        if (top == m_topDialog && bool(top) == m_dialogShown)
            return;
        m_topDialog = top;
        m_dialogShown = top;
        if (!top) {
            reportLine(u"closed"_s);
            return;
        }
        // Its ×, else (a room's own dialog) the button that leaves the room.
        QWidget* close = top->findChild<QWidget*>(u"resource-entry-leave"_s);
        for (ov::KitButton* button : top->findChildren<ov::KitButton*>()) {
            if (button->assetPath() == ov::FramedDialog::kCloseImage && button->isVisible()) {
                close = button;
                break;
            }
        }
        reportLine(u"dialog "_s + top->objectName() + u' ' + (close ? onScreen(close) : u"- -"_s));
    }

    void followConnection()
    {
        const ov::GameClient* client = m_entry.gameClient();
        if (!client || client->connectionStatus() == m_connection)
            return;
        m_connection = client->connectionStatus();
        static const QString names[] = {u"disconnected"_s, u"connecting"_s, u"connected"_s, u"reconnecting"_s};
        reportLine(u"connection "_s + names[int(m_connection)]);
    }

    // Once ボブ's line stands in the chat's list, where its face icon is.
    void followFace()
    {
        if (m_faceShown || !m_faceAwaited)
            return;
        auto* face = homePage()->findChild<QWidget*>(u"chat-character-menu-"_s + kBobsLine);
        if (!face || !face->isVisible())
            return;
        m_faceShown = true;
        reportLine(u"face "_s + onScreen(face));
    }

    void readCommand()
    {
        char buffer[256];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0)
            return;
        m_command += QString::fromUtf8(buffer, qsizetype(got));
        qsizetype end = -1;
        while ((end = m_command.indexOf(u'\n')) >= 0) {
            const QString command = m_command.left(end).trimmed();
            m_command.remove(0, end + 1);
            if (command == u"offer-chest"_s) {
                ov::Json room = ov::test::world::subLocation(u"vault"_s, u"loc-1"_s, u"resource"_s);
                room["chest"] = ov::test::world::chest(u"c"_s, 3, 2);
                server().sendEvent(u"sublocation.state"_s, ov::test::world::subLocationState(room, {}),
                                   ov::test::world::scope(u"sublocation"_s, u"loc-1"_s, u"vault"_s));
            } else if (command == u"chat-line"_s) {
                const ov::Json line{{"message_id", kBobsLine.toStdString()},
                                    {"player_id", "player-2"},
                                    {"display_name", "ボブ"},
                                    {"icon_image_id", "icon-1"},
                                    {"text", "やあ"}};
                m_faceAwaited = true;
                // ボブ comes into the location, which starts its chat for
                // the player as a server does, and speaks. Both now by the
                // client's clock: the location's chat shows only what was
                // said since it started.
                const ov::Json here = ov::test::world::scope(u"location"_s, u"loc-1"_s);
                const auto sayNow = [here](const QString& type, const ov::Json& payload, const QString& id) {
                    server().webSockets().sendText(ov::test::GameSessionFixture::eventText(
                        type, payload, here, id, ov::Clock::system().now()));
                };
                sayNow(u"location.state"_s,
                       ov::test::world::locationState(ov::test::world::homeLocation(u"始まりの村"_s),
                                                      {u"player-1"_s, u"player-2"_s}),
                       u"ev-bob-comes"_s);
                sayNow(u"chat.message"_s, line, u"ev-bob-says"_s);
            } else if (command == u"drop-connection"_s) {
                server().webSockets().abortClients();
            }
        }
    }

    static inline const QString kBobsLine = u"line-bob"_s;

    ov::test::GameEntry m_entry;
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_topDialog;
    bool m_dialogShown = false;
    bool m_ready = false;
    bool m_faceAwaited = false;
    bool m_faceShown = false;
    ov::ConnectionStatus m_connection = ov::ConnectionStatus::connected;
    QTimer m_poll;
    QString m_command;
};

} // namespace

extern "C" OV_APP_EXPORT int ov_app_main(const OvAppHost* host)
{
    return ov::test::runDrivenApp<Driver>(host, checkEnvironment);
}
