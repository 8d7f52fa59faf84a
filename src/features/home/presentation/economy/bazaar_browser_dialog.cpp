/*
 * Builds the two lists of the bazaar: the products on sale, with a category and a word search
 * above them, and the stacks of the bag that may be put up for sale. For each, a model function
 * turns the session's data into keyed rows, and cardList() hands those rows and a card builder to
 * the list view. A press on a card goes out through the dialog's actions with a copy of the
 * listing or stack. The product rows are kept in the dialog's state between models, and used again
 * while the market's lists are the very same ones.
 */
#include "features/home/presentation/economy/bazaar_browser_dialog.h"

#include "core/presentation/canvas_dropdown.h"
#include "core/presentation/canvas_popup_list.h"
#include "core/presentation/decorated_text_field.h"
#include "core/text/unicode_text.h"
#include "features/game/application/game_client.h"
#include "features/game/presentation/plain_text_block.h"
#include "features/home/presentation/character/ability_status_tab.h"
#include "features/home/presentation/economy/bazaar_rules.h"
#include "features/home/presentation/economy/shop_rules.h"
#include "features/home/presentation/items/item_vocabulary.h"
#include "features/home/presentation/kit/command_press_guard.h"
#include "features/home/presentation/kit/dialog_heading.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/dialog_support.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/keyed_list_view.h"
#include "features/home/presentation/kit/list_cards.h"
#include "features/home/presentation/kit/two_column_list.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

const QString kBazaarIcon = u"assets/images/locationIcons/bazaar.png"_s;
const QString kSearchIcon = u"assets/images/actions/dialogRefresh.png"_s;
constexpr double kTextSize = 22;
constexpr double kFieldTextSize = 22;

// The two dialogs put their body through here, so it has the same size with a full list, an empty
// one or only a text.
QWidget* bazaarBody(QWidget* content)
{
    return sizedBox(QSize(kBazaarBodyWidth, kBazaarBodyHeight), content);
}

// A text of our own at the top left of an otherwise empty body or list.
QWidget* topLeftText(const QString& text, const QString& key)
{
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    QLabel* label = sizedLabel(text, TextRole::bodyMedium, kTextSize);
    label->setObjectName(key);
    layout->addWidget(label, 0, Qt::AlignLeft | Qt::AlignTop);
    // The stretch takes the height left over, which keeps the text at the top.
    layout->addStretch(1);
    return box;
}

// A card of the two lists: the icon, a title and a line under it, a chevron.
QWidget* bazaarCard(const KitServices& kit, const QString& iconAsset, const QString& title, const QString& subtitle,
                    const QString& tapKey, const QString& cardKey, std::function<void()> onTap)
{
    // Two keys are needed: tapKey is for the part that takes the press, cardKey for the card
    // around it.
    ListRow row;
    row.key = tapKey;
    row.leading = buildDialogCardIcon(kit, iconAsset);
    row.title = new PlainTextBlock(title, sizedTextStyle(TextRole::titleMedium, 24), 2, TextOverflow::ellipsis);
    row.subtitle = new PlainTextBlock(subtitle, sizedTextStyle(TextRole::bodySmall, 20), 2, TextOverflow::ellipsis);
    row.trailing = buildTrailingChevron();
    row.onTap = std::move(onTap);
    ListCardOptions options;
    options.key = cardKey;
    QWidget* card = buildInteractiveListCard(std::move(row), true, std::move(options));
    // The tile is looked up by its object name once the card is built, and left alone if it is not
    // found. Its accessible name is the whole title, even where the text shown is cut to two
    // lines.
    if (auto* tile = card->findChild<QWidget*>(tapKey))
        tile->setAccessibleName(title);
    return card;
}

