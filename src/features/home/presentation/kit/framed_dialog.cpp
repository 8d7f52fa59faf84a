/*
 * Lays out a dialog by hand: a surface behind everything, a heading, content that may scroll, a
 * wrapping row of actions and buttons in the top right corner. contentWidth and layoutFor work out
 * sizes without moving anything; the size hints and placeChildren share layoutFor, so what the
 * frame asks for and where its children go agree. Setters swap one part and place the children
 * again. For a rebuilt dialog, takeOver moves the new parts into the frame on screen, keeping the
 * old heading and buttons where they look the same, along with the width and view state.
 */
#include "features/home/presentation/kit/framed_dialog.h"

#include "core/presentation/app_theme.h"
#include "core/presentation/canvas_view.h"
#include "core/presentation/scroll_indicator.h"
#include "core/presentation/tab_order.h"
#include "features/home/presentation/kit/dialog_heading.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/framed_surface.h"
#include "features/home/presentation/kit/game_dialog.h"
#include "features/home/presentation/kit/kept_control.h"
#include "features/home/presentation/kit/kit_sizing.h"
#include "features/home/presentation/kit/right_aligned_wrap.h"
#include "features/home/presentation/kit/text_scale.h"
#include "features/home/presentation/kit/view_state.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QScrollArea>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

// The side insets take 48 pixels from the frame's width before anything is laid out between them.
constexpr int kInsetLeft = 24;
constexpr int kInsetTop = 14;
constexpr int kInsetRight = 24;
constexpr int kInsetBottom = 26;
// Kept free beside the heading, so that its text does not run under the corner buttons.
constexpr int kHeadingRoomRight = 68;
constexpr int kHeadingGap = 10;
constexpr int kActionGap = 8;
constexpr int kActionLineGap = 4;
constexpr int kCornerInset = 8;
constexpr double kHeadingPixels = 28;

} // namespace

FramedDialog::FramedDialog(const KitServices& kit, DialogHeading* heading, QWidget* content,
                           QList<QWidget*> actions, FramedDialogOptions options, QWidget* parent)
    : SelfPlacingWidget(parent), m_kit(kit), m_options(std::move(options))
{
    setObjectName(m_options.key);
    setAttribute(Qt::WA_NoSystemBackground);
    const AppTheme& theme = AppTheme::standard();
    // Font and palette are set on the frame so that child widgets without their own inherit them.
    setFont(theme.textStyle(TextRole::bodyMedium).font());
    QPalette colors = palette();
    colors.setColor(QPalette::WindowText, theme.colors.onSurface);
    colors.setColor(QPalette::Text, theme.colors.onSurface);
    setPalette(colors);

    // Has to exist before the setters below run: placeChildren does nothing without it. Lowered,
    // it stays behind the children added later.
    m_surface = new FramedSurface(kit, nullptr, QMargins(), FramedSurface::kDefaultFillOpacity, QString(), this);
    m_surface->lower();

    setHeading(heading);
    setContent(content);
    setActions(std::move(actions));
    setMaximumSize(maxFrameWidth(), maxFrameHeight());
    m_textScale = new TextScaleScope(this, kTextScale);
}

FramedDialog::~FramedDialog() = default;

int FramedDialog::maxFrameWidth() const
{
    const double limit = m_options.maxWidth.value_or(kDefaultMaxWidth);
    // The canvas margins win over a larger maxWidth option. Rounded down, so that a fraction never
    // pushes the frame past the limit.
    return int(std::floor(std::min(limit, double(kCanvasWidth - 2 * kScreenMargin))));
}

int FramedDialog::maxFrameHeight() const
{
    const double factor = m_options.maxHeightFactor.value_or(kDefaultMaxHeightFactor);
    return int(std::floor(std::min(factor * kCanvasHeight, double(kCanvasHeight - 2 * kScreenMargin))));
}

void FramedDialog::adopt(QWidget* widget)
{
    if (widget->parentWidget() != this)
        widget->setParent(this);
    // Qt hides a widget when its parent changes, so it has to be shown again.
    widget->show();
}

void FramedDialog::setHeading(DialogHeading* heading)
{
    if (heading == m_heading)
        return;
    if (m_heading) {
        // Hidden at once but deleted from the event loop, since the old heading may still be
        // handling the event that led here.
        m_heading->hide();
        m_heading->deleteLater();
    }
    m_heading = heading;
    if (m_heading) {
        adopt(m_heading);
        TextStyle headingStyle = AppTheme::standard().textStyle(TextRole::titleMedium);
        headingStyle.pixelSize = kHeadingPixels;
        m_heading->setFont(headingStyle.font());
    }
    updateGeometry();
    placeChildren();
}

