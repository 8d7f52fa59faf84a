#pragma once

#include "features/game/data/chat/direct_chat_conversation_model.h"
#include "features/game/data/social/link_stone_models.h"
#include "features/game/data/social/social_player_models.h"

#include <QString>

#include <optional>

namespace ov {

class GameClient;

// The conversation the chat shows and what the player may do in it, read
// from the session at each use (nothing is kept). The pane, the stamp
// picker and the selection dialogs share them.

// The friend whose id is selected; none when no id is or no friend has it.
std::optional<SocialPlayerModel> selectedFriend(const GameClient& client);
// The link stone whose id is selected, if the player holds it.
std::optional<LinkStoneModel> currentLinkStone(const GameClient& client);
// The direct conversation whose id is selected, if it is still open.
std::optional<DirectChatConversationModel> currentDirectChat(const GameClient& client);

// How many players the selected conversation reaches, the player included.
int chatAudienceCount(const GameClient& client);
// Whether a chat line may go out now on the selected channel.
bool canSendCurrentChat(const GameClient& client);
// The chat field's hint: why the player cannot send, or the invitation to.
QString chatInputHint(const GameClient& client);

} // namespace ov
