/*
 * Builds the detail view of one product from copies of the product and the character, with no link
 * back to the session. build assembles the frame and its buttons; buildContent sets two equal
 * columns side by side, each in its own scroll view. The left one carries title, description and
 * overview lines, the right one picture samples above the status lines. The texts come from the
 * shop rules, while this code decides sizes and which samples appear. Buy buttons are rewired so
 * that a press also closes the dialog.
 */
#include "features/home/presentation/economy/shop_product_detail_dialog.h"

#include "features/game/data/chat/chat_stamps.h"
#include "features/game/presentation/fitted_image.h"
#include "features/game/presentation/game_image_source.h"
#include "features/game/presentation/plain_text_block.h"
#include "features/home/presentation/character/ability_status_tab.h"
#include "features/home/presentation/chat/chat_stamp_artwork.h"
#include "features/home/presentation/economy/shop_rules.h"
#include "features/home/presentation/economy/shop_widgets.h"
#include "features/home/presentation/kit/dialog_heading.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/dialog_support.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/kit_button.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

const QString kItemsIcon = u"assets/images/actions/items.png"_s;

// A picture fitted into a box of fixed size; the box stays, empty, when the
// picture is not mapped or cannot be read.
class PictureBox final : public QWidget {
public:
    // The size is fixed at construction and does not depend on the image, so a missing picture
    // cannot shift the layout around it.
    PictureBox(QImage image, QSize size, BoxFit fit, const QString& key) : m_image(std::move(image)), m_fit(fit)
    {
        setObjectName(key);
        setFixedSize(size);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (m_image.isNull())
            return;
        QPainter painter(this);
        // Fitting happens at paint time against the current rectangle; the stored image is never
        // altered.
        paintFittedImage(painter, QRectF(rect()), m_image, m_fit, Qt::AlignCenter);
    }

private:
    QImage m_image;
    BoxFit m_fit;
};

// Wraps the content in a scroll view and that in a named holder. Two keys are needed because the
// holder and the scroll view are looked up as separate objects.
QWidget* column(const QString& key, const QString& scrollKey, QWidget* inner)
{
    auto* holder = new QWidget;
    holder->setObjectName(key);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(verticalScrollView(scrollKey, inner));
    return holder;
}

} // namespace

ShopProductDetailDialog::ShopProductDetailDialog(const KitServices& kit, ShopProductModel product,
                                                 std::optional<CharacterModel> character,
                                                 std::function<void(const QString&)> onPurchase)
    : m_kit(kit), m_product(std::move(product)), m_character(std::move(character)), m_onPurchase(std::move(onPurchase))
{
}

// The description is skipped when empty; the title always has something to show as long as the
// product has an item id, which stands in for a blank name.
QWidget* ShopProductDetailDialog::buildOverviewColumn() const
{
    auto* inner = new QWidget;
    auto* layout = new QVBoxLayout(inner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* title = new PlainTextBlock(shopProductTitle(m_product), sizedTextStyle(TextRole::titleMedium, 26));
    title->setObjectName(u"shop-product-detail-title"_s);
    layout->addWidget(title);
    layout->addSpacing(8);
    if (!m_product.description.isEmpty())
        layout->addWidget(buildShopDescriptionBlock(m_product.description, kTextSize, u"shop-product-detail-description"_s));
    addShopDetailLines(layout, shopProductOverviewLines(m_product), kTextSize);
    layout->addStretch(1);
    return column(u"shop-product-detail-column-overview"_s, u"shop-product-detail-overview-scroll"_s, inner);
}

// Requires m_product.fashion to be set, since it is dereferenced without a test; buildStatusColumn
// checks it before calling.
QWidget* ShopProductDetailDialog::buildFashionSamples(int width) const
{
    const QList<FashionAppearanceModel>& looks = m_product.fashion->appearances;
    auto* samples = new QWidget;
    auto* layout = new QVBoxLayout(samples);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildShopSectionTitle(u"画像サンプル"_s, kTextSize, u"shop-product-detail-fashion-samples-title"_s));
    layout->addSpacing(10);
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    // Shares the width evenly between the looks: two looks in 472 get 236 each. The test for an
    // empty list prevents a division by zero.
    const int cellWidth = looks.isEmpty() ? width : width / static_cast<int>(looks.size());
    for (const FashionAppearanceModel& look : looks) {
        // Any value other than "female" counts as male, both for the caption and for the object
        // names below.
        const QString gender = look.gender == u"female" ? u"female"_s : u"male"_s;
        auto* cell = new QVBoxLayout;
        cell->setSpacing(0);
        QLabel* label = sizedLabel(gender == u"female" ? u"女性"_s : u"男性"_s, TextRole::bodySmall, kTextSize);
        label->setAlignment(Qt::AlignCenter);
        cell->addWidget(label);
        cell->addSpacing(12);
        cell->addWidget(new PictureBox(m_kit.images.imageFor(u"characters"_s, look.characterImageId),
                                       QSize(cellWidth, kFashionImageHeight), BoxFit::contain,
                                       u"shop-product-detail-fashion-image-"_s + gender),
                        0, Qt::AlignHCenter);
        cell->addSpacing(8);
        cell->addWidget(new PictureBox(m_kit.images.imageFor(u"character_icons"_s, look.iconImageId),
                                       QSize(kFashionIconSize, kFashionIconSize), BoxFit::cover,
                                       u"shop-product-detail-fashion-icon-"_s + gender),
                        0, Qt::AlignHCenter);
        cell->addSpacing(8);
        row->addLayout(cell, 1);
    }
    layout->addLayout(row);
    return samples;
}

