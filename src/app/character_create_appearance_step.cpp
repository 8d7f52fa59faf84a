/*
 * Shows a strip of portraits beside a strip of face icons, with a row of background colours below.
 * AppearanceStepLayout::forArea() turns the widget's size into column, item and title sizes; a
 * resize rebuilds the content only when that result changes, while setFields() always does.
 * rebuild() makes every child anew and carries the scroll positions and the focus across. Clicks
 * go out through the callbacks in m_fields, and a new choice shows once the owner passes fields
 * that contain it.
 */
#include "app/character_create_appearance_step.h"

#include "app/plain_label.h"
#include "app/retire_later.h"
#include "core/presentation/focus_visibility.h"
#include "features/game/presentation/character_icon_colors.h"
#include "features/game/presentation/image_asset_icon.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

const QColor kText = QColor::fromRgba(0xFFF5EEE7);
// Black at 87 %, the mark on a light disc.
const QColor kDarkMark = QColor::fromRgba(0xDE000000);
constexpr double kTitleGap = 4;
constexpr double kColorRowGap = 12;
constexpr double kMaxImageItemWidth = 250;
constexpr double kMaxCompactImageItemWidth = 190;
constexpr double kMaxIconSize = 132;
constexpr double kMaxCompactIconSize = 112;

// The widest portrait item whose strip is at most `height` high (the strip
// grows in a straight line with the item's width).
double portraitWidthForStripHeight(double height)
{
    // Two sample heights fix the straight line, which is then solved for the width. If widths 100
    // and 200 gave heights 150 and 270, the slope would be 1.2 and the base 30, so a height of 210
    // would allow a width of 150.
    const double slope = (characterImageStripHeight(200) - characterImageStripHeight(100)) / 100;
    const double base = characterImageStripHeight(100) - 100 * slope;
    // Rounded down so the strip does not exceed the height. A height below the base gives 0 rather
    // than a negative width.
    return std::max(0.0, std::floor((height - base) / slope));
}

// How high one line of a step title is.
double titleLineHeight(double pixels)
{
    // Rounded up, so that the room set aside for a title is not a fraction of a pixel short.
    return std::ceil(QFontMetricsF(kleeOneStyle(pixels, kText).font()).height());
}

// The discs of the colour row, spread with equal space before, between and
// after them.
class ColorDiscRow final : public QWidget {
public:
    explicit ColorDiscRow(QWidget* parent) : QWidget(parent)
    {
        setFixedHeight(CharacterCreateAppearanceStep::kColorRowHeight);
        // The row takes whatever width it is given, so many colours do not force the step wider.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }

    // Only records the disc, which is placed in resizeEvent(). Discs therefore have to be added
    // before the row gets its size. They belong to the row as child widgets, not to this list.
    void addDisc(IconColorDisc* disc) { m_discs.append(disc); }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        const int count = int(m_discs.size());
        if (count == 0)
            return;
        // There is one gap more than there are discs. Five discs 40 wide in a row of 290 leave
        // gaps of (290 - 200) / 6 = 15 and start at 15, 70, 125, 180 and 235. When the discs need
        // more than the width, the gap is 0 and they run past the right edge.
        const double space = std::max(0.0, double(width() - count * IconColorDisc::kDiameter)) / (count + 1);
        for (int i = 0; i < count; ++i) {
            const double x = space * (i + 1) + double(i) * IconColorDisc::kDiameter;
            m_discs[i]->move(qRound(x), (height() - IconColorDisc::kDiameter) / 2);
        }
    }

private:
    QList<IconColorDisc*> m_discs;
};

} // namespace

// Depends on nothing but the area and the title font, so equal areas give equal layouts. Two title
// lines are taken off the height: the strip titles stand side by side and count once, and the
// colour title is the other.
AppearanceStepLayout AppearanceStepLayout::forArea(QSizeF area)
{
    AppearanceStepLayout layout;
    // Being short in one direction is enough to make the layout compact.
    layout.compact = area.height() < kCompactMinimumHeight || area.width() < kCompactMinimumWidth;
    layout.titlePixels = layout.compact ? 20 : 24;
    // The gap comes off first and the rest is split three to two: 1000 shared pixels give columns
    // of 600 and 400. An area narrower than the gap gives columns of 0.
    const double shared = std::max(0.0, area.width() - kColumnGap);
    layout.imageColumnWidth = shared * 3 / 5;
    layout.iconColumnWidth = shared * 2 / 5;
    // What the titles, the colour row and the indicator lane leave the strips.
    const double stripRoom = std::max(0.0, area.height() - 2 * (titleLineHeight(layout.titlePixels) + kTitleGap) -
                                               kColorRowGap - CharacterCreateAppearanceStep::kColorRowHeight -
                                               kIndicatorLane);
    // The tightest of three limits wins. In a compact layout with a 600 pixel column and height
    // enough for items of 220, the cap of 190 decides.
    layout.imageItemWidth = std::min({layout.imageColumnWidth,
                                      layout.compact ? kMaxCompactImageItemWidth : kMaxImageItemWidth,
                                      portraitWidthForStripHeight(stripRoom)});
    layout.iconSize =
        std::min({layout.iconColumnWidth, layout.compact ? kMaxCompactIconSize : kMaxIconSize, stripRoom});
    return layout;
}

