#pragma once

namespace ov::runner::win32 {

// Opens a console for the process and points the standard output streams at
// it; false when no console could be opened.
bool CreateDebugConsole();

// What the program found and did about a console.
struct ConsoleReport {
    bool attached = false;
    bool debuggerPresent = false;
    bool outputHandedIn = false;
    bool allocated = false;
    bool streamsReopened = false;
};

// The first step of the program: attach to the parent's console, or open one
// under a debugger, and connect the standard streams to it unless the parent
// handed in a file or pipe. Failures are silent.
ConsoleReport prepareConsole();

} // namespace ov::runner::win32
