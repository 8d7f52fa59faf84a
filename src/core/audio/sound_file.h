#pragma once

#include <QString>

namespace ov {

class AssetDistributionManager;

// The file of a sound asset such as "sound/effect-attack.mp3": the copy the
// last asset sync downloaded, else the one shipped under "assets/".
QString soundFileFor(const AssetDistributionManager& assets, const QString& assetPath);

} // namespace ov
