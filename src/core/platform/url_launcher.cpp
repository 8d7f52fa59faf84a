#include "core/platform/url_launcher.h"

#include <QDesktopServices>

using namespace Qt::StringLiterals;

namespace ov {

bool UrlLauncher::isLaunchable(const QUrl& url)
{
    return url.isValid() && url.scheme().compare(u"https"_s, Qt::CaseInsensitive) == 0 && !url.host().isEmpty();
}

bool DesktopUrlLauncher::openExternal(const QUrl& url)
{
    if (!isLaunchable(url))
        return false;
    return QDesktopServices::openUrl(url);
}

} // namespace ov
