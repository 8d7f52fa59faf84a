#pragma once

// The one door between the runner program and the application library. The
// runner loads "data/app.so" from its own folder, fills an OvAppHost and calls
// ov_app_main; the application builds everything on the window it is handed
// and returns at once, and the runner then runs the event loop. Nothing is
// owned across this border: the runner keeps the window and the channel alive
// until the loop has ended.

class QWidget;

namespace ov {
class WindowChannel;
}

struct OvAppHost {
    // The top-level window, created but not yet shown; the application shows it.
    QWidget* window = nullptr;
    // The desktop window channel that the runner answers.
    ov::WindowChannel* channel = nullptr;
    // The program's arguments after its name, as UTF-8. The application does
    // not read them; they cross so that the border carries what the runner has.
    int argumentCount = 0;
    const char* const* arguments = nullptr;
};

#if defined(OV_APP_LIBRARY)
#define OV_APP_EXPORT __attribute__((visibility("default")))
#else
#define OV_APP_EXPORT
#endif

// Starts the application on host->window. Returns 0 once it has started, or
// non-zero when host or its window is missing.
extern "C" OV_APP_EXPORT int ov_app_main(const OvAppHost* host);

inline constexpr const char* kOvAppMainSymbol = "ov_app_main";