// The cards in the kit's two columns (a lone card keeps one column's width)
// in a list that scrolls, or `emptyText` at the top left. The server decides
// how many: only the cards in view are made, and a change makes again only
// the cards in view whose row changed.
template <typename Row>
QWidget* cardList(const KeyedRows<Row>& rows, std::function<QWidget*(const Row&)> card, const QString& listKey,
                  const QString& emptyText, const QString& emptyKey)
{
    // With no rows there is no list view at all, so only emptyKey can be found in the dialog, not
    // listKey.
    if (rows.isEmpty())
        return topLeftText(emptyText, emptyKey);
    KeyedListView::Options options;
    options.twoColumns = true;
    options.keepSingleItemInColumn = true;
    auto* list = new KeyedListView(options);
    list->setObjectName(listKey);
    // The builder is kept by the list and runs again when cards come into view or change, after
    // this function has returned. It must own what it uses, so the callers capture by value.
    list->setRows<Row>(rows, std::move(card));
    return list;
}

// Serves both as the row's key in the list and as the card's own key, so a product is told apart
// by its item id alone.
QString productKey(const BazaarProductRow& row)
{
    return u"bazaar-product-card-"_s + row.representative.itemId;
}

// Keyed by the instance and not by the item, so two stacks of one item with different instance ids
// stay two rows. The row's stack must not be null.
QString stackKey(const BazaarStackRow& row)
{
    return u"bazaar-list-card-"_s + row.stack->instanceId;
}

// A stack's card: its icon, "name ×q", the kind at 20, a chevron.
QWidget* buildListableStackCard(const KitServices& kit, const BazaarListingSelectionDialogActions& actions,
                                const BazaarStackRow& row)
{
    const InventoryItemModel& stack = *row.stack;
    // A stack of 3 reads as its name followed by ×3. The press handler captures the stack by
    // value, although `stack` is a reference here, so it does not depend on the row living on. It
    // hands back the stack as it was when the card was made.
    return bazaarCard(kit, inventoryItemIconAsset(stack), isolated(stack.name) + u" ×"_s + QString::number(stack.quantity),
                      bazaarKindLabel(stack.kind), u"bazaar-list-item-"_s + stack.instanceId, stackKey(row),
                      [onChoose = actions.choose, stack] {
                          if (onChoose)
                              onChoose(stack);
                      });
}

} // namespace

QWidget* buildBazaarProductCard(const KitServices& kit, const BazaarProductRow& product, std::function<void()> onTap)
{
    const BazaarListingModel& representative = product.representative;
    // A listing without equipment gives an empty category and slot, and the icon is then chosen
    // with the item's kind and those empty texts.
    const QString category = representative.equipment ? representative.equipment->category : QString();
    const QString slot = representative.equipment ? representative.equipment->slot : QString();
    return bazaarCard(kit, shopProductIconAsset(representative.itemKind, category, slot), representative.itemName,
                      product.summary, u"bazaar-product-"_s + representative.itemId, productKey(product),
                      std::move(onTap));
}

KeyedRows<BazaarProductRow> bazaarProductRows(const BazaarModel& bazaar)
{
    const QList<BazaarListingModel> products = bazaarProductsFor(bazaar);
    const QStringList summaries = bazaarProductSummaries(bazaar, products);
    QList<BazaarProductRow> rows;
    rows.reserve(products.size());
    // The two lists run in parallel: the summary at 2 belongs to the product at 2. There must be
    // at least as many summaries as products, in the same order.
    for (qsizetype at = 0; at < products.size(); ++at)
        rows.append({products.at(at), summaries.at(at)});
    return KeyedRows<BazaarProductRow>(std::move(rows), productKey);
}

// What the products were worked out from: the market's listings and
// history, the very same lists.
struct BazaarPurchaseDialogState::Worked {
    // Holding the lists themselves, not just their addresses, keeps their data alive. A new list
    // therefore cannot take the same address and pass for the old one, and a change to the
    // session's list detaches it from this copy, so isSharedWith() then turns false.
    QList<BazaarListingModel> listings;
    QList<BazaarPurchaseHistoryModel> history;
    KeyedRows<BazaarProductRow> rows;
};

