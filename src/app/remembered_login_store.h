#pragma once

#include "core/async/pending.h"

#include <QString>

#include <optional>

namespace ov {

class SecureStore;

// The keys of the one remembered login in the credential store.
inline const QString kRememberedLoginIdKey = QStringLiteral("remembered_login_id");
inline const QString kRememberedLoginPasswordKey = QStringLiteral("remembered_login_password");
inline const QString kRememberedLoginEmailKey = QStringLiteral("remembered_login_email");

// The store's calls as pendings, so that each answer arrives on a later turn
// of the loop and only while the one that asked still lives. A failing read
// gives none; a failing write or removal gives false.
Pending<std::optional<QString>> readSecret(SecureStore& store, const QString& key);
Pending<bool> writeSecret(SecureStore& store, const QString& key, const QString& value);
Pending<bool> removeSecret(SecureStore& store, const QString& key);

// Addresses are compared and remembered without surrounding space or case.
QString normalisedEmail(const QString& email);

} // namespace ov
