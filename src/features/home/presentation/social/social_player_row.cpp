/*
 * Works out what a row shows of a player from a display name and an optional profile, and provides
 * the tile that shows it, with its presence label and text styles. Mouse and keyboard both end in
 * activate(), which runs the tile's action. The press highlight is a value read off the kit's
 * clock: the mouse handlers set its target and ask for a repaint, and paintEvent reports whether
 * it is still running so that frames go on. The first tile built also installs the factory that
 * presents tiles to assistive technology.
 */
#include "features/home/presentation/social/social_player_row.h"

#include "core/presentation/app_theme.h"
#include "core/presentation/focus_visibility.h"
#include "features/game/presentation/character_icon_colors.h"
#include "features/game/presentation/character_visual.h"
#include "features/game/presentation/plain_text_block.h"
#include "features/home/presentation/kit/dialog_support.h"
#include "features/home/presentation/status_styles.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

const QColor kOnlineGreen = QColor::fromRgba(0xFF69F0AE);
constexpr double kCornerRadius = 8;

// The row to assistive technology: an enabled button named with the
// player's whole name.
class SocialRowAccessible final : public QAccessibleWidget {
public:
    // Accepting nothing but a tile is what lets text() cast widget() back without a check.
    explicit SocialRowAccessible(SocialCharacterListTile* row) : QAccessibleWidget(row, QAccessible::Button) {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.disabled = false;
        state.focusable = true;
        return state;
    }
    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name)
            return static_cast<SocialCharacterListTile*>(widget())->fullName();
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface* socialRowAccessible(const QString&, QObject* object)
{
    // Qt asks an installed factory about objects of other classes too. Null leaves those to the
    // other factories and to Qt itself.
    if (auto* row = qobject_cast<SocialCharacterListTile*>(object))
        return new SocialRowAccessible(row);
    return nullptr;
}

} // namespace

SocialRowValues socialRowValuesFor(const QString& displayName, const std::optional<ChatCharacterProfileModel>& profile)
{
    SocialRowValues values;
    const QString profileName = profile ? profile->name.trimmed() : QString();
    // The check comes after trimming, so a profile name of blanks counts as missing and the
    // display name steps in. A profile name " Aki " shows as "Aki", while the display name is used
    // as it comes.
    values.name = profileName.isEmpty() ? displayName : profileName;
    values.title = profile ? profile->title.trimmed() : QString();
    values.currentLocationName = profile ? profile->currentLocationName : QString();
    // The image and the colour fall back separately, so a profile with an image but no colour
    // keeps its image on the default colour. The && is evaluated before the ?:, so the profile is
    // read only when there is one.
    values.iconImageId = profile && !profile->iconImageId.isEmpty() ? profile->iconImageId : kDefaultCharacterIconId;
    values.iconColor = characterIconColor(profile && !profile->iconBackgroundColor.isEmpty()
                                              ? profile->iconBackgroundColor
                                              : kDefaultCharacterIconColor);
    return values;
}

TextStyle socialCharacterNameTextStyle()
{
    return sizedTextStyle(TextRole::titleMedium, 24);
}

TextStyle socialCharacterTitleTextStyle()
{
    // This is a copy of the shared title style with only its size changed, so other changes to
    // that style show here too.
    TextStyle style = characterTitleTextStyle();
    style.pixelSize = 18;
    return style;
}

TextStyle socialCharacterSecondaryTextStyle()
{
    return sizedTextStyle(TextRole::bodySmall, 18);
}

SocialPresenceLabel::SocialPresenceLabel(bool isOnline, QWidget* parent) : QWidget(parent), m_online(isOnline)
{
    // Both names are set from the state once, here. Code that changed m_online later would have to
    // set them again, and ask for a new layout, as the two words differ in width.
    setObjectName(isOnline ? u"social-presence-online"_s : u"social-presence-offline"_s);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text());
}

QString SocialPresenceLabel::text() const
{
    return m_online ? u"オンライン"_s : u"オフライン"_s;
}

QColor SocialPresenceLabel::color() const
{
    if (m_online)
        return kOnlineGreen;
    QColor faded(Qt::white);
    faded.setAlphaF(0.7);
    return faded;
}

QSize SocialPresenceLabel::sizeHint() const
{
    // Measured with the same style that paintEvent draws with, not with the widget's own font.
    // Change the two together or the word may be cut off.
    const QFontMetricsF metrics(socialCharacterSecondaryTextStyle().font());
    const double width = kDotSize + kGap + metrics.horizontalAdvance(text());
    // Text widths are fractional, so the sum is rounded up and given a spare pixel: 70.2 becomes
    // 71 + 1 = 72. The height is that of the text line or the dot, whichever is taller.
    return QSize(int(std::ceil(width)) + 1, int(std::ceil(std::max<double>(metrics.height(), kDotSize))));
}

void SocialPresenceLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor shade = color();
    painter.setPen(Qt::NoPen);
    painter.setBrush(shade);
    painter.drawEllipse(QRectF(0, (height() - kDotSize) / 2.0, kDotSize, kDotSize));
    painter.setPen(shade);
    painter.setFont(socialCharacterSecondaryTextStyle().font());
    painter.drawText(QRectF(kDotSize + kGap, 0, width() - kDotSize - kGap, height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
}

SocialCharacterListTile::SocialCharacterListTile(const KitServices& kit, SocialCharacterListTileOptions options,
                                                 QWidget* parent)
    : QWidget(parent), m_kit(kit), m_name(options.name), m_onTap(std::move(options.onTap)),
      m_highlight(0, kPressFeedback), m_frames(kit.clock, [this] { update(); })
{
    // A local static is initialised once, so the factory is installed with the first tile and
    // later tiles pass over this.
    static const bool accessibleInstalled = [] {
        QAccessible::installFactory(socialRowAccessible);
        return true;
    }();
    Q_UNUSED(accessibleInstalled);
    setObjectName(options.rowKey);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setAccessibleName(options.name);

    auto* status = new QWidget;
    auto* statusColumn = new QVBoxLayout(status);
    statusColumn->setContentsMargins(0, 0, 0, 0);
    statusColumn->setSpacing(0);
    if (options.additionalSubtitle)
        statusColumn->addWidget(options.additionalSubtitle);
    // Given status content takes the place of the presence label, and isOnline then has no effect.
    // The label is held at the left, while given content has no alignment and may fill the width.
    QWidget* statusLine = options.statusContent ? options.statusContent : new SocialPresenceLabel(options.isOnline);
    statusColumn->addWidget(statusLine, 0, options.statusContent ? Qt::Alignment() : Qt::AlignLeft);

    CharacterIdentityContent identity;
    identity.name = options.name;
    identity.title = options.title;
    identity.currentLocationName = options.currentLocationName;
    identity.iconImageId = options.iconImageId;
    identity.iconBackgroundColor = options.iconBackgroundColor;
    identity.iconSize = 68;
    // Without a key from the caller, the identity's own default stays in place.
    if (!options.iconKey.isEmpty())
        identity.iconKey = options.iconKey;
    identity.titleStyle = socialCharacterTitleTextStyle();
    identity.nameStyle = socialCharacterNameTextStyle();
    identity.locationStyle = socialCharacterSecondaryTextStyle();
    identity.locationMaxLines = 1;
    identity.locationOverflow = TextOverflow::ellipsis;
    identity.iconGap = 16;
    m_identity = new CharacterIdentity(identity, kit.images, status);

    // Widgets added to this layout, or to the row inside it, become children of the tile. The
    // caller's header and trailing widgets are therefore deleted with it and must not be shared
    // between tiles.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kPaddingX, kPaddingY, kPaddingX, kPaddingY);
    column->setSpacing(0);
    if (options.headerContent) {
        column->addWidget(options.headerContent);
        column->addSpacing(kGap);
    }
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The stretch gives the identity all the width left over, which keeps the trailing widget at
    // the right edge.
    row->addWidget(m_identity, 1);
    if (options.trailing) {
        row->addSpacing(kGap);
        row->addWidget(options.trailing, 0, Qt::AlignVCenter);
    }
    column->addLayout(row);
}

double SocialCharacterListTile::pressHighlight() const
{
    return m_highlight.valueAt(m_kit.clock.now());
}

void SocialCharacterListTile::paintEvent(QPaintEvent*)
{
    const Instant now = m_kit.clock.now();
    const double strength = m_highlight.valueAt(now);
    // This comes before the early return on purpose: the frame in which the fade has ended draws
    // nothing, yet must still report that no more frames are needed. Strength and running state
    // are read at the same instant so that they agree.
    m_frames.keepGoing(m_highlight.isRunningAt(now));
    // The focus a press or a drag of the list left here is no reason to
    // look chosen: only a focus reached with the keyboard shows.
    const bool focusShown = showsFocusRing(this);
    // Past this point the wash is the stronger of the two, not their sum. A full press gives 0.16
    // with or without focus, and on a focused row the fade stops at 0.06, reached at a strength of
    // 0.375.
    if (strength <= 0 && !focusShown)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The ink of a press fades in and out; the focus keeps a faint wash
    // inside its ring.
    painter.setOpacity(std::max(strength * 0.16, focusShown ? 0.06 : 0.0));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    // Without this the ring would be drawn as faintly as the wash.
    painter.setOpacity(1);
    if (focusShown)
        paintFocusRing(painter, QRectF(rect()), kCornerRadius, AppTheme::standard().colors.primary);
}

void SocialCharacterListTile::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        // The base class ignores the event, which lets it go on to the parent widget.
        QWidget::mousePressEvent(event);
        return;
    }
    // A left press is not handed to the base class, so it stays accepted and Qt sends the release
    // here even if the pointer has left the tile.
    m_pressed = true;
    // The ink shows at once and fades out over the feedback time once let go.
    m_highlight.setTarget(1, m_kit.clock.now());
    m_highlight.jumpToEnd();
    update();
}

void SocialCharacterListTile::mouseReleaseEvent(QMouseEvent* event)
{
    // A release counts only after a left press on this tile.
    if (event->button() != Qt::LeftButton || !m_pressed) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_pressed = false;
    m_highlight.setTarget(0, m_kit.clock.now());
    update();
    // Letting go outside the tile cancels the tap, though the highlight fades all the same.
    // activate() has to stay last, because the action may delete the tile and no member may be
    // touched after it.
    if (rect().contains(event->position().toPoint()))
        activate();
}

void SocialCharacterListTile::keyPressEvent(QKeyEvent* event)
{
    if (takeKeyboardPress(this, event, [this] { activate(); }))
        return;
    // Keys that were not taken go on through the base class to the parents, so the dialog can
    // still answer them.
    QWidget::keyPressEvent(event);
}

// Runs a copy of the action: should the action delete the tile, m_onTap goes with it, but the copy
// lives until the call returns. A tile without an action does nothing.
void SocialCharacterListTile::activate()
{
    // The action may close the dialog this row stands in.
    if (const auto action = m_onTap)
        action();
}

SocialCharacterListTile* buildSocialCharacterListTile(const KitServices& kit, SocialCharacterListTileOptions options)
{
    return new SocialCharacterListTile(kit, std::move(options));
}

} // namespace ov
