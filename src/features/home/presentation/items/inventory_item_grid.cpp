/*
 * Shows a list of items as cards while keeping card widgets only for the rows near the visible
 * part of the scroll view. Resizing, moving, showing and a resize of the watched viewport all lead
 * to layoutCards. It lets bindShownRows pick the index range, reuse released cards and build more
 * when none is free, then places the bound cards with cellRect. Positions and total height are
 * arithmetic on one shared row height, m_rowHeight, which is corrected from a real card. A tap
 * goes back to the owner with the item at the card's index.
 */
#include "features/home/presentation/items/inventory_item_grid.h"

#include "features/game/presentation/fitted_image.h"
#include "features/game/presentation/game_image_source.h"
#include "features/home/presentation/items/item_card_text.h"
#include "features/home/presentation/items/item_vocabulary.h"
#include "features/home/presentation/kit/dialog_support.h"
#include "features/home/presentation/kit/list_cards.h"
#include "features/home/presentation/kit/one_line_text.h"
#include "features/home/presentation/kit/text_scale.h"
#include "features/home/presentation/kit/two_column_list.h"

#include <QEvent>
#include <QHash>
#include <QPainter>
#include <QScrollArea>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

// bind puts this in front of the instance id and indexOfKey strips it again, so both must use the
// same constant.
const QString kKeyPrefix = u"inventory-item-"_s;
constexpr double kTitleSize = 22;
constexpr double kStatusSize = 18;
constexpr int kChevronRoom = 24 + ListCard::kIndicatorInset;

// The kit's card icon box (32 x 36, the picture at 32 from 4 down), with a
// picture that can change when the card is bound to another row. The
// picture's copy scaled to the screen is shared by every card that shows it
// (paintFittedImage); a scroll repaints many cards a frame.
class CardIconBox final : public QWidget {
public:
    CardIconBox()
    {
        setFixedSize(32, 36);
        // Presses on the picture fall through to the widgets beneath, so the icon does not take
        // taps away from the tile.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setImage(const QImage& image)
    {
        // Copies of one QImage share a cache key, so binding a card to a row with the same picture
        // costs no repaint.
        if (image.cacheKey() == m_image.cacheKey())
            return;
        m_image = image;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (m_image.isNull())
            return;
        QPainter painter(this);
        paintFittedImage(painter, QRectF(0, 4, 32, 32), m_image, BoxFit::contain, Qt::AlignCenter);
    }

private:
    QImage m_image;
};

} // namespace

