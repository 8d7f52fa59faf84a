/*
 * Sets up a read-only text edit without frame, scroll bars or background, so that it looks like a
 * label with selectable text. Its height comes from laying the text out at a given width, and the
 * size hints build on that. A resize or a font change makes the layout ask again.
 */
#include "features/home/presentation/settings/selectable_text_block.h"

#include <QEvent>
#include <QTextDocument>

#include <cmath>

namespace ov {

SelectableTextBlock::SelectableTextBlock(const QString& text, const TextStyle& style, QWidget* parent)
    : QTextEdit(parent)
{
    setReadOnly(true);
    setAcceptRichText(false);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFocusPolicy(Qt::ClickFocus);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Tells layouts that the height depends on the width, so that they use heightForWidth().
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    document()->setDocumentMargin(0);
    setFont(style.font());
    QPalette colours = palette();
    colours.setColor(QPalette::Text, style.color);
    colours.setColor(QPalette::Base, Qt::transparent);
    setPalette(colours);
    setPlainText(text);
}

int SelectableTextBlock::heightForWidth(int width) const
{
    // Measured on a copy: the shown document keeps the width it is laid out at.
    QTextDocument measure;
    // Margin, font and wrapping have to match the shown document, or the measured height would not
    // fit it.
    measure.setDocumentMargin(0);
    measure.setDefaultFont(font());
    QTextOption option = document()->defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    measure.setDefaultTextOption(option);
    measure.setPlainText(toPlainText());
    // Kept at 1 or more, as QTextDocument takes a width of -1 to mean no wrapping.
    measure.setTextWidth(std::max(1, width));
    return int(std::ceil(measure.size().height()));
}

QSize SelectableTextBlock::sizeHint() const
{
    const int width = std::max(1, int(std::ceil(document()->idealWidth())));
    return {width, heightForWidth(width)};
}

QSize SelectableTextBlock::minimumSizeHint() const
{
    return {0, heightForWidth(std::max(1, width()))};
}

void SelectableTextBlock::resizeEvent(QResizeEvent* event)
{
    QTextEdit::resizeEvent(event);
    // Asks for a new layout only when the height does not fit the new width, so a resize to the
    // right height ends the round.
    if (height() != heightForWidth(width()))
        updateGeometry();
}

void SelectableTextBlock::changeEvent(QEvent* event)
{
    QTextEdit::changeEvent(event);
    // A scaled font (the dialogs draw their texts smaller) changes the lines.
    if (event->type() == QEvent::FontChange)
        updateGeometry();
}

} // namespace ov