BazaarPurchaseDialogModel bazaarPurchaseDialogModel(const GameClient& client, const BazaarPurchaseDialogState& state)
{
    BazaarPurchaseDialogModel model;
    model.category = client.bazaarCategory();
    const std::optional<BazaarModel>& bazaar = client.bazaar();
    // No market data yet: the category is still filled in, and the rows kept in the state stay as
    // they are.
    if (!bazaar)
        return model;
    model.available = true;
    const std::shared_ptr<const BazaarPurchaseDialogState::Worked>& worked = state.worked;
    // Compares which data the lists point to, not their elements, so the test costs the same for
    // any length. A list fetched anew with equal contents counts as changed, which costs one more
    // working out but gives the same rows.
    if (worked && worked->listings.isSharedWith(bazaar->listings) && worked->history.isSharedWith(bazaar->purchaseHistory)) {
        model.products = worked->rows;
        return model;
    }
    model.products = bazaarProductRows(*bazaar);
    // The state comes in as const, so `worked` has to be mutable there. The kept value is replaced
    // as a whole and not edited, so lists and rows in it belong together.
    state.worked = std::make_shared<const BazaarPurchaseDialogState::Worked>(
        BazaarPurchaseDialogState::Worked{bazaar->listings, bazaar->purchaseHistory, model.products});
    return model;
}

BazaarPurchaseDialog::BazaarPurchaseDialog(const KitServices& kit, CommandPressGuard& pressGuard,
                                           BazaarPurchaseDialogModel model, QString queryText,
                                           BazaarPurchaseDialogActions actions)
    : m_kit(kit), m_pressGuard(pressGuard), m_model(std::move(model)), m_queryText(std::move(queryText)),
      m_actions(std::move(actions))
{
}

QWidget* BazaarPurchaseDialog::buildFilterRow() const
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->setSpacing(8);

    QList<DropdownEntry> entries;
    for (const BazaarCategory& entry : bazaarCategories())
        entries.append({entry.value, entry.label, std::nullopt});
    auto* dropdown = new CanvasDropdown(u"カテゴリ"_s, entries, m_model.category,
                                        [onChanged = m_actions.chooseCategory](const QString& value) {
                                            if (onChanged)
                                                onChanged(value);
                                        });
    dropdown->setObjectName(u"bazaar-category-dropdown"_s);
    dropdown->setTextPixelSize(kFieldTextSize);
    layout->addWidget(dropdown, 1);

    InputDecorationStyle decoration = AppTheme::standard().textField;
    decoration.labelText = u"フリーワード"_s;
    decoration.label = sizedTextStyle(TextRole::bodyLarge, kFieldTextSize);
    auto* field = new DecoratedTextField(decoration, sizedTextStyle(TextRole::bodyLarge, kFieldTextSize));
    field->setObjectName(u"bazaar-purchase-query-field"_s);
    // The text is set before textChanged is connected; the other way round, filling in the old
    // query would be reported as an edit by the player.
    field->setText(m_queryText);
    QObject::connect(field->lineEdit(), &QLineEdit::textChanged, field,
                     [edited = m_actions.editQuery](const QString& text) {
                         if (edited)
                             edited(text);
                     });
    // The field's submission and the search button share one handler, which reads the text when it
    // runs. The button's copy does not depend on the field's lifetime, so the weak pointer turns
    // the search into nothing once the field is gone.
    const QPointer<DecoratedTextField> shown(field);
    const auto search = [shown, onSearch = m_actions.search] {
        if (shown && onSearch)
            onSearch(shown->text());
    };
    QObject::connect(field, &DecoratedTextField::submitted, field, search);

    auto* searchButton = new DialogImageButton(m_kit, kSearchIcon, u"検索"_s);
    searchButton->setObjectName(u"bazaar-purchase-search-icon"_s);
    m_pressGuard.bind(searchButton, search);

    auto* fieldRow = new QHBoxLayout;
    fieldRow->setSpacing(4);
    fieldRow->addWidget(field, 1);
    fieldRow->addWidget(searchButton, 0, Qt::AlignVCenter);
    // The same stretch as the dropdown's, so the two share the row evenly; within its half the
    // field takes what the button leaves.
    layout->addLayout(fieldRow, 1);
    return row;
}