// Takes the whole list once: no other method changes m_items, so an index names the same item for
// the grid's life. No card is built here; the first ones come with the first layout at a positive
// width.
InventoryItemGrid::InventoryItemGrid(const KitServices& kit, QList<InventoryItemModel> items,
                                     std::function<void(const InventoryItemModel&)> onItemTap, QWidget* parent)
    : QWidget(parent), m_kit(kit), m_items(std::move(items)), m_onItemTap(std::move(onItemTap))
{
    setObjectName(u"inventory-item-grid"_s);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

InventoryItemGrid::~InventoryItemGrid() = default;

qsizetype InventoryItemGrid::indexOfKey(const QString& key) const
{
    // Without this test the strip below would cut into unrelated keys and could match a wrong id.
    if (!key.startsWith(kKeyPrefix))
        return -1;
    const QStringView id = QStringView(key).mid(kKeyPrefix.size());
    const auto found = std::find_if(m_items.cbegin(), m_items.cend(),
                                    [id](const InventoryItemModel& item) { return item.instanceId == id; });
    return found == m_items.cend() ? -1 : found - m_items.cbegin();
}

int InventoryItemGrid::columnsAt(int width) const
{
    return width >= TwoColumnList::kWideFrom ? 2 : 1;
}

QRect InventoryItemGrid::cellRect(qsizetype index, int width) const
{
    // A lone card takes the full width even where two columns would fit.
    if (m_items.size() == 1)
        return {0, 0, width, m_rowHeight};
    const int columns = columnsAt(width);
    // With a spacing of 8 and rows of 72, index 5 at width 808 gets a cell 400 wide in row 2,
    // column 1, so x is 408 and y is 160.
    const int cellWidth = columns == 2 ? (width - kStandardCardSpacing) / 2 : width;
    const auto row = int(index / columns);
    const auto column = int(index % columns);
    return {column * (cellWidth + kStandardCardSpacing), row * (m_rowHeight + kStandardCardSpacing), cellWidth,
            m_rowHeight};
}

int InventoryItemGrid::heightForWidth(int width) const
{
    // The formula below would give minus one spacing for zero rows.
    if (m_items.isEmpty())
        return 0;
    const int columns = columnsAt(width);
    // Rounded up, so a half-filled last row counts: 5 items in two columns make 3 rows, 3 * 72 + 2
    // * 8 = 232 high.
    const auto rows = int((m_items.size() + columns - 1) / columns);
    return rows * m_rowHeight + (rows - 1) * kStandardCardSpacing;
}

QSize InventoryItemGrid::sizeHint() const
{
    const int width = this->width() > 0 ? this->width() : TwoColumnList::kWideFrom;
    return {width, heightForWidth(width)};
}

// Builds one blank card that bind can fill again and again; the Card keeps pointers to the parts
// whose text or picture changes from row to row.
InventoryItemGrid::Card InventoryItemGrid::makeCard()
{
    Card card;
    auto* icon = new CardIconBox;
    card.icon = icon;
    card.title = new OneLineText({}, itemCardTextStyle(TextRole::titleMedium, kTitleSize), true);
    card.status = new OneLineText({}, itemCardTextStyle(TextRole::bodySmall, kStatusSize), true);
    card.quantity = new OneLineText({}, itemCardTextStyle(TextRole::labelLarge, kStatusSize), false);
    ListRow row;
    row.leading = icon;
    row.title = card.title;
    row.subtitle = card.status;
    row.trailing = card.quantity;
    row.titleAlignment = ListTitleAlignment::center;
    row.contentInset = QMargins(16, 8, 24 + kChevronRoom, 8);
    card.tile = buildContentSizedCardTile(std::move(row));
    ListCardOptions options;
    options.centerTrailingChevron = true;
    card.card = static_cast<ListCard*>(buildInteractiveListCard(card.tile, true, std::move(options)));
    // Changing the parent leaves a widget hidden, even under a visible grid; layoutCards shows the
    // card once it has a place.
    card.card->setParent(this);
    // Measured at once (bindShownRows): in the dialog's text scale already,
    // or the first rows would be laid out taller than every later one.
    TextScaleScope::applyTo(card.card);
    return card;
}

void InventoryItemGrid::bind(Card& card, qsizetype index)
{
    const InventoryItemModel& item = m_items[index];
    card.index = index;
    const QString key = kKeyPrefix + item.instanceId;
    card.card->setObjectName(key);
    card.tile->setObjectName(key);
    card.title->setObjectName(u"inventory-item-name-"_s + item.instanceId);
    card.status->setObjectName(u"inventory-item-description-"_s + item.instanceId);
    card.quantity->setObjectName(u"inventory-item-quantity-"_s + item.instanceId);
    card.title->setText(item.name);
    card.status->setText(inventoryItemStatus(item));
    card.quantity->setText(u"×"_s + QString::number(item.quantity));
    // The header knows the icon only as a QWidget; the cast holds because makeCard is the one
    // place that sets it.
    static_cast<CardIconBox*>(card.icon)->setImage(m_kit.images.image(inventoryItemIconAsset(item)));
    // The index is captured by value, so the handler must be set again at each bind, or a reused
    // card would open the item it showed before. The QPointer makes a tap do nothing once the grid
    // is gone.
    card.tile->setOnTap([grid = QPointer(this), index] {
        if (grid && grid->m_onItemTap && index < grid->m_items.size())
            grid->m_onItemTap(grid->m_items[index]);
    });
}

// Keeps the widgets alive for reuse. Index -1 marks the card as free for bindShownRows and makes
// layoutCards pass over it.
void InventoryItemGrid::release(Card& card)
{
    // Waiting for another row: hidden, and under no key.
    card.index = -1;
    card.card->hide();
    for (QWidget* part : {static_cast<QWidget*>(card.card.data()), static_cast<QWidget*>(card.tile),
                          static_cast<QWidget*>(card.title), static_cast<QWidget*>(card.status),
                          static_cast<QWidget*>(card.quantity)})
        part->setObjectName(QString());
    card.tile->setOnTap({});
}

QRect InventoryItemGrid::shownRect() const
{
    const QWidget* viewport = parentWidget();
    if (!viewport)
        return rect();
    // The visible part in the grid's own coordinates: with the grid moved to y -300 in a viewport
    // 500 tall, it starts at 300 and is 500 high, or less where the grid ends sooner.
    return QRect(mapFrom(viewport, QPoint(0, 0)), viewport->size()) & rect();
}

void InventoryItemGrid::layoutCards()
{
    // A nested call would change m_cards under the loops below, so m_laying turns it away. Without
    // a width there is no cell to place.
    if (m_laying || width() <= 0)
        return;
    m_laying = true;
    // A second pass when the measured row height changed the rows in view.
    // Only one: cards of different heights could otherwise make the height
    // change back and forth for ever.
    for (int pass = 0; pass < 2; ++pass) {
        if (!bindShownRows(pass == 0))
            break;
    }
    // Placed after the passes, so cards that stayed bound also move when the row height has
    // changed.
    for (Card& card : m_cards) {
        if (card.index < 0)
            continue;
        card.card->setGeometry(cellRect(card.index, width()));
        card.card->show();
    }
    m_laying = false;
}

bool InventoryItemGrid::bindShownRows(bool remeasure)
{
    const int width = this->width();
    const int columns = columnsAt(width);
    const int rowStep = m_rowHeight + kStandardCardSpacing;
    const QRect shown = shownRect();
    // Rows a little above and below the view are ready before they show.
    const int margin = std::max(shown.height() / 2, 2 * rowStep);
    qsizetype first = 0;
    qsizetype last = -1;
    if (!m_items.isEmpty()) {
        const auto rows = qsizetype((m_items.size() + columns - 1) / columns);
        // With the view showing 1000 to 1599, a step of 80 and a margin of 300, the rows are 700 /
        // 80 = 8 to 1899 / 80 = 23, in two columns the indexes 16 to 47. The clamps keep both rows
        // inside the list and the last one from falling before the first.
        const qsizetype firstRow = std::clamp<qsizetype>((shown.top() - margin) / rowStep, 0, rows - 1);
        const qsizetype lastRow = std::clamp<qsizetype>((shown.bottom() + margin) / rowStep, firstRow, rows - 1);
        first = firstRow * columns;
        last = std::min<qsizetype>(m_items.size() - 1, (lastRow + 1) * columns - 1);
    }

    // Maps an item index to a position in m_cards, not to a pointer, because push_back may move
    // the cards.
    QHash<qsizetype, std::size_t> bound;
    for (std::size_t i = 0; i < m_cards.size(); ++i) {
        Card& card = m_cards[i];
        if (card.index >= 0 && (card.index < first || card.index > last))
            release(card);
        if (card.index >= 0)
            bound.insert(card.index, i);
    }
    std::size_t free = 0;
    for (qsizetype index = first; index <= last; ++index) {
        if (bound.contains(index))
            continue;
        while (free < m_cards.size() && m_cards[free].index >= 0)
            ++free;
        // Cards are added only when no released one is left and are not removed again, so the pool
        // grows to the largest number bound at once.
        if (free == m_cards.size())
            m_cards.push_back(makeCard());
        bind(m_cards[free], index);
        bound.insert(index, free);
    }

    // Every card is as tall as any other; the first row's first card tells
    // (the same card whatever order the table keeps).
    if (!remeasure || !bound.contains(first))
        return false;
    const Card& sample = m_cards[bound.value(first)];
    const int measured = sample.card->heightForWidth(cellRect(sample.index, width).width());
    // A widget that has no height for its width answers -1. Keeping the old height then also keeps
    // rowStep, the divisor above, positive.
    if (measured <= 0 || measured == m_rowHeight)
        return false;
    m_rowHeight = measured;
    updateGeometry();
    return true;
}

bool InventoryItemGrid::ensureKeyVisible(const QString& key)
{
    const qsizetype index = indexOfKey(key);
    if (index < 0)
        return false;
    const QRect cell = cellRect(index, width());
    for (QWidget* holder = parentWidget(); holder; holder = holder->parentWidget()) {
        if (auto* view = qobject_cast<QScrollArea*>(holder)) {
            // The centre with half the cell's size as margins asks for the whole cell, not just
            // one point.
            view->ensureVisible(cell.center().x(), cell.center().y(), cell.width() / 2, cell.height() / 2);
            break;
        }
    }
    // Scrolling may cause no move event, for one when the cell was in view already, so the cards
    // are laid out here before the caller looks for this one.
    layoutCards();
    return true;
}

void InventoryItemGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutCards();
}

void InventoryItemGrid::moveEvent(QMoveEvent* event)
{
    // The view scrolls by moving the list.
    QWidget::moveEvent(event);
    layoutCards();
}

void InventoryItemGrid::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The parent can change after construction, for example when a scroll area takes the grid in,
    // so the filter moves to the current parent at each show.
    if (parentWidget() != m_watchedViewport) {
        if (m_watchedViewport)
            m_watchedViewport->removeEventFilter(this);
        m_watchedViewport = parentWidget();
        if (m_watchedViewport)
            m_watchedViewport->installEventFilter(this);
    }
    layoutCards();
}

bool InventoryItemGrid::eventFilter(QObject* watched, QEvent* event)
{
    // A viewport that grows taller uncovers rows without moving or resizing the grid, so its own
    // resize must be watched.
    if (watched == m_watchedViewport && event->type() == QEvent::Resize)
        layoutCards();
    return QWidget::eventFilter(watched, event);
}

} // namespace ov
