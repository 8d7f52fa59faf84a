/*
 * Builds the icon and label row that heads the login id and volume blocks; the row comes back
 * without a parent, so the caller must add it to a layout.
 */
#include "features/home/presentation/settings/settings_texts.h"

#include "core/presentation/app_theme.h"
#include "features/game/presentation/image_asset_icon.h"

#include <QHBoxLayout>

using namespace Qt::StringLiterals;

namespace ov {

QHBoxLayout* settingsBlockHeading(const KitServices& kit, const QString& label, const TextStyle& style)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    row->addWidget(new ImageAssetIcon(u"assets/images/actions/settings.png"_s, 24, kit.images));
    row->addSpacing(8);
    row->addWidget(styledLabel(label, style));
    row->addStretch(1);
    return row;
}

} // namespace ov
