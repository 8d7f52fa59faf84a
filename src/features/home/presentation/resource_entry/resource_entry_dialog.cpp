#include "features/home/presentation/resource_entry/resource_entry_dialog.h"

#include "core/text/unicode_text.h"
#include "features/game/presentation/image_asset_icon.h"
#include "features/home/presentation/kit/command_press_guard.h"
#include "features/home/presentation/kit/dialog_heading.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/dialog_support.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/rich_image_button.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

const QString kItemsImage = u"assets/images/actions/items.png"_s;

QLabel* line(const QString& text, const QString& key = {})
{
    // Point and skill names come from the server: plain text.
    QLabel* label = sizedLabel(text, TextRole::bodySmall, ResourceEntryDialog::kTextSize);
    if (!key.isEmpty())
        label->setObjectName(key);
    return label;
}

RichImageButton::Options buttonOptions()
{
    RichImageButton::Options options;
    options.height = 46;
    options.iconSize = 28;
    options.fontSize = ResourceEntryDialog::kTextSize;
    options.emphasized = true;
    return options;
}

} // namespace

ResourceEntryDialog::ResourceEntryDialog(const KitServices& kit, CommandPressGuard& guard, ResourceEntryModel model,
                                         std::function<void()> onExecute, std::function<void()> onLeave)
    : m_kit(kit), m_guard(guard), m_model(std::move(model)), m_onExecute(std::move(onExecute)),
      m_onLeave(std::move(onLeave))
{
}

QWidget* ResourceEntryDialog::buildContent() const
{
    auto* content = new QWidget;
    content->setObjectName(u"resource-entry-content"_s);
    content->setMaximumSize(kContentWidth, kContentHeight);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* image = new ImageAssetIcon(m_model.imageAssetPath, 160, m_kit.images);
    image->setObjectName(u"resource-entry-image-"_s + m_model.imageAssetPath);
    image->setFixedHeight(160);
    column->addWidget(image, 0, Qt::AlignHCenter);
    column->addSpacing(16);
    if (!m_model.pointName.isEmpty())
        column->addWidget(line(m_model.nameLabel + u"："_s + isolated(m_model.pointName), u"resource-entry-name"_s));
    column->addWidget(line(m_model.quantityLine(), u"resource-entry-quantity"_s));
    if (m_model.difficulty)
        column->addWidget(line(u"難易度："_s + QString::number(*m_model.difficulty), u"resource-entry-difficulty"_s));
    column->addSpacing(8);
    column->addWidget(line(m_model.requiredLevelLine(), u"resource-entry-required-level"_s));
    column->addWidget(line(m_model.currentLevelLine(), u"resource-entry-current-level"_s));
    if (!m_model.toolName.isEmpty()) {
        column->addSpacing(8);
        column->addWidget(line(m_model.toolLine(), u"resource-entry-tool"_s));
    }
    if (const std::optional<QString> error = m_model.errorLine()) {
        column->addSpacing(8);
        QLabel* label = line(*error, u"resource-entry-error"_s);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, AppTheme::standard().colors.error);
        label->setPalette(palette);
        column->addWidget(label);
    }
    column->addSpacing(16);
    column->addWidget(line(m_model.statusLine(), u"resource-entry-status"_s));
    if (m_model.inProgress) {
        column->addSpacing(8);
        auto* progress = new QProgressBar;
        progress->setObjectName(u"resource-entry-progress"_s);
        progress->setRange(0, 0);
        progress->setTextVisible(false);
        progress->setFixedHeight(6);
        column->addWidget(progress);
    }
    return content;
}

QList<QWidget*> ResourceEntryDialog::buildActions() const
{
    QList<QWidget*> actions;
    if (!m_model.inProgress) {
        auto* execute = new RichImageButton(m_kit, kItemsImage, buttonOptions(), m_model.actionLabel, {},
                                            u"resource-entry-execute"_s);
        m_guard.bind(execute, m_model.canExecute ? m_onExecute : std::function<void()>());
        actions.append(execute);
    }
    actions.append(new RichImageButton(m_kit, FramedDialog::kCancelImage, buttonOptions(), u"退出する"_s, m_onLeave,
                                       u"resource-entry-leave"_s));
    auto* close = new DialogImageButton(m_kit, FramedDialog::kCloseImage, u"閉じる"_s, m_onLeave);
    actions.append(close);
    return actions;
}

FramedDialog* ResourceEntryDialog::build() const
{
    FramedDialogOptions options;
    options.maxWidth = kMaxWidth;
    options.actionSpacing = 10;
    options.showCloseButton = true;
    options.scrollable = false;
    options.key = m_model.key;
    return new FramedDialog(m_kit, new DialogHeading(m_kit, m_model.title, kItemsImage, Qt::AlignVCenter),
                            buildContent(), buildActions(), options);
}

} // namespace ov
