#include "runner/core/command_line.h"
#include "runner/qt/engine_host.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    // Read before QApplication takes out the options that are Qt's own.
    std::vector<std::string> arguments = ov::runner::argumentsAfterProgramName(argc, argv);
    QApplication application(argc, argv);

    ov::runner::EngineHost host(std::move(arguments));
    if (const auto failure = host.start()) {
        std::fprintf(stderr, "%s\n", failure->toUtf8().constData());
        return 1;
    }
    application.exec();
    host.shutDown();
    return 0;
}
