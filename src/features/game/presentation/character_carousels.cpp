#include "features/game/presentation/character_carousels.h"

#include "core/presentation/focus_visibility.h"
#include "core/presentation/scroll_indicator.h"
#include "features/game/presentation/character_visual.h"

#include <QAccessibleWidget>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

constexpr double kItemSpacing = 10;
constexpr double kCornerRadius = 12;
constexpr double kSelectedOutlineWidth = 3;
constexpr double kOutlineWidth = 1;
// The focus ring runs inside the outline of a chosen option, this far in
// from it, so an option can show both; the same place on every option, so
// the ring stays put when the choice changes. It ends where a face icon
// begins.
constexpr double kRingGap = 1;
constexpr double kPortraitMargin = 8;
constexpr double kPortraitAspect = 2.0 / 3.0; // width over height
constexpr double kFaceIconInset = 12;

// Rounds the edges, not the size, so items placed side by side at fractional
// positions neither overlap nor leave gaps that drift along the strip.
QRect pixelRect(const QRectF& rect)
{
    const int left = qRound(rect.left());
    const int top = qRound(rect.top());
    return {left, top, qRound(rect.right()) - left, qRound(rect.bottom()) - top};
}

// A button that is also selected or not: Qt would announce a checkable
// button as a check box, which the option is not.
class CarouselOptionAccessible final : public QAccessibleWidget {
public:
    explicit CarouselOptionAccessible(CarouselOptionButton* button)
        : QAccessibleWidget(button, QAccessible::PushButton)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectable = true;
        state.selected = option()->isSelected();
        return state;
    }

    QStringList actionNames() const override
    {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& actionName) override
    {
        if (actionName == pressAction())
            option()->click();
        else
            QAccessibleWidget::doAction(actionName);
    }

private:
    CarouselOptionButton* option() const { return static_cast<CarouselOptionButton*>(widget()); }
};

QAccessibleInterface* carouselOptionAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1StringView(CarouselOptionButton::staticMetaObject.className()) && object->isWidgetType())
        return new CarouselOptionAccessible(static_cast<CarouselOptionButton*>(object));
    return nullptr;
}

} // namespace

double characterImageStripHeight(double itemWidth)
{
    // Narrower than its margins, an item has no room for a portrait at all;
    // the strip is then just the margins instead of a negative height.
    return std::max(0.0, itemWidth - 2 * kPortraitMargin) / kPortraitAspect + 2 * kPortraitMargin;
}

CarouselOptionButton::CarouselOptionButton(QString optionId, const ColorScheme& colors, QWidget* parent)
    : QAbstractButton(parent), m_optionId(std::move(optionId)), m_primary(colors.primary),
      m_outline(colors.outline)
{
    static const bool accessibleInstalled = [] {
        QAccessible::installFactory(carouselOptionAccessible);
        return true;
    }();
    Q_UNUSED(accessibleInstalled);
    setCursor(Qt::PointingHandCursor);
}

void CarouselOptionButton::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
    if (QAccessible::isActive()) {
        QAccessible::State changed;
        changed.selected = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    }
}

void CarouselOptionButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double width = m_selected ? kSelectedOutlineWidth : kOutlineWidth;
    // The outline lies inside the item, its outer edge on the item's edge.
    const QRectF line = QRectF(rect()).adjusted(width / 2, width / 2, -width / 2, -width / 2);
    painter.setPen(QPen(m_selected ? m_primary : m_outline, width));
    painter.setBrush(Qt::NoBrush);
    const double radius = std::max(0.0, kCornerRadius - width / 2);
    painter.drawRoundedRect(line, radius, radius);
    if (showsFocusRing(this)) {
        const double inset = kSelectedOutlineWidth + kRingGap;
        paintFocusRing(painter, QRectF(rect()).adjusted(inset, inset, -inset, -inset),
                       std::max(0.0, kCornerRadius - inset), m_primary);
    }
}

