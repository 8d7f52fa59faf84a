/*
 * Builds two read-only market dialogs: the sales that were paid out with their total, and the
 * player's purchases of one item. Both turn model entries into rows with stable keys and hand them
 * to a KeyedListView with a function that makes a widget from one row. Since that function sees
 * nothing but the row, whatever a row needs for its look, such as being the first sale, is stored
 * in it beforehand. Both dialogs share the body size and the frame from buildBazaarScrollingFrame.
 */
#include "features/home/presentation/economy/bazaar_proceeds_dialog.h"

#include "core/text/money_text.h"
#include "core/text/unicode_text.h"
#include "features/game/application/game_client.h"
#include "features/game/presentation/plain_text_block.h"
#include "features/home/presentation/character/ability_status_tab.h"
#include "features/home/presentation/economy/bazaar_browser_dialog.h"
#include "features/home/presentation/economy/bazaar_rules.h"
#include "features/home/presentation/kit/dialog_heading.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/dialog_support.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/keyed_list_view.h"

#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <functional>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

const QString kBazaarIcon = u"assets/images/locationIcons/bazaar.png"_s;
const QString kItemsIcon = u"assets/images/actions/items.png"_s;
constexpr double kTextSize = 22;

// For each of `items` (by `idOf`), how many of the same id come before it:
// with the id, a key of its own however often the server repeats an id.
template <typename Item, typename IdOf>
QList<int> repeatsOf(const QList<Item>& items, IdOf idOf)
{
    // A missing id starts at 0 in the hash, and the count is read before it is raised: the ids a,
    // b, a give 0, 0, 1. The result has the same length and order as `items`, so callers may pair
    // the two by index.
    QHash<QString, int> seen;
    QList<int> repeats;
    repeats.reserve(items.size());
    for (const Item& item : items)
        repeats.append(seen[idOf(item)]++);
    return repeats;
}

// The second sale with the id "x" gets "bazaar-proceeds-sale-x-1". The number follows the order of
// the list, so an entry put in front of one with the same id shifts the later one's key.
QString repeatedKey(const QString& prefix, const QString& id, int repeat)
{
    return prefix + id + u"-"_s + QString::number(repeat);
}

QWidget* saleRow(const BazaarProceedsSaleModel& sale)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 6, 0, 6);
    layout->setSpacing(12);
    layout->addWidget(new PlainTextBlock(isolated(sale.itemName) + u" "_s + bazaarQuantityText(sale.quantity),
                                         sizedTextStyle(TextRole::bodyMedium, kTextSize)),
                      1);
    // The amount stays on one line at the top right, and the name and quantity take the width that
    // is left.
    QLabel* silver = sizedLabel(formatSilver(sale.totalSilver), TextRole::bodyMedium, kTextSize);
    silver->setWordWrap(false);
    layout->addWidget(silver, 0, Qt::AlignRight | Qt::AlignTop);
    return row;
}

// The proceeds in one list: what was sold under its line, a divider
// between two sales, and the total under a divider of its own.
struct ProceedsRow {
    // The kind decides which of the other fields count: sale, repeat and first belong to a sale
    // row, totalSilver to the total row. The rest keep their defaults, so that the comparison of
    // two rows stays meaningful.
    enum class Kind { intro, sale, total };
    Kind kind = Kind::intro;
    BazaarProceedsSaleModel sale{};
    int repeat = 0;
    bool first = false; // the first sale, with no divider above it
    std::int64_t totalSilver = 0;
    friend bool operator==(const ProceedsRow&, const ProceedsRow&) = default;
};

QString proceedsRowKey(const ProceedsRow& row)
{
    // The intro and the total occur once in a list, so a fixed key is enough for them; sales need
    // the id and the repeat. The total leaves the switch and takes the return below it.
    switch (row.kind) {
    case ProceedsRow::Kind::intro:
        return u"bazaar-proceeds-intro"_s;
    case ProceedsRow::Kind::sale:
        return repeatedKey(u"bazaar-proceeds-sale-"_s, row.sale.id, row.repeat);
    case ProceedsRow::Kind::total:
        break;
    }
    return u"bazaar-proceeds-total-row"_s;
}

