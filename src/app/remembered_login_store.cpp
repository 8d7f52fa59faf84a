/*
 * Turns the callback answers of the credential store into pendings: each helper creates a promise,
 * lets the store's callback settle a copy of it and returns its pending.
 */
#include "app/remembered_login_store.h"

#include "core/platform/secure_store.h"

namespace ov {

Pending<std::optional<QString>> readSecret(SecureStore& store, const QString& key)
{
    Promise<std::optional<QString>> promise;
    store.read(key, [promise](std::optional<QString> value) {
        promise.settle(Result<std::optional<QString>>::success(std::move(value)));
    });
    return promise.pending();
}

// A false answer also settles as a success, so the caller has to look at the value itself.
Pending<bool> writeSecret(SecureStore& store, const QString& key, const QString& value)
{
    Promise<bool> promise;
    store.write(key, value, [promise](bool written) { promise.settle(Result<bool>::success(written)); });
    return promise.pending();
}

Pending<bool> removeSecret(SecureStore& store, const QString& key)
{
    Promise<bool> promise;
    store.remove(key, [promise](bool removed) { promise.settle(Result<bool>::success(removed)); });
    return promise.pending();
}

QString normalisedEmail(const QString& email)
{
    return email.trimmed().toLower();
}

} // namespace ov
