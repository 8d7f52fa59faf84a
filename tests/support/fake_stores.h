#pragma once

#include "core/platform/preference_store.h"
#include "core/platform/secure_store.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QVariant>

#include <functional>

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

    // Answers every held call in the order they came; calls made meanwhile
    // are answered too.
    void releaseHeld();

    bool available = true;
    QHash<QString, QString> values;
    // Keys whose every call fails, as a locked or refusing store would.
    QSet<QString> failingKeys;
    // While set, calls wait for releaseHeld() and act only then.
    bool holdAnswers = false;
    // Every call as "read key", "write key" or "remove key", in order.
    QStringList calls;

private:
    bool failsFor(const QString& key) const { return !available || failingKeys.contains(key); }
    void whenReleased(std::function<void()> answer);

    QList<std::function<void()>> m_held;
};

} // namespace ov::test
