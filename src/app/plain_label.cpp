#include "app/plain_label.h"

#include "core/presentation/balanced_label.h"

namespace ov {

QLabel* plainLabel(const QString& text, const TextStyle& style, const QString& key, QWidget* parent, bool wordWrap,
                   Qt::Alignment alignment)
{
    // A wrapped text chooses its breaks, so that no word is left alone on
    // its last line.
    QLabel* label = wordWrap ? new BalancedLabel(text, parent) : new QLabel(text, parent);
    label->setObjectName(key);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wordWrap);
    label->setAlignment(alignment);
    label->setFont(style.font());
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, style.color);
    label->setPalette(palette);
    return label;
}

TextStyle kleeOneStyle(double pixels, const QColor& color, QFont::Weight weight)
{
    TextStyle style;
    style.family = AppTheme::kFontFamily;
    style.pixelSize = pixels;
    style.color = color;
    style.weight = weight;
    return style;
}

} // namespace ov
