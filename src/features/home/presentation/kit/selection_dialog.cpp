#include "features/home/presentation/kit/selection_dialog.h"

#include "core/presentation/canvas_view.h"
#include "core/presentation/list_scrolling.h"
#include "core/presentation/scroll_indicator.h"
#include "features/home/presentation/kit/dialog_heading.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/dialog_support.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/game_dialog.h"
#include "features/home/presentation/kit/kit_sizing.h"
#include "features/home/presentation/kit/two_column_list.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

constexpr int kTwoColumnWidth = 960;
constexpr int kOneColumnWidth = 500;
constexpr double kHeightFactor = 0.8;

} // namespace

SelectionDialogContent::SelectionDialogContent(QList<QWidget*> items, bool twoColumns, QWidget* parent)
    : QWidget(parent), m_twoColumns(twoColumns)
{
    setObjectName(u"selection-dialog-content"_s);
    m_list = twoColumns ? static_cast<QWidget*>(new TwoColumnList(std::move(items), true))
                        : buildStandardCardColumn(items);
    m_scrollArea = new QScrollArea;
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->viewport()->setAutoFillBackground(false);
    // No control, as every scroll view of the kit.
    m_scrollArea->setFocusPolicy(Qt::NoFocus);
    m_scrollArea->setWidget(m_list);
    m_list->setAutoFillBackground(false); // the scroll view turns it on

    // The wheel, a drag of the list or of the indicator, and the page keys
    // from a card come with the indicator.
    m_indicator = new AlwaysVisibleScrollIndicator(Qt::Vertical, m_scrollArea, this);
    // A card reached with Tab is scrolled into view.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && m_list->isAncestorOf(now))
            m_scrollArea->ensureWidgetVisible(now, 0, kStandardCardSpacing);
    });
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

int SelectionDialogContent::maxContentWidth() const
{
    return m_twoColumns ? kTwoColumnWidth : kOneColumnWidth;
}

int SelectionDialogContent::maxContentHeight()
{
    return int(std::floor(kHeightFactor * kCanvasHeight));
}

QSize SelectionDialogContent::sizeHint() const
{
    // Two columns take their whole width: narrower, the list would fall back
    // to one column.
    const int width = m_twoColumns ? maxContentWidth()
                                   : std::min(maxContentWidth(), preferredSize(m_list).width()
                                                                     + AlwaysVisibleScrollIndicator::kVerticalLane);
    return {width, heightForWidth(width)};
}

int SelectionDialogContent::heightForWidth(int width) const
{
    const int listWidth = std::max(0, std::min(width, maxContentWidth()) - AlwaysVisibleScrollIndicator::kVerticalLane);
    return std::min(heightAtWidth(m_list, listWidth), maxContentHeight());
}

bool SelectionDialogContent::scrollByKey(int key)
{
    return scrollListByKey(m_scrollArea, Qt::Vertical, key);
}

bool SelectionDialogContent::eventFilter(QObject* watched, QEvent* event)
{
    // The same keys from the frame's corner buttons, which hold the focus
    // when the dialog opens.
    if (watched == m_frame && event->type() == QEvent::KeyPress
        && scrollByKey(static_cast<QKeyEvent*>(event)->key()))
        return true;
    return QWidget::eventFilter(watched, event);
}

bool SelectionDialogContent::event(QEvent* event)
{
    // The frame it stands in now: the one it was built in, or the shown one
    // that took it over from a rebuilt frame.
    if (event->type() == QEvent::ParentChange) {
        if (m_frame)
            m_frame->removeEventFilter(this);
        m_frame = qobject_cast<FramedDialog*>(parentWidget());
        if (m_frame)
            m_frame->installEventFilter(this);
    }
    return QWidget::event(event);
}

void SelectionDialogContent::resizeEvent(QResizeEvent*)
{
    m_indicator->setGeometry(0, 0, std::min(width(), maxContentWidth()), height());
}

FramedDialog* buildSelectionDialog(const KitServices& kit, SelectionDialogOptions options)
{
    auto* heading = new DialogHeading(kit, options.title, options.iconAssetPath, Qt::AlignVCenter);
    auto* content = new SelectionDialogContent(std::move(options.items), options.twoColumns);
    DialogImageButton* close = dialogCloseButton(kit);

    FramedDialogOptions frame;
    frame.maxWidth = options.width;
    frame.key = options.key;
    return new FramedDialog(kit, heading, content, {close}, frame);
}

} // namespace ov
