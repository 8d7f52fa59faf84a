#pragma once

#include "features/game/data/world/location_model.h"

#include <QList>
#include <QString>

namespace ov {

class GameImageSource;

// The subtitle of an available target: what the player does there.
QString activityLabel(const QString& activityType);
// The subtitle of a target that cannot be entered now.
QString unavailableTargetLabel(const TargetModel& target);
// The picture of a target: its own, else its type's, else the generic one.
QString targetIconAsset(const GameImageSource& images, const TargetModel& target);

// The targets the visit list offers, in their order: monster, gathering and
// chest points that are not available are left out (there is nothing to
// wait for there in a list); every other target stays, available or not.
QList<TargetModel> visitableTargets(const QList<TargetModel>& targets);

} // namespace ov
