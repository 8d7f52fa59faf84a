/*
 * Turns the description of a dialog row into widgets and runs its action when it is clicked or
 * pressed by key. A tile takes over the row's marks and texts as children, and one layout function
 * gives both its height for a width and the places of its parts, so the two cannot disagree. Mouse
 * and keyboard presses meet in a single activation step, which closes the dialog first if asked
 * and then runs the action. The card wraps such a tile, or any other widget, in a margin and a
 * rounded background, and tells assistive technology whether its entry is enabled.
 */
#include "features/home/presentation/kit/list_cards.h"

#include "core/presentation/app_theme.h"
#include "core/presentation/focus_visibility.h"
#include "features/game/presentation/image_asset_icon.h"
#include "features/game/presentation/plain_text_block.h"
#include "features/home/presentation/kit/dialog_heading.h"
#include "features/home/presentation/kit/game_dialog.h"
#include "features/home/presentation/kit/kit_sizing.h"
#include "features/home/presentation/kit/kit_symbols.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

constexpr int kDefaultGap = 16;
constexpr int kSubtitleGap = 4;
// Shared by the card's background and the tile's overlay and focus ring. A tile fills the area
// inside its card's margin, so with the same radius its overlay follows the card's corners.
constexpr double kCardRadius = 12;
constexpr int kChevronSize = 24;

// The card to assistive technology: a button, enabled with its entry.
class ListCardAccessible final : public QAccessibleWidget {
public:
    explicit ListCardAccessible(ListCard* card) : QAccessibleWidget(card, QAccessible::Button) {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        // Taken from the card's own flag, since a disabled entry does not make the card a disabled
        // QWidget. The cast holds because the constructor accepts nothing but a ListCard.
        state.disabled = !static_cast<ListCard*>(widget())->isEntryEnabled();
        return state;
    }
};

// Qt offers objects of other classes to an installed factory too; returning null leaves those to
// the other factories and to Qt's own.
QAccessibleInterface* listCardAccessible(const QString&, QObject* object)
{
    if (auto* card = qobject_cast<ListCard*>(object))
        return new ListCardAccessible(card);
    return nullptr;
}

void setTextColor(QWidget* widget, const QColor& color)
{
    if (!widget)
        return;
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    widget->setPalette(palette);
}

// Qt sets WA_SetFont on a widget once setFont has been called on it, so a part that came with its
// own font keeps it and the others get the row's default.
void setFontUnlessOwn(QWidget* widget, const QFont& font)
{
    if (widget && !widget->testAttribute(Qt::WA_SetFont))
        widget->setFont(font);
}

} // namespace

// The argument is moved into m_row first, so the body must read m_row and not row. setParent hides
// a widget, hence the show() after it. The closing setOnTap puts the same action back, for the
// sake of the focus policy and cursor it sets.
ContentSizedCardTile::ContentSizedCardTile(ListRow row, QWidget* parent)
    : SelfPlacingWidget(parent), m_row(std::move(row))
{
    setObjectName(m_row.key);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    const AppTheme& theme = AppTheme::standard();
    for (QWidget* part : {m_row.leading, m_row.title, m_row.subtitle, m_row.trailing}) {
        if (part) {
            part->setParent(this);
            part->show();
        }
    }
    setFontUnlessOwn(m_row.leading, theme.textStyle(TextRole::labelSmall).font());
    setFontUnlessOwn(m_row.trailing, theme.textStyle(TextRole::labelSmall).font());
    setFontUnlessOwn(m_row.subtitle, theme.textStyle(TextRole::bodyMedium).font());
    applyColors();
    setOnTap(m_row.onTap);
}