// Keeps the catalogue's order and drops entries that colorFromHex() cannot read. The fallback list
// is used only for an empty catalogue, so one with nothing but unreadable entries gives an empty
// result.
QStringList offeredIconBackgroundColors(const QStringList& catalogueColors)
{
    const QStringList& listed = catalogueColors.isEmpty() ? characterIconBackgroundColors() : catalogueColors;
    QStringList offered;
    for (const QString& text : listed) {
        if (colorFromHex(text))
            offered.append(text);
    }
    return offered;
}

// Compares the exact text, so the same colour written in lower case is not found and gets the
// white mark.
bool isLightIconBackgroundColor(const QString& colorText)
{
    static const QStringList light = {u"#B0BEC5"_s, u"#90CAF9"_s, u"#A5D6A7"_s, u"#CE93D8"_s,
                                      u"#F48FB1"_s, u"#D7CCC8"_s, u"#FFE082"_s};
    return light.contains(colorText);
}

IconColorDisc::IconColorDisc(const QString& colorText, bool selected, const GameImageSource& images, QWidget* parent)
    : CarouselOptionButton(colorText, AppTheme::standard().colors, parent),
      m_color(colorFromHex(colorText).value_or(QColor(Qt::transparent)))
{
    setObjectName(u"character-create-icon-color-"_s + colorText);
    setAccessibleName(u"アイコン背景色 "_s + colorText);
    setFixedSize(kDiameter, kDiameter);
    setFocusPolicy(Qt::StrongFocus);
    setSelected(selected);
    // The mark is made only here, for a disc that starts out selected; a changed choice shows
    // because rebuild() makes new discs.
    if (selected) {
        auto* mark = new ImageAssetIcon(kMarkImage, kMarkSize, images,
                                        isLightIconBackgroundColor(colorText) ? kDarkMark : QColor(Qt::white), this);
        mark->move((kDiameter - kMarkSize) / 2, (kDiameter - kMarkSize) / 2);
    }
}

void IconColorDisc::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Without a pen the fill alone forms the disc, right up to the widget's edges.
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    painter.drawEllipse(QRectF(rect()));
    // On the disc's rim, as the appearance editor's colours draw it: the row
    // leaves no room around a disc.
    if (showsFocusRing(this))
        paintFocusRing(painter, QRectF(rect()), kDiameter / 2.0, AppTheme::standard().colors.primary);
}

CharacterCreateAppearanceStep::CharacterCreateAppearanceStep(const GameImageSource& images,
                                                             CharacterAppearanceStepFields fields, QWidget* parent)
    : QWidget(parent), m_images(images), m_fields(std::move(fields)),
      m_layout(AppearanceStepLayout::forArea(QSizeF(size())))
{
    setObjectName(u"character-create-appearance-step"_s);
    // Built at once, at whatever size the widget starts with, because resizeEvent() uses m_content
    // without checking it for null.
    rebuild();
}

void CharacterCreateAppearanceStep::setFields(CharacterAppearanceStepFields fields)
{
    m_fields = std::move(fields);
    rebuild();
}

QSize CharacterCreateAppearanceStep::sizeHint() const
{
    // The content is placed by hand and not by a layout, so its size hint has to be passed on
    // here.
    return m_content ? m_content->sizeHint() : QSize();
}

void CharacterCreateAppearanceStep::resizeEvent(QResizeEvent*)
{
    const AppearanceStepLayout layout = AppearanceStepLayout::forArea(QSizeF(size()));
    // Happens for instance when only the height grows and the item sizes are already at their
    // caps. The children then stay and the content just takes the new rectangle.
    if (layout == m_layout) {
        m_content->setGeometry(rect());
        return;
    }
    m_layout = layout;
    rebuild();
}

