#pragma once

// Server frames arrive as UTF-16 text, in bursts, on the UI thread. These
// keep a frame's way from text to value tree, and back to free memory, short.

#include "core/json/json.h"

#include <QStringView>

#include <memory>
#include <string>
#include <string_view>

namespace ov::json {

// `text` as UTF-8, written into `buffer` (grown as needed, never shrunk),
// byte for byte what QString::toUtf8 gives: a surrogate without its partner
// becomes '?'. The view is valid until `buffer` changes.
std::string_view encodeUtf8(QStringView text, std::string& buffer);

// The same as parse(text.toUtf8()), without a new buffer for every frame.
Json parseUtf16(QStringView text);

// `value` as a shared, immutable tree. The last owner frees it children
// first, one container at a time, instead of through the library's own
// teardown, which moves every node of a tree onto a fresh stack to stay safe
// from deep nesting; trees nested deeper than the parser accepts are still
// left to the library.
std::shared_ptr<const Json> shareTree(Json&& value);

} // namespace ov::json
