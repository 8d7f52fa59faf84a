#pragma once

#include "features/home/presentation/kit/kit_services.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

namespace ov {

class FramedDialog;
class GameClient;
class RichImageButton;
class VolumeSetting;

// What the 設定 dialog draws: the login id and both volumes as it opened
// (the sliders are the player's own while it is open), and the three unread
// marks, which follow the client.
struct SettingsDialogModel {
    QString loginId;
    double musicVolume = 0.5;
    double effectsVolume = 0.5;
    bool unreadAnnouncements = false;
    bool unreadReports = false;
    bool unreadContactInquiries = false;
    friend bool operator==(const SettingsDialogModel&, const SettingsDialogModel&) = default;
};

// What the dialog was opened with: the login id and the volumes then.
struct SettingsDialogState {
    QString loginId;
    double musicVolume = 0.5;
    double effectsVolume = 0.5;
};

// The model as `client` sees it now.
SettingsDialogModel settingsDialogModel(const GameClient& client, const SettingsDialogState& state);

// What the dialog hands back.
struct SettingsDialogActions {
    // During a drag (apply) and at its end (save), 0..1.
    std::function<void(double)> applyMusicVolume;
    std::function<void(double)> saveMusicVolume;
    std::function<void(double)> applyEffectsVolume;
    std::function<void(double)> saveEffectsVolume;
    // The eight buttons of the right column, in order.
    std::function<void()> showAnnouncements;
    std::function<void()> showReports;
    std::function<void()> showContactInquiries;
    std::function<void()> changeEmailAddress;
    std::function<void()> changePassword;
    std::function<void()> openCharacterSelect;
    std::function<void()> logout;
    std::function<void()> showLicenses;
};

// The settings dialog's content: the login id and both volumes at the left,
// the buttons of the account and the support inbox at the right, two equal
// columns 24 apart in 1040.
class SettingsDialogContent final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 1040;

    SettingsDialogContent(const KitServices& kit, const SettingsDialogModel& model,
                          const SettingsDialogActions& actions, QWidget* parent = nullptr);

    // The marks follow the client without rebuilding anything else.
    void setModel(const SettingsDialogModel& model);
    VolumeSetting* musicVolume() const { return m_music; }
    VolumeSetting* effectsVolume() const { return m_effects; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

private:
    VolumeSetting* m_music = nullptr;
    VolumeSetting* m_effects = nullptr;
    RichImageButton* m_announcements = nullptr;
    RichImageButton* m_reports = nullptr;
    RichImageButton* m_contactInquiries = nullptr;
};

// The "設定" dialog: its content in a frame, "閉じる" in its corner.
class SettingsDialog {
public:
    SettingsDialog(const KitServices& kit, SettingsDialogModel model, SettingsDialogActions actions);

    FramedDialog* build() const;
    // Brings the dialog `shown` (its frame) to `model` in place.
    static void update(QWidget* shown, const SettingsDialogModel& model);

private:
    KitServices m_kit;
    SettingsDialogModel m_model;
    SettingsDialogActions m_actions;
};

// The fonts the client ships and their licences; `chatFontFamily` is the
// family chat text is actually drawn in.
FramedDialog* buildLicensesDialog(const KitServices& kit, const QString& chatFontFamily);

} // namespace ov
