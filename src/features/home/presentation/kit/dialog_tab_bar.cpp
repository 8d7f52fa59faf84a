/*
 * Draws a row of equal tabs over a painted frame and reports which one was clicked. Each button's
 * click handler holds its index and passes it to the bar's callback; marking goes the other way,
 * from setSelectedIndex to the buttons and to the frame painter, whose selectedIndex is the bar's
 * record of the choice. The frame is cached twice, as recorded commands and then as pixels, so
 * m_frameValid has to be cleared whenever the size or the frame's look changes. The buttons are
 * placed by hand in placeTabs, without a layout.
 */
#include "features/home/presentation/kit/dialog_tab_bar.h"

#include "core/presentation/app_theme.h"
#include "core/presentation/focus_visibility.h"
#include "core/presentation/painted_text.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

constexpr int kLabelPadding = 16;

} // namespace

DialogTabButton::DialogTabButton(const DialogTab& tab, int height, double labelSize, QWidget* parent)
    : QAbstractButton(parent), m_height(height)
{
    setObjectName(tab.key);
    setText(tab.label);
    setAccessibleName(tab.label);
    // The Tab key brings the focus here; a click leaves it where it was.
    setFocusPolicy(Qt::TabFocus);
    TextStyle style = AppTheme::standard().textStyle(TextRole::labelMedium);
    style.family = AppTheme::kFontFamily;
    style.pixelSize = labelSize;
    setFont(style.font());
    setCursor(Qt::PointingHandCursor);
}

void DialogTabButton::setSelected(bool selected)
{
    // setSelectedIndex calls this on every tab, so this test limits the repaints to the tabs whose
    // mark changes.
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

QSize DialogTabButton::sizeHint() const
{
    const double label = QFontMetricsF(font()).horizontalAdvance(text());
    // Rounded up so that the label fits its own hint: an advance of 60.2 gives 61 + 32 = 93
    // pixels.
    return {int(std::ceil(label)) + 2 * kLabelPadding, m_height};
}

QSize DialogTabButton::minimumSizeHint() const
{
    // Leaves the label out: a tab may become narrower than its text, which paintEvent then elides.
    return {2 * kLabelPadding, m_height};
}

void DialogTabButton::paintEvent(QPaintEvent*)
{
    const ColorScheme& colors = AppTheme::standard().colors;
    const QFontMetricsF metrics(font());
    // A tab 100 wide leaves 68 for its label; one narrower than the two paddings leaves 0, not a
    // negative room.
    const double room = std::max(0, width() - 2 * kLabelPadding);
    const FittedLine::Shown& shown = m_label.fit(text(), font(), room, true);
    const QColor color = m_selected ? colors.primary : colors.onSurfaceVariant;
    const bool focusRing = showsFocusRing(this);
    // The tabs are painted again under every repaint of what lies beneath
    // them; from the second paint with the same look they are one picture.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    m_picture.paint(painter, QRectF(rect()), Look{shown.text, color.rgba(), focusRing}, [&](QPainter& target) {
        // Centred by the width of what shows, so that a cut label sits in the middle too: 80 shown
        // in a tab 120 wide starts at 20.
        const double x = (width() - shown.shownAdvance) / 2;
        const double baseline = (height() - metrics.height()) / 2 + metrics.ascent();
        target.setFont(font());
        target.setPen(color);
        target.drawText(QPointF(x, baseline), shown.text);
        if (focusRing) {
            QPainterPath ring;
            ring.addRoundedRect(QRectF(rect()).adjusted(3, 3, -3, -3), 6, 6);
            target.setPen(QPen(colors.primary, 2));
            target.drawPath(ring);
        }
    });
    recordPaintedTexts(this, {{objectName().isEmpty() ? text() : objectName(), text(), shown.advance, room, true}});
}

