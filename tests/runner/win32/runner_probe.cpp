// A stand-in for the program's start, with its resources: it runs the same
// first steps (console, COM, arguments) and writes what they found to the
// file named by OV_PROBE_REPORT, then one line to each standard stream.

#include "runner/win32/com_apartment.h"
#include "runner/win32/console.h"
#include "runner/win32/wide_text.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char byte : bytes) {
        text.push_back(digits[byte >> 4]);
        text.push_back(digits[byte & 15]);
    }
    return text;
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    using namespace ov::runner::win32;
    const ConsoleReport console = prepareConsole();
    const ComApartment com;
    const std::vector<std::string> arguments = ReadCommandLineArguments();

    std::string report;
    report += "arguments " + std::to_string(arguments.size()) + "\n";
    for (const std::string& argument : arguments)
        report += "argument [" + hex(argument) + "]\n";
    report += "attached " + std::to_string(console.attached) + "\n";
    report += "debugger " + std::to_string(console.debuggerPresent) + "\n";
    report += "handed-in " + std::to_string(console.outputHandedIn) + "\n";
    report += "allocated " + std::to_string(console.allocated) + "\n";
    report += "reopened " + std::to_string(console.streamsReopened) + "\n";
    report += "console " + std::to_string(GetConsoleWindow() != nullptr) + "\n";
    report += "com " + std::to_string(com.initialised()) + "\n";

    wchar_t path[MAX_PATH] = {};
    if (GetEnvironmentVariableW(L"OV_PROBE_REPORT", path, MAX_PATH) > 0) {
        if (FILE* file = _wfopen(path, L"wb")) {
            std::fwrite(report.data(), 1, report.size(), file);
            std::fclose(file);
        }
    }
    std::fputs("probe standard output\n", stdout);
    std::fputs("probe standard error\n", stderr);
    std::fflush(stdout);
    std::fflush(stderr);
    return 0;
}
