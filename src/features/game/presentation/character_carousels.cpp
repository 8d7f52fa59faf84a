#include "features/game/presentation/character_carousels.h"

#include "core/presentation/far_first.h"
#include "core/presentation/focus_visibility.h"
#include "core/presentation/scroll_indicator.h"
#include "features/game/presentation/character_visual.h"

#include <QAccessibleWidget>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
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
                                           QSizeF itemSize, QString keyPrefix, const ColorScheme& colors,
                                           QWidget* parent)
    : QWidget(parent), m_selectedId(std::move(selectedId)), m_onSelected(std::move(onSelected)),
      m_scrollArea(new QScrollArea), m_row(new QWidget), m_stripHeight(std::max(0.0, stripHeight)),
      m_itemSize(itemSize), m_keyPrefix(std::move(keyPrefix)), m_colors(colors)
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
    m_scrollArea->viewport()->installEventFilter(this);
    connect(m_scrollArea->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { placeItems(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new AlwaysVisibleScrollIndicator(Qt::Horizontal, m_scrollArea));
    setFixedHeight(wholePixels(m_stripHeight));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void CharacterOptionStrip::setSelectedId(const QString& id)
{
    m_selectedId = id;
    for (const auto& [index, item] : m_made)
        item->setSelected(item->optionId() == id);
}

QList<CarouselOptionButton*> CharacterOptionStrip::items() const
{
    QList<CarouselOptionButton*> made;
    made.reserve(qsizetype(m_made.size()));
    for (const auto& [index, item] : m_made)
        made.append(item);
    return made;
}

CarouselOptionButton* CharacterOptionStrip::itemAt(qsizetype index) const
{
    const auto found = m_made.find(index);
    return found == m_made.end() ? nullptr : found->second;
}

QRect CharacterOptionStrip::itemRect(qsizetype index) const
{
    return pixelRect(QRectF(QPointF(m_lefts[std::size_t(index)], (m_stripHeight - m_itemSize.height()) / 2),
                            m_itemSize));
}

void CharacterOptionStrip::setIds(QStringList ids, const std::function<bool(qsizetype from, qsizetype to)>& same)
{
    // The buttons made go with their options; those of options gone go.
    std::map<qsizetype, CarouselOptionButton*> made;
    std::vector<std::pair<CarouselOptionButton*, qsizetype>> changed;
    QHash<QString, qsizetype> indexOfId;
    bool indexed = false;
    for (const auto& [index, item] : m_made) {
        qsizetype to = -1;
        if (index < ids.size() && ids.at(index) == item->optionId()) {
            to = index;
        } else {
            if (!indexed) {
                // Backwards: of options with one id, the first is found.
                for (qsizetype i = ids.size() - 1; i >= 0; --i)
                    indexOfId.insert(ids.at(i), i);
                indexed = true;
            }
            to = indexOfId.value(item->optionId(), -1);
        }
        if (to < 0 || made.count(to)) {
            // Hidden at once, deleted later: its press may be what runs now.
            item->hide();
            item->deleteLater();
            continue;
        }
        made[to] = item;
        if (!same(index, to))
            changed.emplace_back(item, to);
    }
    m_ids = std::move(ids);
    m_made = std::move(made);
    // Each item's place, added up as the row grows, so that items at
    // fractional positions neither overlap nor leave gaps.
    m_lefts.assign(std::size_t(m_ids.size()), 0);
    double width = 0;
    for (qsizetype index = 0; index < m_ids.size(); ++index) {
        if (index > 0)
            width += kItemSpacing;
        m_lefts[std::size_t(index)] = width;
        width += m_itemSize.width();
    }
    m_row->setFixedSize(wholePixels(width), wholePixels(m_stripHeight));
    for (const auto& [item, index] : changed)
        redress(item, index);
    for (const auto& [index, item] : m_made)
        item->setGeometry(itemRect(index));
    placeItems();
}

void CharacterOptionStrip::redress(CarouselOptionButton* item, qsizetype index)
{
    qDeleteAll(item->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    dress(item, index);
    ++m_itemsDressed;
}

void CharacterOptionStrip::redressAll()
{
    for (const auto& [index, item] : m_made)
        redress(item, index);
}

CarouselOptionButton* CharacterOptionStrip::make(qsizetype index)
{
    const QString& id = m_ids.at(index);
    auto* item = new CarouselOptionButton(id, m_colors, m_row);
    item->setObjectName(m_keyPrefix + u"-"_s + id);
    item->setSelected(id == m_selectedId);
    item->setGeometry(itemRect(index));
    connect(item, &QAbstractButton::clicked, this, [this, id] {
        // The owner usually rebuilds the strip from the new selection, which
        // may delete it while the callback still runs: call a copy.
        const OnSelected onSelected = m_onSelected;
        if (onSelected)
            onSelected(id);
    });
    ++m_itemsMade;
    redress(item, index);
    item->show();
    m_made[index] = item;
    return item;
}

void CharacterOptionStrip::placeItems()
{
    if (m_ids.isEmpty())
        return;
    const double step = m_itemSize.width() + kItemSpacing;
    // Before the strip is laid out its view has no width yet: as wide as
    // the strip.
    const int view = std::max(m_scrollArea->viewport()->width(), width());
    const int value = m_scrollArea->horizontalScrollBar()->value();
    // Options a little beyond either side are ready before they show.
    const double margin = std::max(view / 2.0, 2 * step);
    const qsizetype last = m_ids.size() - 1;
    const auto at = [&](double x) {
        return step > 0 ? std::clamp<qsizetype>(qsizetype(std::floor(x / step)), 0, last) : 0;
    };
    const qsizetype first = at(value - margin);
    const qsizetype end = at(value + view + margin);
    for (qsizetype index = first; index <= end; ++index) {
        if (!m_made.count(index))
            make(index);
    }
    // Of the buttons beyond, the farthest go once there are many; never the
    // one holding the keyboard, nor one under a press (a drag scrolls from
    // an option).
    constexpr std::size_t kKept = 96;
    if (m_made.size() <= kKept || QGuiApplication::mouseButtons() != Qt::NoButton)
        return;
    const QWidget* focus = window()->focusWidget();
    for (const qsizetype index : farthestFirst(m_made, first, end)) {
        if (m_made.size() <= kKept)
            break;
        CarouselOptionButton* item = m_made.at(index);
        if (item == focus)
            continue;
        m_made.erase(index);
        delete item;
    }
}

void CharacterOptionStrip::ensureIndexVisible(qsizetype index)
{
    if (index < 0 || index >= m_ids.size())
        return;
    const QRect rect = itemRect(index);
    m_scrollArea->ensureVisible(rect.center().x(), rect.center().y(), rect.width() / 2, 0);
    if (!m_made.count(index))
        make(index);
}

qsizetype CharacterOptionStrip::indexOf(const QWidget* widget) const
{
    for (const auto& [index, item] : m_made) {
        if (item == widget)
            return index;
    }
    return -1;
}

void CharacterOptionStrip::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeItems();
}

void CharacterOptionStrip::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    placeItems();
}

bool CharacterOptionStrip::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_scrollArea->viewport() && event->type() == QEvent::Resize)
        placeItems();
    return QWidget::eventFilter(watched, event);
}