void DialogTabButton::keyPressEvent(QKeyEvent* event)
{
    // Enter chooses a tab as Space does; a tab focused without its ring
    // lets both pass.
    if (takeKeyboardPress(this, event, [this] { click(); }))
        return;
    QAbstractButton::keyPressEvent(event);
}

DialogTabBar::DialogTabBar(std::function<void(int)> onTap, int selectedIndex, QList<DialogTab> tabs, int height,
                           double labelSize, QWidget* parent)
    : QWidget(parent), m_onTap(std::move(onTap)), m_height(height),
      m_painter(TabBarFramePainter::forDialogTabBar(int(tabs.size()), selectedIndex))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    for (qsizetype i = 0; i < tabs.size(); ++i) {
        auto* button = new DialogTabButton(tabs[i], height, labelSize, this);
        button->setSelected(i == selectedIndex);
        connect(button, &QAbstractButton::clicked, this, [this, index = int(i)] {
            if (m_onTap)
                m_onTap(index);
        });
        m_tabs.append(button);
    }
}

void DialogTabBar::setSelectedIndex(int index)
{
    // Copied before the index changes, since shouldRepaint compares the two states. An index that
    // fits no tab leaves every button unmarked.
    const TabBarFramePainter old = m_painter;
    m_painter.selectedIndex = index;
    for (qsizetype i = 0; i < m_tabs.size(); ++i)
        m_tabs[i]->setSelected(i == index);
    if (m_painter.shouldRepaint(old)) {
        m_frameValid = false;
        update();
    }
}

QSize DialogTabBar::sizeHint() const
{
    int width = 0;
    for (const DialogTabButton* tab : m_tabs)
        width = std::max(width, tab->sizeHint().width());
    // Counts the widest tab for each one, because placeTabs shares the bar out equally: hints of
    // 80, 93 and 70 ask for 3 * 93 = 279.
    return {width * int(m_tabs.size()), m_height};
}

QSize DialogTabBar::minimumSizeHint() const
{
    return {0, m_height};
}

void DialogTabBar::placeTabs()
{
    const int n = int(m_tabs.size());
    for (int i = 0; i < n; ++i) {
        // The edges are rounded, not the widths, so each tab ends where the next begins and the
        // last ends at the bar's edge: 100 pixels over 3 tabs give edges 0, 33, 67 and 100.
        // Without tabs the loop does not run, so nothing is divided by zero.
        const int left = int(std::lround(double(width()) * i / n));
        const int right = int(std::lround(double(width()) * (i + 1) / n));
        m_tabs[i]->setGeometry(left, 0, right - left, height());
    }
}

void DialogTabBar::resizeEvent(QResizeEvent*)
{
    placeTabs();
    // The recorded commands were laid out for the old size.
    m_frameValid = false;
}

void DialogTabBar::paintEvent(QPaintEvent*)
{
    if (m_tabs.isEmpty())
        return;
    // Recorded as drawing commands, not pixels, so that the frame stays
    // sharp however the canvas is scaled.
    const bool unchanged = m_frameValid;
    // `unchanged` was read before this block sets the flag, so the paint that records a new frame
    // also tells m_pixels that its pixels are out of date.
    if (!m_frameValid) {
        m_frame = QPicture();
        QPainter recorder(&m_frame);
        m_painter.paint(recorder, QSizeF(size()));
        recorder.end();
        m_frameValid = true;
        ++m_framePaints;
    }
    QPainter painter(this);
    // Replayed, the commands are antialiased afresh on every repaint of the
    // page beneath; once steady they are copied as device pixels.
    m_pixels.paint(painter, QRectF(rect()), unchanged, [this](QPainter& frame) { frame.drawPicture(0, 0, m_frame); });
}

DialogTabBar* buildDialogTabBar(std::function<void(int)> onTap, int selectedIndex, QList<DialogTab> tabs, int height,
                                double labelSize)
{
    // Made without a parent: the caller has to give it one or delete it.
    return new DialogTabBar(std::move(onTap), selectedIndex, std::move(tabs), height, labelSize);
}

} // namespace ov