void CharacterCreateAppearanceStep::rebuild()
{
    // The strips are made anew; the player's scrolling is not.
    const int imageScroll = m_imageCarousel ? m_imageCarousel->scrollArea()->horizontalScrollBar()->value() : 0;
    const int iconScroll = m_iconCarousel ? m_iconCarousel->scrollArea()->horizontalScrollBar()->value() : 0;
    const QString focused = focusedKeyIn(m_content);
    // Everything worth keeping has been read by now. The carousel pointers still refer to children
    // of the old content until they are reassigned below.
    retireLater(m_content);
    m_content = new QWidget(this);
    const TextStyle titleStyle = kleeOneStyle(m_layout.titlePixels, kText);
    // Both strips report through this one handler, so the owner gets a portrait or an icon id by
    // the same callback. The callback is copied first because setFields() called from inside it
    // would overwrite the function being run.
    const auto onChoose = [this](const QString& id) {
        const auto onChooseAppearance = m_fields.onChooseAppearance;
        if (onChooseAppearance)
            onChooseAppearance(id);
    };

    auto* imageColumn = new QWidget(m_content);
    imageColumn->setFixedWidth(qRound(m_layout.imageColumnWidth));
    auto* imageLayout = new QVBoxLayout(imageColumn);
    imageLayout->setContentsMargins(0, 0, 0, 0);
    imageLayout->setSpacing(0);
    imageLayout->addWidget(
        plainLabel(u"キャラクター画像"_s, titleStyle, u"character-create-image-title"_s, imageColumn));
    imageLayout->addSpacing(int(kTitleGap));
    m_imageCarousel = new CharacterImageCarousel(m_fields.images, m_fields.characterImageId, onChoose,
                                                 m_layout.imageItemWidth, u"character-image-option"_s, m_images,
                                                 AppTheme::standard().colors, imageColumn);
    m_imageCarousel->setObjectName(u"character-image-carousel-create"_s);
    // Adds the indicator lane below the strip, the same lane forArea() took off the height when it
    // sized the items.
    m_imageCarousel->setFixedHeight(m_imageCarousel->minimumHeight() + AppearanceStepLayout::kIndicatorLane);
    imageLayout->addWidget(m_imageCarousel);
    imageLayout->addStretch(1);

    auto* iconColumn = new QWidget(m_content);
    iconColumn->setFixedWidth(qRound(m_layout.iconColumnWidth));
    auto* iconLayout = new QVBoxLayout(iconColumn);
    iconLayout->setContentsMargins(0, 0, 0, 0);
    iconLayout->setSpacing(0);
    iconLayout->addWidget(plainLabel(u"顔アイコン"_s, titleStyle, u"character-create-icon-title"_s, iconColumn));
    iconLayout->addSpacing(int(kTitleGap));
    // The chosen background colour goes into this strip as well as the colour row, so a change of
    // colour concerns both.
    m_iconCarousel = new CharacterIconCarousel(m_fields.icons, m_fields.iconImageId,
                                               characterIconColor(m_fields.iconBackgroundColor), onChoose,
                                               m_layout.iconSize, m_layout.iconSize, u"character-icon-option"_s,
                                               m_images, AppTheme::standard().colors, iconColumn);
    m_iconCarousel->setObjectName(u"character-icon-carousel-create"_s);
    m_iconCarousel->setFixedHeight(m_iconCarousel->minimumHeight() + AppearanceStepLayout::kIndicatorLane);
    iconLayout->addWidget(m_iconCarousel);
    iconLayout->addStretch(1);

    auto* columns = new QHBoxLayout;
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(int(AppearanceStepLayout::kColumnGap));
    // Aligned to the top so that the two titles stay level when the strips differ in height.
    columns->addWidget(imageColumn, 0, Qt::AlignTop);
    columns->addWidget(iconColumn, 0, Qt::AlignTop);
    columns->addStretch(1);

    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(columns);
    column->addSpacing(int(kColorRowGap));
    column->addWidget(
        plainLabel(u"アイコン背景色"_s, titleStyle, u"character-create-icon-color-title"_s, m_content));
    column->addSpacing(int(kTitleGap));
    column->addWidget(buildColorRow(m_content));
    column->addStretch(1);

    m_content->setGeometry(rect());
    m_content->show();
    refocus(m_content, focused);
    // Set only after the content has its geometry and is shown, because a scroll bar limits the
    // value to its current range. A position past the end of a shorter strip becomes the end.
    m_imageCarousel->scrollArea()->horizontalScrollBar()->setValue(imageScroll);
    m_iconCarousel->scrollArea()->horizontalScrollBar()->setValue(iconScroll);
    // Tells the parent layout that sizeHint() may now answer differently.
    updateGeometry();
}

QWidget* CharacterCreateAppearanceStep::buildColorRow(QWidget* parent)
{
    auto* row = new ColorDiscRow(parent);
    // The colours are taken as given and in order; offeredIconBackgroundColors() is not applied
    // here.
    for (const QString& text : std::as_const(m_fields.colors)) {
        // Selection is by equal text, so a chosen colour missing from the list leaves every disc
        // unmarked.
        auto* disc = new IconColorDisc(text, text == m_fields.iconBackgroundColor, m_images, row);
        // The text is captured by value, since the click comes long after the loop and m_fields
        // may have been replaced by then.
        connect(disc, &QAbstractButton::clicked, this, [this, text] {
            const auto onChooseColor = m_fields.onChooseColor;
            if (onChooseColor)
                onChooseColor(text);
        });
        row->addDisc(disc);
    }
    return row;
}

} // namespace ov
