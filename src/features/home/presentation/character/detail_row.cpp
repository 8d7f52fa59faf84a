/*
 * Builds one row of a detail list from two text blocks side by side. The label's width is fixed
 * and the value takes the rest, so the values of rows stacked with the same options start at the
 * same place.
 */
#include "features/home/presentation/character/detail_row.h"

#include "features/game/presentation/plain_text_block.h"
#include "features/home/presentation/character/character_texts.h"

#include <QHBoxLayout>

using namespace Qt::StringLiterals;

namespace ov {

QWidget* buildDetailRow(const QString& label, const QString& value, const DetailRowOptions& options)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, options.verticalPadding, 0, options.verticalPadding);
    layout->setSpacing(0);
    PlainTextBlock* labelText = sizedTextBlock(label, TextRole::bodySmall, options.fontSize);
    PlainTextBlock* valueText = sizedTextBlock(value, TextRole::bodySmall, options.fontSize);
    for (PlainTextBlock* text : {labelText, valueText})
        text->setLineHeight(options.lineHeight);
    labelText->setFixedWidth(options.labelWidth);
    valueText->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Named after its label, so rows with equal labels share a name; a caller that needs another
    // key can set it on the returned row.
    row->setObjectName(u"detail-row-"_s + label);
    labelText->setObjectName(u"detail-label"_s);
    valueText->setObjectName(u"detail-value"_s);
    // Aligned to the top, the label stays beside the first line of a value that wraps.
    layout->addWidget(labelText, 0, Qt::AlignTop);
    layout->addWidget(valueText, 1, Qt::AlignTop);
    return row;
}

} // namespace ov