QWidget* BazaarPurchaseDialog::buildBazaarPurchaseContent() const
{
    // Missing market data has its own text, apart from a market that came but has no products,
    // which cardList() answers below.
    if (!m_model.available)
        return bazaarBody(topLeftText(u"バザー情報を取得できませんでした。"_s, u"bazaar-purchase-unavailable"_s));
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildFilterRow());
    layout->addWidget(buildDivider(17));
    layout->addWidget(sizedLabel(u"商品一覧"_s, TextRole::titleSmall, kTextSize));
    layout->addSpacing(8);
    // The builder copies the kit and the callback instead of using this object, since cards are
    // made later, as the list scrolls. The stretch of 1 gives the list the height left under the
    // filter.
    layout->addWidget(cardList<BazaarProductRow>(
                          m_model.products,
                          [kit = m_kit, onShow = m_actions.showProduct](const BazaarProductRow& product) {
                              return buildBazaarProductCard(kit, product, [onShow, representative = product.representative] {
                                  if (onShow)
                                      onShow(representative);
                              });
                          },
                          u"bazaar-purchase-product-list"_s, u"該当する商品はありません。"_s, u"bazaar-purchase-no-products"_s),
                      1);
    return bazaarBody(body);
}

FramedDialog* BazaarPurchaseDialog::build() const
{
    return buildClosableFrame(m_kit, u"bazaar-purchase-dialog"_s, kBazaarFrameWidth,
                              new DialogHeading(m_kit, u"バザーで購入"_s, kBazaarIcon), buildBazaarPurchaseContent());
}

// Keeps the bag's order and leaves out what may not be listed: of five stacks where only the
// second and fourth are listable, two rows remain, in that order. Each row holds the bag's own
// record.
KeyedRows<BazaarStackRow> bazaarStackRows(const RecordList<InventoryItemModel>& bag)
{
    QList<BazaarStackRow> rows;
    for (qsizetype at = 0; at < bag.size(); ++at) {
        if (bazaarListable(bag.at(at)))
            rows.append({bag.record(at)});
    }
    return KeyedRows<BazaarStackRow>(std::move(rows), stackKey);
}

BazaarListingSelectionDialogModel bazaarListingSelectionDialogModel(const GameClient& client)
{
    // Unlike the product rows, these are worked out anew at each call.
    return {bazaarStackRows(client.inventoryItems())};
}

BazaarListingSelectionDialog::BazaarListingSelectionDialog(const KitServices& kit,
                                                           BazaarListingSelectionDialogModel model,
                                                           BazaarListingSelectionDialogActions actions)
    : m_kit(kit), m_model(std::move(model)), m_actions(std::move(actions))
{
}

QWidget* BazaarListingSelectionDialog::buildContent() const
{
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(sizedLabel(u"出品するアイテムを選択してください。"_s, TextRole::bodyMedium, kTextSize));
    layout->addSpacing(12);
    // The actions are copied into the builder as a whole, and each card takes its `choose` from
    // that copy.
    layout->addWidget(cardList<BazaarStackRow>(
                          m_model.stacks,
                          [kit = m_kit, actions = m_actions](const BazaarStackRow& row) {
                              return buildListableStackCard(kit, actions, row);
                          },
                          u"bazaar-list-product-list"_s, u"出品できるアイテムはありません。"_s, u"bazaar-list-no-items"_s),
                      1);
    return bazaarBody(body);
}

FramedDialog* BazaarListingSelectionDialog::build() const
{
    return buildClosableFrame(m_kit, u"bazaar-list-dialog"_s, kBazaarFrameWidth,
                              new DialogHeading(m_kit, u"バザーへ出品"_s, kBazaarIcon), buildContent());
}

FramedDialog* buildBazaarScrollingFrame(const KitServices& kit, const QString& key, double maxWidth,
                                        DialogHeading* heading, QWidget* content)
{
    // The close button is the frame's only action and its name follows the dialog's: a key of
    // "bazaar-example" gives "bazaar-example-close".
    DialogImageButton* close = dialogCloseButton(kit);
    close->setObjectName(key + u"-close"_s);
    FramedDialogOptions options;
    options.maxWidth = maxWidth;
    options.scrollable = true;
    options.key = key;
    return new FramedDialog(kit, heading, content, {close}, options);
}

} // namespace ov