CharacterOptionStrip::CharacterOptionStrip(QString selectedId, OnSelected onSelected, double stripHeight,
                                           QWidget* parent)
    : QWidget(parent), m_selectedId(std::move(selectedId)), m_onSelected(std::move(onSelected)),
      m_scrollArea(new QScrollArea), m_row(new QWidget), m_stripHeight(std::max(0.0, stripHeight))
{
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    // The strip is no control of its own: Tab goes from option to option,
    // never to a frame that shows nothing (a focused option is still
    // scrolled into view).
    m_scrollArea->setFocusPolicy(Qt::NoFocus);
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setWidgetResizable(false);
    m_scrollArea->viewport()->setAutoFillBackground(false);
    m_row->setFixedSize(0, wholePixels(m_stripHeight));
    m_scrollArea->setWidget(m_row);
    // The strip lies on whatever page shows it; setWidget() would paint the
    // row in the window colour.
    m_row->setAutoFillBackground(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new AlwaysVisibleScrollIndicator(Qt::Horizontal, m_scrollArea));
    setFixedHeight(wholePixels(m_stripHeight));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void CharacterOptionStrip::setSelectedId(const QString& id)
{
    m_selectedId = id;
    for (CarouselOptionButton* item : std::as_const(m_items))
        item->setSelected(item->optionId() == id);
}

CarouselOptionButton* CharacterOptionStrip::addItem(const QString& id, const QString& keyPrefix, QSizeF itemSize,
                                                    const ColorScheme& colors)
{
    if (!m_items.isEmpty())
        m_rowWidth += kItemSpacing;
    auto* item = new CarouselOptionButton(id, colors, m_row);
    item->setObjectName(keyPrefix + u"-"_s + id);
    item->setSelected(id == m_selectedId);
    item->setGeometry(pixelRect(QRectF(QPointF(m_rowWidth, (m_stripHeight - itemSize.height()) / 2), itemSize)));
    connect(item, &QAbstractButton::clicked, this, [this, id] {
        // The owner usually rebuilds the strip from the new selection, which
        // may delete it while the callback still runs: call a copy.
        const OnSelected onSelected = m_onSelected;
        if (onSelected)
            onSelected(id);
    });
    m_items.append(item);
    m_rowWidth += itemSize.width();
    m_row->setFixedSize(wholePixels(m_rowWidth), wholePixels(m_stripHeight));
    return item;
}

CharacterImageCarousel::CharacterImageCarousel(const QList<CharacterImageOptionModel>& options,
                                               const QString& selectedId, OnSelected onSelected, double itemWidth,
                                               const QString& keyPrefix, const GameImageSource& images,
                                               const ColorScheme& colors, QWidget* parent)
    : CharacterOptionStrip(selectedId, std::move(onSelected), characterImageStripHeight(itemWidth), parent)
{
    const double width = std::max(0.0, itemWidth);
    const double stripHeight = characterImageStripHeight(itemWidth);
    const double frameWidth = std::max(0.0, width - 2 * kPortraitMargin);
    const QRectF frame(kPortraitMargin, kPortraitMargin, frameWidth, frameWidth / kPortraitAspect);
    for (const CharacterImageOptionModel& option : options) {
        CarouselOptionButton* item = addItem(option.id, keyPrefix, QSizeF(width, stripHeight), colors);
        auto* portrait = new CharacterImageView(option.id, images, BoxFit::contain,
                                                Qt::AlignBottom | Qt::AlignHCenter, item);
        portrait->setGeometry(pixelRect(frame));
    }
}

CharacterIconCarousel::CharacterIconCarousel(const QList<CharacterIconOptionModel>& options,
                                             const QString& selectedId, const QColor& backgroundColor,
                                             OnSelected onSelected, double height, double itemSize,
                                             const QString& keyPrefix, const GameImageSource& images,
                                             const ColorScheme& colors, QWidget* parent)
    : CharacterOptionStrip(selectedId, std::move(onSelected), height, parent)
{
    const double side = std::max(0.0, itemSize);
    const double iconSize = std::max(0.0, side - kFaceIconInset);
    const QRectF iconRect((side - iconSize) / 2, (side - iconSize) / 2, iconSize, iconSize);
    for (const CharacterIconOptionModel& option : options) {
        CarouselOptionButton* item = addItem(option.id, keyPrefix, QSizeF(side, side), colors);
        item->setAccessibleName(u"アイコン画像 "_s + option.name);
        auto* icon = new CharacterFaceIcon(option.id, iconSize, backgroundColor, images, std::nullopt, item);
        icon->setGeometry(pixelRect(iconRect));
    }
}

} // namespace ov
