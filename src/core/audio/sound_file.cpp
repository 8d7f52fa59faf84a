/*
 * Finds a sound's file by its asset path, adding "assets/" for the shipped copy.
 */
#include "core/audio/sound_file.h"

#include "core/assets/shipped_assets.h"

using namespace Qt::StringLiterals;

namespace ov {

QString soundFileFor(const AssetDistributionManager& assets, const QString& assetPath)
{
    return downloadedOrShippedFile(assets, assetPath, u"assets/"_s + assetPath);
}

} // namespace ov