void ContentSizedCardTile::setOnTap(std::function<void()> onTap)
{
    // Stored before isTappable() is asked, as the answer depends on it. An enabled row with
    // closesDialogWith stays tappable even when the new action is empty.
    m_row.onTap = std::move(onTap);
    setFocusPolicy(isTappable() ? Qt::TabFocus : Qt::NoFocus);
    if (isTappable())
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

ContentSizedCardTile* buildContentSizedCardTile(ListRow row)
{
    return new ContentSizedCardTile(std::move(row));
}

void ContentSizedCardTile::applyColors()
{
    const ColorScheme& colors = AppTheme::standard().colors;
    // Disabled wins over selected: a row that is both gets the disabled colour. The colours are
    // set once, from the constructor; a later setOnTap leaves them as they are.
    const QColor text = !m_row.enabled ? colors.disabled : m_row.selected ? colors.primary : colors.onSurface;
    const QColor icon = !m_row.enabled ? colors.disabled : m_row.selected ? colors.primary : colors.onSurfaceVariant;
    setTextColor(m_row.title, text);
    setTextColor(m_row.subtitle, text);
    // A text block draws with its own pen, which the palette does not reach:
    // a row that cannot be tapped, or the chosen one, still has to say so.
    // An enabled row keeps the colour its block was given.
    if (!m_row.enabled || m_row.selected) {
        for (QWidget* part : {m_row.title, m_row.subtitle}) {
            if (auto* block = qobject_cast<PlainTextBlock*>(part))
                block->setColor(text);
        }
    }
    setTextColor(m_row.leading, icon);
    setTextColor(m_row.trailing, icon);
}

QMargins ContentSizedCardTile::inset() const
{
    // A given inset replaces all four sides, and dense then has no effect on them.
    if (m_row.contentInset)
        return *m_row.contentInset;
    const int vertical = m_row.dense ? 4 : 8;
    return {16, vertical, 24, vertical};
}

int ContentSizedCardTile::gap() const
{
    return m_row.titleGap.value_or(kDefaultGap);
}

// Finds where each part goes at the given width, and the height that results. With the default
// inset, a 32x36 leading mark, a title 20 tall and nothing else, a width of 300 puts the title at
// x = 16 + 32 + 16 = 64 with 300 - 24 - 64 = 212 to wrap in, and the height is 8 + 36 + 8 = 52.
ContentSizedCardTile::Layout ContentSizedCardTile::layoutFor(int width) const
{
    Layout layout;
    const QMargins margins = inset();
    int x = margins.left();
    int right = width - margins.right();
    QSize leading;
    QSize trailing;
    if (m_row.leading) {
        leading = preferredSize(m_row.leading);
        // A narrower mark still takes 24, so titles of rows with small marks of different widths
        // start at the same x.
        leading.setWidth(std::max(kMinimumLeadingWidth, leading.width()));
        x += leading.width() + gap();
    }
    if (m_row.trailing) {
        trailing = preferredSize(m_row.trailing);
        right -= trailing.width() + gap();
    }
    // Marks wider than the row would make this negative; the texts then get a width of 0.
    const int columnWidth = std::max(0, right - x);
    const int titleHeight = heightAtWidth(m_row.title, columnWidth);
    const int subtitleHeight = m_row.subtitle ? heightAtWidth(m_row.subtitle, columnWidth) : 0;
    const int column = titleHeight + (m_row.subtitle ? kSubtitleGap + subtitleHeight : 0);
    const int content = std::max({leading.height(), column, trailing.height()});
    const bool centred = m_row.titleAlignment == ListTitleAlignment::center;
    const int top = margins.top();
    // Title and subtitle are placed as one block. In the example above, a centred title starts at
    // 8 + (36 - 20) / 2 = 16, a top-aligned one at 8.
    auto placed = [&](int partHeight) { return centred ? top + (content - partHeight) / 2 : top; };

    if (m_row.leading)
        layout.leading = QRect(margins.left(), placed(leading.height()), leading.width(), leading.height());
    const int columnTop = placed(column);
    if (m_row.title)
        layout.title = QRect(x, columnTop, columnWidth, titleHeight);
    if (m_row.subtitle)
        layout.subtitle = QRect(x, columnTop + titleHeight + kSubtitleGap, columnWidth, subtitleHeight);
    if (m_row.trailing)
        layout.trailing = QRect(width - margins.right() - trailing.width(), placed(trailing.height()),
                                trailing.width(), trailing.height());
    layout.height = top + content + margins.bottom();
    return layout;
}

QSize ContentSizedCardTile::sizeHint() const
{
    // Adds up what layoutFor takes away, so that at this width the text column is exactly as wide
    // as the wider of title and subtitle. A change to the horizontal spacing in one has to be made
    // in the other.
    const QMargins margins = inset();
    int width = margins.left() + margins.right();
    if (m_row.leading)
        width += std::max(kMinimumLeadingWidth, preferredSize(m_row.leading).width()) + gap();
    if (m_row.trailing)
        width += preferredSize(m_row.trailing).width() + gap();
    int column = preferredSize(m_row.title).width();
    if (m_row.subtitle)
        column = std::max(column, preferredSize(m_row.subtitle).width());
    width += column;
    return {width, heightForWidth(width)};
}

int ContentSizedCardTile::heightForWidth(int width) const
{
    return layoutFor(width).height;
}

void ContentSizedCardTile::placeChildren()
{
    // Only the width counts here: if the tile is made taller than heightForWidth says, the extra
    // space stays empty below the parts.
    const Layout layout = layoutFor(width());
    if (m_row.leading)
        m_row.leading->setGeometry(layout.leading);
    if (m_row.title)
        m_row.title->setGeometry(layout.title);
    if (m_row.subtitle)
        m_row.subtitle->setGeometry(layout.subtitle);
    if (m_row.trailing)
        m_row.trailing->setGeometry(layout.trailing);
}

bool ContentSizedCardTile::event(QEvent* event)
{
    switch (event->type()) {
    // Hover and focus change what paintEvent draws, so each of these asks for a repaint; the event
    // still goes on to the base class.
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        update();
        break;
    default:
        break;
    }
    return SelfPlacingWidget::event(event);
}

void ContentSizedCardTile::paintEvent(QPaintEvent*)
{
    if (!isTappable())
        return;
    const ColorScheme& colors = AppTheme::standard().colors;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (underMouse() || m_pressed) {
        QColor overlay = colors.onSurface;
        // A press shows stronger than hovering, and keeps showing while the button is held even if
        // the pointer leaves the tile.
        overlay.setAlphaF(m_pressed ? 0.12f : 0.06f);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), kCardRadius, kCardRadius);
        painter.fillPath(shape, overlay);
    }
    if (showsFocusRing(this)) {
        QPainterPath ring;
        // The 2 wide pen is centred on the path, so the path is drawn in by 1 to keep the whole
        // ring inside the widget.
        ring.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), kCardRadius, kCardRadius);
        painter.setPen(QPen(colors.primary, 2));
        painter.drawPath(ring);
    }
}

