#pragma once

#include <string>

namespace ov::runner::win32 {

// Tells the user, in a message box, which file the program is missing.
void showStartupFailure(const std::wstring& line);

} // namespace ov::runner::win32
