/*
 * Derives a conversation's identity and title from its participants on each call, so both follow
 * any change to the list. Without participants the id is empty.
 */
#include "features/game/data/chat/direct_chat_conversation_model.h"

#include "core/text/unicode_text.h"

#include <QStringList>

#include <algorithm>

namespace ov {

using namespace Qt::StringLiterals;

QString DirectChatConversationModel::id() const
{
    QStringList ids;
    ids.reserve(participants.size());
    for (const MemberModel& participant : participants)
        ids.append(participant.playerId);
    // Sorts the copied ids only: participants "b", "a" give "a|b", while title() still lists them
    // as "b", "a". The comparison is by code unit, not by locale.
    std::sort(ids.begin(), ids.end());
    return ids.join(u'|');
}

QString DirectChatConversationModel::title() const
{
    QStringList names;
    names.reserve(participants.size());
    for (const MemberModel& participant : participants)
        names.append(participant.displayName);
    // Names listed with our separator: each isolated; one alone stands as
    // it is.
    return names.size() == 1 ? names.first() : isolatedJoin(names, u"、");
}

bool DirectChatConversationModel::containsPlayer(const QString& playerId) const
{
    return std::any_of(participants.cbegin(), participants.cend(),
                       [&](const MemberModel& participant) { return participant.playerId == playerId; });
}

} // namespace ov
