/*
 * Draws one line of text and tells layouts how much room it wants. Size hints, the shown text and
 * painting all take their measurements from m_line, so they work from the same text and font. A
 * new text or font also asks for a new layout, while a new colour or alignment only repaints.
 */
#include "features/home/presentation/kit/one_line_text.h"

#include "core/presentation/painted_text.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace ov {

OneLineText::OneLineText(QString text, const TextStyle& style, bool elide, QWidget* parent)
    : QWidget(parent), m_text(std::move(text)), m_color(style.color), m_elide(elide)
{
    setFont(style.font());
    setAccessibleName(m_text);
    // An eliding label takes whatever width the layout leaves it, since an ellipsis covers the
    // loss; the other kind asks for its natural width.
    setSizePolicy(m_elide ? QSizePolicy::Ignored : QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void OneLineText::setText(const QString& text)
{
    if (m_text == text)
        return;
    m_text = text;
    setAccessibleName(m_text);
    updateGeometry();
    update();
}

void OneLineText::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void OneLineText::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

const FittedLine::Shown& OneLineText::measured() const
{
    return m_line.fit(m_text, font(), width(), m_elide);
}

QString OneLineText::shownText() const
{
    return measured().text;
}

QSize OneLineText::sizeHint() const
{
    // Layouts ask again and again; the text is measured once, and never
    // further than the canvas could show it.
    return {int(std::ceil(m_line.naturalAdvance(m_text, font()))), int(std::ceil(QFontMetricsF(font()).height()))};
}

QSize OneLineText::minimumSizeHint() const
{
    // Zero width lets a layout squeeze the label below its text, while the height stays that of a
    // full line.
    return {0, sizeHint().height()};
}

void OneLineText::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    QWidget::changeEvent(event);
}

void OneLineText::paintEvent(QPaintEvent*)
{
    const QColor color = m_color.isValid() ? m_color : palette().color(QPalette::WindowText);
    const QFontMetricsF metrics(font());
    const FittedLine::Shown& line = measured();
    const double shownWidth = line.shownAdvance;
    double x = 0;
    if (m_alignment & Qt::AlignRight)
        x = width() - shownWidth;
    else if (m_alignment & Qt::AlignHCenter)
        x = (width() - shownWidth) / 2;
    double y = (height() - metrics.height()) / 2;
    if (m_alignment & Qt::AlignTop)
        y = 0;
    // A text wider than its box starts at the left edge whatever the alignment: 130 in a width of
    // 100, aligned right, gives -30, which becomes 0.
    const QPointF at(std::max(0.0, x), y);
    // Glyphs are copied one by one from the glyph cache on every paint; a
    // label seldom changes, so from its second paint it is one picture.
    const QRectF glyphs = glyphPictureArea(QRectF(at, QSizeF(shownWidth, metrics.height())), font(), QRectF(rect()));
    QPainter painter(this);
    // Whatever the drawing depends on must be part of this Look, or an outdated picture could be
    // shown again.
    m_picture.paint(painter, glyphs, Look{line.text, font(), color.rgba(), at}, [&](QPainter& target) {
        target.setFont(font());
        target.setPen(color);
        target.drawStaticText(at, line.shaped);
    });
    recordPaintedTexts(this, {{objectName(), m_text, line.advance, double(width()), m_elide}});
}

} // namespace ov
