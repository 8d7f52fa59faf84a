#pragma once

#include "core/async/pending.h"
#include "features/game/data/account/code_confirmation_requests.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace ov {

class BackgroundMusicController;
class BattleSoundEffectsController;
class Clock;
class GameClient;
class GameImageSource;
class HomePageState;
class UrlLauncher;

// What the stage controller lends the home screen, in its order. The page
// never disposes the audio controllers, and disposes the client only when it
// made it itself.
struct HomePageFields {
    // The live session; none makes the page create (and own) one.
    GameClient* client = nullptr;
    // Shown by the settings dialog; empty when the account gives none.
    QString loginId;
    // Also the session-lost action of a client the page creates.
    std::function<void()> onLogout;
    std::function<void()> onOpenCharacterSelect;
    std::function<Pending<void>(const QString& currentPassword, const QString& newPassword)> onChangeAccountPassword;
    std::function<Pending<EmailAddressChangeRequest>(const QString& email)> onStartAccountEmailAddressChange;
    // Gives the confirmed address.
    std::function<Pending<QString>(const QString& verificationId, const QString& code)>
        onCompleteAccountEmailAddressChange;
    BackgroundMusicController* backgroundMusicController = nullptr;
    BattleSoundEffectsController* battleSoundEffectsController = nullptr;
    // The battle presented as running, none when none is.
    std::function<void(const std::optional<QString>& battleId)> onBattlePresentationChanged;
    // At the end of a volume slider's drag, with the volume 0..1.
    std::function<void(double volume)> onSaveBackgroundMusicVolume;
    std::function<void(double volume)> onSaveBattleSoundEffectsVolume;
};

// What the home screen works with besides its fields.
struct HomePageServices {
    Clock& clock;
    const GameImageSource& images;
    // Makes the client of a page given none; it gets the page's logout as
    // its session-lost action. Never started by the page.
    std::function<std::unique_ptr<GameClient>(std::function<void()> onSessionLost)> makeClient;
    // Opens the gold checkout page; none: it is never opened.
    UrlLauncher* urlLauncher = nullptr;
};

// The in-game screen of the selected character: it follows the live
// session and shows the scene, the status window, the menus and the toast.
// All of its state lives in its HomePageState; the page itself is the
// surface that state builds on. Deleting the page ends the state at once;
// the state object itself is freed later, so a page deleted from inside a
// client notification leaves nothing dangling.
class HomePage final : public QWidget {
    Q_OBJECT

public:
    HomePage(HomePageFields fields, HomePageServices services, QWidget* parent = nullptr);
    ~HomePage() override;

    const HomePageFields& fields() const { return m_fields; }
    HomePageState* state() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    HomePageFields m_fields;
    QPointer<HomePageState> m_state;
};

} // namespace ov
