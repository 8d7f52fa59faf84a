/*
 * Lays out and paints the slots of character selection. A filled card keeps one click area at the
 * bottom of its stack and puts the identity, portrait and levels over it, transparent to the
 * mouse, so that clicks on them reach the area; the delete button alone takes its own. Crossing
 * the compact width during a resize throws away all parts except the click area and builds them
 * again. Filled and empty cards share one background painter, and the levels block scales its own
 * drawing to the width it gets.
 */
#include "app/character_select_card.h"

#include "app/plain_label.h"
#include "core/presentation/focus_visibility.h"
#include "core/presentation/painted_text.h"
#include "core/presentation/theme_button.h"
#include "features/game/presentation/character_icon_colors.h"
#include "features/game/presentation/character_visual.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

constexpr double kCardRadius = 12;
constexpr double kSelectedOutlineWidth = 2;
// The focus ring runs inside the chosen card's outline, this far in from it,
// so a card can show both.
constexpr double kRingGap = 2;
const QColor kCardColor(0, 0, 0, 184); // 72 %
constexpr double kStatsPixels = 24;
constexpr double kStatsLinePadding = 3;
constexpr double kStatsLabelGap = 16;

QColor textColor()
{
    return onboardingTheme().textColor.value_or(onboardingTheme().colors.onSurface);
}

// The box is inset by half the outline, 1 px, so the 2 px line stays inside the widget. The inset
// is the same without a selection, so the card keeps its shape when the outline is absent.
void paintCard(QWidget* widget, bool selected)
{
    QPainter painter(widget);
    painter.setRenderHint(QPainter::Antialiasing);
    const double inset = kSelectedOutlineWidth / 2;
    const QRectF box = QRectF(widget->rect()).adjusted(inset, inset, -inset, -inset);
    painter.setBrush(kCardColor);
    if (selected)
        painter.setPen(QPen(onboardingTheme().colors.primary, kSelectedOutlineWidth));
    else
        painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(box, kCardRadius, kCardRadius);
}

// The card's own click target, under every other part of the card and as
// large as the card; it draws nothing but the card's focus ring.
class CardTapArea final : public QAbstractButton {
public:
    using QAbstractButton::QAbstractButton;

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!showsFocusRing(this))
            return;
        QPainter painter(this);
        // The ring lies 2 + 2 = 4 px in from the edge, which gives it a radius of 12 + 1 - 4 = 9.
        const double inset = kSelectedOutlineWidth + kRingGap;
        // Round the same centre as the card's corners, whose outer edge is
        // half an outline out from their line.
        const double radius = kCardRadius + kSelectedOutlineWidth / 2 - inset;
        paintFocusRing(painter, QRectF(rect()).adjusted(inset, inset, -inset, -inset), radius,
                       onboardingTheme().colors.primary);
    }
};

// The minimum sizes equal the fixed sizes buildContent() gives the button, so the two should
// change together.
ButtonStyle deleteButtonStyle(bool compact)
{
    ButtonStyle style = onboardingBackButtonStyle();
    style.fontPixels = compact ? 14 : 22;
    style.minimumWidth = compact ? 40 : 80;
    style.minimumHeight = compact ? 40 : 52;
    style.paddingX = compact ? 2 : 8;
    style.paddingY = 2;
    return style;
}

// Takes 60 % of the width left after 36 px, at least 96, but never more than the card less 24. A
// 400 px card gives 364 * 0.6 = 218.4, so 218; a 100 px card would want 96 and gets 76. Below 24
// px the result is negative, which is why the callers clamp it.
int portraitColumnWidth(int cardWidth)
{
    return int(std::min(std::max((cardWidth - 36) * 0.6, 96.0), double(cardWidth - 24)));
}

} // namespace

TextStyle characterSelectTitleTextStyle()
{
    TextStyle style = onboardingTheme().textStyle(TextRole::bodySmall);
    style.color = onboardingTheme().colors.primary;
    style.pixelSize = 20;
    style.weight = QFont::Bold;
    return style;
}

