/*
 * Lays out and paints a title row whose click or key press shows or hides a second widget below
 * it. Mouse and keyboard both end in setExpanded, which changes m_expanded first, since the
 * heights, the placement and the painted mark all depend on it. The height for a width is the
 * title row's plus the children's, and placeChildren repeats the same width sums, so the two have
 * to stay in step.
 */
#include "features/home/presentation/kit/collapsible_tile.h"

#include "core/presentation/app_theme.h"
#include "core/presentation/focus_visibility.h"
#include "features/home/presentation/kit/kit_symbols.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace ov {

namespace {

// A wrapping widget is asked for its height at this width; others have one height whatever the
// width.
int heightAt(const QWidget* widget, int width)
{
    return widget->hasHeightForWidth() ? widget->heightForWidth(width) : widget->sizeHint().height();
}

} // namespace

CollapsibleTile::CollapsibleTile(QWidget* title, QWidget* children, Options options, QWidget* parent)
    : SelfPlacingWidget(parent), m_title(title), m_children(children), m_options(options),
      m_expanded(options.initiallyExpanded)
{
    m_title->setParent(this);
    // Mouse events then pass through the title to the tile, whose release handler toggles it.
    if (!options.titleTakesClicks)
        m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_children->setParent(this);
    // Hidden explicitly while closed, because Qt would otherwise show the child along with its
    // parent.
    m_children->setVisible(m_expanded);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void CollapsibleTile::setExpanded(bool expanded)
{
    if (m_expanded == expanded)
        return;
    m_expanded = expanded;
    m_children->setVisible(expanded);
    // The parent's layout learns of the new height, but the children are also placed here, since a
    // tile that keeps its size gets no resize. The signal comes last, so listeners find the new
    // state in place.
    updateGeometry();
    placeChildren();
    update();
    Q_EMIT expandedChanged(expanded);
}

int CollapsibleTile::titleRowHeight(int width) const
{
    // With the default insets a width of 300 leaves the title 300 - 24 - 16 - 24 = 236. A title 20
    // high still gets a row of 32, as the mark needs 24 and the insets 8.
    const int titleWidth = std::max(0, width - m_options.titleInset.left() - m_options.titleInset.right() -
                                           kMarkGap - kMarkSize);
    return std::max(heightAt(m_title, titleWidth), kMarkSize) + m_options.titleInset.top() +
           m_options.titleInset.bottom();
}

int CollapsibleTile::childrenHeight(int width) const
{
    // The insets go too while closed, so a closed tile is exactly its title row.
    if (!m_expanded)
        return 0;
    const int inner = std::max(0, width - m_options.childrenInset.left() - m_options.childrenInset.right());
    return heightAt(m_children, inner) + m_options.childrenInset.top() + m_options.childrenInset.bottom();
}

int CollapsibleTile::heightForWidth(int width) const
{
    return titleRowHeight(width) + childrenHeight(width);
}

QSize CollapsibleTile::sizeHint() const
{
    // The children's width counts even while closed, so opening changes the hint's height but not
    // its width.
    const int width = std::max(m_title->sizeHint().width() + kMarkGap + kMarkSize, m_children->sizeHint().width()) +
                      m_options.titleInset.left() + m_options.titleInset.right();
    return {width, heightForWidth(width)};
}

QRect CollapsibleTile::titleRowRect() const
{
    return QRect(0, 0, width(), titleRowHeight(width()));
}

void CollapsibleTile::placeChildren()
{
    const int rowHeight = titleRowHeight(width());
    const QMargins& t = m_options.titleInset;
    const int titleWidth = std::max(0, width() - t.left() - t.right() - kMarkGap - kMarkSize);
    const int titleHeight = heightAt(m_title, titleWidth);
    // Centres the title between the insets: 20 high in a row of 32, it starts at 4 + (32 - 8 - 20)
    // / 2 = 6.
    m_title->setGeometry(t.left(), t.top() + (rowHeight - t.top() - t.bottom() - titleHeight) / 2, titleWidth,
                         titleHeight);
    if (m_expanded) {
        const QMargins& c = m_options.childrenInset;
        const int inner = std::max(0, width() - c.left() - c.right());
        m_children->setGeometry(c.left(), rowHeight + c.top(), inner, heightAt(m_children, inner));
    }
}

void CollapsibleTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect row = titleRowRect();
    const QRectF mark(width() - m_options.titleInset.right() - kMarkSize, row.center().y() - kMarkSize / 2.0,
                      kMarkSize, kMarkSize);
    const QColor color = AppTheme::standard().colors.onSurfaceVariant;
    if (m_expanded) {
        // The closing mark is the opening one turned over.
        painter.translate(mark.center());
        painter.rotate(180);
        painter.translate(-mark.center());
    }
    paintKitSymbol(painter, KitSymbol::arrowDropDown, mark, color);
    if (showsFocusRing(this)) {
        // Undoes the half turn of the open mark, which would otherwise carry the ring away from
        // the row.
        painter.resetTransform();
        painter.setPen(QPen(AppTheme::standard().colors.primary, 2));
        painter.setBrush(Qt::NoBrush);
        // The pen is 2 wide and centred on its path, so moving in by 1 keeps the whole stroke
        // inside the row.
        painter.drawRoundedRect(QRectF(row).adjusted(1, 1, -1, -1), 8, 8);
    }
}

void CollapsibleTile::mouseReleaseEvent(QMouseEvent* event)
{
    // Acts on release, so a press that slides off the row changes nothing.
    if (event->button() == Qt::LeftButton && titleRowRect().contains(event->position().toPoint())) {
        setExpanded(!m_expanded);
        event->accept();
        return;
    }
    SelfPlacingWidget::mouseReleaseEvent(event);
}

void CollapsibleTile::keyPressEvent(QKeyEvent* event)
{
    if (takeKeyboardPress(this, event, [this] { setExpanded(!m_expanded); }))
        return;
    SelfPlacingWidget::keyPressEvent(event);
}

} // namespace ov
