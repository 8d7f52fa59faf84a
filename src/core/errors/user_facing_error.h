#pragma once

#include <QString>

#include <exception>
#include <stdexcept>

namespace ov {

// A failure that carries one finished message for the player. Converting it to
// text yields that message alone: screens show message() as it stands.
class UserFacingError : public std::runtime_error {
public:
    explicit UserFacingError(const QString& message);

    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// A REST call whose answer failed (status outside 200-299, or a body that is
// not a JSON object), or a request refused before it was sent.
class GameApiException : public UserFacingError {
public:
    using UserFacingError::UserFacingError;
};

// Any failure of the client version check.
class ClientVersionCheckException : public UserFacingError {
public:
    using UserFacingError::UserFacingError;
};

// A failure of the game asset synchronisation.
class AssetDistributionException : public UserFacingError {
public:
    using UserFacingError::UserFacingError;
};

// The text a screen shows for a caught failure: our own errors give their
// message, an unreadable or oversized answer "サーバー応答の形式が不正です",
// anything else (transport, time-out, a library's exception)
// "サーバーへ接続できませんでした".
QString userFacingMessage(std::exception_ptr error);

} // namespace ov
