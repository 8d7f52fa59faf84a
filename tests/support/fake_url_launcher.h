#pragma once

#include "core/platform/url_launcher.h"

#include <QList>

namespace ov::test {

// Records the pages it is asked to open and opens none. It refuses what the
// real launcher refuses, and everything while `refuseAll` is set.
class RecordingUrlLauncher final : public UrlLauncher {
public:
    bool openExternal(const QUrl& url) override
    {
        requested.append(url);
        if (refuseAll || !isLaunchable(url))
            return false;
        opened.append(url);
        return true;
    }

    QList<QUrl> requested;
    QList<QUrl> opened;
    bool refuseAll = false;
};

} // namespace ov::test
