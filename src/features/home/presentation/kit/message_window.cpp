/*
 * Shows a block of text lines in a framed, scrolling panel, with an optional speaker heading above
 * them, action widgets in a strip over the panel and one click area around it all. The constructor
 * builds the fixed widget tree once; build() then fills it from m_options, and runs again for each
 * new set of options. Line widgets can be carried over from one build to the next. When the lines
 * change, a scroll to the end is queued: the first one jumps, later ones glide in frames timed by
 * the kit's clock.
 */
#include "features/home/presentation/kit/kit_sizing.h"
#include "features/home/presentation/kit/message_window.h"

#include "core/presentation/app_theme.h"
#include "core/presentation/scroll_indicator.h"
#include "features/game/presentation/image_asset_icon.h"
#include "features/game/presentation/plain_text_block.h"
#include "features/home/presentation/kit/framed_surface.h"
#include "features/home/presentation/kit/kit_symbols.h"
#include "features/home/presentation/kit/one_line_text.h"
#include "features/home/presentation/kit/right_aligned_wrap.h"

#include <QCoreApplication>
#include <QEasingCurve>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

constexpr double kLinePixels = 20;
constexpr double kSpeakerPixels = 22;
constexpr int kSpeakerIconSize = 20;
constexpr int kSpeakerGap = 6;
constexpr int kSpeakerBelow = 4;
constexpr int kLineGap = 2;
constexpr int kNextIndicatorSize = 22;
constexpr int kActionGap = 6;
constexpr int kActionLineGap = 2;
constexpr int kActionBottomInset = 4;
constexpr QMargins kPanelInset(18, 14, 18, 14);
// Pause between glide frames, about 62 a second. It sets only how smooth the glide looks, since
// stepScroll() works out the position from elapsed time.
constexpr std::chrono::milliseconds kGlideFrame{16};

// A cubic Bézier from (0, 0) to (1, 1). Its first control point lies on the start and its second
// at full height, so the movement starts fast and levels off at the end.
QEasingCurve easeOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curve;
}

// The whole window as one click area: presses that nothing inside takes run
// the window's action.
class TapArea final : public QWidget {
public:
    std::function<void()> onTap;

protected:
    // Accepting the press makes this widget the one that gets the release. Without an action, or
    // for another button, the press is ignored and goes on to the parent.
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && onTap)
            event->accept();
        else
            event->ignore();
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // A release outside the area cancels the tap, as with a button: the player can press,
        // slide off and let go without running the action.
        if (event->button() != Qt::LeftButton || !onTap || !rect().contains(event->position().toPoint())) {
            event->ignore();
            return;
        }
        event->accept();
        // Run from a copy: the action may call setTapAction() or setOptions(), which replace
        // onTap, and the closure must outlive its own call.
        std::function<void()> action = onTap;
        action();
    }
};

// The actions above the panel: wrapped lines aligned to the bottom right.
class ActionStrip final : public QWidget {
public:
    void setActions(const QList<QWidget*>& actions)
    {
        m_actions = actions;
        for (QWidget* action : m_actions) {
            // Setting a parent hides a widget, so each action has to be shown again, including
            // those kept from the previous options.
            action->setParent(this);
            action->show();
        }
        // New actions need not change the strip's size, so no resize event can be counted on to
        // place them.
        place();
    }

protected:
    void resizeEvent(QResizeEvent*) override { place(); }

private:
    void place()
    {
        QList<QSize> sizes;
        for (const QWidget* action : m_actions)
            sizes.append(preferredSize(action));
        int height = 0;
        const QList<QRect> boxes = rightAlignedWrap(sizes, width(), kActionGap, kActionLineGap, &height);
        // The wrapped block is moved down as a whole to end kActionBottomInset above the strip's
        // lower edge. In a strip 60 high, a block of 40 starts at 60 - 4 - 40 = 16. A block taller
        // than the room gives a negative top, and its upper lines are cut off.
        const int top = this->height() - kActionBottomInset - height;
        for (qsizetype i = 0; i < m_actions.size(); ++i)
            m_actions[i]->setGeometry(boxes[i].translated(0, top));
    }

    QList<QWidget*> m_actions;
};

// The list with the "more follows" mark at its bottom right.
class ListWithIndicator final : public QWidget {
public:
    ListWithIndicator(QWidget* list, QWidget* mark) : m_list(list), m_mark(mark)
    {
        list->setParent(this);
        mark->setParent(this);
    }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        m_list->setGeometry(rect());
        m_mark->move(width() - m_mark->width(), height() - m_mark->height());
        // The mark and the list are siblings that overlap, so the mark must be raised to stay
        // visible over the list.
        m_mark->raise();
    }

private:
    QWidget* m_list;
    QWidget* m_mark;
};

} // namespace

