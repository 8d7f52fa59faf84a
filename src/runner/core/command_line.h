#pragma once

#include <string>
#include <vector>

namespace ov::runner {

// The program's arguments after its name, as handed to the application. An
// argument that is not valid UTF-8 is handed on as an empty text, so its
// place in the list is kept.
std::vector<std::string> argumentsAfterProgramName(int argc, const char* const* argv);

// Whether `text` is well-formed UTF-8: no stray or missing continuation
// bytes, no over-long forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(const std::string& text);

} // namespace ov::runner
