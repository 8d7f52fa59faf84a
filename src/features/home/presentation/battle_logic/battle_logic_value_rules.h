#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace ov {

// The rules of the three inputs that set a condition's value.

// A stepper's range (0 up to `maximum`) and its step.
struct StepperRule {
    std::int64_t maximum = 0;
    std::int64_t step = 1;
};

inline constexpr StepperRule kPercentStepperRule{100, 10};
inline constexpr StepperRule kItemCountStepperRule{9999, 1};

// What a stepper shows for a stored value and what each button reports;
// none for a button that has nothing to do.
struct StepperView {
    std::int64_t shown = 0;
    std::optional<std::int64_t> minus;
    std::optional<std::int64_t> plus;
};

// The stored value is shown within the range, and a button reports the
// value it will then show: a step past an end stops at the end, so what
// the server is sent is what the screen said.
StepperView stepperView(std::int64_t value, StepperRule rule);

// The number a CP entry holds: decimal digits that fit a 64-bit integer
// (leading zeros allowed); none for an empty text or one too long.
std::optional<std::int64_t> conditionValueOf(const QString& text);

} // namespace ov