bool CharacterOptionStrip::focusNextPrevChild(bool next)
{
    // From an option to its neighbour, made now if it was not; past either
    // end (or from a control leaving) the dialog decides.
    const QWidget* focus = window()->focusWidget();
    const qsizetype index = indexOf(focus);
    const qsizetype to = index + (next ? 1 : -1);
    if (index < 0 || !focus->isEnabled() || !focus->isVisibleTo(this) || to < 0 || to >= m_ids.size())
        return QWidget::focusNextPrevChild(next);
    ensureIndexVisible(to);
    itemAt(to)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

CharacterImageCarousel::CharacterImageCarousel(const QList<CharacterImageOptionModel>& options,
                                               const QString& selectedId, OnSelected onSelected, double itemWidth,
                                               const QString& keyPrefix, const GameImageSource& images,
                                               const ColorScheme& colors, QWidget* parent)
    : CharacterOptionStrip(selectedId, std::move(onSelected), characterImageStripHeight(itemWidth),
                           QSizeF(std::max(0.0, itemWidth), characterImageStripHeight(itemWidth)), keyPrefix, colors,
                           parent),
      m_images(images)
{
    const double frameWidth = std::max(0.0, std::max(0.0, itemWidth) - 2 * kPortraitMargin);
    m_frame = QRectF(kPortraitMargin, kPortraitMargin, frameWidth, frameWidth / kPortraitAspect);
    setOptions(options);
}

void CharacterImageCarousel::setOptions(const QList<CharacterImageOptionModel>& options)
{
    takeOptions(m_options, options);
}

void CharacterImageCarousel::dress(CarouselOptionButton* item, qsizetype index)
{
    auto* portrait = new CharacterImageView(m_options.at(index).id, m_images, BoxFit::contain,
                                            Qt::AlignBottom | Qt::AlignHCenter, item);
    portrait->setGeometry(pixelRect(m_frame));
    portrait->show();
}

CharacterIconCarousel::CharacterIconCarousel(const QList<CharacterIconOptionModel>& options,
                                             const QString& selectedId, const QColor& backgroundColor,
                                             OnSelected onSelected, double height, double itemSize,
                                             const QString& keyPrefix, const GameImageSource& images,
                                             const ColorScheme& colors, QWidget* parent)
    : CharacterOptionStrip(selectedId, std::move(onSelected), height,
                           QSizeF(std::max(0.0, itemSize), std::max(0.0, itemSize)), keyPrefix, colors, parent),
      m_background(backgroundColor), m_images(images),
      m_iconSize(std::max(0.0, std::max(0.0, itemSize) - kFaceIconInset))
{
    setOptions(options);
}

void CharacterIconCarousel::setOptions(const QList<CharacterIconOptionModel>& options)
{
    takeOptions(m_options, options);
}

void CharacterIconCarousel::setBackgroundColor(const QColor& color)
{
    if (color == m_background)
        return;
    m_background = color;
    redressAll();
}

void CharacterIconCarousel::dress(CarouselOptionButton* item, qsizetype index)
{
    const CharacterIconOptionModel& option = m_options.at(index);
    item->setAccessibleName(u"アイコン画像 "_s + option.name);
    const double side = itemSize().width();
    const QRectF iconRect((side - m_iconSize) / 2, (side - m_iconSize) / 2, m_iconSize, m_iconSize);
    auto* icon = new CharacterFaceIcon(option.id, m_iconSize, m_background, m_images, std::nullopt, item);
    icon->setGeometry(pixelRect(iconRect));
    icon->show();
}

} // namespace ov
