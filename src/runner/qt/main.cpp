#include "runner/core/command_line.h"
#include "runner/qt/engine_host.h"
#include "runner/qt/window_system_guard.h"

#include <QApplication>

#include <cstdio>
#include <memory>

#ifdef Q_OS_WIN
#include "runner/win32/com_apartment.h"
#include "runner/win32/console.h"
#include "runner/win32/startup_failure.h"
#include "runner/win32/wide_text.h"
#endif

int main(int argc, char* argv[])
{
#ifdef Q_OS_WIN
    ov::runner::win32::prepareConsole();
    const ov::runner::win32::ComApartment comApartment;
    std::vector<std::string> arguments = ov::runner::win32::ReadCommandLineArguments();
#else
    // Read before QApplication takes out the options that are Qt's own.
    std::vector<std::string> arguments = ov::runner::argumentsAfterProgramName(argc, argv);
#endif
    // Without a display Qt's fatal error would abort with a dump; the
    // runner's promise is one line and exit code 1.
    auto guard = std::make_unique<ov::runner::WindowSystemGuard>();
    QApplication application(argc, argv);
    guard.reset();

    ov::runner::EngineHost host(std::move(arguments));
    if (const auto failure = host.start()) {
        std::fprintf(stderr, "%s\n", failure->toUtf8().constData());
#ifdef Q_OS_WIN
        ov::runner::win32::showStartupFailure(failure->toStdWString());
#endif
        return 1;
    }
    application.exec();
    host.shutDown();
    return 0;
}
