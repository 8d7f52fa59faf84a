#include "features/home/presentation/items/cached_game_images.h"

namespace ov {

QImage CachedGameImages::image(const QString& assetPath) const
{
    if (const auto found = m_images.constFind(assetPath); found != m_images.cend())
        return *found;
    // A picture that cannot be read is remembered as none too.
    const QImage decoded = m_source.image(assetPath);
    m_images.insert(assetPath, decoded);
    return decoded;
}

} // namespace ov
