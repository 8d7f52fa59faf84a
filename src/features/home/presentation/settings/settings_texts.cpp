#include "features/home/presentation/settings/settings_texts.h"

#include "core/presentation/app_theme.h"
#include "features/game/presentation/image_asset_icon.h"

#include <QHBoxLayout>

using namespace Qt::StringLiterals;

namespace ov {

QLabel* settingsLabel(const QString& text, const TextStyle& style, const QString& key, bool wrap)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wrap);
    label->setFont(style.font());
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, style.color);
    label->setPalette(palette);
    label->setObjectName(key);
    return label;
}

QHBoxLayout* settingsBlockHeading(const KitServices& kit, const QString& label, const TextStyle& style)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    row->addWidget(new ImageAssetIcon(u"assets/images/actions/settings.png"_s, 24, kit.images));
    row->addSpacing(8);
    row->addWidget(settingsLabel(label, style));
    row->addStretch(1);
    return row;
}

} // namespace ov
