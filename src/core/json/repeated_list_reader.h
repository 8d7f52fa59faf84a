#pragma once

// Some lists come whole with every frame though few of their elements
// change from one frame to the next (a battle's action log, the members of
// a room). Reading each element again costs far more than seeing that it is
// the element read last time.

#include "core/json/json.h"
#include "core/json/same_value.h"

#include <QList>

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace ov::json {

// Reads the object elements of a list into records, as readObjectList does,
// and hands back the record read last time for an element that is the same
// value (sameValue) as one of the last list's: a reader gives the same
// record for the same value, so the records are exactly those of a fresh
// read. The last list is kept alive until the next read.
template <typename Record>
class RepeatedListReader {
public:
    // `list` must be an array; its elements that are not objects are
    // skipped. A failing element fails the read and leaves what was kept
    // from the read before untouched.
    template <typename Reader>
    QList<Record> read(std::shared_ptr<const Json> list, Reader&& reader)
    {
        const auto& elements = list->template get_ref<const Json::array_t&>();
        std::vector<const Json*> objects;
        objects.reserve(elements.size());
        for (const Json& element : elements) {
            if (element.is_object())
                objects.push_back(&element);
        }

        // Most often the list is the one read last time, element for element.
        std::size_t inPlace = 0;
        while (inPlace < objects.size() && inPlace < m_objects.size()
               && sameValue(*objects[inPlace], *m_objects[inPlace]))
            ++inPlace;
        QList<Record> records;
        if (inPlace == objects.size() && inPlace == m_objects.size()) {
            records = m_records;
        } else {
            records.reserve(static_cast<qsizetype>(objects.size()));
            for (std::size_t i = 0; i < inPlace; ++i)
                records.append(m_records.at(static_cast<qsizetype>(i)));
            std::size_t hint = inPlace;
            for (std::size_t i = inPlace; i < objects.size(); ++i) {
                const std::size_t found = findKept(*objects[i], hint);
                if (found == kNotKept) {
                    records.append(reader(*objects[i]));
                } else {
                    records.append(m_records.at(static_cast<qsizetype>(found)));
                    hint = found + 1;
                }
            }
        }
        m_list = std::move(list);
        m_objects = std::move(objects);
        m_records = records;
        return records;
    }

    // Lets the last list go.
    void clear()
    {
        m_list.reset();
        m_objects.clear();
        m_records.clear();
    }

private:
    static constexpr std::size_t kNotKept = static_cast<std::size_t>(-1);
    // Elements usually keep their order, shifted when old ones drop off the
    // front; a bounded search keeps a list unlike the last one linear.
    static constexpr std::size_t kSearchLimit = 32;

    std::size_t findKept(const Json& element, std::size_t hint) const
    {
        const std::size_t count = m_objects.size();
        if (count == 0)
            return kNotKept;
        std::size_t at = hint < count ? hint : 0;
        for (std::size_t tries = 0; tries < count && tries < kSearchLimit; ++tries) {
            if (sameValue(element, *m_objects[at]))
                return at;
            at = at + 1 == count ? 0 : at + 1;
        }
        return kNotKept;
    }

    std::shared_ptr<const Json> m_list;
    std::vector<const Json*> m_objects; // the object elements of m_list
    QList<Record> m_records; // one for each of m_objects
};

} // namespace ov::json
