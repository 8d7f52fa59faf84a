#pragma once

// The window channel's values on the Qt side (QVariant) and in the portable
// core (ChannelValue). Kinds are told apart by the variant's type, never by
// what its value could be converted to: an int stays an integer.

#include "runner/core/channel_value.h"

#include <QVariant>

#include <optional>

namespace ov::runner {

// Double and float → double; int, long long and unsigned int → integer;
// bool; text; list and map (text keys) of such values; an invalid variant →
// null. None for any other type, and for lists and maps nested deeper than
// any answer of ours goes.
std::optional<ChannelValue> channelValueFromVariant(const QVariant& value);

QVariant variantFromChannelValue(const ChannelValue& value);

} // namespace ov::runner
