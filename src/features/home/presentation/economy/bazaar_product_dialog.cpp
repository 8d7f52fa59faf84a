/*
 * Builds the dialog of one product, with its details beside the listings on sale, and the editor
 * in which the player puts a stack up for sale. For each, a model function first reads the client
 * together with the dialog's own state, and the dialog class then turns that model into widgets
 * without asking the client again. Presses leave through the action callbacks; the editor's 出品
 * button instead closes the dialog with the quantity as its answer. Both dialogs share the listing
 * tile, the history button and the keyed lists that make tiles for the rows in view.
 */
#include "features/home/presentation/economy/bazaar_product_dialog.h"

#include "core/text/unicode_text.h"
#include "features/game/application/game_client.h"
#include "features/game/presentation/plain_text_block.h"
#include "features/home/presentation/economy/bazaar_browser_dialog.h"
#include "features/home/presentation/economy/bazaar_digit_editor.h"
#include "features/home/presentation/economy/bazaar_rules.h"
#include "features/home/presentation/economy/shop_widgets.h"
#include "features/home/presentation/kit/command_press_guard.h"
#include "features/home/presentation/kit/dialog_heading.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/keyed_list_view.h"
#include "features/home/presentation/kit/list_cards.h"
#include "features/home/presentation/kit/rich_image_button.h"
#include "features/home/presentation/kit/two_column_list.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

const QString kItemsIcon = u"assets/images/actions/items.png"_s;
const QString kHistoryIcon = u"assets/images/actions/dialogRefresh.png"_s;
constexpr double kTextSize = 22;
constexpr double kTileTextSize = 20;
constexpr double kDetailTextSize = 20;
constexpr int kColumnGap = 14;
constexpr int kProductBodyWidth = 992;
constexpr int kProductBodyHeight = 518;

// A box with a rounded outline around its content.
class OutlinedBox final : public QWidget {
public:
    OutlinedBox()
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(12, 10, 12, 10);
        layout->setSpacing(6);
    }

    // The cast holds because the constructor installs a QVBoxLayout; giving the box another kind
    // of layout would break it.
    QVBoxLayout* column() const { return static_cast<QVBoxLayout*>(layout()); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(AppTheme::standard().colors.outlineVariant, 1));
        painter.setBrush(Qt::NoBrush);
        // A pen of width 1 is centred on its path, so the path is moved in by half a pixel: in a
        // box 100 wide it runs from 0.5 to 99.5, and the line fills whole pixels without being cut
        // at the edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }
};

// The equipment's status line, wrapped only after a separator: a label and
// its value ("理力 0") never part at a line's end.
QString statusLineForWrapping(const QString& text)
{
    // Splitting comes first, while the separators still have their plain spaces; after the
    // replacement they would no longer be found.
    QStringList parts = text.split(u" · "_s);
    for (QString& part : parts)
        part.replace(u' ', QChar(0x00A0));
    // The dot is tied to the part before it by a no-break space, and the plain space after it is
    // the one place left to wrap. A new line thus starts with a label, not with a dot.
    return parts.join(u"\u00A0· "_s);
}

PlainTextBlock* tileText(const QString& text, const QString& key)
{
    auto* block = new PlainTextBlock(text, sizedTextStyle(TextRole::bodyMedium, kTileTextSize));
    block->setObjectName(key);
    return block;
}

QLabel* columnTitle(const QString& text)
{
    return sizedLabel(text, TextRole::titleSmall, kTextSize);
}

