/*
 * Makes chat messages that stand for players picked from a list, so that the chat's player menu
 * and profile card can be opened for a friend, a blocked player or a link stone member. Friends
 * and stone members go through cardMessage with a default profile where they have none; a blocked
 * player without a profile stays without one.
 */
#include "features/home/presentation/social/social_sender_cards.h"

#include "features/home/presentation/social/social_player_row.h"

using namespace Qt::StringLiterals;

namespace ov {

namespace {

// The card's pictures on the message, as the menu and profile read them.
ChatMessageModel cardMessage(const QString& messageId, const QString& playerId, const QString& displayName,
                             const ChatCharacterProfileModel& profile, const QString& channel)
{
    // The pictures are set on the message as well as inside the profile, so both places agree. The
    // time is a fixed one, as nothing was said.
    ChatMessageModel message;
    message.messageId = messageId;
    message.playerId = playerId;
    message.displayName = displayName;
    message.occurredAt = Instant::epoch();
    message.isSubLocation = false;
    message.characterImageId = profile.characterImageId;
    message.iconImageId = profile.iconImageId;
    message.iconBackgroundColor = profile.iconBackgroundColor;
    message.characterProfile = profile;
    message.channel = channel;
    return message;
}

} // namespace

ChatCharacterProfileModel defaultSocialProfile(const QString& displayName)
{
    ChatCharacterProfileModel profile;
    profile.name = displayName;
    profile.characterImageId = kDefaultCharacterIconId;
    profile.iconImageId = kDefaultCharacterIconId;
    profile.iconBackgroundColor = kDefaultCharacterIconColor;
    profile.battleLevel = 1;
    profile.craftLevel = 1;
    return profile;
}

ChatMessageModel friendSenderCard(const SocialPlayerModel& player)
{
    const ChatCharacterProfileModel profile = player.characterProfile.value_or(defaultSocialProfile(player.displayName));
    // With display name Aki, an empty profile name gives Aki and a profile name Ren gives Ren.
    // Only the message gets this name; the profile keeps its own.
    const QString name = profile.name.isEmpty() ? player.displayName : profile.name;
    return cardMessage(u"friend-profile-"_s + player.playerId, player.playerId, name, profile, u"friend"_s);
}

ChatMessageModel blockedPlayerSenderCard(const SocialPlayerModel& player, Instant now)
{
    ChatMessageModel message;
    message.messageId = u"blocked-player-"_s + player.playerId;
    message.playerId = player.playerId;
    message.displayName = player.displayName;
    message.occurredAt = now;
    message.isSubLocation = false;
    message.channel = u"location"_s;
    // Without a profile only the icon and its colour get defaults; the character image and the
    // profile keep the message's initial values.
    if (const auto& profile = player.characterProfile) {
        message.characterImageId = profile->characterImageId;
        message.iconImageId = profile->iconImageId;
        message.iconBackgroundColor = profile->iconBackgroundColor;
        message.characterProfile = profile;
    } else {
        message.iconImageId = kDefaultCharacterIconId;
        message.iconBackgroundColor = kDefaultCharacterIconColor;
    }
    return message;
}

ChatMessageModel linkStoneMemberSenderCard(const LinkStoneModel& stone, const LinkStoneHolderModel& holder)
{
    // Stone s1 and player p7 give link-stone-member-s1-p7, so one player in two stones has two
    // message ids. The name is the holder's, even where the profile has another.
    return cardMessage(u"link-stone-member-"_s + stone.id + u"-"_s + holder.playerId, holder.playerId,
                       holder.displayName, holder.characterProfile.value_or(defaultSocialProfile(holder.displayName)),
                       u"location"_s);
}

} // namespace ov
