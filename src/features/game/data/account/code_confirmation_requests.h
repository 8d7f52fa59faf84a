#pragma once

#include "core/json/json.h"

#include <QString>

namespace ov {

// The first step of a flow confirmed by a code sent by e-mail: the id the
// code is entered against and the address it went to. The server's expiry
// is checked to be a date and time, then left to the server.

// Registering an account.
struct EmailVerificationRequest {
    QString verificationId;
    QString email;

    static EmailVerificationRequest fromJson(const Json& object);
};

// Resetting a forgotten password.
struct PasswordResetRequest {
    QString verificationId;
    QString email;

    static PasswordResetRequest fromJson(const Json& object);
};

// Moving the account to a new e-mail address.
struct EmailAddressChangeRequest {
    QString verificationId;
    QString email;

    static EmailAddressChangeRequest fromJson(const Json& object);
};

} // namespace ov