void FramedDialog::setContent(QWidget* content)
{
    if (content == m_content)
        return;
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = content;
    if (!content) {
        placeChildren();
        return;
    }
    // Lets eventFilter see the content's layout requests, which would otherwise end at the scroll
    // view.
    content->installEventFilter(this);
    if (m_options.scrollable) {
        // The scroll view and its indicator are made once and serve each later content.
        if (!m_scrollArea) {
            m_scrollArea = new QScrollArea;
            m_scrollArea->setObjectName(u"framed-dialog-scroll"_s);
            m_scrollArea->setFrameShape(QFrame::NoFrame);
            m_scrollArea->setWidgetResizable(true);
            m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            m_scrollArea->viewport()->setAutoFillBackground(false);
            // No control, as every scroll view of the kit.
            m_scrollArea->setFocusPolicy(Qt::NoFocus);
            m_scrollIndicator = new AlwaysVisibleScrollIndicator(Qt::Vertical, m_scrollArea, this);
            m_scrollIndicator->show();
        }
        // setWidget deletes a widget the view still holds on the spot; taking the old content out
        // first leaves it to its deleteLater.
        m_scrollArea->takeWidget();
        m_scrollArea->setWidget(content);
        // Has to follow setWidget, which switches the background fill on and would cover the
        // surface.
        content->setAutoFillBackground(false);
        content->show();
    } else {
        adopt(content);
    }
    placeChildren();
}

void FramedDialog::holdWidth()
{
    // Keeps the largest width seen on screen, so that new content cannot make the dialog narrower:
    // shown at 500, it stays at 500 when the next content asks for 420. A width set in the options
    // overrides this in naturalWidth.
    if (isVisible())
        m_keptWidth = std::max(m_keptWidth, width());
}

void FramedDialog::refreshContent(QWidget* content)
{
    if (content == m_content)
        return;
    holdWidth();
    QWidget* viewed = m_scrollArea ? static_cast<QWidget*>(m_scrollArea) : m_content.data();
    // Read while the old content is still in place; setContent below removes it, and the state
    // then goes to what replaced it.
    const ViewState state = ViewState::of(viewed);
    // The rebuilt content joins this window (hidden) before anything moves
    // into it: a widget that changes windows makes Qt walk the focus chain
    // of the window it leaves, here the whole canvas, and a dialog with a
    // kept control on every row made that walk once a row.
    if (content && content->parentWidget() != this)
        content->setParent(this);
    // What the player may be pressing again stays under the pointer.
    keepControls(m_content, content);
    setContent(content);
    state.applyTo(m_scrollArea ? static_cast<QWidget*>(m_scrollArea) : content);
}

// Replaces the actions in the order given but keeps what is already shown where it can: the same
// widget stays, and a KitButton that looks like a new one takes over the new one's action. From A
// and B to a lookalike of B and a new C, B stays with the new action, C joins it and A goes. The
// frame takes ownership of the widgets passed in, and a lookalike is deleted before this returns,
// so callers must not use it afterwards.
void FramedDialog::setActions(QList<QWidget*> actions)
{
    QList<QWidget*> old = m_actions;
    QList<QWidget*> kept;
    for (QWidget* action : actions) {
        if (const qsizetype same = old.indexOf(action); same >= 0) {
            old.removeAt(same);
            kept.append(action);
            continue;
        }
        QWidget* reused = nullptr;
        if (const auto* button = qobject_cast<KitButton*>(action)) {
            for (qsizetype i = 0; i < old.size(); ++i) {
                auto* shown = qobject_cast<KitButton*>(old[i]);
                if (shown && shown->looksLike(*button)) {
                    shown->adoptActionOf(*button);
                    reused = shown;
                    // Taken off the list so that one old button cannot stand in for two new ones,
                    // and so that the loop below does not remove it.
                    old.removeAt(i);
                    break;
                }
            }
        }
        if (reused) {
            delete action;
            kept.append(reused);
        } else {
            kept.append(action);
        }
    }
    for (QWidget* gone : old) {
        gone->hide();
        gone->deleteLater();
    }
    m_actions = kept;
    sortActions(kept);
    placeChildren();
}

