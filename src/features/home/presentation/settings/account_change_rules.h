#pragma once

#include <QString>

#include <optional>

namespace ov {

// What a password change form says under each of its three fields; none
// where the field passes.
struct PasswordChangeMessages {
    std::optional<QString> current;
    std::optional<QString> newPassword;
    std::optional<QString> confirmation;

    bool passes() const { return !current && !newPassword && !confirmation; }
};

PasswordChangeMessages checkPasswordChange(const QString& current, const QString& newPassword,
                                           const QString& confirmation);

// The message under the new e-mail address, none when it passes. The
// address is judged trimmed, as it is sent.
std::optional<QString> checkNewEmailAddress(const QString& text);

// The message under the verification code, none when it passes (trimmed).
std::optional<QString> checkVerificationCode(const QString& text);

} // namespace ov
