/*
 * Extends the home page harness for the settings tests: the page gets real volume controllers that
 * play into fake players, and account callbacks that record their arguments and hand back
 * promises. A test sets loginId if it needs another one, shows the page, works the dialogs by key
 * through press() and type(), and then reads the recorded lists or settles an answer. Asynchronous
 * work stays pending until the test settles it, so the waiting state of a dialog can be examined
 * for as long as needed.
 */
#pragma once

#include "../home_page_harness.h"
#include "core/audio/background_music_controller.h"
#include "core/audio/battle_sound_effects_controller.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/kit_button.h"
#include "support/fake_audio.h"

#include <QLineEdit>

namespace ov::test {

// The home page with real audio controllers over fake players and account
// callbacks whose answers the test settles.
class SettingsHarness : public HomePageHarness {
public:
    SettingsHarness()
        : music(players, nothing.assets()), effects(players, nothing.assets(), fixture.clock())
    {
        // The lambda reads loginId when it is called, not when it is created, so a test changes
        // loginId after constructing the harness but before showing the page. It and the callbacks
        // inside it hold `this`, so the harness must stay at one address.
        adjustFields = [this](HomePageFields& fields) {
            fields.loginId = loginId;
            fields.backgroundMusicController = &music;
            fields.battleSoundEffectsController = &effects;
            fields.onSaveBackgroundMusicVolume = [this](double volume) { savedMusic.append(volume); };
            fields.onSaveBattleSoundEffectsVolume = [this](double volume) { savedEffects.append(volume); };
            fields.onLogout = [this] { recordAction(QStringLiteral("logout")); };
            fields.onOpenCharacterSelect = [this] { recordAction(QStringLiteral("character-select")); };
            fields.onChangeAccountPassword = [this](const QString& current, const QString& next) {
                passwordCalls.append({current, next});
                // Each call starts a fresh promise and drops the previous one, so a test settles
                // the answer after the press that asked for it. The e-mail and code callbacks work
                // the same way.
                passwordAnswer = Promise<void>();
                return passwordAnswer.pending();
            };
            fields.onStartAccountEmailAddressChange = [this](const QString& email) {
                emailCalls.append(email);
                emailAnswer = Promise<EmailAddressChangeRequest>();
                return emailAnswer.pending();
            };
            fields.onCompleteAccountEmailAddressChange = [this](const QString& id, const QString& code) {
                codeCalls.append({id, code});
                codeAnswer = Promise<QString>();
                return codeAnswer.pending();
            };
        };
    }

    // A widget of an open dialog.
    template <typename T = QWidget>
    T* inCanvas(const QString& key) const
    {
        // The search goes through all descendants by object name and gives null when nothing of
        // type T has that name, so callers that need the widget must check.
        return canvas()->findChild<T*>(key);
    }

    // A widget of a dialog on screen (a closed one lingers until deleted).
    bool shown(const QString& key) const
    {
        QWidget* widget = inCanvas(key);
        return widget && widget->isVisible();
    }

    // Presses the kit button keyed `key` as a click would.
    bool press(const QString& key)
    {
        // False means that the button is missing or disabled, which lets tests assert that a
        // button is refused. Otherwise the handler is called directly and one frame runs, so its
        // immediate effects can be checked on return.
        auto* button = inCanvas<KitButton>(key);
        if (!button || !button->isButtonEnabled())
            return false;
        button->onPressed()();
        frame();
        return true;
    }

    void type(const QString& key, const QString& text)
    {
        auto* field = inCanvas<QLineEdit>(key);
        QVERIFY2(field, qPrintable(key));
        // setText() replaces the whole text without key events, so a test of what the keyboard may
        // enter has to send keys itself.
        field->setText(text);
    }

    // An action taken while the settings dialog is still on screen is
    // recorded as such.
    void recordAction(const QString& name)
    {
        // The check happens at the moment of the callback. A logout with the dialog still up is
        // kept as "logout over settings", so comparing with plain "logout" also proves the order.
        actions.append(shown(QStringLiteral("settings-dialog")) ? name + QStringLiteral(" over settings") : name);
    }

    QString loginId = QStringLiteral("alice");
    // The players and the assets must stay declared above the two controllers, because members are
    // constructed in declaration order and the controllers take both in their constructors.
    FakeAudioPlayerFactory players;
    NothingDownloaded nothing;
    BackgroundMusicController music;
    BattleSoundEffectsController effects;
    QList<double> savedMusic;
    QList<double> savedEffects;
    QStringList actions;
    QList<QStringList> passwordCalls;
    QStringList emailCalls;
    QList<QStringList> codeCalls;
    Promise<void> passwordAnswer;
    Promise<EmailAddressChangeRequest> emailAnswer;
    Promise<QString> codeAnswer;
};

} // namespace ov::test
