/*
 * Maps a category and an id to an asset path through a two-level table read from JSON. One shared
 * loader serves the static functions and the free lookup function; its load() has to succeed
 * before the file's entries can be found.
 */
#include "core/assets/asset_mapping_catalog.h"

#include "core/assets/shipped_assets.h"

using namespace Qt::StringLiterals;

namespace ov {

AssetMappingCatalog::AssetMappingCatalog(Table values) : m_values(std::move(values)) {}

AssetMappingCatalog AssetMappingCatalog::fromJson(const Json& json)
{
    // Checked first because items() would also iterate over an array, using its indexes as
    // category names.
    if (!json.is_object())
        throw JsonFormatError("asset mapping JSON must be an object");
    Table values;
    for (const auto& [category, entries] : json.items()) {
        const QString name = QString::fromStdString(category);
        values.insert(name, catalog_json::textMap(entries, u"asset mapping category "_s + name));
    }
    return AssetMappingCatalog(std::move(values));
}

QString AssetMappingCatalog::resolve(const QString& category, const QString& id) const
{
    const auto entries = m_values.constFind(category);
    // An unknown category and an unknown id both give an empty string, not an error.
    return entries == m_values.cend() ? QString() : entries->value(id);
}

const AssetMappingCatalog& AssetMappingCatalog::current()
{
    return AssetMappingCatalogLoader::shipped().current();
}

Pending<void> AssetMappingCatalog::load()
{
    return AssetMappingCatalogLoader::shipped().load();
}

AssetMappingCatalogLoader::AssetMappingCatalogLoader(QString filePath) : m_filePath(std::move(filePath)) {}

Pending<void> AssetMappingCatalogLoader::load()
{
    // A small local file: read at once, and the outcome kept for every
    // later call, so a failed read is never retried.
    if (!m_outcome) {
        // The catalog is assigned only after reading and parsing succeed, so a throw leaves
        // m_current as it was and becomes the stored failure.
        m_outcome = Result<void>::capture(
            [this] { m_current = AssetMappingCatalog::fromJson(catalog_json::readFile(m_filePath)); });
    }
    return Pending<void>::settled(*m_outcome);
}

AssetMappingCatalogLoader& AssetMappingCatalogLoader::shipped()
{
    // Built on the first call and kept until the program exits; building it does not read the
    // file, load() does.
    static AssetMappingCatalogLoader loader(shippedAssetFile(u"assets/data/assetMappings.json"_s));
    return loader;
}

QString assetPathFor(const QString& category, const QString& id)
{
    return AssetMappingCatalog::current().resolve(category, id);
}

QString gameAssetImageProvider(const AssetDistributionManager& assets, const QString& assetPath)
{
    return downloadedOrShippedFile(assets, assetPath, assetPath);
}

} // namespace ov
