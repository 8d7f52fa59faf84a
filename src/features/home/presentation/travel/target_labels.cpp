#include "features/home/presentation/travel/target_labels.h"

#include "features/game/presentation/game_image_source.h"

using namespace Qt::StringLiterals;

namespace ov {

QString activityLabel(const QString& activityType)
{
    static const QList<std::pair<QString, QString>> labels = {
        {u"travel"_s, u"移動"_s},   {u"dialogue"_s, u"会話"_s},   {u"battle"_s, u"戦闘"_s},
        {u"shop"_s, u"買い物"_s},   {u"market"_s, u"バザー"_s},   {u"collection"_s, u"収集"_s},
        {u"chest"_s, u"宝箱"_s},
    };
    for (const auto& [type, label] : labels) {
        if (type == activityType)
            return label;
    }
    return activityType;
}

QString unavailableTargetLabel(const TargetModel& target)
{
    return target.targetType == u"monster"_s ? u"モンスター出現待ち"_s : u"現在利用できません"_s;
}

QString targetIconAsset(const GameImageSource& images, const TargetModel& target)
{
    const QString own = images.assetPathFor(u"target_icons"_s, target.id);
    if (!own.isEmpty())
        return own;
    const QString byType = images.assetPathFor(u"target_icons"_s, target.targetType);
    if (!byType.isEmpty())
        return byType;
    return u"assets/images/locationIcons/other.png"_s;
}

QList<TargetModel> visitableTargets(const QList<TargetModel>& targets)
{
    QList<TargetModel> kept;
    for (const TargetModel& target : targets) {
        const bool waitsForSpawn = target.targetType == u"monster"_s || target.targetType == u"collection"_s
                                   || target.targetType == u"chest"_s;
        if (waitsForSpawn && !target.available)
            continue;
        kept.append(target);
    }
    return kept;
}

} // namespace ov