void ContentSizedCardTile::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && isTappable()) {
        m_pressed = true;
        update();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void ContentSizedCardTile::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_pressed) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // Cleared before the action runs, and nothing touches the tile after activate(), since the
    // action may destroy it. Letting go outside the tile cancels the tap, and isTappable() is
    // asked again because the action may have been replaced during the press.
    m_pressed = false;
    update();
    event->accept();
    if (isTappable() && rect().contains(event->position().toPoint()))
        activate();
}

void ContentSizedCardTile::activate()
{
    // The action may close the dialog that holds this row; keep a copy.
    std::function<void()> action = m_row.onTap;
    // This needs the tile, so it comes first; from here on only the local copy is used, which lets
    // the action run even if the tile is gone.
    if (m_row.closesDialogWith)
        closeGameDialog(this, *m_row.closesDialogWith);
    if (action)
        action();
}

void ContentSizedCardTile::keyPressEvent(QKeyEvent* event)
{
    if (isTappable() && takeKeyboardPress(this, event, [this] { activate(); }))
        return;
    QWidget::keyPressEvent(event);
}

ListCard::ListCard(QWidget* entry, bool enabled, QWidget* indicator, std::optional<QColor> color, QWidget* parent)
    : SelfPlacingWidget(parent), m_entry(entry), m_indicator(indicator), m_enabled(enabled),
      m_color(color.value_or(AppTheme::standard().colors.surfaceContainer))
{
    // A function-local static, so the factory is installed once, when the first card is made, and
    // not again for each card.
    static const bool accessibleInstalled = [] {
        QAccessible::installFactory(listCardAccessible);
        return true;
    }();
    Q_UNUSED(accessibleInstalled);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The entry must not be null, unlike the indicator. The card becomes the parent of both and
    // deletes them with itself.
    m_entry->setParent(this);
    m_entry->show();
    if (m_indicator) {
        m_indicator->setParent(this);
        m_indicator->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_indicator->show();
        m_indicator->raise();
    }
}

