#pragma once

// Logical game ids (a character image, an NPC, a location, a chat stamp) to
// asset paths, from the catalog shipped as "assets/data/assetMappings.json".

#include "core/async/pending.h"
#include "core/json/json.h"

#include <QHash>
#include <QString>

#include <optional>

namespace ov {

class AssetDistributionManager;

class AssetMappingCatalog {
public:
    // category -> id -> asset path
    using Table = QHash<QString, QHash<QString, QString>>;

    AssetMappingCatalog() = default;
    explicit AssetMappingCatalog(Table values);

    // Throws JsonFormatError at the first level that breaks the format,
    // category by category in the file's order.
    static AssetMappingCatalog fromJson(const Json& json);

    // The asset path, or "" when the category or the id is missing.
    QString resolve(const QString& category, const QString& id) const;
    // A catalog without a single category counts as not loaded.
    bool isLoaded() const { return !m_values.isEmpty(); }

    // The catalog of the shipped file, empty until load() succeeds.
    static const AssetMappingCatalog& current();
    // Reads the shipped file on the first call only; every later call gets
    // the same outcome, a failure included (JsonFormatError for a file that
    // breaks the format).
    static Pending<void> load();

private:
    Table m_values;
};

// Reads one catalog file once and remembers the outcome, so a failed read is
// reported again without touching the file. The client's one instance reads
// the shipped file; tests make their own.
class AssetMappingCatalogLoader {
public:
    explicit AssetMappingCatalogLoader(QString filePath);

    Pending<void> load();
    const AssetMappingCatalog& current() const { return m_current; }

    static AssetMappingCatalogLoader& shipped();

private:
    QString m_filePath;
    AssetMappingCatalog m_current;
    std::optional<Result<void>> m_outcome;
};

// resolve() on the current catalog.
QString assetPathFor(const QString& category, const QString& id);

// The file to draw for an asset path such as "assets/images/x.png": the copy
// the last asset sync downloaded when there is one, else the shipped one.
// Looked up on every call, so an image made after a sync shows the new file.
QString gameAssetImageProvider(const AssetDistributionManager& assets, const QString& assetPath);

} // namespace ov