// `text` in the middle of the room that is left.
QWidget* centredText(const QString& text, const QString& key)
{
    QLabel* label = sizedLabel(text, TextRole::bodyMedium, kTextSize);
    label->setObjectName(key);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// The tiles 8 apart in a list that scrolls, or `emptyText` centred. The
// server decides how many: only the tiles in view are made, and a change
// makes again only the tiles in view whose listing changed.
template <typename Row>
QWidget* tileList(const KeyedRows<Row>& rows, std::function<QWidget*(const Row&)> tile, const QString& key,
                  const QString& emptyText, const QString& emptyKey)
{
    // No rows means a label under its own key in place of the list, so the list's key is absent
    // then.
    if (rows.isEmpty())
        return centredText(emptyText, emptyKey);
    auto* list = new KeyedListView;
    list->setObjectName(key);
    // The list keeps `tile` and calls it later too, when other rows come into view. Whatever the
    // function captures must still be valid then.
    list->setRows<Row>(rows, std::move(tile));
    return list;
}

RichImageButton* historyButton(const KitServices& kit, const QString& key, std::function<void()> onShow)
{
    RichImageButton::Options options;
    options.height = 40;
    options.iconSize = 24;
    options.emphasized = true;
    return new RichImageButton(kit, kHistoryIcon, options, u"購入履歴"_s,
                               [onShow = std::move(onShow)] {
                                   if (onShow)
                                       onShow();
                               },
                               key);
}

// A column keyed `key`: `header` over `body`, which takes the rest.
QWidget* keyedColumn(const QString& key, QWidget* header, QWidget* body)
{
    // The body gets all the stretch: the header keeps its height, and a long list or text scrolls
    // inside the body.
    auto* column = new QWidget;
    column->setObjectName(key);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(header);
    layout->addWidget(body, 1);
    return column;
}

} // namespace

QWidget* buildBazaarListingTile(const BazaarListingModel& listing, const QString& key, QWidget* button)
{
    // The names of the inner texts are built from the listing's id, while the tile's own name
    // comes from the caller, since the two dialogs use different prefixes for it.
    auto* tile = new OutlinedBox;
    tile->setObjectName(key);
    auto* texts = new QHBoxLayout;
    texts->setSpacing(16);
    texts->addWidget(tileText(bazaarSellerText(listing), u"bazaar-listing-seller-"_s + listing.id), 1);
    texts->addWidget(tileText(bazaarQuantityText(listing.remainingQuantity), u"bazaar-listing-quantity-"_s + listing.id),
                     0, Qt::AlignTop);
    texts->addWidget(tileText(bazaarPriceText(listing), u"bazaar-listing-price-"_s + listing.id), 0, Qt::AlignTop);
    tile->column()->addLayout(texts);
    // The status line exists for equipment only; the check also guards the dereference below.
    if (listing.equipment) {
        tile->column()->addWidget(
            tileText(statusLineForWrapping(bazaarListingStatusText(*listing.equipment)),
                     u"bazaar-listing-status-"_s + listing.id));
    }
    // With a button the tile takes it into its layout and so becomes its parent. The listing
    // editor passes none, and its tiles just inform.
    if (button)
        tile->column()->addWidget(button, 0, Qt::AlignRight);
    return tile;
}

KeyedRows<BazaarListingRow> bazaarProductListingRows(const QList<BazaarListingModel>& listings,
                                                     const std::optional<QString>& ownPlayerId)
{
    QList<BazaarListingRow> rows;
    // Whether a listing is the player's own is settled here and stored in the row, because the
    // tile is later made from the row alone. While no player id is known, no row counts as own and
    // each gets the 購入 button.
    rows.reserve(listings.size());
    for (const BazaarListingModel& listing : listings)
        rows.append({listing, ownPlayerId && *ownPlayerId == listing.sellerPlayerId});
    // The key is the listing's id without a repeat count, so it relies on the ids in one list
    // being distinct. buildListingTile gives the tile the same text as its name.
    return KeyedRows<BazaarListingRow>(std::move(rows),
                                       [](const BazaarListingRow& row) -> QString {
                                           return u"bazaar-listing-"_s + row.listing.id;
                                       });
}

BazaarProductDialogModel bazaarProductDialogModel(const GameClient& client, const BazaarProductDialogState& state)
{
    // The session and the character may each be absent, so both ids are passed on as optionals and
    // bazaarOwnPlayerId settles which one counts.
    const auto sessionPlayerId =
        client.session() ? std::optional<QString>(client.session()->playerId) : std::nullopt;
    const auto characterPlayerId =
        client.character() ? std::optional<QString>(client.character()->playerId) : std::nullopt;
    // The representative comes from the state and not from the market, so the heading and the
    // details stay even after that listing is gone. The listings are looked up afresh by its item
    // id.
    return {state.representative,
            bazaarProductListingRows(bazaarListingsOf(client.bazaar(), state.representative.itemId),
                                     bazaarOwnPlayerId(sessionPlayerId, characterPlayerId))};
}

