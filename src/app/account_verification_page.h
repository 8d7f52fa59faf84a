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

struct AccountVerificationPageFields {
    // Where the code was sent.
    QString email;
    bool busy = false;
    std::optional<QString> errorMessage;
    // The code as last submitted, so that a refused code comes back typed.
    QString initialCode;
    std::function<void(const QString& code)> onSubmit;
    std::function<void()> onBack;
};

// The second half of a registration: the six-digit code sent by e-mail.
// Any six characters can be typed; the server checks them.
class AccountVerificationPage final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMaxPanelWidth = 700;
    static constexpr int kCodeLength = 6;

    AccountVerificationPage(Clock& clock, const GameImageSource& images, AccountVerificationPageFields fields,
                            QWidget* parent = nullptr);

    void setFields(AccountVerificationPageFields fields);
    const AccountVerificationPageFields& fields() const { return m_fields; }

private:
    void apply();
    void submit();

    AccountVerificationPageFields m_fields;
    QLabel* m_instruction;
    DecoratedTextField* m_code;
    QLabel* m_error;
    AccountFormButtons* m_buttons;
};

} // namespace ov
