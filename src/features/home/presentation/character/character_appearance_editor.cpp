/*
 * Shows the portraits, face icons and background colours a character can take, and reports each
 * pick through the callbacks in m_fields. A pick changes nothing here: the owner answers with
 * setFields, which stores the new fields and then brings both strips and the swatches into line
 * with them. Strips are updated in place where possible and replaced when they switch between a
 * carousel and a failure text. The swatches are made once and afterwards only change their mark.
 */
#include "features/home/presentation/character/character_appearance_editor.h"

#include "core/presentation/focus_visibility.h"
#include "features/game/presentation/character_carousels.h"
#include "features/game/presentation/character_icon_colors.h"
#include "features/game/presentation/image_asset_icon.h"
#include "features/home/presentation/character/character_options.h"
#include "features/home/presentation/kit/dialog_support.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

const QString kMarkImage = u"assets/images/actions/dialogRefresh.png"_s;
constexpr double kImageItemWidth = 96;
constexpr double kIconStripHeight = 104;
constexpr double kIconItemSize = 88;
constexpr int kSwatchSpacing = 10;
constexpr double kNoteSize = 20;

// Children of equal size in lines, left to right, wrapping at the width.
class SwatchWrap final : public QWidget {
public:
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return place(width, false); }
    // Before the first layout the width may still be 0, which would put each swatch on a line of
    // its own, so 900 stands in for it.
    QSize sizeHint() const override { return {0, heightForWidth(width() > 0 ? width() : 900)}; }
    QSize minimumSizeHint() const override { return {IconColorSwatch::kRadius * 2, 0}; }

protected:
    void resizeEvent(QResizeEvent*) override { place(width(), true); }

private:
    // Measuring and placing share this one pass, so the height reported matches the lines laid
    // out. With 40 pixel swatches and a gap of 10, a width of 200 takes four (the last ends at
    // 190); a fifth would end at 240, so it wraps to y 50 and the height becomes 90.
    int place(int width, bool apply) const
    {
        const int side = IconColorSwatch::kRadius * 2;
        int x = 0;
        int y = 0;
        bool any = false;
        for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // The first child stays on the first line even when the width is less than one swatch;
            // otherwise an empty line would come above it.
            if (any && x + side > width) {
                x = 0;
                y += side + kSwatchSpacing;
            }
            if (apply)
                child->setGeometry(x, y, side, side);
            x += side + kSwatchSpacing;
            any = true;
        }
        return any ? y + side : 0;
    }
};

QLabel* failureText(const QString& text)
{
    return sizedLabel(text, TextRole::bodySmall, kNoteSize);
}

} // namespace

IconColorSwatch::IconColorSwatch(const QString& color, bool selected, const GameImageSource& images, QWidget* parent)
    : QAbstractButton(parent), m_color(color), m_images(images)
{
    setFixedSize(kRadius * 2, kRadius * 2);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setObjectName(u"icon-background-color-"_s + color);
    setAccessibleName(u"アイコン背景色 "_s + color);
    // Checkable only so that assistive tools hear the selected state; the
    // owner decides what is selected.
    setCheckable(true);
    setSelected(selected);
}

// A click on a checkable button would toggle it through this hook. Left empty, the checked state
// follows setSelected alone.
void IconColorSwatch::nextCheckState() {}

void IconColorSwatch::setSelected(bool selected)
{
    // An unchanged state keeps its mark widget, so a refresh of the whole row rebuilds marks just
    // where the selection moved.
    if (selected == m_selected && (m_mark != nullptr) == selected)
        return;
    m_selected = selected;
    setChecked(selected);
    // A pointer got earlier from mark() dangles after this.
    delete m_mark;
    m_mark = nullptr;
    if (selected) {
        m_mark = new ImageAssetIcon(kMarkImage, kMarkSize, m_images, iconSwatchMarkColor(m_color), this);
        // The mark covers the middle of the swatch, and presses there have to reach the button
        // beneath.
        m_mark->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Centres the mark: (40 - 24) / 2 leaves 8 pixels on each side.
        const int inset = (kRadius * 2 - kMarkSize) / 2;
        m_mark->setGeometry(inset, inset, kMarkSize, kMarkSize);
        // A child added to a parent already on screen stays hidden until it is shown.
        m_mark->show();
    }
}

void IconColorSwatch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(characterIconColor(m_color));
    // The swatch leaves room for the focus ring around it, a pixel apart:
    // on a light swatch a ring on its edge would not show.
    const double inset = kFocusRingWidth + 1;
    painter.drawEllipse(QRectF(rect()).adjusted(inset, inset, -inset, -inset));
    if (showsFocusRing(this))
        paintFocusRing(painter, QRectF(rect()), kRadius, AppTheme::standard().colors.primary);
}

CharacterAppearanceEditor::CharacterAppearanceEditor(const GameImageSource& images,
                                                     CharacterAppearanceEditorFields fields, QWidget* parent)
    : QWidget(parent), m_images(images), m_fields(std::move(fields))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setAlignment(Qt::AlignTop);
    layout->addWidget(sizedLabel(u"キャラクター画像と顔アイコンは外見セットとして変更されます。"_s, TextRole::bodySmall,
                                 kNoteSize));
    layout->addSpacing(8);
    // Empty widgets hold the two places in the layout, so that rebuildStrips can swap the real
    // strips in without knowing their positions.
    m_imageStrip = new QWidget;
    layout->addWidget(m_imageStrip);
    layout->addSpacing(12);
    m_iconStrip = new QWidget;
    layout->addWidget(m_iconStrip);
    layout->addSpacing(12);
    layout->addWidget(sizedLabel(u"アイコン背景色"_s, TextRole::titleSmall, 22));
    layout->addSpacing(8);
    m_swatchRow = new SwatchWrap;
    m_swatchRow->setObjectName(u"icon-background-colors"_s);
    layout->addWidget(m_swatchRow);
    // Forced, because the placeholders are neither carousels nor failure texts; with empty option
    // lists an unforced call would leave them standing.
    rebuildStrips(true);
    rebuildSwatches();
}

