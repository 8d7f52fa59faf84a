/*
 * Fills its whole area with the standard theme's page background and takes its object name from
 * the creator.
 */
#include "app/empty_stage_page.h"

#include "core/presentation/app_theme.h"

#include <QPainter>

namespace ov {

EmptyStagePage::EmptyStagePage(const QString& key, QWidget* parent) : QWidget(parent)
{
    setObjectName(key);
}

void EmptyStagePage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), AppTheme::standard().pageBackground);
}

} // namespace ov
