/*
 * Builds the paths of shipped files from the executable's folder and reads JSON text tables. The
 * path functions do not check that the shipped file exists. readFile() and textMap() report
 * trouble by throwing, so a caller gets the whole content or nothing.
 */
#include "core/assets/shipped_assets.h"

#include "core/assets/asset_distribution_manager.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace ov {

QString shippedAssetsDirectory()
{
    return QCoreApplication::applicationDirPath();
}

QString shippedAssetFile(const QString& relativePath)
{
    return QDir(shippedAssetsDirectory()).filePath(relativePath);
}

QString downloadedOrShippedFile(const AssetDistributionManager& assets, const QString& downloadKey,
                                const QString& shippedRelativePath)
{
    // The shipped path is built even when a download exists, because value_or() takes a finished
    // argument; that costs only string work.
    return assets.localPathFor(downloadKey).value_or(shippedAssetFile(shippedRelativePath));
}

namespace catalog_json {

Json readFile(const QString& filePath)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QString(filePath + u": "_s + file.errorString()).toStdString());
    return json::parse(file.readAll());
}

QHash<QString, QString> textMap(const Json& value, const QString& what)
{
    if (!value.is_object())
        throw JsonFormatError(QString(what + u" must be an object"_s).toStdString());
    QHash<QString, QString> map;
    map.reserve(static_cast<qsizetype>(value.size()));
    for (const auto& [key, entry] : value.items()) {
        // One wrong entry rejects the whole map: {"a": "x", "b": 1} throws although "a" is fine.
        if (!entry.is_string())
            throw JsonFormatError(QString(what + u" must contain only strings"_s).toStdString());
        map.insert(QString::fromStdString(key), QString::fromStdString(entry.get<std::string>()));
    }
    return map;
}

} // namespace catalog_json
} // namespace ov
