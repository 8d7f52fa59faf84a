#include "runner/core/channel_value.h"

namespace ov::runner {

bool operator==(const ChannelValue& a, const ChannelValue& b)
{
    return a.m_value == b.m_value;
}

} // namespace ov::runner
