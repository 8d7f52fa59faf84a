#include "runner/core/command_line.h"
#include "runner/qt/engine_host.h"

#include <QApplication>

#include <cstdio>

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
    QApplication application(argc, argv);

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
