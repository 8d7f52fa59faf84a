/*
 * Connects the program's output streams to a console. prepareConsole gathers three facts (output
 * handed in, parent console attached, debugger present), lets consoleSetup choose from them, and
 * records what was done in the report. CreateDebugConsole is the case where a new console and
 * reopened streams go together.
 */
#include "runner/win32/console.h"

#include "runner/core/console_setup.h"

#include <windows.h>

#include <cstdio>
#include <io.h>
#include <iostream>

namespace ov::runner::win32 {
namespace {

// Whether the parent handed in standard output as a file or a pipe (which a
// console attach must not replace).
bool outputHandedIn()
{
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    if (output == nullptr || output == INVALID_HANDLE_VALUE)
        return false;
    const DWORD type = GetFileType(output);
    return type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE;
}

void reopenStandardStreams()
{
    FILE* ignored = nullptr;
    if (freopen_s(&ignored, "CONOUT$", "w", stdout) != 0)
        _dup2(_fileno(stdout), 1);
    if (freopen_s(&ignored, "CONOUT$", "w", stderr) != 0)
        _dup2(_fileno(stdout), 2);
    // Keeps the C++ streams in step with the C streams just reopened.
    std::ios::sync_with_stdio();
}

} // namespace

bool CreateDebugConsole()
{
    if (!AllocConsole())
        return false;
    reopenStandardStreams();
    return true;
}

ConsoleReport prepareConsole()
{
    ConsoleReport report;
    // Asked before the attach, because attaching can change the standard handles this looks at.
    report.outputHandedIn = outputHandedIn();
    report.attached = AttachConsole(ATTACH_PARENT_PROCESS) != 0;
    report.debuggerPresent = IsDebuggerPresent() != 0;
    const ConsoleSetup setup = consoleSetup(report.attached, report.debuggerPresent, report.outputHandedIn);
    if (setup.allocate && setup.reopenStreams) {
        // CreateDebugConsole reopens the streams only after AllocConsole succeeds, so one result
        // answers for both fields.
        report.allocated = report.streamsReopened = CreateDebugConsole();
    } else if (setup.allocate) {
        report.allocated = AllocConsole() != 0;
    } else if (setup.reopenStreams) {
        reopenStandardStreams();
        report.streamsReopened = true;
    }
    return report;
}

} // namespace ov::runner::win32