CharacterSelectCard::CharacterSelectCard(Clock& clock, const GameImageSource& images,
                                         CharacterSelectCardFields fields, QWidget* parent)
    : QWidget(parent), m_clock(clock), m_images(images), m_fields(std::move(fields))
{
    setObjectName(u"character-select-card-"_s + m_fields.character.id);
    m_tap = new CardTapArea(this);
    m_tap->setObjectName(objectName() + u"-button"_s);
    m_tap->setEnabled(isSelectable());
    // An inactive character's state is part of the spoken name, since the area covers the whole
    // card and speaks for it.
    m_tap->setAccessibleName(m_fields.character.isActive ? m_fields.character.name
                                                         : m_fields.character.name + u" 停止中"_s);
    connect(m_tap, &QAbstractButton::clicked, this, [this] {
        if (isSelectable() && m_fields.onSelect)
            m_fields.onSelect();
    });
    // Starts with the regular layout whatever the width; resizeEvent() switches to the compact one
    // when the card turns out narrow.
    buildContent(false);
}

// Rebuilds everything but the click area for one of the two layouts. The delete button is replaced
// too, so a pointer taken from deleteButton() does not outlive a change of layout.
void CharacterSelectCard::buildContent(bool compact)
{
    m_compact = compact;
    m_built = true;
    // The click area is made once in the constructor and carries the select connection, so it must
    // survive. findChildren() returns a separate list, which makes deleting during the loop
    // possible.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child != m_tap)
            delete child;
    }
    // A widget holds one layout at a time, so the old one has to go before a new one can be
    // installed.
    delete layout();

    const int margin = compact ? 4 : 12;
    const int gap = compact ? 4 : 12;
    const CharacterModel& character = m_fields.character;

    CharacterIdentityContent identity;
    identity.name = character.name;
    identity.title = m_fields.title.value_or(QString()).trimmed();
    identity.currentLocationName = m_fields.locationName.value_or(QString());
    identity.iconImageId = character.iconImageId;
    identity.iconBackgroundColor = characterIconBackgroundColor(character.iconBackgroundColor);
    identity.iconSize = compact ? 42 : 82;
    identity.locationKey = u"character-select-current-location"_s;
    identity.titleStyle = characterSelectTitleTextStyle();
    identity.nameStyle = kleeOneStyle(24, textColor(), QFont::Bold);
    identity.locationStyle = kleeOneStyle(18, textColor());
    identity.iconGap = gap;
    QLabel* stopped = nullptr;
    if (!character.isActive) {
        stopped = plainLabel(u"停止中"_s, kleeOneStyle(20, onboardingTheme().colors.error, QFont::Bold),
                             u"character-select-inactive"_s, nullptr);
    }
    auto* identityRow = new CharacterIdentity(identity, m_images, stopped, this);
    identityRow->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto* portrait = new CharacterImageView(character.characterImageId, m_images, BoxFit::contain,
                                            Qt::AlignBottom | Qt::AlignHCenter, this);
    portrait->setObjectName(m_fields.imageKey);
    portrait->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* stats = new CharacterStats(character, this);
    stats->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_delete = new ThemeButton(m_clock, u"削除"_s, deleteButtonStyle(compact), this);
    m_delete->setObjectName(u"character-select-delete-"_s + character.id);
    m_delete->setFixedSize(compact ? QSize(40, 40) : QSize(80, 52));
    m_delete->setEnabled(!m_fields.busy);
    // Only busy blocks deletion; unlike selection, it stays available for an inactive character.
    connect(m_delete, &QAbstractButton::clicked, this, [this] {
        if (!m_fields.busy && m_fields.onDelete)
            m_fields.onDelete();
    });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(margin, margin, margin, margin);
    column->setSpacing(gap);
    column->addWidget(identityRow);

    auto* row = new QHBoxLayout;
    row->setSpacing(gap);
    const int portraitMargin = compact ? 0 : 6;
    auto* portraitBox = new QVBoxLayout;
    portraitBox->setContentsMargins(portraitMargin, portraitMargin, portraitMargin, portraitMargin);
    portraitBox->addWidget(portrait);
    row->addLayout(portraitBox);
    auto* levels = new QVBoxLayout;
    levels->setSpacing(gap);
    levels->addWidget(stats);
    levels->addStretch(1);
    // The regular card puts the button under the levels, beside the portrait; the compact one
    // gives it a row of its own below both.
    if (!compact)
        levels->addWidget(m_delete, 0, Qt::AlignRight | Qt::AlignBottom);
    row->addLayout(levels, 1);
    column->addLayout(row, 1);
    if (compact)
        column->addWidget(m_delete, 0, Qt::AlignRight);

    // The margins on both sides come off the column: a regular 400 px card gives 218 - 12 = 206
    // px, a compact one keeps the full 32.
    const int columnWidth = compact ? 32 : portraitColumnWidth(width());
    portrait->setFixedWidth(std::max(0, columnWidth - 2 * portraitMargin));
    // The click area covers the whole card, so above the others it would take the clicks meant for
    // the delete button.
    m_tap->lower();
    // Children added to a parent that is already visible start hidden, which is the case when a
    // resize causes the rebuild.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->show();
}