QSize ListCard::sizeHint() const
{
    const QSize entry = preferredSize(m_entry);
    const int width = entry.width() + 2 * kMargin;
    return {width, heightForWidth(width)};
}

int ListCard::heightForWidth(int width) const
{
    // The entry is measured at the width it will get: a card 300 wide asks for the entry's height
    // at 292 and adds 8. The indicator counts in neither size, as it lies over the entry.
    return heightAtWidth(m_entry, std::max(0, width - 2 * kMargin)) + 2 * kMargin;
}

void ListCard::placeChildren()
{
    const QRect entry = rect().adjusted(kMargin, kMargin, -kMargin, -kMargin);
    m_entry->setGeometry(entry);
    if (m_indicator) {
        const QSize size = preferredSize(m_indicator);
        // QRect::right() is the last column inside, hence the + 1. In a card 300 wide the entry
        // spans 4 to 295, so a 24 wide indicator starts at 296 - 6 - 24 = 266.
        m_indicator->setGeometry(entry.right() + 1 - kIndicatorInset - size.width(),
                                 entry.top() + (entry.height() - size.height()) / 2, size.width(), size.height());
    }
}

void ListCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The drawing depends on the card's size and colour, and the colour is handed over as the
    // cache's key. Anything else it came to depend on would have to enter the key too.
    m_card.paint(painter, QRectF(rect()), m_color.rgba(), [this](QPainter& card) {
        card.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(kMargin, kMargin, -kMargin, -kMargin), kCardRadius, kCardRadius);
        card.fillPath(shape, m_color);
    });
}

QWidget* buildInteractiveListCard(QWidget* child, bool enabled, ListCardOptions options)
{
    QWidget* indicator = options.centerTrailingIndicator;
    if (!indicator && options.centerTrailingChevron)
        indicator = new SymbolIcon(KitSymbol::chevronRight, kChevronSize, AppTheme::standard().colors.onSurfaceVariant);
    // The caller gets the child itself here, not a ListCard, and options.key is not applied to it.
    // A disabled entry with a chevron or an indicator still gets its card.
    if (!enabled && !indicator)
        return child;
    auto* card = new ListCard(child, enabled, indicator, options.enabledColor);
    card->setObjectName(options.key);
    return card;
}

QWidget* buildInteractiveListCard(ListRow row, bool enabled, ListCardOptions options)
{
    return buildInteractiveListCard(buildContentSizedCardTile(std::move(row)), enabled, std::move(options));
}

QWidget* buildDialogCardIcon(const KitServices& kit, const QString& assetPath)
{
    auto* box = new QWidget;
    box->setFixedSize(32, 36);
    auto* icon = new ImageAssetIcon(assetPath, 32, kit.images, std::nullopt, box);
    // The 32 tall picture, moved down by 4, ends at the bottom of the 36 tall box.
    icon->move(0, 4);
    return box;
}

QWidget* buildTrailingChevron()
{
    auto* box = new QWidget;
    // The icon stands at the box's left edge, so the box's extra width, 24 + 6 = 30 in all, is the
    // space to its right.
    box->setFixedSize(kChevronSize + ListCard::kIndicatorInset, kChevronSize);
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    new SymbolIcon(KitSymbol::chevronRight, kChevronSize, AppTheme::standard().colors.onSurfaceVariant, box);
    return box;
}

} // namespace ov
