/*
 * Draws a label's text with line breaks chosen by balancedLines() instead of Qt's own.
 * paintEvent() asks shownLines() for the lines at the inner width, joins them with newlines and
 * has the style draw them, then records the same lines for this widget.
 */
#include "core/presentation/balanced_label.h"

#include "core/presentation/balanced_lines.h"
#include "core/presentation/painted_text.h"

#include <QPainter>
#include <QStyle>

namespace ov {

BalancedLabel::BalancedLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
}

// Recomputes only when the width, text or font differs from the last call, which then overwrites
// the list behind any reference returned earlier.
const QList<QStringList>& BalancedLabel::shownLines(int width) const
{
    if (width != m_askedWidth || text() != m_askedText || font() != m_askedFont) {
        m_askedWidth = width;
        m_askedText = text();
        m_askedFont = font();
        m_answer.clear();
        for (const QString& paragraph : text().split(u'\n'))
            m_answer.push_back(balancedLines(paragraph, font(), width));
    }
    return m_answer;
}

void BalancedLabel::paintEvent(QPaintEvent* event)
{
    // Rich text and unwrapped labels are left to QLabel.
    if (!wordWrap() || textFormat() == Qt::RichText) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    const QRect box = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const QList<QStringList>& lines = shownLines(box.width());
    QStringList paragraphs;
    for (const QStringList& paragraph : lines)
        paragraphs.append(paragraph.join(u'\n'));
    const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
    style()->drawItemText(&painter, box, int(align) | Qt::TextWordWrap, palette(), isEnabled(),
                          paragraphs.join(u'\n'), foregroundRole());
    recordWrappedParagraphs(this, lines);
}

} // namespace ov
