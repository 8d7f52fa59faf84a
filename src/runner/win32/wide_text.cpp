/*
 * Converts the system's UTF-16 text to UTF-8 and uses that to hand over the command line argument
 * by argument.
 */
#include "runner/win32/wide_text.h"

#include <windows.h>

#include <shellapi.h>

namespace ov::runner::win32 {

std::string WideToUtf8(const wchar_t* text)
{
    if (!text)
        return {};
    // A length of -1 counts the terminator: "ab" gives 3, so length is 2. Invalid text gives 0, so
    // length is -1.
    const int withTerminator = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, nullptr, 0, nullptr, nullptr);
    const int length = withTerminator - 1;
    if (length <= 0)
        return {};
    std::string utf8(std::size_t(length), '\0');
    const int units = int(wcslen(text));
    if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, units, utf8.data(), length, nullptr, nullptr) == 0)
        return {};
    return utf8;
}

std::vector<std::string> ReadCommandLineArguments()
{
    std::vector<std::string> arguments;
    int count = 0;
    wchar_t** split = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!split)
        return arguments;
    for (int i = 1; i < count; ++i)
        arguments.push_back(WideToUtf8(split[i]));
    // The array and its strings are one block, released by one call.
    LocalFree(split);
    return arguments;
}

} // namespace ov::runner::win32
