#include "features/home/presentation/kit/list_rows.h"

#include <QHash>

#include <algorithm>

namespace ov {

bool operator==(const ListRows& a, const ListRows& b)
{
    if (a.m_data == b.m_data)
        return true;
    if (a.size() != b.size())
        return false;
    if (a.isEmpty())
        return true;
    return a.m_data->sameKind(*b.m_data) && a.m_data->sameRows(*b.m_data);
}

RowMapping mapRows(const ListRows& from, const ListRows& to)
{
    const qsizetype count = from.size();
    const qsizetype toCount = to.size();
    RowMapping mapping;
    mapping.movedTo.assign(std::size_t(count), -1);
    mapping.same.assign(std::size_t(count), false);
    if (count == 0 || toCount == 0 || !from.data()->sameKind(*to.data()))
        return mapping;
    const ListRows::Data& before = *from.data();
    const ListRows::Data& after = *to.data();
    // A row that shows the same has the same key: only the changed ones
    // build their keys.
    const auto matchInPlace = [&](qsizetype row, qsizetype toRow) {
        if (before.sameRow(row, after, toRow)) {
            mapping.movedTo[std::size_t(row)] = toRow;
            mapping.same[std::size_t(row)] = true;
            return true;
        }
        if (before.key(row) != after.key(toRow))
            return false;
        mapping.movedTo[std::size_t(row)] = toRow;
        return true;
    };
    const qsizetype shorter = std::min(count, toCount);
    qsizetype head = 0;
    while (head < shorter && matchInPlace(head, head))
        ++head;
    qsizetype tail = 0;
    while (tail < shorter - head && matchInPlace(count - 1 - tail, toCount - 1 - tail))
        ++tail;
    if (head + tail == count)
        return mapping;

    // Rows came, went or moved between: found by key.
    QHash<QString, qsizetype> toRowOf;
    toRowOf.reserve(toCount - head - tail);
    // Backwards: of rows with one key, the first is found.
    for (qsizetype toRow = toCount - tail - 1; toRow >= head; --toRow)
        toRowOf.insert(after.key(toRow), toRow);
    for (qsizetype row = head; row < count - tail; ++row) {
        const auto found = toRowOf.find(before.key(row));
        if (found == toRowOf.end())
            continue;
        const qsizetype toRow = *found;
        // Claimed once: a key shown twice matches its first row.
        toRowOf.erase(found);
        mapping.movedTo[std::size_t(row)] = toRow;
        mapping.same[std::size_t(row)] = before.sameRow(row, after, toRow);
    }
    return mapping;
}

} // namespace ov