// Empties `rebuilt` into this frame. A missing heading there removes the one here, while missing
// content leaves the present content alone. `rebuilt` itself is not deleted, and its options are
// not carried over.
void FramedDialog::takeOver(FramedDialog* rebuilt)
{
    if (!rebuilt || rebuilt == this)
        return;
    // The pointer is cleared along with the handover, so that `rebuilt` no longer refers to a
    // heading that is deleted or adopted here.
    DialogHeading* heading = std::exchange(rebuilt->m_heading, nullptr);
    if (heading && m_heading && m_heading->looksLike(*heading))
        delete heading;
    else
        setHeading(heading);
    QWidget* content = rebuilt->m_content;
    rebuilt->m_content = nullptr;
    if (content) {
        content->removeEventFilter(rebuilt);
        // The rebuilt frame's scroll view lets go of it first: two views
        // sizing one widget would resize it back and forth for ever.
        if (rebuilt->m_scrollArea && rebuilt->m_scrollArea->widget() == content)
            rebuilt->m_scrollArea->takeWidget();
        refreshContent(content);
    }
    QList<QWidget*> actions = std::exchange(rebuilt->m_actions, {});
    rebuilt->m_row.clear();
    setActions(std::move(actions));
}

void FramedDialog::sortActions(const QList<QWidget*>& actions)
{
    // Sorted from scratch each time: the first close and cancel images go to the corner, and the
    // rest form the row.
    m_row.clear();
    m_close = nullptr;
    m_cancel = nullptr;
    for (QWidget* action : actions) {
        if (action->parentWidget() != this)
            action->setParent(this);
        auto* button = qobject_cast<DialogImageButton*>(action);
        // The corner's buttons stand on the frame: Tab reaches them after
        // what the dialog says and its actions.
        if (button && (button->assetPath() == kCloseImage || button->assetPath() == kCancelImage))
            markTabLast(button);
        if (button && button->assetPath() == kCloseImage) {
            // A second close button, or one the options do not want, is hidden and kept out of the
            // row as well; it still belongs to m_actions.
            const bool corner = m_options.showCloseButton && !m_close;
            if (corner)
                m_close = button;
            button->setVisible(corner);
            continue;
        }
        if (button && button->assetPath() == kCancelImage) {
            const bool corner = !m_cancel;
            if (corner)
                m_cancel = button;
            button->setVisible(corner);
            continue;
        }
        m_row.append(action);
        action->show();
    }
    // The frame supplies its own close button when the actions bring none, and drops it below once
    // they do or once none is wanted.
    if (m_options.showCloseButton && !m_close) {
        if (!m_defaultClose) {
            m_defaultClose = new DialogImageButton(m_kit, kCloseImage, u"閉じる"_s,
                                                   [this] { removeGameDialogRoute(this); }, this);
            m_defaultClose->setObjectName(u"framed-dialog-close"_s);
            markTabLast(m_defaultClose);
        }
        m_close = m_defaultClose;
        m_defaultClose->show();
    } else if (m_defaultClose) {
        m_defaultClose->hide();
        m_defaultClose->deleteLater();
        m_defaultClose = nullptr;
    }
}

int FramedDialog::naturalWidth() const
{
    // A fixed width goes before both the kept width and the content, but still not past the
    // frame's limit.
    if (m_options.width)
        return std::clamp(int(std::lround(*m_options.width)), 0, maxFrameWidth());
    return std::min(maxFrameWidth(), std::max(m_keptWidth, contentWidth()));
}

int FramedDialog::contentWidth() const
{
    int inner = 0;
    if (m_content) {
        inner = preferredSize(m_content).width();
        // A wrapping text as content asks for the width of its longest
        // line unwrapped, as far as the frame allows: a label's own guess is
        // narrower and broke "戻りますか？" in the middle of the word.
        if (const auto* text = qobject_cast<const QLabel*>(m_content); text && text->wordWrap()) {
            const QFontMetrics metrics(text->font());
            const QMargins margins = text->contentsMargins();
            // Explicit line breaks are honoured, so the longest single line counts and not the
            // whole text.
            for (const QString& line : text->text().split(u'\n'))
                inner = std::max(inner, metrics.horizontalAdvance(line) + margins.left() + margins.right() + 1);
        }
        // The indicator's lane is added here and taken off again in layoutFor, so the content gets
        // the width it asked for.
        inner += m_options.scrollable ? AlwaysVisibleScrollIndicator::kVerticalLane : 0;
    }
    if (m_heading)
        inner = std::max(inner, preferredSize(m_heading).width() + kHeadingRoomRight);
    int row = 0;
    // Measured as one line, with gaps between the actions only: 120 and 90 need 120 + 8 + 90 =
    // 218. The row wraps when the frame may not grow that wide.
    for (const QWidget* action : m_row)
        row += (row > 0 ? kActionGap : 0) + preferredSize(action).width();
    inner = std::max(inner, row);
    return std::min(maxFrameWidth(), inner + kInsetLeft + kInsetRight);
}

