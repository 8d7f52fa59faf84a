#include "core/platform/preference_store.h"

#include "core/json/json.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace ov {

struct JsonFilePreferenceStore::State {
    Json values = Json::object();
};

JsonFilePreferenceStore::JsonFilePreferenceStore(QString filePath) : m_filePath(std::move(filePath)) {}

JsonFilePreferenceStore::~JsonFilePreferenceStore() = default;

QString JsonFilePreferenceStore::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
           + u"/ostrellvelmora/preferences.json"_s;
}

JsonFilePreferenceStore::State& JsonFilePreferenceStore::state() const
{
    if (m_state)
        return *m_state;
    m_state = std::make_unique<State>();
    QFile file(m_filePath);
    if (file.open(QIODevice::ReadOnly)) {
        try {
            Json parsed = json::parse(QByteArrayView(file.readAll()));
            if (parsed.is_object())
                m_state->values = std::move(parsed);
        } catch (const JsonError&) {
            // A damaged file is treated as empty; the next write replaces it.
        }
    }
    return *m_state;
}

bool JsonFilePreferenceStore::save() const
{
    if (!QDir().mkpath(QFileInfo(m_filePath).absolutePath()))
        return false;
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray text = json::serialize(state().values);
    return file.write(text) == text.size() && file.commit();
}

std::optional<double> JsonFilePreferenceStore::getDouble(const QString& key) const
{
    const Json& values = state().values;
    const auto it = values.find(key.toStdString());
    if (it == values.end() || !it->is_number_float())
        return std::nullopt;
    return it->get<double>();
}

std::optional<QString> JsonFilePreferenceStore::getString(const QString& key) const
{
    const Json& values = state().values;
    const auto it = values.find(key.toStdString());
    if (it == values.end() || !it->is_string())
        return std::nullopt;
    return json::toText(*it, "preference");
}

bool JsonFilePreferenceStore::setDouble(const QString& key, double value)
{
    state().values[key.toStdString()] = value;
    return save();
}

bool JsonFilePreferenceStore::setString(const QString& key, const QString& value)
{
    state().values[key.toStdString()] = json::toJsonText(value);
    return save();
}

bool JsonFilePreferenceStore::remove(const QString& key)
{
    state().values.erase(key.toStdString());
    return save();
}

} // namespace ov