// The click area is in no layout and has to follow the size by hand. A width of 239 is compact,
// 240 is regular.
void CharacterSelectCard::resizeEvent(QResizeEvent*)
{
    m_tap->setGeometry(rect());
    const bool compact = width() < kCompactWidth;
    if (compact != m_compact) {
        buildContent(compact);
        // Places the new parts now instead of waiting for a later layout request. The portrait
        // width needs no further work, as buildContent() has just set it from the current width.
        layout()->activate();
        return;
    }
    if (!compact) {
        // The 12 is twice the regular portrait margin of 6 in buildContent() and must change with
        // it.
        if (auto* portrait = findChild<CharacterImageView*>(QString(), Qt::FindDirectChildrenOnly))
            portrait->setFixedWidth(std::max(0, portraitColumnWidth(width()) - 12));
    }
}

void CharacterSelectCard::paintEvent(QPaintEvent*)
{
    paintCard(this, m_fields.selected);
}

EmptyCharacterSelectCard::EmptyCharacterSelectCard(QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->addWidget(plainLabel(u"空きスロット"_s, kleeOneStyle(24, textColor().darker(130)),
                                 u"character-select-empty-slot-text"_s, this, false, Qt::AlignCenter));
}

void EmptyCharacterSelectCard::paintEvent(QPaintEvent*)
{
    paintCard(this, false);
}

// The levels are kept as text from this moment; later changes to the character do not reach the
// block.
CharacterStats::CharacterStats(const CharacterModel& character, QWidget* parent)
    : QWidget(parent), m_battleLevel(QString::number(character.battleLevel)),
      m_craftLevel(QString::number(character.craftLevel))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// The size at scale 1: the wider of the two lines, each being label, 16 px gap and number, and two
// line heights with 3 px above and below each.
QSizeF CharacterStats::naturalSize() const
{
    const QFontMetricsF metrics(kleeOneStyle(kStatsPixels, textColor()).font());
    const double battle = metrics.horizontalAdvance(u"戦闘Lv"_s) + kStatsLabelGap + metrics.horizontalAdvance(m_battleLevel);
    const double craft = metrics.horizontalAdvance(u"職人Lv"_s) + kStatsLabelGap + metrics.horizontalAdvance(m_craftLevel);
    return {std::max(battle, craft), 2 * (metrics.height() + 2 * kStatsLinePadding)};
}

// Shrinks but never enlarges: a natural width of 160 in a 120 px widget gives 0.75, in a 200 px
// widget 1. The first test also keeps a zero width out of the division.
double CharacterStats::drawnScale() const
{
    const QSizeF natural = naturalSize();
    if (natural.width() <= 0 || width() >= natural.width())
        return 1;
    return std::max(0.0, width() / natural.width());
}

QSize CharacterStats::sizeHint() const
{
    return naturalSize().toSize();
}

void CharacterStats::paintEvent(QPaintEvent*)
{
    const double scale = drawnScale();
    // Nothing can be seen at scale 0, and the line width below divides by it.
    if (scale <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(scale, scale);
    const TextStyle style = kleeOneStyle(kStatsPixels, textColor());
    painter.setFont(style.font());
    painter.setPen(style.color);
    const QFontMetricsF metrics(style.font());
    // The painter is scaled, so the width is turned back into unscaled units: 120 / 0.75 = 160.
    // The right-aligned numbers then end at the widget's real right edge.
    const double lineWidth = width() / scale;
    const double lineHeight = metrics.height() + 2 * kStatsLinePadding;
    const std::pair<QString, QString> lines[] = {{u"戦闘Lv"_s, m_battleLevel}, {u"職人Lv"_s, m_craftLevel}};
    QList<PaintedText> painted;
    double top = 0;
    for (const auto& [label, value] : lines) {
        const QRectF box(0, top + kStatsLinePadding, lineWidth, metrics.height());
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, label);
        painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter, value);
        painted.append({objectName(), label + u' ' + value, 0, 0, true});
        top += lineHeight;
    }
    recordPaintedTexts(this, painted);
}

} // namespace ov
