#pragma once

#include "core/presentation/app_theme.h"
#include "features/game/data/social/profile_models.h"
#include "features/home/presentation/kit/kit_animation.h"
#include "features/home/presentation/kit/kit_services.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace ov {

class CharacterIdentity;

// What a player list shows of one player, worked out from the player's
// record and the profile card it may carry.
struct SocialRowValues {
    QString name;
    QString title;
    QString currentLocationName;
    QString iconImageId;
    QColor iconColor;
    friend bool operator==(const SocialRowValues&, const SocialRowValues&) = default;
};

inline const QString kDefaultCharacterIconId = QStringLiteral("male-starter-warrior");
inline const QString kDefaultCharacterIconColor = QStringLiteral("#263238");

// The profile's name (trimmed) unless blank, else the record's; the
// profile's title, place, icon and colour, with the default icon and colour
// where it has none.
SocialRowValues socialRowValuesFor(const QString& displayName, const std::optional<ChatCharacterProfileModel>& profile);

TextStyle socialCharacterNameTextStyle();
TextStyle socialCharacterTitleTextStyle();
TextStyle socialCharacterSecondaryTextStyle();

// A dot and "オンライン" in green, or "オフライン" in faded white.
class SocialPresenceLabel final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kDotSize = 8;
    static constexpr int kGap = 4;

    explicit SocialPresenceLabel(bool isOnline, QWidget* parent = nullptr);

    bool isOnline() const { return m_online; }
    QString text() const;
    QColor color() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_online;
};

// The named inputs of a player row. The widgets are taken over by the row.
struct SocialCharacterListTileOptions {
    QString currentLocationName = {};
    QColor iconBackgroundColor = {};
    QString iconImageId = {};
    QString iconKey = {};
    bool isOnline = false;
    QString rowKey = {};
    QString name = {}; // whole; the row shows its first 8 code points
    std::function<void()> onTap = {};
    QString title = {};
    QWidget* trailing = nullptr;
    QWidget* additionalSubtitle = nullptr;
    QWidget* headerContent = nullptr;
    QWidget* statusContent = nullptr; // replaces the presence line
};

// The player row of every player list: an optional header, then the face
// icon with title, name and place and the status lines under them, and an
// optional control at the right. The whole row is one button, announced
// with the player's whole name, and flashes for 200 ms when pressed.
class SocialCharacterListTile final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kPaddingX = 16;
    static constexpr int kPaddingY = 8;
    static constexpr int kGap = 8;
    static constexpr std::chrono::milliseconds kPressFeedback{200};

    SocialCharacterListTile(const KitServices& kit, SocialCharacterListTileOptions options, QWidget* parent = nullptr);

    CharacterIdentity* identity() const { return m_identity; }
    const QString& fullName() const { return m_name; }
    // A new action for the row (it may reach the row through itself).
    void setOnTap(std::function<void()> onTap) { m_onTap = std::move(onTap); }
    // How strongly the press flash shows now (0 to 1).
    double pressHighlight() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void activate();

    KitServices m_kit;
    QString m_name;
    std::function<void()> m_onTap;
    CharacterIdentity* m_identity = nullptr;
    AnimatedValue m_highlight;
    FrameRequester m_frames;
    bool m_pressed = false;
};

SocialCharacterListTile* buildSocialCharacterListTile(const KitServices& kit, SocialCharacterListTileOptions options);

} // namespace ov
