#pragma once

#include <string>
#include <vector>

namespace ov::runner::win32 {

// UTF-16 text as UTF-8; a null or empty text, and one that is not valid
// UTF-16 (an unpaired surrogate), give an empty text.
std::string WideToUtf8(const wchar_t* text);

// The process's arguments after the program name, split by the system's
// rules, each as UTF-8 (an unconvertible one as an empty text). A command
// line that cannot be split gives no arguments.
std::vector<std::string> ReadCommandLineArguments();

} // namespace ov::runner::win32
