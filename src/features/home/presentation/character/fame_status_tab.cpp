/*
 * Turns the list of fames into a scrolling column of detail rows, or into a single label when the
 * list is empty. The caller gets one parentless widget in either case.
 */
#include "features/home/presentation/character/fame_status_tab.h"

#include "features/home/presentation/character/ability_status_tab.h"
#include "features/home/presentation/kit/dialog_support.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ov {

QWidget* buildFameStatusTab(const QList<FameRow>& rows)
{
    if (rows.isEmpty()) {
        QLabel* empty = sizedLabel(u"名声情報はありません。"_s, TextRole::bodySmall, 20);
        empty->setObjectName(u"status-fame-empty"_s);
        empty->setAlignment(Qt::AlignCenter);
        return empty;
    }
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // The divider goes before each row but the first, so three rows have two dividers and none
        // at the ends.
        if (i > 0)
            layout->addWidget(buildDivider(1));
        QWidget* row = buildDetailRow(rows[i].name, QString::number(rows[i].fame));
        // Replaces the name buildDetailRow derived from the label, so the row is found by its
        // region's id and not by its displayed name.
        row->setObjectName(u"status-fame-"_s + rows[i].regionId);
        layout->addWidget(row);
    }
    layout->addStretch(1);
    return verticalScrollView(u"status-fame-tab"_s, column);
}

} // namespace ov
