#pragma once

namespace ov::runner {

// Watches the application object's connection to the window system. When
// Qt cannot reach a display it reports a fatal error, which aborts the
// process with a dump and a screenful of plug-in advice; while a guard
// lives, that failure instead ends the program with exit code 1 and one
// line naming the cause. Qt's other messages of that moment are held and
// passed on unchanged once the guard goes.
class WindowSystemGuard final {
public:
    WindowSystemGuard();
    ~WindowSystemGuard();

    WindowSystemGuard(const WindowSystemGuard&) = delete;
    WindowSystemGuard& operator=(const WindowSystemGuard&) = delete;
};

} // namespace ov::runner
