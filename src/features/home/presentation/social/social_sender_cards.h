#pragma once

#include "core/time/instant.h"
#include "features/game/data/chat/chat_message_model.h"
#include "features/game/data/social/link_stone_models.h"
#include "features/game/data/social/social_player_models.h"

namespace ov {

// The card of a player whose record carries none: the record's name, the
// starter pictures on the default colour, levels 1, nothing else.
ChatCharacterProfileModel defaultSocialProfile(const QString& displayName);

// What the player action menu is told of a friend: the friend's card (or
// the default one), at the epoch, on the friend channel.
ChatMessageModel friendSenderCard(const SocialPlayerModel& player);
// What the profile dialog is told of a blocked player: the card when there
// is one (else the starter icon and no portrait), at `now`.
ChatMessageModel blockedPlayerSenderCard(const SocialPlayerModel& player, Instant now);
// What the player action menu is told of a member of `stone`.
ChatMessageModel linkStoneMemberSenderCard(const LinkStoneModel& stone, const LinkStoneHolderModel& holder);

} // namespace ov
