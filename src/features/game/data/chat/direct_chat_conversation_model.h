#pragma once

#include "features/game/data/social/social_player_models.h"

#include <QList>
#include <QString>

namespace ov {

// A direct (group) chat between the player and other players. Whoever builds
// it keeps the participants to the other players only, 1 to 16 of them, each
// once, ascending by player id; the record does not check this.
struct DirectChatConversationModel {
    QList<MemberModel> participants{};

    // The participants' ids, ascending, joined by "|": the conversation's
    // identity, whatever the participants' order.
    QString id() const;
    // The display names in participant order, joined by "、".
    QString title() const;
    bool containsPlayer(const QString& playerId) const;

    friend bool operator==(const DirectChatConversationModel&, const DirectChatConversationModel&) = default;
};

} // namespace ov
