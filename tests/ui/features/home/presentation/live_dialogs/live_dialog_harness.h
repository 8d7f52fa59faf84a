#pragma once

#include "../chat/chat_harness.h"
#include "../economy/economy_harness.h"
#include "../notices/notices_harness.h"
#include "../support/support_harness.h"
#include "core/presentation/canvas_dropdown.h"
#include "features/game/application/game_client_payload.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/keyed_list_view.h"
#include "features/home/presentation/kit/live_dialogs.h"
#include "support/direct_input.h"

#include <QPointer>
#include <QScrollArea>
#include <QTest>

#include <chrono>
#include <functional>

namespace ov::test {

// Scrolls each view holding `control` until it is in sight, as a player
// does before pressing it.
inline void scrollIntoSight(QWidget* control)
{
    for (QWidget* w = control->parentWidget(); w; w = w->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(w))
            area->ensureWidgetVisible(control);
        auto* list = qobject_cast<KeyedListView*>(w);
        for (QWidget* card = control; list && card != list; card = card->parentWidget()) {
            if (card->parentWidget() == list->viewport())
                list->ensureKeyVisible(card->objectName());
        }
    }
}

// The home page over a connected client with every feature's pictures and
// records at hand, one live dialog opened through its feature class, and
// the pointer and the server driven as a player and a busy room would.
class LiveDialogHarness : public NoticesHarness {
public:
    LiveDialogHarness()
    {
        ChatHarness::mapStampPictures(images);
        show();
    }

    HomePageState& state() const { return HomePageStateProbe::of(*page); }
    LiveDialogs& liveDialogs() const { return state().liveDialogs(); }
    EconomyScreens& economy() const { return state().economy(); }

    // Remembers the top dialog as the one under test, and reads what its
    // opening sent.
    void opened()
    {
        settle();
        dialog = topDialog();
        if (!dialog)
            qFatal("the row opened no dialog");
        framesSent();
    }

    // What the dialog under test shows inside its frame.
    QWidget* content() const
    {
        auto* frame = qobject_cast<FramedDialog*>(dialog.data());
        return frame ? frame->content() : dialog.data();
    }

    // The visible widget keyed `key` in the dialog under test.
    template <typename T = QWidget>
    T* in(const QString& key) const
    {
        if (!dialog)
            return nullptr;
        for (T* widget : dialog->findChildren<T*>(key)) {
            if (widget->isVisible())
                return widget;
        }
        return nullptr;
    }
    // The text of a one-line text, a plain text block or a label in it.
    QString textIn(const QString& key) const { return shownText(in(key)); }

    // The frames the server received since the last call: a marker is sent
    // through the client and everything before it is read.
    QStringList framesSent()
    {
        Json payload = Json::object();
        payload["n"] = ++m_marker;
        payload["table"] = true;
        const Json marker = event_payload::command(QStringLiteral("test.marker"), payload);
        GameClientProbe::send(*client, marker);
        const QString markerText = QString::fromUtf8(json::serialize(marker));
        QStringList frames;
        for (QString frame = fixture.nextFrame(); frame != markerText; frame = fixture.nextFrame()) {
            if (frame.isEmpty())
                qFatal("the marker never reached the server");
            frames.append(frame);
        }
        return frames;
    }
    // How many of `frames` are commands of `type`.
    static int countOf(const QStringList& frames, const QString& type)
    {
        const QString tag = QStringLiteral("{\"type\":\"") + type + QStringLiteral("\"");
        return int(std::count_if(frames.cbegin(), frames.cend(),
                                 [&tag](const QString& frame) { return frame.startsWith(tag); }));
    }

    // The open dialogs keyed `key`.
    int openKeyed(const QString& key) const
    {
        int count = 0;
        for (QWidget* open : HomePageStateProbe::openGameDialogs(*page))
            count += open->objectName() == key;
        return count;
    }

    QStringList openKeys() const
    {
        QStringList keys;
        for (QWidget* open : HomePageStateProbe::openGameDialogs(*page))
            keys.append(open->objectName());
        return keys;
    }

    // Changes that no open dialog shows: a line in the location's chat and
    // a presence update of the room that brings the members it had.
    void chatLine()
    {
        ++m_lines;
        deliverScoped(QStringLiteral("chat.message"),
                      ChatHarness::line(QStringLiteral("line-") + QString::number(m_lines), QStringLiteral("player-9"),
                                        QStringLiteral("こんにちは ") + QString::number(m_lines),
                                        QStringLiteral("通りすがり")),
                      ChatHarness::locationScope());
    }
    void presenceUpdate()
    {
        Json members = Json::array();
        for (const MemberModel& member : client->locationMembers())
            members.push_back(memberJson(member));
        deliverScoped(QStringLiteral("presence.updated"), Json::object({{"members", members}}),
                      ChatHarness::locationScope());
    }
    static Json memberJson(const MemberModel& member)
    {
        Json entry = Json::object();
        entry["player_id"] = json::toJsonText(member.playerId);
        entry["display_name"] = json::toJsonText(member.displayName);
        entry["icon_image_id"] = json::toJsonText(member.iconImageId);
        entry["icon_background_color"] = json::toJsonText(member.iconBackgroundColor);
        entry["title"] = json::toJsonText(member.title);
        entry["current_location_name"] = json::toJsonText(member.currentLocationName);
        entry["current_cp"] = member.currentCp;
        entry["max_cp"] = member.maxCp;
        return entry;
    }
    // These players in the room (the fixture's own player first).
    void useMembers(const QList<MemberModel>& members)
    {
        GameClientProbe::locationMembers(*client) = members;
        changed();
    }

    void deliverScoped(const QString& type, const Json& payload, const Json& scope)
    {
        if (!fixture.deliverEvent(*client, type, payload, scope))
            qFatal("the event did not arrive");
        settle();
    }

    // The pointer's own halves of a click, as the window system sends them.
    void pressOn(QWidget* widget) { sendMouse(widget, QEvent::MouseButtonPress, widget->rect().center()); }
    void releaseOn(QWidget* widget)
    {
        sendMouse(widget, QEvent::MouseButtonRelease, widget->rect().center());
        GameSessionFixture::drainEvents();
        settle();
    }

    // Runs queued work until `condition` holds (an answer of the HTTPS
    // server), without moving the clock.
    bool until(const std::function<bool()>& condition)
    {
        const bool met = ov::test::waitFor(
            [&] {
                GameSessionFixture::drainEvents();
                return condition();
            },
            5000);
        settle();
        return met;
    }

    QPointer<QWidget> dialog;

private:
    int m_marker = 0;
    int m_lines = 0;
};

} // namespace ov::test
