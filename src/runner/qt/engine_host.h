#pragma once

#include "core/platform/window_channel.h"
#include "runner/qt/qt_client_area_backend.h"
#include "runner/qt/runner_window.h"

#include <QLibrary>
#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ov::runner {

// Hosts the application library in the program's window: it owns the window
// and the desktop window channel (answered from the moment the host exists),
// loads "data/app.so" from the program's own folder and hands the application
// the window, the channel and the arguments.
class EngineHost final {
public:
    // `arguments`: the program's arguments after its name, as UTF-8.
    explicit EngineHost(std::vector<std::string> arguments);
    ~EngineHost();

    EngineHost(const EngineHost&) = delete;
    EngineHost& operator=(const EngineHost&) = delete;

    // Where the application library must be: "data/app.so" in the folder of
    // the running program, whatever the current directory is.
    static QString applicationLibraryPath();

    // Loads the application library and runs its entry. None once the
    // application has started; otherwise the one line that says which file
    // is missing or broken.
    std::optional<QString> start();

    // The channel stops answering (a late call fails as having no handler),
    // then the window goes with the application's widgets in it. The channel
    // itself stays until the host goes, so nothing the application left
    // behind holds a dangling channel. Runs once; the destructor runs it too.
    void shutDown();

    RunnerWindow* window() const { return m_window.get(); }
    WindowChannel& channel() { return m_channel; }

private:
    QVariant answer(const QString& method, const QVariant& arguments);

    std::vector<std::string> m_arguments;
    std::vector<const char*> m_argumentPointers;
    QLibrary m_library;
    InProcessWindowChannel m_channel;
    std::unique_ptr<RunnerWindow> m_window;
    QtClientAreaBackend m_backend;
};

} // namespace ov::runner
