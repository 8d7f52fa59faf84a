#pragma once

#include "features/home/presentation/kit/kit_services.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>

namespace ov {

// A whole number edited digit by digit: one column per digit of the
// zero-padded value, a plus above and a minus below that add or take the
// column's place value. It keeps no value: the owner gives the value at
// every rebuild and stores what onChanged reports.
class BazaarDigitEditor final : public QWidget {

public:
    static constexpr int kDigitBoxWidth = 34;
    static constexpr int kMaxDigits = 18;

    BazaarDigitEditor(const KitServices& kit, QString keyPrefix, QString fieldKey, std::int64_t value, int digits,
                      std::int64_t minValue, std::int64_t maxValue, std::function<void(std::int64_t)> onChanged,
                      QWidget* parent = nullptr);

    // The value after adding `step` (saturating), kept within [min, max];
    // none when that is the value itself.
    static std::optional<std::int64_t> change(std::int64_t value, std::int64_t step, std::int64_t minValue,
                                              std::int64_t maxValue);
    // What column `index` (0 the leftmost) of `digits` adds: 10^(digits-1-index).
    static std::int64_t stepFor(int digits, int index);
    // The value as the columns show it, padded with "0" to `digits`.
    static QString paddedDigits(std::int64_t value, int digits);

private:
    void press(std::int64_t step) const;

    QString m_keyPrefix;
    QString m_fieldKey;
    std::int64_t m_value;
    int m_digits;
    std::int64_t m_minValue;
    std::int64_t m_maxValue;
    std::function<void(std::int64_t)> m_onChanged;
};

} // namespace ov
