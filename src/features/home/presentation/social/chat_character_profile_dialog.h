#pragma once

#include "features/game/data/chat/chat_message_model.h"
#include "features/home/presentation/kit/kit_services.h"

#include <functional>

namespace ov {

class FramedDialog;
class GameClient;

// The card a message stands for: its own, else one made from the message
// (its name and pictures, levels 1, nothing else).
ChatCharacterProfileModel chatCharacterProfileCardOf(const ChatMessageModel& message);

// What the profile dialog shows for a message, and whether it is the
// player's own card (then with the character's live data).
struct ChatCharacterProfileView {
    ChatCharacterProfileModel profile;
    bool own = false;
};
ChatCharacterProfileView chatCharacterProfileViewFor(const GameClient& client, const ChatMessageModel& message);

// "キャラクター情報": the profile card in a body 408 high; an editable card
// saves its comment through `onSaveComment`, then the dialog closes.
class ChatCharacterProfileDialog {
public:
    static constexpr int kBodyHeight = 408;
    static constexpr int kBodyWidth = 680;

    ChatCharacterProfileDialog(const KitServices& kit, ChatCharacterProfileModel profile, bool editable,
                               std::function<void(const QString&)> onSaveComment);

    FramedDialog* build() const;

private:
    KitServices m_kit;
    ChatCharacterProfileModel m_profile;
    bool m_editable;
    std::function<void(const QString&)> m_onSaveComment;
};

} // namespace ov
