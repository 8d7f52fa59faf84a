#include "app/app_entry.h"

#include "app/app_environment.h"
#include "app/app_main.h"

#include <QApplication>

extern "C" OV_APP_EXPORT int ov_app_main(const OvAppHost* host)
{
    if (!host || !host->window)
        return 1;
    // The widgets of the client need the host's QApplication.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return 2;
    // Nothing may be thrown across the border into the host.
    try {
        ov::appMain(ov::AppEnvironment::forHost(host->window, host->channel), host->window);
    } catch (...) {
        return 3;
    }
    return 0;
}
