/*
 * Draws a character's portrait and round face icon, and lays out the row that sets the icon beside
 * the title, name and location. Each picture widget asks the image source once, in its
 * constructor, and paints from the image it keeps, so a different picture needs a new widget. The
 * icon's geometry and painting are free functions that work without the widget. CharacterIdentity
 * builds its lines from the content it is given and does not update them later.
 */
#include "features/game/presentation/character_visual.h"

#include "core/presentation/real_number_text.h"
#include "features/game/data/character/character_model.h"
#include "features/game/presentation/game_image_source.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

const QString kPortraitCategory = u"characters"_s;
const QString kFaceIconCategory = u"character_icons"_s;

} // namespace

CharacterImageView::CharacterImageView(const QString& imageId, const GameImageSource& images, BoxFit fit,
                                       Qt::Alignment alignment, QWidget* parent)
    : QWidget(parent), m_imageId(imageId), m_image(images.imageFor(kPortraitCategory, imageId)), m_fit(fit),
      m_alignment(alignment)
{
    // Without a picture the box is empty and gives its room to the others.
    if (m_image.isNull())
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Presses pass through to the widget underneath, so a portrait can lie on something clickable
    // without blocking it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize CharacterImageView::sizeHint() const
{
    return m_image.isNull() ? QSize(0, 0) : m_image.size();
}

void CharacterImageView::paintEvent(QPaintEvent*)
{
    if (m_image.isNull())
        return;
    QPainter painter(this);
    paintFittedImage(painter, QRectF(rect()), m_image, m_fit, m_alignment);
}

QString characterFaceIconKey(double size)
{
    return u"character-face-icon-"_s + realNumberText(size);
}

QRectF faceIconSquare(const QSizeF& area, double size)
{
    // A parent that gives another size than asked for gets the whole icon
    // scaled to the smaller side, centred, never stretched.
    const double side = std::min(area.width(), area.height());
    // Written as negated comparisons so that a NaN size also ends up here. `size` only decides
    // whether there is an icon at all; the area alone sets the side, so 40 x 56 gives a 40 px
    // square starting at y = 8.
    if (!(size > 0) || !(side > 0))
        return {};
    return {(area.width() - side) / 2, (area.height() - side) / 2, side, side};
}

void paintFaceIcon(QPainter& painter, const QRectF& square, const QColor& background, const QImage& image)
{
    if (square.isEmpty())
        return;
    // The clip and the render hint set below must not leak into whatever the caller draws next
    // with the same painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath circle;
    circle.addEllipse(square);
    // Intersecting keeps a clip the caller has already set; replacing it would let the icon paint
    // outside that region.
    painter.setClipPath(circle, Qt::IntersectClip);
    // The colour goes down before the picture, so it shows through transparent parts and stands
    // alone when there is no picture.
    painter.fillPath(circle, background);
    if (!image.isNull())
        paintFittedImage(painter, square, image, BoxFit::contain, Qt::AlignCenter);
    painter.restore();
}

CharacterFaceIcon::CharacterFaceIcon(const QString& iconId, double size, const QColor& backgroundColor,
                                     const GameImageSource& images, std::optional<QString> key, QWidget* parent)
    : QWidget(parent), m_iconId(iconId), m_size(std::max(0.0, size)), m_background(backgroundColor),
      m_image(images.imageFor(kFaceIconCategory, iconId))
{
    setObjectName(key.value_or(characterFaceIconKey(size)));
    // Never larger than asked for in a layout, but smaller when room is short.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize CharacterFaceIcon::sizeHint() const
{
    return {wholePixels(m_size), wholePixels(m_size)};
}

void CharacterFaceIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintFaceIcon(painter, faceIconSquare(QSizeF(size()), m_size), m_background, m_image);
}

std::optional<QString> characterTitleLine(const QString& title)
{
    QString trimmed = title.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

std::optional<QString> characterLocationLine(const QString& locationLabel, const QString& currentLocationName,
                                             const QString& disconnectedLabel)
{
    // A name of only spaces counts as no place. With the default labels such a character reads
    // "現在地: 未接続".
    const QString place = currentLocationName.trimmed();
    const QString shown = place.isEmpty() ? disconnectedLabel.trimmed() : place;
    if (shown.isEmpty())
        return std::nullopt;
    return locationLabel + u": "_s + shown;
}

CharacterIdentity::CharacterIdentity(const CharacterIdentityContent& content, const GameImageSource& images,
                                     QWidget* footer, QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    // No spacing of its own, so the content's iconGap is the whole distance between icon and text.
    row->setSpacing(0);

    m_faceIcon = new CharacterFaceIcon(content.iconImageId, content.iconSize, content.iconBackgroundColor, images,
                                       content.iconKey, this);
    row->addWidget(m_faceIcon, 0, Qt::AlignTop);
    row->addSpacing(wholePixels(content.iconGap));

    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Without a title no widget is made and m_titleLine stays null, so the name moves up to the
    // top. The location line works the same way, and users of either accessor have to check for
    // null.
    if (const auto title = characterTitleLine(content.title)) {
        m_titleLine = new PlainTextBlock(*title, content.titleStyle, 1, TextOverflow::ellipsis, this);
        column->addWidget(m_titleLine);
    }
    m_nameLine = new PlainTextBlock(characterNameForDisplay(content.name), content.nameStyle, 1,
                                    TextOverflow::ellipsis, this);
    column->addWidget(m_nameLine);
    if (const auto location = characterLocationLine(content.locationLabel, content.currentLocationName,
                                                    content.disconnectedLabel)) {
        m_locationLine = new PlainTextBlock(*location, content.locationStyle, content.locationMaxLines,
                                            content.locationOverflow, this);
        if (content.locationKey)
            m_locationLine->setObjectName(*content.locationKey);
        column->addWidget(m_locationLine);
    }
    if (footer) {
        // From here the footer is deleted together with this widget, so the caller must not delete
        // it separately or pass it to a second row.
        footer->setParent(this);
        column->addWidget(footer);
    }
    // Stretch 1 against the icon's 0 gives the text column the width left over.
    row->addLayout(column, 1);
    // Has to follow addLayout, because a layout can only align an item it already contains.
    row->setAlignment(column, Qt::AlignTop);
}

} // namespace ov
