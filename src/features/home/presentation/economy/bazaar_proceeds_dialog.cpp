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
#include "features/home/presentation/kit/lazy_card_list.h"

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

// A list whose rows are separated by dividers.
// `count` rows with a 1-high divider between each two. The server decides
// how many: only the rows in view are made.
QWidget* dividedList(const QString& key, qsizetype count, std::function<QWidget*(qsizetype)> rows)
{
    LazyCardList::Options options;
    options.twoColumns = false;
    options.gapAbove = [](qsizetype) { return 1; };
    options.separator = [] { return buildDivider(1); };
    auto* list = new LazyCardList(count, std::move(rows), [](qsizetype) { return QString(); }, std::move(options));
    list->setObjectName(key);
    return list;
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
    QLabel* silver = sizedLabel(formatSilver(sale.totalSilver), TextRole::bodyMedium, kTextSize);
    silver->setWordWrap(false);
    layout->addWidget(silver, 0, Qt::AlignRight | Qt::AlignTop);
    return row;
}

} // namespace

BazaarProceedsDialog::BazaarProceedsDialog(const KitServices& kit, BazaarProceedsModel proceeds)
    : m_kit(kit), m_proceeds(std::move(proceeds))
{
}

QWidget* BazaarProceedsDialog::buildContent() const
{
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(sizedLabel(u"次の商品が売れました。"_s, TextRole::bodyMedium, kTextSize));
    layout->addSpacing(12);
    layout->addWidget(dividedList(u"bazaar-proceeds-sales"_s, m_proceeds.sales.size(),
                                  [sales = m_proceeds.sales](qsizetype row) { return saleRow(sales.at(row)); }));
    layout->addWidget(buildDivider(17));
    TextStyle bold = sizedTextStyle(TextRole::titleSmall, kTextSize);
    bold.weight = QFont::Bold;
    QLabel* total = styledLabel(u"合計 "_s + formatSilver(m_proceeds.totalSilver) + u" を受け取りました"_s, bold,
                                u"bazaar-proceeds-total"_s, true);
    total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(total);
    layout->addStretch(1);
    return sizedBox(QSize(kBodyWidth, kBodyHeight), body);
}

FramedDialog* BazaarProceedsDialog::build() const
{
    return buildBazaarScrollingFrame(m_kit, u"bazaar-proceeds-dialog"_s, kMaxWidth,
                                     new DialogHeading(m_kit, u"バザーの売上金"_s, kBazaarIcon), buildContent());
}

BazaarPurchaseHistoryDialogModel bazaarPurchaseHistoryDialogModel(const GameClient& client,
                                                                  const BazaarPurchaseHistoryDialogState& state)
{
    const std::optional<BazaarModel>& bazaar = client.bazaar();
    return {bazaarHistoryItemName(bazaar, state.itemId, state.itemName), bazaarHistoryOf(bazaar, state.itemId)};
}

BazaarPurchaseHistoryDialog::BazaarPurchaseHistoryDialog(const KitServices& kit,
                                                         BazaarPurchaseHistoryDialogModel model)
    : m_kit(kit), m_model(std::move(model))
{
}

DialogHeading* BazaarPurchaseHistoryDialog::buildHeading() const
{
    return new DialogHeading(m_kit, isolated(m_model.itemName) + u"の購入履歴"_s, kItemsIcon);
}

QWidget* BazaarPurchaseHistoryDialog::buildContent() const
{
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (m_model.entries.isEmpty()) {
        QLabel* none = sizedLabel(u"購入履歴はありません。"_s, TextRole::bodyMedium, kTextSize);
        none->setObjectName(u"bazaar-product-history-empty"_s);
        none->setAlignment(Qt::AlignCenter);
        layout->addWidget(none, 1);
    } else {
        layout->addWidget(dividedList(u"bazaar-product-history"_s, m_model.entries.size(),
                                      [entries = m_model.entries](qsizetype at) -> QWidget* {
                                          auto* row = new QWidget;
                                          auto* rowLayout = new QVBoxLayout(row);
                                          rowLayout->setContentsMargins(0, 6, 0, 6);
                                          rowLayout->addWidget(new PlainTextBlock(
                                              bazaarHistoryRowText(entries.at(at)),
                                              sizedTextStyle(TextRole::bodyMedium, kTextSize)));
                                          return row;
                                      }));
        layout->addStretch(1);
    }
    return sizedBox(QSize(BazaarProceedsDialog::kBodyWidth, BazaarProceedsDialog::kBodyHeight), body);
}

FramedDialog* BazaarPurchaseHistoryDialog::build() const
{
    return buildBazaarScrollingFrame(m_kit, u"bazaar-purchase-history-dialog"_s, BazaarProceedsDialog::kMaxWidth,
                                     buildHeading(), buildContent());
}

} // namespace ov
