/*
 * Keeps preferences and credentials in in-memory maps, with switches that make calls fail.
 * Preference calls act at once. Credential calls are logged first and then pass through
 * whenReleased, which runs them immediately or queues them while answers are held; releaseHeld
 * drains that queue in order.
 */
#include "support/fake_stores.h"

using namespace Qt::StringLiterals;

namespace ov::test {

std::optional<double> InMemoryPreferenceStore::getDouble(const QString& key) const
{
    const QVariant value = values.value(key);
    // The stored type must match exactly and nothing is converted: after setString(key, "1.5")
    // this returns nullopt, just as it does for a missing key.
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
    calls.append(u"read "_s + key);
    // Failure and value are both looked up when the answer runs, so a held read sees writes
    // answered before it and any change made to failingKeys meanwhile.
    whenReleased([this, key, done = std::move(done)] {
        if (failsFor(key) || !values.contains(key)) {
            done(std::nullopt);
            return;
        }
        done(values.value(key));
    });
}

void InMemorySecureStore::write(const QString& key, const QString& value, DoneCallback done)
{
    calls.append(u"write "_s + key);
    whenReleased([this, key, value, done = std::move(done)] {
        const bool fails = failsFor(key);
        if (!fails)
            values.insert(key, value);
        done(!fails);
    });
}

void InMemorySecureStore::remove(const QString& key, DoneCallback done)
{
    calls.append(u"remove "_s + key);
    whenReleased([this, key, done = std::move(done)] {
        const bool fails = failsFor(key);
        if (!fails)
            values.remove(key);
        done(!fails);
    });
}

void InMemorySecureStore::whenReleased(std::function<void()> answer)
{
    if (holdAnswers)
        m_held.append(std::move(answer));
    else
        answer();
}

void InMemorySecureStore::releaseHeld()
{
    // Cleared before draining, so a call made from inside an answer runs directly instead of
    // joining the queue.
    holdAnswers = false;
    while (!m_held.isEmpty())
        m_held.takeFirst()();
}

} // namespace ov::test
