#pragma once

namespace ov::runner {

// What the program does about a console before anything else runs.
struct ConsoleSetup {
    // Open a console of its own (started without one, under a debugger).
    bool allocate = false;
    // Point the C and C++ standard output streams at the console. A program
    // built for the window subsystem starts with them unconnected, so an
    // attached or new console would otherwise stay silent; output the parent
    // handed in (a file or a pipe) is kept instead.
    bool reopenStreams = false;
    friend bool operator==(const ConsoleSetup&, const ConsoleSetup&) = default;
};

// `attached`: attaching to the parent's console worked; `debuggerPresent`: a
// debugger is attached to the process; `outputHandedIn`: the parent handed in
// usable standard output handles.
ConsoleSetup consoleSetup(bool attached, bool debuggerPresent, bool outputHandedIn);

} // namespace ov::runner
