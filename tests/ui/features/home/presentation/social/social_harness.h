/*
 * Turns plain test values into the JSON of social records, feeds it to a connected client and
 * reads back what the social screens show. The builders nest: holders go into a stone, stones into
 * the state payload, and the harness delivers that payload as a social.state message. Answers of
 * dialogs come through Pending values, which the harness turns into slots a test can look at
 * whenever it likes. The screens are reached through the page, so the page must exist before they
 * are asked for.
 */
#pragma once

#include "../items/item_harness.h"
#include "features/home/presentation/social/chat_character_menu.h"
#include "features/home/presentation/social/social_screens.h"

#include <QTest>

#include <algorithm>

#include <optional>

namespace ov::test {

// Social records as the server writes them.
inline Json profileJson(const QString& name, const QString& title = {}, const QString& location = {})
{
    Json profile = Json::object();
    profile["name"] = json::toJsonText(name);
    profile["character_image_id"] = "female-starter-mage";
    profile["icon_image_id"] = "female-starter-mage";
    profile["icon_background_color"] = "#5D4037";
    profile["battle_level"] = 12;
    profile["craft_level"] = 7;
    profile["title"] = json::toJsonText(title);
    profile["comment"] = "よろしくお願いします";
    profile["current_location_name"] = json::toJsonText(location);
    return profile;
}

inline Json socialPlayerJson(const QString& playerId, const QString& name, bool online = true)
{
    Json player = Json::object();
    player["player_id"] = json::toJsonText(playerId);
    player["display_name"] = json::toJsonText(name);
    player["is_online"] = online;
    return player;
}

// The id doubles as the display name, so the holder "p3" is also shown as p3 where no profile
// gives another name.
inline Json holderJson(const QString& playerId, bool canManage)
{
    Json holder = socialPlayerJson(playerId, playerId);
    holder["can_manage"] = canManage;
    return holder;
}

// The member count is taken from the holders, so three holders give 3 and none gives 0. Membership
// is set to true for each stone; a test that wants an outsider overwrites it afterwards.
inline Json stoneJson(const QString& id, const QString& name, bool canManage, const Json& holders = Json::array(),
                      const QString& description = QStringLiteral("狩りの仲間"))
{
    Json stone = Json::object();
    stone["id"] = json::toJsonText(id);
    stone["name"] = json::toJsonText(name);
    stone["description"] = json::toJsonText(description);
    stone["member_count"] = std::int64_t(holders.size());
    stone["is_member"] = true;
    stone["can_manage"] = canManage;
    stone["holders"] = holders;
    return stone;
}

inline Json socialStateJson(const Json& friends = Json::array(), const Json& blocked = Json::array(),
                            const Json& stones = Json::array())
{
    Json payload = Json::object();
    payload["friends"] = friends;
    payload["blocked_players"] = blocked;
    payload["link_stones"] = stones;
    return payload;
}

// A sender card for another player, as the lists build them.
inline ChatMessageModel senderCard(const QString& playerId, const QString& name)
{
    ChatMessageModel message;
    // The prefix keeps the message id apart from the player id: p2 gives card-p2.
    message.messageId = QStringLiteral("card-") + playerId;
    message.playerId = playerId;
    message.displayName = name;
    message.characterImageId = QStringLiteral("male-starter-warrior");
    message.iconImageId = QStringLiteral("male-starter-warrior");
    message.channel = QStringLiteral("location");
    return message;
}

// Awaits a Pending the test started and keeps what it answered.
template <typename T>
struct Awaited {
    // Empty both before an answer and after an error; `answered` tells the two apart.
    std::optional<T> value;
    bool answered = false;
};

// The home page over a connected client, with what the social screens need.
class SocialHarness : public ItemHarness {
public:
    SocialScreens& social() const { return HomePageStateProbe::of(*page).social(); }

    void socialState(const Json& payload) { deliver(QStringLiteral("social.state"), payload); }

    template <typename T>
    std::shared_ptr<Awaited<T>> await(const Pending<T>& pending)
    {
        // The callback holds its own share of the slot, so an answer that arrives after the test
        // has dropped it still writes to live memory.
        auto awaited = std::make_shared<Awaited<T>>();
        pending.then(&m_context, [awaited](Result<T> result) {
            awaited->answered = true;
            if (result.hasValue())
                awaited->value = result.get();
        });
        return awaited;
    }

    // Opens the player action menu for `message`; the answer lands in the
    // returned slot.
    std::shared_ptr<Awaited<std::optional<ChatCharacterAction>>> openMenu(
        const ChatMessageModel& message, bool openFriendChat = false,
        const std::optional<LinkStoneModel>& revoke = std::nullopt)
    {
        auto answer = await(social().showChatCharacterMenu(message, openFriendChat, revoke));
        settle();
        return answer;
    }

    // The keys of the menu's buttons, top to bottom.
    QStringList menuKeys() const
    {
        QStringList keys;
        // With no menu open the list comes back empty instead of the search running on a null
        // widget.
        QWidget* menu = inDialog(QStringLiteral("chat-character-menu-content"));
        if (!menu)
            return keys;
        QList<QWidget*> buttons;
        for (QWidget* child : menu->findChildren<QWidget*>()) {
            if (child->objectName().startsWith(QStringLiteral("chat-character-action-")))
                buttons.append(child);
        }
        // The search returns object tree order, so the buttons are sorted by place. y() is
        // relative to the parent, so this relies on the buttons being siblings.
        std::sort(buttons.begin(), buttons.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
        for (QWidget* button : buttons)
            keys.append(button->objectName().mid(QStringLiteral("chat-character-action-").size()));
        return keys;
    }

private:
    // Receiver for the callbacks; as a member of the derived class it is destroyed before anything
    // ItemHarness holds.
    QObject m_context;
};

} // namespace ov::test
