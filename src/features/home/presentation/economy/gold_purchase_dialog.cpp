/*
 * Builds a dialog with one button per fixed gold amount. The list of amounts drives the label, the
 * object name and the value the dialog closes with, so a change to the list carries through to all
 * three.
 */
#include "features/home/presentation/economy/gold_purchase_dialog.h"

#include "features/home/presentation/kit/dialog_heading.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/dialog_support.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/rich_image_button.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

const QString kGoldIcon = u"assets/images/actions/goldPurchase.png"_s;

} // namespace

GoldPurchaseDialog::GoldPurchaseDialog(const KitServices& kit) : m_kit(kit) {}

const QList<std::int64_t>& GoldPurchaseDialog::amounts()
{
    static const QList<std::int64_t> kAmounts{50, 100, 200, 500, 1000};
    return kAmounts;
}

FramedDialog* GoldPurchaseDialog::build() const
{
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(sizedLabel(u"購入するゴールド額を選択してください"_s, TextRole::bodyMedium, 24));
    layout->addSpacing(12);
    RichImageButton::Options options;
    options.emphasized = true;
    for (qsizetype i = 0; i < amounts().size(); ++i) {
        const std::int64_t amount = amounts()[i];
        // Spacing goes between buttons only, so five amounts give four gaps and none above the
        // first.
        if (i > 0)
            layout->addSpacing(8);
        auto* button = new RichImageButton(m_kit, kGoldIcon, options, QString::number(amount) + u"G"_s, {},
                                           u"gold-purchase-option-"_s + QString::number(amount));
        // The type is spelled out because the opener asks for an std::int64_t result. The third
        // button reads 200G and closes the dialog with 200 in that type.
        closesOwnDialog(button, QVariant::fromValue<std::int64_t>(amount));
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        layout->addWidget(button);
    }
    FramedDialogOptions frame;
    frame.scrollable = true;
    frame.key = u"gold-purchase-dialog"_s;
    // The empty braces mean no action buttons below the content, since the amounts themselves
    // close the dialog.
    return new FramedDialog(m_kit, new DialogHeading(m_kit, u"ゴールド購入"_s, kGoldIcon), content, {}, frame);
}

} // namespace ov