// Returns null when the product has no stamp id among the known definitions, so the caller must
// test the result before adding it. Otherwise the samples fill a grid of two columns in the order
// of the ids.
QWidget* ShopProductDetailDialog::buildStampSamples(int width) const
{
    const QStringList ids = shopProductStampIds(m_product);
    if (ids.isEmpty())
        return nullptr;
    auto* samples = new QWidget;
    auto* layout = new QVBoxLayout(samples);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildShopSectionTitle(u"画像サンプル"_s, kTextSize, u"shop-product-detail-chat-stamp-samples-title"_s));
    layout->addSpacing(10);
    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(kStampGap);
    // Two cells and one gap make up the width: (472 - 12) / 2 gives 230.
    const int cellWidth = (width - kStampGap) / 2;
    int index = 0;
    for (const QString& id : ids) {
        // The ids are known to exist, but artwork and label need the whole definition, so it is
        // looked up again. The break ends the search at the first match, which gives one cell per
        // id in the list.
        for (const ChatStampDefinition& stamp : chatStampDefinitions()) {
            if (stamp.id != id)
                continue;
            auto* artwork = new ChatStampArtwork(m_kit.images, stamp, kStampHeight);
            artwork->setObjectName(u"shop-product-detail-chat-stamp-sample-"_s + id);
            artwork->setAccessibleName(stamp.label);
            auto* cell = new QWidget;
            cell->setFixedWidth(cellWidth);
            auto* cellLayout = new QHBoxLayout(cell);
            cellLayout->setContentsMargins(0, 0, 0, 0);
            cellLayout->addWidget(artwork, 0, Qt::AlignCenter);
            // Fills row by row: index 0 and 1 go to the first row, index 2 starts the second at
            // column 0. The index moves on only after a cell is placed, so the grid has no holes.
            grid->addWidget(cell, index / 2, index % 2);
            ++index;
            break;
        }
    }
    layout->addLayout(grid);
    layout->addSpacing(16);
    return samples;
}

// Stacks the samples above the text lines. Fashion and stamp samples are tested separately, so a
// product could show both.
QWidget* ShopProductDetailDialog::buildStatusColumn(int width) const
{
    auto* inner = new QWidget;
    auto* layout = new QVBoxLayout(inner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The scroll bar's room off the width the samples share.
    const int sampleWidth = width - 12;
    if (m_product.fashion)
        layout->addWidget(buildFashionSamples(sampleWidth));
    // The item kind decides here: stamp ids on a product of another kind show no samples.
    if (m_product.itemKind == u"chat_stamp_set") {
        if (QWidget* stamps = buildStampSamples(sampleWidth))
            layout->addWidget(stamps);
    }
    addShopDetailLines(layout, shopProductStatusLines(m_product), kTextSize);
    layout->addStretch(1);
    return column(u"shop-product-detail-column-status"_s, u"shop-product-detail-status-scroll"_s, inner);
}

QWidget* ShopProductDetailDialog::buildContent() const
{
    auto* content = new QWidget;
    auto* layout = new QHBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kColumnGap);
    // (992 - 24) / 2 gives 484. Only the status column needs the number, because its pictures get
    // fixed sizes; both columns share the layout's width equally through their stretch of 1.
    const int columnWidth = (kContentWidth - kColumnGap) / 2;
    layout->addWidget(buildOverviewColumn(), 1);
    layout->addWidget(buildStatusColumn(columnWidth), 1);
    return sizedBox(QSize(kContentWidth, kContentHeight), content);
}

FramedDialog* ShopProductDetailDialog::build() const
{
    // No press guard is passed, unlike at the counter. A missing character is handed over as null,
    // and the pointer otherwise looks into m_character.
    QList<QWidget*> actions = shopPurchaseActions(m_kit, nullptr, m_character ? &*m_character : nullptr,
                                                  u"shop-product-detail-purchase"_s, m_onPurchase, m_product);
    // A buy closes the detail; the counter beneath shows the outcome.
    for (QWidget* action : actions) {
        // The button's present action is read and handed on, because replacing it with closing
        // alone would lose the purchase. Widgets that are not a KitButton fail the cast and stay
        // as they are.
        if (auto* button = qobject_cast<KitButton*>(action))
            closesOwnDialog(button, {}, button->onPressed());
    }
    DialogImageButton* close = dialogCloseButton(m_kit);
    close->setObjectName(u"shop-product-detail-close"_s);
    // Appended after the loop on purpose: the close button must not go through the rewiring meant
    // for purchases, and it ends up last in the row.
    actions.append(close);
    FramedDialogOptions options;
    options.maxWidth = kMaxWidth;
    options.key = u"shop-product-detail-dialog"_s;
    return new FramedDialog(m_kit, new DialogHeading(m_kit, u"商品詳細"_s, kItemsIcon), buildContent(), actions,
                            options);
}

} // namespace ov
