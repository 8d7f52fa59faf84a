#pragma once

#include "features/home/presentation/kit/list_rows.h"

#include <memory>
#include <utility>

namespace ov {

// The rows of a live dialog's list as last worked out, and what they were
// worked out from (`Inputs`: the session's lists and the few values beside
// them, compared by value, a list by identity first). While those stay, the
// rows are not worked out again: most changes of the session touch none of
// them. Rows worked out again that show what the last ones showed are the
// last ones, so that the list shown finds them the same at a glance.
//
// Kept in the dialog's state, which the model function sees as const.
template <typename Inputs, typename Row>
class RowsMemo {
public:
    template <typename Work>
    KeyedRows<Row> rows(Inputs inputs, Work&& work) const
    {
        if (m_last && m_last->inputs == inputs)
            return m_last->rows;
        KeyedRows<Row> worked = std::forward<Work>(work)(std::as_const(inputs));
        if (m_last && m_last->rows == worked)
            worked = m_last->rows;
        m_last = std::make_shared<const Last>(Last{std::move(inputs), worked});
        return worked;
    }

private:
    struct Last {
        Inputs inputs;
        KeyedRows<Row> rows;
    };
    mutable std::shared_ptr<const Last> m_last;
};

} // namespace ov