namespace {

// A listing's tile with 購入, or 取り消し for the player's own. It sees the
// row alone, so that rows handed to the list shown show right.
QWidget* buildListingTile(const KitServices& kit, CommandPressGuard& pressGuard,
                          const BazaarProductDialogActions& actions, const BazaarListingRow& row)
{
    // The handlers below capture the listing by value. `row` is just a reference for the time of
    // this call, while a press comes long after it.
    const BazaarListingModel& listing = row.listing;
    RichImageButton::Options options;
    options.height = 40;
    options.iconSize = 24;
    const QString key = u"bazaar-purchase-listing-"_s + listing.id;
    RichImageButton* button = nullptr;
    if (row.own) {
        // The player's own listing is withdrawn at once.
        button = new RichImageButton(kit, FramedDialog::kCancelImage, options, u"取り消し"_s, {}, key);
        // The button itself was made with an empty handler: the withdrawal goes through the press
        // guard, because no confirmation stands between this press and the command.
        pressGuard.bind(button, [onCancel = actions.cancelListing, listing] {
            if (onCancel)
                onCancel(listing);
        });
    } else {
        button = new RichImageButton(kit, kItemsIcon, options, u"購入"_s,
                                     [onPurchase = actions.purchase, listing] {
                                         if (onPurchase)
                                             onPurchase(listing);
                                     },
                                     key);
    }
    return buildBazaarListingTile(listing, u"bazaar-listing-"_s + listing.id, button);
}

} // namespace

BazaarProductDialog::BazaarProductDialog(const KitServices& kit, CommandPressGuard& pressGuard,
                                         BazaarProductDialogModel model, BazaarProductDialogActions actions)
    : m_kit(kit), m_pressGuard(pressGuard), m_model(std::move(model)), m_actions(std::move(actions))
{
}

QWidget* BazaarProductDialog::buildProductDetails() const
{
    auto* inner = new QWidget;
    auto* layout = new QVBoxLayout(inner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new PlainTextBlock(m_model.representative.itemName, sizedTextStyle(TextRole::titleMedium, 26)));
    layout->addSpacing(8);
    addShopDetailLines(layout, bazaarProductDetailLines(m_model.representative), kDetailTextSize);
    // The stretch takes the spare height, which keeps a short description at the top.
    layout->addStretch(1);
    return keyedColumn(u"bazaar-product-details"_s, columnTitle(u"商品詳細"_s),
                       verticalScrollView(u"bazaar-product-details-scroll"_s, inner));
}

QWidget* BazaarProductDialog::buildListings() const
{
    auto* header = new QWidget;
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->addWidget(columnTitle(u"出品リスト"_s), 1);
    headerRow->addWidget(historyButton(m_kit, u"bazaar-product-history-button"_s, m_actions.showHistory));

    // The list makes tiles while the player scrolls, when this dialog object may already be gone.
    // The kit and the actions are therefore copied into the function; the guard is held by pointer
    // and has to outlive the list.
    return keyedColumn(u"bazaar-product-listings"_s, header,
                       tileList<BazaarListingRow>(
                           m_model.listings,
                           [kit = m_kit, guard = &m_pressGuard, actions = m_actions](const BazaarListingRow& row) {
                               return buildListingTile(kit, *guard, actions, row);
                           },
                           u"bazaar-product-listing-list"_s, u"現在出品はありません。"_s, u"bazaar-product-no-listings"_s));
}

QWidget* BazaarProductDialog::buildContent() const
{
    auto* body = new QWidget;
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kColumnGap);
    // The columns share the width 5 to 7: 992 less the gap of 14 leaves 978, about 407 for the
    // details and 570 for the listings, as far as their minimum sizes allow.
    row->addWidget(buildProductDetails(), 5);
    row->addWidget(buildListings(), 7);
    return sizedBox(QSize(kProductBodyWidth, kProductBodyHeight), body);
}

