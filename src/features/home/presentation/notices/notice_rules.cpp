/*
 * Turns game data into the texts, figures and player cards that the notice dialogs work with. Each
 * function works from its arguments alone and keeps no state, so a live dialog can ask again
 * whenever its model is worked out anew. Where a player comes without a profile, the default icon
 * and colour fill the card.
 */
#include "features/home/presentation/notices/notice_rules.h"

#include "features/home/presentation/social/social_player_row.h"

#include <algorithm>
#include <tuple>

using namespace Qt::StringLiterals;

namespace ov {

QString startupAnnouncementText()
{
    return u"お知らせがあります。設定から確認してください"_s;
}

QString reputationRegionText(const QString& regionName, const QuestStateModel& questState)
{
    // Trimming serves the test only: a name of spaces alone gives way to the region id, while a
    // name with outer spaces is returned with them.
    return regionName.trimmed().isEmpty() ? questState.currentRegionId : regionName;
}

QString reputationOwnRankText(std::int64_t rank)
{
    return rank < 1 ? u"ランキング対象外"_s : QString::number(rank) + u"位"_s;
}

QuestStateModel reputationFigures(const QuestStateModel& questState)
{
    // The copy's rankings are left at their default, so the list travels once, as keyed rows, and
    // not a second time inside the figures.
    QuestStateModel figures;
    figures.currentRegionId = questState.currentRegionId;
    figures.currentFame = questState.currentFame;
    figures.currentRank = questState.currentRank;
    return figures;
}

ChatMessageModel reputationSenderCard(const FameRankingModel& ranking)
{
    const std::optional<ChatCharacterProfileModel>& profile = ranking.characterProfile;
    ChatMessageModel message;
    message.messageId = u"reputation-ranking-"_s + ranking.playerId;
    message.playerId = ranking.playerId;
    message.displayName = ranking.displayName;
    message.occurredAt = Instant();
    message.isSubLocation = false;
    message.characterImageId = profile ? profile->characterImageId : kDefaultCharacterIconId;
    message.iconImageId = profile ? profile->iconImageId : kDefaultCharacterIconId;
    message.iconBackgroundColor = profile ? profile->iconBackgroundColor : kDefaultCharacterIconColor;
    message.characterProfile = profile;
    message.channel = u"location"_s;
    return message;
}

ChatCharacterProfileModel friendRequestProfile(const FriendRequestModel& request)
{
    if (request.requesterProfile)
        return *request.requesterProfile;
    ChatCharacterProfileModel profile;
    profile.name = request.requesterDisplayName;
    profile.characterImageId = kDefaultCharacterIconId;
    profile.iconImageId = kDefaultCharacterIconId;
    profile.iconBackgroundColor = kDefaultCharacterIconColor;
    profile.battleLevel = 1;
    profile.craftLevel = 1;
    return profile;
}

std::optional<MemberModel> incomingTradePartner(const TradeSessionModel& trade, const QString& ownPlayerId)
{
    for (const TradeParticipantModel& participant : trade.participants) {
        if (participant.playerId == ownPlayerId)
            continue;
        // An empty id ends the search instead of moving on to the next participant: with the ids
        // own, empty, p3 the answer is none, not p3.
        if (participant.playerId.isEmpty())
            return std::nullopt;
        MemberModel member;
        member.playerId = participant.playerId;
        member.displayName = participant.displayName;
        return member;
    }
    return std::nullopt;
}

} // namespace ov
