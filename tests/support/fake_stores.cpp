#include "support/fake_stores.h"

namespace ov::test {

std::optional<double> InMemoryPreferenceStore::getDouble(const QString& key) const
{
    const QVariant value = values.value(key);
    if (value.typeId() != QMetaType::Double)
        return std::nullopt;
    return value.toDouble();
}

std::optional<QString> InMemoryPreferenceStore::getString(const QString& key) const
{
    const QVariant value = values.value(key);
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

bool InMemoryPreferenceStore::setDouble(const QString& key, double value)
{
    if (failWrites)
        return false;
    values.insert(key, value);
    return true;
}

bool InMemoryPreferenceStore::setString(const QString& key, const QString& value)
{
    if (failWrites)
        return false;
    values.insert(key, value);
    return true;
}

bool InMemoryPreferenceStore::remove(const QString& key)
{
    if (failWrites)
        return false;
    values.remove(key);
    return true;
}

void InMemorySecureStore::read(const QString& key, ReadCallback done)
{
    if (!available || !values.contains(key)) {
        done(std::nullopt);
        return;
    }
    done(values.value(key));
}

void InMemorySecureStore::write(const QString& key, const QString& value, DoneCallback done)
{
    if (available)
        values.insert(key, value);
    done(available);
}

void InMemorySecureStore::remove(const QString& key, DoneCallback done)
{
    if (available)
        values.remove(key);
    done(available);
}

} // namespace ov::test
