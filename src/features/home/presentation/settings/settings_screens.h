#pragma once

#include "core/async/pending.h"
#include "features/game/data/account/code_confirmation_requests.h"
#include "features/home/presentation/home_page.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace ov {

class DialogForm;
class HomeFeatureHost;
struct ConfirmationOptions;

// The 設定 dialog and what it opens: the confirmations of leaving the game,
// the licences, and the password and e-mail address changes. One feature of
// the home page: it reaches the page, the client and the kit through the
// host, and the account and audio through the page's fields.
class SettingsScreens final : public QObject {
public:
    // The support inbox the dialog's buttons open, in the page's other
    // features.
    struct Actions {
        std::function<void()> showAnnouncements;
        std::function<void()> showReports;
        std::function<void()> showContactInquiries;
    };

    SettingsScreens(HomeFeatureHost& host, const HomePageFields& fields, Actions actions, QObject* parent);
    ~SettingsScreens() override;

    // The 設定 dialog; its unread marks follow the client in place.
    void showSettings();
    void showLicensesDialog();
    void showPasswordChangeDialog();
    void showEmailAddressChangeDialog();

private:
    // The dialogs stay in the canvas when the page goes (the session ended
    // under them): each of these checks that the page is still shown.
    void applyMusicVolume(double volume);
    void saveMusicVolume(double volume);
    void applyEffectsVolume(double volume);
    void saveEffectsVolume(double volume);
    void showAnnouncements();
    void showReports();
    void showContactInquiries();
    void openCharacterSelect();
    void logout();
    // Asks first; once confirmed, every dialog of the page closes and the
    // game is left through `action`.
    void confirmSettingsAction(const ConfirmationOptions& confirmation, std::function<void()> action);
    void submitPasswordChange(DialogForm* form, const std::shared_ptr<bool>& changed);
    void submitEmailAddressChange(DialogForm* form);
    Pending<bool> showEmailAddressChangeVerificationDialog(const EmailAddressChangeRequest& request);
    void submitVerificationCode(DialogForm* form, const std::shared_ptr<bool>& completed,
                                const QString& verificationId);

    HomeFeatureHost& m_host;
    HomePageFields m_fields;
    Actions m_actions;
};

} // namespace ov