QList<IconColorSwatch*> CharacterAppearanceEditor::swatches() const
{
    return m_swatchRow->findChildren<IconColorSwatch*>(Qt::FindDirectChildrenOnly);
}

void CharacterAppearanceEditor::setFields(CharacterAppearanceEditorFields fields)
{
    // Stored first, since both rebuilds read m_fields.
    m_fields = std::move(fields);
    rebuildStrips(false);
    rebuildSwatches();
}

void CharacterAppearanceEditor::rebuildStrips(bool force)
{
    const QList<CharacterImageOptionModel>& images = m_fields.imageOptions;
    const QList<CharacterIconOptionModel>& icons = m_fields.iconOptions;
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    // replaceWidget hands back the old layout item, which the caller must delete, and leaves the
    // old widget alive, so that is deleted separately.
    auto replace = [layout](QPointer<QWidget>& slot, QWidget* next) {
        delete layout->replaceWidget(slot, next);
        delete slot.data();
        slot = next;
    };

    // A strip shown takes new looks in place: it makes the buttons of the
    // looks that came, in view, and keeps the rest where the player
    // scrolled them.
    auto* imageStrip = qobject_cast<CharacterImageCarousel*>(m_imageStrip);
    // A carousel with options is updated in place. It is replaced by the failure text when the
    // options run out, and the text by a carousel when they arrive; a failure text with still no
    // options stays as it is.
    if (!images.isEmpty() && imageStrip && !force) {
        if (images != m_imageOptions)
            imageStrip->setOptions(images);
        imageStrip->setSelectedId(m_fields.selectedCharacterImageId);
    } else if (force || images.isEmpty() == (imageStrip != nullptr)) {
        QWidget* next = nullptr;
        if (images.isEmpty()) {
            next = failureText(u"キャラクター画像候補を読み込めませんでした"_s);
        } else {
            next = new CharacterImageCarousel(images, m_fields.selectedCharacterImageId,
                                              [this](const QString& id) {
                                                  // The callback is looked up in m_fields at the time
                                                  // of the pick, so one handed in by a later setFields
                                                  // works without a new carousel.
                                                  if (m_fields.onCharacterImageSelected)
                                                      m_fields.onCharacterImageSelected(id);
                                              },
                                              kImageItemWidth, m_fields.imageOptionKeyPrefix, m_images);
            next->setObjectName(m_fields.imageCarouselKey);
        }
        replace(m_imageStrip, next);
    }
    // Kept for the next comparison, so it must come after the one above.
    m_imageOptions = images;

    // The icons are drawn on the chosen colour.
    auto* iconStrip = qobject_cast<CharacterIconCarousel*>(m_iconStrip);
    const QColor color = characterIconColor(m_fields.selectedIconBackgroundColor);
    if (!icons.isEmpty() && iconStrip && !force) {
        if (icons != m_iconOptions)
            iconStrip->setOptions(icons);
        // Passed on even when the icon list is unchanged, as a new colour can arrive on its own.
        iconStrip->setBackgroundColor(color);
        iconStrip->setSelectedId(m_fields.selectedIconImageId);
    } else if (force || icons.isEmpty() == (iconStrip != nullptr)) {
        QWidget* next = nullptr;
        if (icons.isEmpty()) {
            next = failureText(u"アイコン画像候補を読み込めませんでした"_s);
        } else {
            auto* strip = new CharacterIconCarousel(
                icons, m_fields.selectedIconImageId, color,
                [this](const QString& id) {
                    if (m_fields.onIconImageSelected)
                        m_fields.onIconImageSelected(id);
                },
                kIconStripHeight, kIconItemSize, m_fields.iconOptionKeyPrefix, m_images);
            strip->setObjectName(m_fields.iconCarouselKey);
            next = strip;
        }
        replace(m_iconStrip, next);
    }
    m_iconOptions = icons;
}

void CharacterAppearanceEditor::rebuildSwatches()
{
    const QList<IconColorSwatch*> shown = swatches();
    // The colours offered are not part of the fields, so existing swatches need no more than a new
    // selection.
    if (!shown.isEmpty()) {
        // In place: the swatch just pressed may be the one asking.
        for (IconColorSwatch* swatch : shown)
            swatch->setSelected(swatch->color() == m_fields.selectedIconBackgroundColor);
        return;
    }
    for (const QString& color : characterIconBackgroundColors()) {
        auto* swatch =
            new IconColorSwatch(color, color == m_fields.selectedIconBackgroundColor, m_images, m_swatchRow);
        connect(swatch, &QAbstractButton::clicked, this, [this, color] {
            if (m_fields.onIconBackgroundColorSelected)
                m_fields.onIconBackgroundColorSelected(color);
        });
        swatch->show();
    }
    // Swatches get their places in resizeEvent; this makes the layout ask again for a height, now
    // that there are children to count.
    m_swatchRow->updateGeometry();
}

} // namespace ov
