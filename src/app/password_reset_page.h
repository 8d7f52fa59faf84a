#pragma once

#include "core/platform/clock.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace ov {

class AccountFormButtons;
class DecoratedTextField;
class GameImageSource;

struct PasswordResetPageFields {
    bool isConfirmStep = false;
    // The request form starts with it; the confirm step names it.
    QString email;
    bool busy = false;
    std::optional<QString> errorMessage;
    std::function<void(const QString& email)> onRequestCode;
    std::function<void(const QString& code, const QString& newPassword)> onConfirm;
    std::function<void()> onBack;
    // Confirm step: back to the request with another address; none uses
    // onBack.
    std::function<void()> onChangeEmail;
};

// A forgotten password, in two steps on one page kind: the request sends a
// code to an e-mail address; the confirm step takes the code and the new
// password twice. The confirm step checks the code and the password before
// anything is sent, and its own message hides an older one of the server.
class PasswordResetPage final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMaxPanelWidth = 800;
    static constexpr int kFieldGap = 14;

    PasswordResetPage(Clock& clock, const GameImageSource& images, PasswordResetPageFields fields,
                      QWidget* parent = nullptr);

    // New fields of the same step; a changed address fills the e-mail field
    // only while it is empty.
    void setFields(PasswordResetPageFields fields);
    const PasswordResetPageFields& fields() const { return m_fields; }
    const std::optional<QString>& validationError() const { return m_validationError; }

    // The checks of the confirm step, in order; the first failure's message,
    // none when the code (already trimmed) and the passwords may be sent.
    static std::optional<QString> newPasswordProblem(const QString& code, const QString& newPassword,
                                                     const QString& confirmation);

private:
    void apply();
    void requestCode();
    void submitNewPassword();
    void setValidationError(std::optional<QString> message);

    PasswordResetPageFields m_fields;
    std::optional<QString> m_validationError;
    DecoratedTextField* m_email = nullptr;
    DecoratedTextField* m_code = nullptr;
    DecoratedTextField* m_newPassword = nullptr;
    DecoratedTextField* m_confirmPassword = nullptr;
    QLabel* m_address = nullptr;
    QLabel* m_error;
    AccountFormButtons* m_buttons;
};

} // namespace ov
