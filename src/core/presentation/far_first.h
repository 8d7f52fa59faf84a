#pragma once

#include <QtGlobal>

#include <algorithm>
#include <vector>

namespace ov {

// The indices of `made` (a map keyed by index) outside [first, last], the
// farthest from that range first: the order in which a list that makes
// only what is in view lets go of the rest.
template <typename Map>
std::vector<qsizetype> farthestFirst(const Map& made, qsizetype first, qsizetype last)
{
    std::vector<qsizetype> far;
    for (const auto& entry : made) {
        if (entry.first < first || entry.first > last)
            far.push_back(entry.first);
    }
    const auto distance = [first, last](qsizetype index) { return index < first ? first - index : index - last; };
    std::sort(far.begin(), far.end(), [&](qsizetype a, qsizetype b) { return distance(a) > distance(b); });
    return far;
}

} // namespace ov
