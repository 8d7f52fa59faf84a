#pragma once

// The files that ship with the client: an "assets" folder installed beside the
// executable, found from the executable's folder (never the current
// directory), plus the reading rules its two JSON catalogs share.

#include "core/json/json.h"

#include <QHash>
#include <QString>

namespace ov {

class AssetDistributionManager;

// The folder that holds the shipped "assets" folder: the executable's own.
QString shippedAssetsDirectory();

// The shipped file for a path below that folder, e.g. "assets/images/x.png".
QString shippedAssetFile(const QString& relativePath);

// The file to use for an asset: the copy the last asset sync downloaded for
// `downloadKey`, else the shipped `shippedRelativePath`.
QString downloadedOrShippedFile(const AssetDistributionManager& assets, const QString& downloadKey,
                                const QString& shippedRelativePath);

namespace catalog_json {

// The whole file decoded as JSON. Throws std::runtime_error when the file
// cannot be read and JsonFormatError when it is not JSON.
Json readFile(const QString& filePath);

// `value` as a map of texts. Throws JsonFormatError naming `what` ("<what>
// must be an object", "<what> must contain only strings").
QHash<QString, QString> textMap(const Json& value, const QString& what);

} // namespace catalog_json
} // namespace ov