FramedDialog* BazaarProductDialog::build() const
{
    return buildBazaarScrollingFrame(m_kit, u"bazaar-product-dialog"_s, kBazaarFrameWidth,
                                     new DialogHeading(m_kit, m_model.representative.itemName, kItemsIcon),
                                     buildContent());
}

ConfirmationOptions bazaarPurchaseConfirmation(const BazaarListingModel& listing)
{
    // Just describes the question; the purchase itself is left to whoever shows it and reads the
    // answer.
    ConfirmationOptions confirmation;
    confirmation.title = u"購入確認"_s;
    confirmation.body = bazaarPurchaseConfirmationText(listing);
    confirmation.iconAssetPath = kItemsIcon;
    confirmation.confirmLabel = u"購入"_s;
    confirmation.key = u"bazaar-purchase-confirm-dialog"_s;
    confirmation.confirmKey = u"bazaar-purchase-confirm"_s;
    confirmation.cancelKey = u"bazaar-purchase-confirm-cancel"_s;
    return confirmation;
}

namespace {

QString editorListingKey(const BazaarListingModel& listing)
{
    // Used for the row's key and for the tile's name alike, so a change here keeps the two equal.
    return u"bazaar-listing-editor-item-"_s + listing.id;
}

} // namespace

KeyedRows<BazaarListingModel> bazaarEditorListingRows(QList<BazaarListingModel> listings)
{
    return KeyedRows<BazaarListingModel>(std::move(listings), editorListingKey);
}

BazaarListingEditorDialogModel bazaarListingEditorDialogModel(const GameClient& client,
                                                              const BazaarListingEditorDialogState& state)
{
    BazaarListingEditorDialogModel model;
    // The stack as it was chosen stands in until the bag is searched, so the heading still has a
    // name when the stack is no longer there.
    model.stack = state.chosen;
    model.held = false;
    for (const InventoryItemModel& item : client.inventoryItems()) {
        // The stack is found again by its instance id, not by its place in the bag. One that is
        // still in the bag but may no longer be listed counts as not held.
        if (item.instanceId == state.chosen.instanceId && bazaarListable(item)) {
            model.stack = item;
            model.held = true;
            break;
        }
    }
    model.listings = bazaarEditorListingRows(bazaarListingsOf(client.bazaar(), state.chosen.itemId));
    // This has to follow the loop, so that the maximum is that of the stack as it is now. If 5 was
    // chosen and the maximum is 3, the form shows 3, and it does not go below 1 even for a maximum
    // of 0. The state is only read, so the 5 shows again if the maximum rises.
    model.maxQuantity = bazaarListingMaxQuantity(model.stack);
    // A stack that shrank below the chosen quantity takes the quantity down
    // with it; one that has gone keeps the form as it was.
    model.quantity =
        model.held ? std::max<std::int64_t>(1, std::min(state.quantity, model.maxQuantity)) : state.quantity;
    model.priceSilver = state.priceSilver;
    return model;
}

BazaarListingEditorDialog::BazaarListingEditorDialog(const KitServices& kit, BazaarListingEditorDialogModel model,
                                                     BazaarListingEditorDialogActions actions)
    : m_kit(kit), m_model(std::move(model)), m_actions(std::move(actions))
{
}

