/*
 * Turns each read, write or remove into one QtKeychain job of its own. The job is set up by
 * newJob(), its finished signal is connected to a lambda that reduces the job's error to the
 * callback's argument, and only then is it started. Calls share nothing but the service name, and
 * nothing here puts overlapping ones in order.
 */
#include "core/platform/secure_store.h"

#include <qt6keychain/keychain.h>

namespace ov {

namespace {

// Jobs are children of the store, so a callback never outlives it.
template <typename JobType>
JobType* newJob(const QString& service, const QString& key, QObject* owner)
{
    auto* job = new JobType(service, owner);
    // The job deletes itself once it has finished, so no caller keeps or frees the pointer.
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

} // namespace

KeychainSecureStore::KeychainSecureStore(QString service, QObject* parent)
    : QObject(parent), m_service(std::move(service))
{
}

void KeychainSecureStore::read(const QString& key, ReadCallback done)
{
    auto* job = newJob<QKeychain::ReadPasswordJob>(m_service, key, this);
    connect(job, &QKeychain::Job::finished, this, [done = std::move(done)](QKeychain::Job* finished) {
        // A key that was never stored also ends here, so the caller cannot tell it from a failing
        // store.
        if (finished->error() != QKeychain::NoError) {
            done(std::nullopt);
            return;
        }
        done(static_cast<QKeychain::ReadPasswordJob*>(finished)->textData());
    });
    job->start();
}

void KeychainSecureStore::write(const QString& key, const QString& value, DoneCallback done)
{
    auto* job = newJob<QKeychain::WritePasswordJob>(m_service, key, this);
    job->setTextData(value);
    connect(job, &QKeychain::Job::finished, this, [done = std::move(done)](QKeychain::Job* finished) {
        done(finished->error() == QKeychain::NoError);
    });
    job->start();
}

void KeychainSecureStore::remove(const QString& key, DoneCallback done)
{
    auto* job = newJob<QKeychain::DeletePasswordJob>(m_service, key, this);
    connect(job, &QKeychain::Job::finished, this, [done = std::move(done)](QKeychain::Job* finished) {
        // Removing a key that was never stored leaves the store as wanted.
        done(finished->error() == QKeychain::NoError || finished->error() == QKeychain::EntryNotFound);
    });
    job->start();
}

} // namespace ov
