#pragma once

#include "core/platform/clock.h"

#include <QSizeF>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;

namespace ov {

class AccountFormButtons;
class AccountFormFrame;
class DecoratedTextField;
class GameImageSource;
class ThemeButton;

// What the stage controller gives the login and registration form.
struct AccountAuthPageFields {
    bool isRegistration = false;
    bool busy = false;
    // Shown under the login form's fields; never in registration mode.
    std::optional<QString> errorMessage;
    QString initialLoginId;
    QString initialEmail;
    QString initialPassword;
    // The three texts exactly as typed; in login mode the e-mail is empty.
    std::function<void(const QString& loginId, const QString& email, const QString& password)> onSubmit;
    // Login mode only; none hides the link.
    std::function<void(const QString& email)> onForgotPassword;
    std::function<void()> onBack;
};

// The window as an on-screen keyboard changes it: physical pixels.
struct WindowMetrics {
    double devicePixelRatio = 1;
    QSizeF physicalSize;
    double bottomInset = 0;
};

// How much of the 1280x720 canvas, centred in the window, an on-screen
// keyboard covers, in canvas pixels: 0 without a keyboard or with metrics
// that make no sense.
double accountAuthKeyboardInset(const WindowMetrics& metrics);

// Login (login id and password) or registration (login id, e-mail and
// password) in the onboarding panel. The login id takes only letters,
// digits and "_", at most 20; nothing else is checked here, the server
// decides. Enter moves on through the fields and submits from the password.
class AccountAuthPage final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMaxPanelWidth = 700;
    static constexpr int kMaxLoginIdLength = 20;
    static constexpr int kKeyboardPadding = 160;

    AccountAuthPage(Clock& clock, const GameImageSource& images, AccountAuthPageFields fields,
                    QWidget* parent = nullptr);
    ~AccountAuthPage() override;

    // New fields; a changed initial value fills its field only while the
    // field is empty, so nothing typed is ever overwritten.
    void setFields(AccountAuthPageFields fields);
    const AccountAuthPageFields& fields() const { return m_fields; }

    // The window metrics changed (an on-screen keyboard came or went).
    void setWindowMetrics(const WindowMetrics& metrics);
    double keyboardInset() const { return m_keyboardInset; }
    AccountFormFrame* frame() const { return m_frame; }

private:
    void applyMode();
    void submit();
    void scheduleFocusedFieldScroll();
    void scrollFocusedFieldIntoView();

    Clock& m_clock;
    AccountAuthPageFields m_fields;
    AccountFormFrame* m_frame;
    QWidget* m_heading = nullptr;
    QLabel* m_lead;
    DecoratedTextField* m_loginId;
    DecoratedTextField* m_email;
    DecoratedTextField* m_password;
    ThemeButton* m_forgotPassword;
    QLabel* m_error;
    AccountFormButtons* m_buttons;
    double m_keyboardInset = 0;
    std::unique_ptr<ScheduledCall> m_scrollCall;
};

} // namespace ov