MessageWindow::MessageWindow(const KitServices& kit, MessageWindowOptions options, QWidget* parent)
    : QWidget(parent), m_kit(kit), m_options(std::move(options))
{
    const AppTheme& theme = AppTheme::standard();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* tap = new TapArea;
    m_tapArea = tap;
    outer->addWidget(tap);

    auto* column = new QVBoxLayout(tap);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_strip = new ActionStrip;
    m_strip->setFixedHeight(kActionStripHeight);
    column->addWidget(m_strip);

    auto* inside = new QWidget;
    auto* insideLayout = new QVBoxLayout(inside);
    insideLayout->setContentsMargins(0, 0, 0, 0);
    insideLayout->setSpacing(0);

    m_speakerRow = new QWidget;
    auto* speakerLayout = new QHBoxLayout(m_speakerRow);
    speakerLayout->setContentsMargins(0, 0, 0, kSpeakerBelow);
    speakerLayout->setSpacing(kSpeakerGap);
    speakerLayout->addWidget(new ImageAssetIcon(kChatIcon, kSpeakerIconSize, kit.images));
    TextStyle speakerStyle = theme.textStyle(TextRole::titleSmall);
    speakerStyle.pixelSize = kSpeakerPixels;
    auto* name = new OneLineText(QString(), speakerStyle, true);
    name->setObjectName(u"message-window-speaker"_s);
    speakerLayout->addWidget(name, 1);
    insideLayout->addWidget(m_speakerRow);

    m_list = new QScrollArea;
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setWidgetResizable(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->viewport()->setAutoFillBackground(false);
    m_lines = new QWidget;
    m_linesLayout = new QVBoxLayout(m_lines);
    m_linesLayout->setContentsMargins(0, 0, 0, 0);
    m_linesLayout->setSpacing(kLineGap);
    m_list->setWidget(m_lines);
    m_lines->setAutoFillBackground(false); // the scroll view turns it on
    auto* indicator = new AlwaysVisibleScrollIndicator(Qt::Vertical, m_list);
    m_nextIndicator = new SymbolIcon(KitSymbol::arrowDropDown, kNextIndicatorSize, theme.colors.onSurface);
    m_nextIndicator->setObjectName(u"message-next-indicator"_s);
    insideLayout->addWidget(new ListWithIndicator(indicator, m_nextIndicator), 1);

    m_panel = new FramedSurface(kit, inside, kPanelInset);
    column->addWidget(m_panel, 1);

    // Needs every widget made above, the speaker's OneLineText included, because build() looks
    // them up without checking for null.
    build();
    scheduleScrollToEnd();
}

MessageWindow::~MessageWindow() = default;

// The window owns its actions: those missing from the new options are deleted, while those passed
// in again stay alive and are placed anew. A caller must not use an action after leaving it out.
void MessageWindow::setOptions(MessageWindowOptions options)
{
    // Compared before the move below overwrites the old lines. Changing only the actions or the
    // speaker leaves the scroll position alone.
    const bool linesChanged = options.lines != m_options.lines;
    for (QWidget* old : std::as_const(m_options.actions)) {
        if (!options.actions.contains(old))
            old->deleteLater();
    }
    m_options = std::move(options);
    build();
    if (linesChanged)
        scheduleScrollToEnd();
}

// Swaps the action without a build, so lines, actions and scrolling stay untouched. m_options is
// updated too, so it agrees with what the click area runs.
void MessageWindow::setTapAction(std::function<void()> onTap)
{
    m_options.onTap = std::move(onTap);
    static_cast<TapArea*>(m_tapArea)->onTap = m_options.onTap;
    m_tapArea->setCursor(m_options.onTap ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void MessageWindow::build()
{
    setObjectName(m_options.key);
    m_tapArea->setObjectName(m_options.tapKey);
    static_cast<TapArea*>(m_tapArea)->onTap = m_options.onTap;
    m_tapArea->setCursor(m_options.onTap ? Qt::PointingHandCursor : Qt::ArrowCursor);

    static_cast<ActionStrip*>(m_strip)->setActions(m_options.actions);
    m_strip->setVisible(!m_options.actions.isEmpty());

    m_panel->setObjectName(u"message-window-surface-"_s + m_options.speakerName.value_or(QString()));
    // Having a name decides whether the row shows, not its text: an empty but present name still
    // takes up the row.
    m_speakerRow->setVisible(m_options.speakerName.has_value());
    m_speakerRow->findChild<OneLineText*>()->setText(m_options.speakerName.value_or(QString()));

    m_list->setObjectName(m_options.listKey);
    m_nextIndicator->setVisible(m_options.showNextIndicator);

    // Empties the layout but keeps the widgets, which remain children of m_lines. Deleting a
    // layout item does not delete its widget; the trailing stretch has none and just goes.
    QList<QWidget*> before;
    while (QLayoutItem* item = m_linesLayout->takeAt(0)) {
        if (QWidget* widget = item->widget())
            before.append(widget);
        delete item;
    }
    const QStringList lines = m_options.lines.isEmpty() ? QStringList{kNoMessages} : m_options.lines;
    TextStyle style = AppTheme::standard().textStyle(TextRole::bodyMedium);
    style.pixelSize = kLinePixels;
    // The lines kept are taken in their order: the first one before still
    // unused that can show the line.
    qsizetype unused = 0;
    // Searches forward only, so kept widgets never change their relative order. With A, B, C
    // before and lines B, C, D now, B and C are taken, D finds nothing and is built, and A is left
    // over for deletion. The taken slot becomes null so that the cleanup below passes over it. The
    // placeholder for an empty list never reuses a widget.
    const auto kept = [&](const QString& line, int index) -> QWidget* {
        if (!m_options.keepsLine || m_options.lines.isEmpty())
            return nullptr;
        for (qsizetype j = unused; j < before.size(); ++j) {
            if (before[j] && m_options.keepsLine(before[j], line, index)) {
                unused = j + 1;
                return std::exchange(before[j], nullptr);
            }
        }
        return nullptr;
    };
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QWidget* line = kept(lines[i], int(i));
        // A builder may return null for a line it does not handle; the plain text block then
        // stands in. The builder is also asked about the placeholder line.
        if (!line && m_options.lineBuilder)
            line = m_options.lineBuilder(lines[i], int(i));
        if (!line)
            line = new PlainTextBlock(lines[i], style, 2, TextOverflow::ellipsis);
        m_linesLayout->addWidget(line);
    }
    for (QWidget* widget : std::as_const(before)) {
        if (widget) {
            // deleteLater() acts only once control is back in the event loop; until then the
            // widget, now outside the layout, would still be drawn at its old place.
            widget->hide();
            widget->deleteLater();
        }
    }
    // Takes up the spare height, so a few short lines stay at the top instead of spreading over
    // the panel.
    m_linesLayout->addStretch();
}

QList<QWidget*> MessageWindow::lineWidgets() const
{
    QList<QWidget*> widgets;
    for (int i = 0; i < m_linesLayout->count(); ++i) {
        if (QWidget* widget = m_linesLayout->itemAt(i)->widget())
            widgets.append(widget);
    }
    return widgets;
}

void MessageWindow::scheduleScrollToEnd()
{
    // Several changes before the event loop runs share one scroll, which goes to the end as it is
    // by then.
    if (m_scrollQueued)
        return;
    m_scrollQueued = true;
    // After the new lines are laid out; dropped with the window.
    QMetaObject::invokeMethod(this, &MessageWindow::scrollToEnd, Qt::QueuedConnection);
}

void MessageWindow::scrollToEnd()
{
    m_scrollQueued = false;
    // Pending layouts are carried out now, because the scroll bar's maximum does not count the new
    // lines until then.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QScrollBar* bar = m_list->verticalScrollBar();
    if (!m_hasScrolledToEnd) {
        m_glide.reset();
        m_glideFrame.reset();
        bar->setValue(bar->maximum());
        m_hasScrolledToEnd = true;
        return;
    }
    // Already at the end with nothing moving, so there is nothing to do. A running glide is
    // instead restarted from where the bar stands towards the new maximum.
    if (bar->maximum() - bar->value() <= 0.5 && !m_glide)
        return;
    m_glide = Glide{bar->value(), bar->maximum(), m_kit.clock.now()};
    stepScroll();
}

void MessageWindow::stepScroll()
{
    m_glideFrame.reset();
    if (!m_glide)
        return;
    QScrollBar* bar = m_list->verticalScrollBar();
    const double elapsed =
        double(m_kit.clock.now().microsecondsSinceEpoch() - m_glide->start.microsecondsSinceEpoch()) / 1000.0;
    // Clamping holds the bar at its starting point if the clock steps back, and ends the glide if
    // a frame comes late.
    const double t = std::clamp(elapsed / double(kScrollDuration.count()), 0.0, 1.0);
    if (t >= 1) {
        // Goes to the current maximum, not the one stored at the start, as the content's height
        // may have changed during the glide.
        bar->setValue(bar->maximum());
        m_glide.reset();
        return;
    }
    static const QEasingCurve curve = easeOut();
    // Gliding from 100 to 300 with the curve at 0.25 puts the bar at 100 + 50 = 150.
    bar->setValue(m_glide->from + int(std::lround((m_glide->to - m_glide->from) * curve.valueForProgress(t))));
    m_glideFrame = m_kit.clock.callOnce(kGlideFrame, [this] { stepScroll(); });
}

} // namespace ov
