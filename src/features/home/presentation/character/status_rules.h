#pragma once

#include "features/game/data/quest/quest_state_model.h"
#include "features/game/data/world/location_model.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace ov {

// The experience a level asks for: 10 at level 1 (and below), half as much
// again at every further level, cut down to a whole number. Stops at the
// largest 64-bit figure rather than overflowing.
std::int64_t experienceForNextLevel(std::int64_t level);
// "experience/next", as the status dialog writes it.
QString experienceText(std::int64_t experience, std::int64_t level);

// The title the selector shows: the selected one when it is owned (or is
// the empty "no title"), else none.
QString shownTitleId(const std::optional<QuestStateModel>& questState);

// One row of the fame list.
struct FameRow {
    QString regionId;
    QString name;
    std::int64_t fame = 0;
    friend bool operator==(const FameRow&, const FameRow&) = default;
};

// Every region the player has heard of: those of the locations (named by
// the last location of each, or by the id when that name is empty), the
// current region and those with fame, in the plain order of their ids.
// Fame comes from the last fame entry of the region; the current region
// falls back to the current fame; any other region has 0.
QList<FameRow> fameRows(const QList<LocationModel>& locations, const std::optional<QuestStateModel>& questState);

} // namespace ov
