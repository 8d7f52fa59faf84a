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
    return regionName.trimmed().isEmpty() ? questState.currentRegionId : regionName;
}

QString reputationOwnRankText(std::int64_t rank)
{
    return rank < 1 ? u"ランキング対象外"_s : QString::number(rank) + u"位"_s;
}

namespace {

bool sameProfile(const std::optional<ChatCharacterProfileModel>& a, const std::optional<ChatCharacterProfileModel>& b)
{
    if (!a || !b)
        return !a && !b;
    const auto fields = [](const ChatCharacterProfileModel& p) {
        return std::tie(p.name, p.characterImageId, p.iconImageId, p.iconBackgroundColor, p.battleLevel, p.craftLevel,
                        p.title, p.comment, p.currentLocationName);
    };
    return fields(*a) == fields(*b)
           && std::equal(a->fame.cbegin(), a->fame.cend(), b->fame.cbegin(), b->fame.cend(),
                         [](const RegionalFameModel& x, const RegionalFameModel& y) {
                             return x.regionId == y.regionId && x.fame == y.fame;
                         });
}

} // namespace

bool sameReputationFigures(const QuestStateModel& a, const QuestStateModel& b)
{
    if (a.currentRegionId != b.currentRegionId || a.currentFame != b.currentFame || a.currentRank != b.currentRank)
        return false;
    return std::equal(a.rankings.cbegin(), a.rankings.cend(), b.rankings.cbegin(), b.rankings.cend(),
                      [](const FameRankingModel& x, const FameRankingModel& y) {
                          return x.rank == y.rank && x.playerId == y.playerId && x.displayName == y.displayName
                                 && x.fame == y.fame && x.isOnline == y.isOnline
                                 && sameProfile(x.characterProfile, y.characterProfile);
                      });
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
