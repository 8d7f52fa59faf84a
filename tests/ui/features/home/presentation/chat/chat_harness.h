/*
 * Gives the chat tests a running home page and short ways to put chat data into it. The
 * constructor maps the pictures, and start() connects the client and shows the page. After that
 * the helpers either deliver events to the client or write its state through GameClientProbe.
 * start() has to come first, because those helpers dereference the client, and state() the page.
 * The static Json builders need no harness object.
 */
#pragma once

#include "features/game/data/chat/chat_stamps.h"
#include "features/home/presentation/chat/chat_pane.h"
#include "features/home/presentation/kit/kit_services.h"
#include "../home_page_harness.h"

#include <QTest>

namespace ov::test {

// A home page over a connected client, with the chat's pictures mapped to
// the shipped stand-ins, and the events the chat tests push.
class ChatHarness : public HomePageHarness {
public:
    ChatHarness()
    {
        mapStampPictures(images);
        images.map(QStringLiteral("character_icons"), QStringLiteral("face-a"), QStringLiteral("test/face-a.png"),
                   standInFace(QColor(0x8D, 0x5A, 0x2B)));
        images.map(QStringLiteral("character_icons"), QStringLiteral("face-b"), QStringLiteral("test/face-b.png"),
                   standInFace(QColor(0x3B, 0x5B, 0x9A)));
    }

    // The stamps and the stamp button as the shipped stand-ins.
    static void mapStampPictures(HomeTestImages& images)
    {
        // The file name is the stamp id, so "thanks" maps to assets/images/chat_stamps/thanks.png.
        for (const ChatStampDefinition& stamp : chatStampDefinitions())
            images.map(QStringLiteral("chat_stamps"), stamp.id,
                       QStringLiteral("assets/images/chat_stamps/") + stamp.id + QStringLiteral(".png"));
        images.map(QStringLiteral("chat_stamp_ui"), QStringLiteral("button"),
                   QStringLiteral("assets/images/chat_stamp_ui/button.png"));
    }

    GameClient& start()
    {
        GameClient& started = connectClient();
        showPage(&started);
        return started;
    }

    HomePageState& state() const { return HomePageStateProbe::of(*page); }
    ChatPane& chat() const { return state().chat(); }
    KitServices kit() { return {images, fixture.clock()}; }

    // Pushes one event and lets the page take it in.
    void deliver(const QString& type, const Json& payload, const Json& scope = Json::object())
    {
        // A QVERIFY here would only leave this function, so a refused event ends the whole run
        // through qFatal instead of letting the test go on with stale state.
        if (!fixture.deliverEvent(*client, type, payload, scope))
            qFatal("the client did not take the event in");
        frame();
    }

    static Json text(const QString& value) { return json::toJsonText(value); }

    static Json locationScope()
    {
        // The room in enterRoom() names the same location id, so the two have to change together.
        Json scope = Json::object();
        scope["type"] = "location";
        scope["location_id"] = "loc-1";
        return scope;
    }

    // A chat line in the location from `sender`.
    static Json line(const QString& id, const QString& sender, const QString& textValue,
                     const QString& displayName = QStringLiteral("ボブ"))
    {
        Json payload = Json::object();
        // The id ends up in the object names the tests look up, such as chat-message-bubble-m1 for
        // "m1".
        payload["message_id"] = text(id);
        payload["player_id"] = text(sender);
        payload["display_name"] = text(displayName);
        payload["text"] = text(textValue);
        return payload;
    }

    void chatLine(const Json& payload) { deliver(QStringLiteral("chat.message"), payload, locationScope()); }

    static Json members(int count, const QString& prefix)
    {
        Json list = Json::array();
        for (int i = 0; i < count; ++i) {
            Json member = Json::object();
            // Id and display name are the same text: members(2, "p") gives p0 and p1.
            member["player_id"] = text(prefix + QString::number(i));
            member["display_name"] = text(prefix + QString::number(i));
            list.push_back(member);
        }
        return list;
    }

    static Json member(const QString& id, const QString& name)
    {
        Json member = Json::object();
        member["player_id"] = text(id);
        member["display_name"] = text(name);
        return member;
    }

    // These players present in the location, whose chat runs from the start.
    void locationMembers(const Json& list)
    {
        // The new list replaces the old one whole, so a player is made to leave by calling this
        // again without them. Each entry needs both fields as strings, the way member() and
        // members() build them.
        QList<MemberModel> members;
        for (const Json& entry : list)
            members.append(MemberModel{.playerId = QString::fromStdString(entry["player_id"].get<std::string>()),
                                       .displayName =
                                           QString::fromStdString(entry["display_name"].get<std::string>())});
        GameClientProbe::locationMembers(*client) = members;
        GameClientProbe::locationChatStartedAt(*client) = Instant::fromMilliseconds(0);
        // The two values above were written past the event path, so the page is nudged by hand
        // before the next frame.
        nudge();
        frame();
    }

    void enterRoom(const Json& list)
    {
        Json room = Json::object();
        room["id"] = "room-1";
        // No scope is passed on for this event, so deliver() sends its default empty object; the
        // location is named only inside the room.
        room["location_id"] = "loc-1";
        room["name"] = "酒場";
        Json payload = Json::object();
        payload["sub_location"] = room;
        payload["members"] = list;
        deliver(QStringLiteral("sublocation.state"), payload);
    }

    // The bag holding one stamp set of `quantity` listing `stampIds`.
    void bagWithStampSet(std::int64_t quantity, const QStringList& stampIds)
    {
        Json ids = Json::array();
        for (const QString& id : stampIds)
            ids.push_back(text(id));
        Json set = Json::object();
        set["instance_id"] = "set-1";
        set["item_id"] = "stamp-set";
        set["name"] = "スタンプセット";
        set["kind"] = "chat_stamp_set";
        // A quantity of 0 still sends the set with its stamp ids, which lets a test tell a set
        // that is owned from one that is merely listed.
        set["quantity"] = quantity;
        set["chat_stamp_ids"] = ids;
        Json items = Json::array();
        items.push_back(set);
        Json payload = Json::object();
        payload["items"] = items;
        deliver(QStringLiteral("inventory.state"), payload);
    }
};

} // namespace ov::test