// Works from the top down, except that the action row is measured before the content, which gets
// the height left over. With a heading of 40, actions of 50 and a spacing of 16, the content
// starts at 14 + 40 + 10 = 64 and the fixed parts take 64 + 66 + 26 = 156. Under a limit of 600,
// content asking for 900 gets 444; content asking for 200 gets it all, and the frame is 356 high.
FramedDialog::Layout FramedDialog::layoutFor(int width) const
{
    Layout layout;
    const int inner = std::max(0, width - kInsetLeft - kInsetRight);
    const int headingWidth = std::max(0, inner - kHeadingRoomRight);
    const int headingHeight = m_heading ? heightAtWidth(m_heading, headingWidth) : 0;
    layout.heading = QRect(kInsetLeft, kInsetTop, headingWidth, headingHeight);
    int y = kInsetTop + headingHeight + kHeadingGap;

    QList<QSize> actionSizes;
    for (const QWidget* action : m_row)
        actionSizes.append(preferredSize(action));
    int actionsHeight = 0;
    const QList<QRect> actionBoxes = rightAlignedWrap(actionSizes, inner, kActionGap, kActionLineGap, &actionsHeight);
    const int spacing = m_row.isEmpty() ? 0 : int(std::lround(m_options.actionSpacing));
    const int fixed = y + (m_row.isEmpty() ? 0 : spacing + actionsHeight) + kInsetBottom;

    int natural = 0;
    if (m_content) {
        const int lane = m_options.scrollable ? AlwaysVisibleScrollIndicator::kVerticalLane : 0;
        // Measured without the lane, since wrapped text is taller in the narrower width it really
        // gets.
        natural = heightAtWidth(m_content, std::max(0, inner - lane));
    }
    // Falls to 0, not below, when heading and actions alone fill the frame.
    const int contentHeight = std::min(natural, std::max(0, maxFrameHeight() - fixed));
    layout.content = QRect(kInsetLeft, y, inner, contentHeight);
    y += contentHeight;

    if (!m_row.isEmpty()) {
        y += spacing;
        for (const QRect& box : actionBoxes)
            layout.actions.append(box.translated(kInsetLeft, y));
        y += actionsHeight;
    }
    layout.height = y + kInsetBottom;
    return layout;
}

QSize FramedDialog::sizeHint() const
{
    const int width = naturalWidth();
    // The cap still matters when the content has shrunk to nothing and the fixed parts alone are
    // too high.
    return {width, std::min(layoutFor(width).height, maxFrameHeight())};
}

int FramedDialog::heightForWidth(int width) const
{
    return std::min(layoutFor(width).height, maxFrameHeight());
}

QRect FramedDialog::contentRect() const
{
    return layoutFor(width()).content;
}

void FramedDialog::placeChildren()
{
    if (!m_surface)
        return;
    const Layout layout = layoutFor(width());
    m_surface->setGeometry(rect());
    if (m_heading)
        m_heading->setGeometry(layout.heading);
    if (m_content) {
        // With a scroll view the indicator takes the whole box, lane included, and the view sizes
        // the content itself.
        if (m_scrollIndicator)
            m_scrollIndicator->setGeometry(layout.content);
        else
            m_content->setGeometry(layout.content);
    }
    for (qsizetype i = 0; i < m_row.size() && i < layout.actions.size(); ++i)
        m_row[i]->setGeometry(layout.actions[i]);

    // Runs leftwards from the right edge: in a frame 500 wide the close button ends at 492 and the
    // cancel button ends where it begins. Without a close button the cancel button moves into its
    // place.
    int x = width() - kCornerInset;
    for (DialogImageButton* corner : {m_close.data(), m_cancel.data()}) {
        if (!corner)
            continue;
        x -= DialogImageButton::kSize;
        corner->setGeometry(x, kCornerInset, DialogImageButton::kSize, DialogImageButton::kSize);
        // Raised on each pass, so that a heading or content adopted later does not cover it.
        corner->raise();
    }
}

bool FramedDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Content that scrolls lives in the scroll view; its size changes must
    // still reach the frame.
    if (watched == m_content && event->type() == QEvent::LayoutRequest && m_scrollArea) {
        updateGeometry();
        // Posted, not sent, so that the frame lays itself out after the content has dealt with its
        // own request.
        QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace ov
