#pragma once

#include <QString>

#include <string_view>

namespace ov::json {

// `utf8` as text: the same value QString::fromUtf8 gives, but a text read
// again and again is not converted and allocated again each time.
QString sharedText(std::string_view utf8);

} // namespace ov::json
