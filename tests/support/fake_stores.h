#pragma once

#include "core/platform/preference_store.h"
#include "core/platform/secure_store.h"

#include <QHash>
#include <QVariant>

namespace ov::test {

// Preferences in memory. `failWrites` makes every change report failure
// without storing anything, like a full disk.
class InMemoryPreferenceStore final : public PreferenceStore {
public:
    std::optional<double> getDouble(const QString& key) const override;
    std::optional<QString> getString(const QString& key) const override;
    bool setDouble(const QString& key, double value) override;
    bool setString(const QString& key, const QString& value) override;
    bool remove(const QString& key) override;

    bool failWrites = false;
    QHash<QString, QVariant> values;
};

// Credentials in memory, answering synchronously. `available` false behaves
// like a platform without a credential store.
class InMemorySecureStore final : public SecureStore {
public:
    void read(const QString& key, ReadCallback done) override;
    void write(const QString& key, const QString& value, DoneCallback done) override;
    void remove(const QString& key, DoneCallback done) override;

    bool available = true;
    QHash<QString, QString> values;
};

} // namespace ov::test
