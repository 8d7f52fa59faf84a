#include "core/platform/path_provider.h"

#include <QDir>
#include <QStandardPaths>

namespace ov {

QString SystemPathProvider::applicationSupportDirectory() const
{
    const QString location = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // A relative answer would resolve against whatever the current directory
    // happens to be; report it as no folder at all.
    if (location.isEmpty() || QDir::isRelativePath(location))
        return {};
    return QDir::cleanPath(location);
}

} // namespace ov