RowShape proceedsRowShape(const QList<ProceedsRow>& rows, qsizetype row)
{
    // The line above the sales stands apart from them.
    return {false, rows.at(row).kind == ProceedsRow::Kind::sale && rows.at(row).first ? 12 : 0};
}

// A row of the list; a divider is drawn by the row under it, where the
// rows meet.
QWidget* buildProceedsRow(const ProceedsRow& row)
{
    // The widget's object name is the same text as the row's key in the list, so both have to come
    // from proceedsRowKey.
    const QString key = proceedsRowKey(row);
    if (row.kind == ProceedsRow::Kind::intro) {
        QLabel* intro = sizedLabel(u"次の商品が売れました。"_s, TextRole::bodyMedium, kTextSize);
        intro->setObjectName(key);
        return intro;
    }
    auto* card = new QWidget;
    card->setObjectName(key);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (row.kind == ProceedsRow::Kind::sale) {
        // The divider belongs to the lower of two sales. With three sales, the second and third
        // draw one and the first draws none, because only the intro stands above it.
        if (!row.first)
            column->addWidget(buildDivider(1));
        column->addWidget(saleRow(row.sale));
        return card;
    }
    column->addWidget(buildDivider(17));
    TextStyle bold = sizedTextStyle(TextRole::titleSmall, kTextSize);
    bold.weight = QFont::Bold;
    QLabel* total = styledLabel(u"合計 "_s + formatSilver(row.totalSilver) + u" を受け取りました"_s, bold,
                                u"bazaar-proceeds-total"_s, true);
    total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    column->addWidget(total);
    return card;
}

QString historyRowKey(const BazaarHistoryRow& row)
{
    return repeatedKey(u"bazaar-product-history-"_s, row.entry.id, row.repeat);
}

} // namespace

BazaarProceedsDialog::BazaarProceedsDialog(const KitServices& kit, BazaarProceedsModel proceeds)
    : m_kit(kit), m_proceeds(std::move(proceeds))
{
}

QWidget* BazaarProceedsDialog::buildContent() const
{
    // The intro and the total are added whatever the sales are, so the list is never empty: two
    // sales give four rows, and no sales give two.
    QList<ProceedsRow> rows{{.kind = ProceedsRow::Kind::intro}};
    const QList<int> repeats =
        repeatsOf(m_proceeds.sales, [](const BazaarProceedsSaleModel& sale) { return sale.id; });
    for (qsizetype at = 0; at < m_proceeds.sales.size(); ++at) {
        rows.append({.kind = ProceedsRow::Kind::sale,
                     .sale = m_proceeds.sales.at(at),
                     .repeat = repeats.at(at),
                     .first = at == 0});
    }
    // The total is the one the model carries; it is not summed up from the rows.
    rows.append({.kind = ProceedsRow::Kind::total, .totalSilver = m_proceeds.totalSilver});
    // Sales of many payments may gather before the player looks: only the
    // rows in view are made.
    KeyedListView::Options options;
    // No room is left between rows by the list itself: the dividers are part of the rows, and the
    // one extra distance, 12 at the first sale, comes from proceedsRowShape.
    options.gap = 0;
    auto* list = new KeyedListView(options);
    list->setObjectName(u"bazaar-proceeds-list"_s);
    list->setRows<ProceedsRow>(KeyedRows<ProceedsRow>(std::move(rows), proceedsRowKey, proceedsRowShape),
                               buildProceedsRow);
    return sizedBox(QSize(kBodyWidth, kBodyHeight), list);
}

FramedDialog* BazaarProceedsDialog::build() const
{
    return buildBazaarScrollingFrame(m_kit, u"bazaar-proceeds-dialog"_s, kMaxWidth,
                                     new DialogHeading(m_kit, u"バザーの売上金"_s, kBazaarIcon), buildContent());
}