QWidget* BazaarListingEditorDialog::buildContent() const
{
    auto* header = new QWidget;
    auto* headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(0, 0, 0, 0);
    headerColumn->setSpacing(8);
    headerColumn->addWidget(historyButton(m_kit, u"bazaar-listing-editor-history-button"_s, m_actions.showHistory), 0,
                            Qt::AlignLeft);
    headerColumn->addWidget(columnTitle(u"出品リスト"_s));
    // The current offers of the same item stand beside the inputs for comparison; their builder
    // captures nothing and adds no button.
    QWidget* left = keyedColumn(
        u"bazaar-listing-editor-listings"_s, header,
        tileList<BazaarListingModel>(
            m_model.listings,
            [](const BazaarListingModel& listing) { return buildBazaarListingTile(listing, editorListingKey(listing)); },
            u"bazaar-listing-editor-list"_s, u"現在出品はありません。"_s, u"bazaar-listing-editor-no-listings"_s));

    auto* inputs = new QWidget;
    auto* inputColumn = new QVBoxLayout(inputs);
    inputColumn->setContentsMargins(0, 0, 0, 0);
    inputColumn->setSpacing(0);
    inputColumn->addWidget(columnTitle(u"数量"_s));
    // The quantity starts with two columns, 5 showing as "05", and gains a third if the value
    // reaches 100. Without the stack there is nothing to count, so a text takes the editor's place
    // while the price stays editable.
    if (m_model.held) {
        auto* quantityEditor = new BazaarDigitEditor(m_kit, u"bazaar"_s, u"quantity"_s, m_model.quantity, 2, 1,
                                                     m_model.maxQuantity, m_actions.changeQuantity);
        quantityEditor->setObjectName(u"bazaar-listing-quantity-digits"_s);
        inputColumn->addWidget(quantityEditor, 0, Qt::AlignLeft);
    } else {
        QLabel* gone = styledLabel(u"所持していません"_s, sizedTextStyle(TextRole::bodyMedium, kTextSize),
                                   u"bazaar-listing-stack-gone"_s);
        inputColumn->addWidget(gone);
    }
    inputColumn->addSpacing(kColumnGap);
    inputColumn->addWidget(columnTitle(u"出品全体の価格（S）"_s));
    // The upper limit fills exactly the six columns, so a price within the limits never adds one.
    // 1200 shows as "001200", and the plus over the third column makes it 2200.
    auto* priceEditor = new BazaarDigitEditor(m_kit, u"bazaar"_s, u"price"_s, m_model.priceSilver, 6, 1, 999'999,
                                              m_actions.changePrice);
    priceEditor->setObjectName(u"bazaar-listing-price-digits"_s);
    inputColumn->addWidget(priceEditor, 0, Qt::AlignLeft);
    inputColumn->addStretch(1);
    QWidget* right = verticalScrollView(u"bazaar-listing-editor-inputs"_s, inputs);

    auto* body = new QWidget;
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kColumnGap);
    // The listings get the larger share here, 7 to 5, and the inputs scroll on their own if they
    // need more height.
    row->addWidget(left, 7);
    row->addWidget(right, 5);
    return sizedBox(QSize(kBazaarBodyWidth, kBazaarBodyHeight), body);
}

FramedDialog* BazaarListingEditorDialog::build() const
{
    // Cancelling answers with an empty QVariant, while 出品 answers with a qint64, so whoever reads
    // the answer can tell them apart.
    DialogImageButton* cancel = dialogCloseButton(m_kit, QVariant(), FramedDialog::kCancelImage, u"キャンセル"_s);
    cancel->setObjectName(u"bazaar-listing-editor-cancel"_s);
    RichImageButton::Options look;
    look.emphasized = true;
    // The button is made without a handler and gets its action from closesOwnDialog below, and
    // only while the stack is held. The answer carries the quantity alone; the price is not part
    // of it.
    auto* submit = new RichImageButton(m_kit, kItemsIcon, look, u"出品"_s, {}, u"bazaar-listing-submit"_s);
    // The quantity the player saw when pressing, whatever arrives before the
    // answer is read. Nothing left to list: the button stays, off.
    if (m_model.held)
        closesOwnDialog(submit, QVariant::fromValue<qint64>(m_model.quantity));
    FramedDialogOptions options;
    options.maxWidth = kBazaarFrameWidth;
    options.key = u"bazaar-listing-editor-dialog"_s;
    return new FramedDialog(m_kit, new DialogHeading(m_kit, isolated(m_model.stack.name) + u"を出品"_s, kItemsIcon),
                            buildContent(), {cancel, submit}, options);
}

} // namespace ov
