#pragma once

#include "features/home/presentation/kit/kit_services.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

namespace ov {

class FramedDialog;
class RichImageButton;
class VolumeSetting;

// The three marks of the settings dialog, read from the client.
struct SettingsUnread {
    bool announcements = false;
    bool reports = false;
    bool contactInquiries = false;
    friend bool operator==(const SettingsUnread&, const SettingsUnread&) = default;
};

struct SettingsDialogInputs {
    QString loginId;
    double musicVolume = 0.5;
    double effectsVolume = 0.5;
    SettingsUnread unread;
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

    SettingsDialogContent(const KitServices& kit, const SettingsDialogInputs& inputs, QWidget* parent = nullptr);

    // The marks follow the client without rebuilding anything else.
    void setUnread(const SettingsUnread& unread);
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

// The framed "設定" dialog around `content`, with "閉じる" in its corner.
FramedDialog* buildSettingsDialog(const KitServices& kit, SettingsDialogContent* content);

// The fonts the client ships and their licences; `chatFontFamily` is the
// family chat text is actually drawn in.
FramedDialog* buildLicensesDialog(const KitServices& kit, const QString& chatFontFamily);

} // namespace ov