// The repeats are worked out over the whole list before any row is made, then joined to the
// entries by index. They go into the row because the key function is given one row and could not
// count the others.
KeyedRows<BazaarHistoryRow> bazaarHistoryRows(const QList<BazaarPurchaseHistoryModel>& entries)
{
    const QList<int> repeats =
        repeatsOf(entries, [](const BazaarPurchaseHistoryModel& entry) { return entry.id; });
    QList<BazaarHistoryRow> rows;
    rows.reserve(entries.size());
    for (qsizetype at = 0; at < entries.size(); ++at)
        rows.append({entries.at(at), repeats.at(at)});
    return KeyedRows<BazaarHistoryRow>(std::move(rows), historyRowKey);
}

BazaarPurchaseHistoryDialogModel bazaarPurchaseHistoryDialogModel(const GameClient& client,
                                                                  const BazaarPurchaseHistoryDialogState& state)
{
    // The name and the purchases are read from the same market data, so they belong together. The
    // state's own name goes along to bazaarHistoryItemName as the name to show when the market has
    // none.
    const std::optional<BazaarModel>& bazaar = client.bazaar();
    return {bazaarHistoryItemName(bazaar, state.itemId, state.itemName),
            bazaarHistoryRows(bazaarHistoryOf(bazaar, state.itemId))};
}

BazaarPurchaseHistoryDialog::BazaarPurchaseHistoryDialog(const KitServices& kit,
                                                         BazaarPurchaseHistoryDialogModel model)
    : m_kit(kit), m_model(std::move(model))
{
}

// The heading depends on the item name alone and the body on the entries alone, so either can be
// built without the other.
DialogHeading* BazaarPurchaseHistoryDialog::buildHeading() const
{
    return new DialogHeading(m_kit, isolated(m_model.itemName) + u"の購入履歴"_s, kItemsIcon);
}

QWidget* BazaarPurchaseHistoryDialog::buildContent() const
{
    QWidget* shown = nullptr;
    // An empty history is a label and not an empty list, so going between no purchases and some
    // needs another body widget, not just new rows.
    if (m_model.entries.isEmpty()) {
        QLabel* none = sizedLabel(u"購入履歴はありません。"_s, TextRole::bodyMedium, kTextSize);
        none->setObjectName(u"bazaar-product-history-empty"_s);
        none->setAlignment(Qt::AlignCenter);
        shown = none;
    } else {
        // A divider between two purchases.
        KeyedListView::Options options;
        // Here the list itself puts the divider between rows, unlike the proceeds, where each row
        // draws its own. The rows therefore need not know whether they are first.
        options.gap = 1;
        options.separator = [] { return buildDivider(1); };
        auto* list = new KeyedListView(options);
        list->setObjectName(u"bazaar-product-history"_s);
        list->setRows<BazaarHistoryRow>(m_model.entries, [](const BazaarHistoryRow& entry) -> QWidget* {
            auto* row = new QWidget;
            // The same key function that bazaarHistoryRows uses, so the widget's name and the
            // row's key agree.
            row->setObjectName(historyRowKey(entry));
            auto* layout = new QVBoxLayout(row);
            layout->setContentsMargins(0, 6, 0, 6);
            layout->addWidget(new PlainTextBlock(bazaarHistoryRowText(entry.entry),
                                                 sizedTextStyle(TextRole::bodyMedium, kTextSize)));
            return row;
        });
        shown = list;
    }
    return sizedBox(QSize(BazaarProceedsDialog::kBodyWidth, BazaarProceedsDialog::kBodyHeight), shown);
}

FramedDialog* BazaarPurchaseHistoryDialog::build() const
{
    return buildBazaarScrollingFrame(m_kit, u"bazaar-purchase-history-dialog"_s, BazaarProceedsDialog::kMaxWidth,
                                     buildHeading(), buildContent());
}

} // namespace ov
