/*
 * Turns bazaar data into what its screens list, count and say, with no widgets and no state of its
 * own besides the fixed category list. The market's listings and purchase history are first
 * reduced to one representative per item; the summaries, the per-item lists and the detail rows
 * are then looked up by that representative's item id. Payments from sales are merged apart from
 * this, before they are shown. The text builders share one plain number format and take silver
 * amounts from formatSilver. A missing bazaar gives empty lists or the caller's fallback.
 */
#include "features/home/presentation/economy/bazaar_rules.h"

#include "core/math/saturating_math.h"
#include "core/text/money_text.h"
#include "core/text/unicode_text.h"
#include "features/game/data/ability/ability_labels.h"
#include "features/home/presentation/items/item_vocabulary.h"

#include <QDateTime>
#include <QHash>
#include <QSet>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

// QString::number ignores the locale and adds no grouping, so 1200 becomes "1200" on every
// machine.
QString number(std::int64_t value)
{
    return QString::number(value);
}

// The date follows the time zone of the player's machine, so one instant near midnight can read as
// different days on two machines. Month and day are not padded.
QString localDateText(Instant time)
{
    const QDate date = QDateTime::fromMSecsSinceEpoch(time.millisecondsSinceEpoch()).toLocalTime().date();
    return number(date.year()) + u"/"_s + number(date.month()) + u"/"_s + number(date.day());
}

// Power and duration appear from 1 up, so a zero leaves no trace: power 5 for 3 turns gives the
// name, then "5 3ターン", and power 0 for 3 turns gives the name and "3ターン".
QString effectText(const CraftedEffectModel& effect)
{
    QString text = isolated(effect.name);
    if (effect.power >= 1)
        text += u" "_s + number(effect.power);
    if (effect.durationTurns >= 1)
        text += u" "_s + number(effect.durationTurns) + u"ターン"_s;
    return text;
}

} // namespace

BazaarProceedsModel combineBazaarProceeds(const BazaarProceedsModel& pending, const BazaarProceedsModel& arrived)
{
    BazaarProceedsModel combined;
    // Holds positions in combined.sales, not pointers, because append may move the list's
    // elements. The location is part of the key, so one item sold in two markets keeps two rows.
    QHash<std::pair<QString, QString>, qsizetype> placeOf;
    const auto gather = [&](const QList<BazaarProceedsSaleModel>& sales) {
        for (const BazaarProceedsSaleModel& sale : sales) {
            const std::pair<QString, QString> key{sale.locationId, sale.itemId};
            const auto found = placeOf.constFind(key);
            if (found == placeOf.constEnd()) {
                placeOf.insert(key, combined.sales.size());
                combined.sales.append(sale);
                continue;
            }
            // Suppose pending holds 3 pieces for 300 of an item and 2 more arrive for 200 from the
            // same market: the row keeps its place and becomes 5 pieces for 500. Repeats within
            // one list merge the same way. The reference is safe to hold because nothing is
            // appended while it is in use.
            BazaarProceedsSaleModel& held = combined.sales[*found];
            held.itemName = sale.itemName;
            held.quantity = saturatingAdd(held.quantity, sale.quantity);
            held.totalSilver = saturatingAdd(held.totalSilver, sale.totalSilver);
            // "Later" means later in gathering order; the dates are not compared. A sale without a
            // date must not erase a known one.
            if (sale.purchasedAt)
                held.purchasedAt = sale.purchasedAt;
        }
    };
    // Pending goes first so that its rows keep their places and new pairs follow them.
    gather(pending.sales);
    gather(arrived.sales);
    // Taken from the two totals, not from the rows, so it need not equal the sum of the rows.
    combined.totalSilver = saturatingAdd(pending.totalSilver, arrived.totalSilver);
    return combined;
}

QList<BazaarListingModel> bazaarProductsFor(const BazaarModel& bazaar)
{
    QList<BazaarListingModel> products;
    // Shared by both loops: an item with a live listing gets no second representative from the
    // history.
    QSet<QString> known;
    for (const BazaarListingModel& listing : bazaar.listings) {
        if (listing.itemId.isEmpty() || known.contains(listing.itemId))
            continue;
        known.insert(listing.itemId);
        products.append(listing);
    }
    for (const BazaarPurchaseHistoryModel& entry : bazaar.purchaseHistory) {
        if (entry.itemId.isEmpty() || known.contains(entry.itemId))
            continue;
        known.insert(entry.itemId);
        BazaarListingModel representative;
        // An entry with id "42" becomes "history-42", which marks the id as made from a purchase.
        // Fields not copied below, such as the description, stay at their defaults.
        representative.id = u"history-"_s + entry.id;
        representative.itemId = entry.itemId;
        representative.itemName = entry.itemName;
        representative.itemKind = entry.itemKind;
        representative.priceSilver = entry.priceSilver;
        representative.equipment = entry.equipment;
        representative.learning = entry.learning;
        representative.collectionLearning = entry.collectionLearning;
        representative.unlockingLearning = entry.unlockingLearning;
        products.append(representative);
    }
    return products;
}

const QList<BazaarCategory>& bazaarCategories()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and bazaarKindLabel can ask for it per product cheaply.
    static const QList<BazaarCategory> categories{
        {u""_s, u"すべて"_s},         {u"equipment"_s, u"装備"_s}, {u"consumable"_s, u"道具"_s},
        {u"material"_s, u"素材"_s},   {u"bag"_s, u"カバン"_s},     {u"guidebook"_s, u"指南書"_s},
        {u"spellbook"_s, u"魔法書"_s}, {u"recipe"_s, u"レシピ"_s},
    };
    return categories;
}

QString bazaarKindLabel(const QString& kind)
{
    // The category labels, except that a recipe card shows its kind as sent.
    for (const BazaarCategory& category : bazaarCategories()) {
        // The entry with an empty value stands for no kind; skipping it lets an empty kind come
        // back empty instead of with a category's label.
        if (!category.value.isEmpty() && category.value != u"recipe" && category.value == kind)
            return category.label;
    }
    return kind;
}

QStringList bazaarProductSummaries(const BazaarModel& bazaar, const QList<BazaarListingModel>& products)
{
    // Counted once for the whole market: thousands of products each
    // counting every listing would cost their square.
    QHash<QString, qsizetype> listings;
    for (const BazaarListingModel& listing : bazaar.listings)
        ++listings[listing.itemId];
    QHash<QString, qsizetype> history;
    for (const BazaarPurchaseHistoryModel& entry : bazaar.purchaseHistory)
        ++history[entry.itemId];
    QStringList summaries;
    summaries.reserve(products.size());
    for (const BazaarListingModel& representative : products) {
        // value() answers 0 for an item without entries and inserts nothing. Three listings and no
        // purchases of a material read "素材・出品3件・履歴0件". The result has one line per product at the
        // same index.
        summaries.append(bazaarKindLabel(representative.itemKind) + u"・出品"_s
                         + number(listings.value(representative.itemId)) + u"件・履歴"_s
                         + number(history.value(representative.itemId)) + u"件"_s);
    }
    return summaries;
}

QList<BazaarListingModel> bazaarListingsOf(const std::optional<BazaarModel>& bazaar, const QString& itemId)
{
    QList<BazaarListingModel> listings;
    if (!bazaar)
        return listings;
    for (const BazaarListingModel& listing : bazaar->listings) {
        if (listing.itemId == itemId)
            listings.append(listing);
    }
    return listings;
}

QList<BazaarPurchaseHistoryModel> bazaarHistoryOf(const std::optional<BazaarModel>& bazaar, const QString& itemId)
{
    QList<BazaarPurchaseHistoryModel> entries;
    if (!bazaar)
        return entries;
    for (const BazaarPurchaseHistoryModel& entry : bazaar->purchaseHistory) {
        if (entry.itemId == itemId)
            entries.append(entry);
    }
    return entries;
}

QString bazaarHistoryItemName(const std::optional<BazaarModel>& bazaar, const QString& itemId,
                              const QString& fallback)
{
    // Both lookups give empty lists without a bazaar, so that case falls through to the fallback
    // with no check here.
    const QList<BazaarPurchaseHistoryModel> entries = bazaarHistoryOf(bazaar, itemId);
    if (!entries.isEmpty())
        return entries.first().itemName;
    const QList<BazaarListingModel> listings = bazaarListingsOf(bazaar, itemId);
    if (!listings.isEmpty())
        return listings.first().itemName;
    return fallback;
}

QString bazaarHistoryRowText(const BazaarPurchaseHistoryModel& entry)
{
    QString text = number(entry.quantity) + u"個・束価格 "_s + formatSilver(entry.totalSilver);
    if (entry.purchasedAt)
        text += u"\n"_s + localDateText(*entry.purchasedAt);
    return text;
}

QString bazaarSellerText(const BazaarListingModel& listing)
{
    return u"出品者："_s + (listing.sellerName.isEmpty() ? u"不明"_s : isolated(listing.sellerName));
}

QString bazaarQuantityText(std::int64_t quantity)
{
    return number(quantity) + u"個"_s;
}

QString bazaarPriceText(const BazaarListingModel& listing)
{
    // A live listing's priceSilver covers the whole bundle, so it is not multiplied by the
    // quantity.
    return u"束価格 "_s + formatSilver(listing.priceSilver);
}

QString bazaarListingStatusText(const EquipmentModel& piece)
{
    QStringList parts{
        equipmentSummaryText(piece),
        u"現在耐久 "_s + durabilityPercentText(piece.durabilityPercent) + u"%"_s,
        u"残り修繕回数 "_s + number(piece.repairCount) + u"/"_s + number(piece.maxRepairCount) + u"回"_s,
        u"品質 "_s + qualityDisplayText(piece.quality),
    };
    // The effects form a single part with their own separator, "・", so " · " still divides the
    // parts. With no effects the label is left out too.
    if (!piece.additionalEffects.isEmpty()) {
        QStringList effects;
        for (const CraftedEffectModel& effect : piece.additionalEffects)
            effects.append(effectText(effect));
        parts.append(u"錬金効果 "_s + effects.join(u"・"_s));
    }
    return parts.join(u" · "_s);
}

QList<ShopDetailLine> bazaarProductDetailLines(const BazaarListingModel& listing)
{
    QList<ShopDetailLine> lines;
    if (!listing.description.isEmpty())
        lines.append(ShopDetailLine::row(u"説明"_s, listing.description));
    // The wording comes from inventoryItemKindLabel, not from bazaarKindLabel as on the cards, so
    // the two can name a kind differently. An empty kind reads 商品.
    const QString kind = listing.itemKind.isEmpty() ? u"商品"_s : inventoryItemKindLabel(listing.itemKind);
    lines.append(ShopDetailLine::row(u"種別"_s, kind));
    if (listing.equipment) {
        const EquipmentModel& piece = *listing.equipment;
        lines.append(ShopDetailLine::divider());
        lines.append(ShopDetailLine::row(u"分類"_s, equipmentCategoryLabel(piece.category, piece.slot)));
        // The artisan slot takes precedence for the 部位 row; the 分類 row above uses the plain slot.
        const QString slot = piece.artisanSlot.isEmpty() ? piece.slot : piece.artisanSlot;
        lines.append(ShopDetailLine::row(u"部位"_s, equipmentSlotLabel(slot, piece.isTwoHanded())));
        lines.append(ShopDetailLine::row(u"属性"_s, elementLabel(piece.element)));
    }
    // This and the two checks below are independent: a listing carrying several kinds of learning
    // shows them all, in this order.
    if (listing.learning) {
        lines.append(ShopDetailLine::divider());
        appendShopAbilityLines(lines, *listing.learning);
    }
    if (listing.collectionLearning)
        appendShopSkillLines(lines, listing.collectionLearning->name, listing.collectionLearning->level,
                             listing.collectionLearning->requirements);
    if (listing.unlockingLearning)
        appendShopSkillLines(lines, listing.unlockingLearning->name, listing.unlockingLearning->level,
                             listing.unlockingLearning->requirements);
    return lines;
}

QString bazaarPurchaseConfirmationText(const BazaarListingModel& listing)
{
    // With 20 pieces remaining and priceSilver 500, this asks about 20 pieces for 500 in all,
    // since a listing is bought whole.
    return u"「"_s + isolated(listing.itemName) + u"」を"_s + number(listing.remainingQuantity) + u"個、"_s
           + formatSilver(listing.priceSilver) + u"で購入します。この出品を購入しますか？"_s;
}

std::optional<QString> bazaarOwnPlayerId(const std::optional<QString>& sessionPlayerId,
                                         const std::optional<QString>& characterPlayerId)
{
    // Presence decides, not content: a session id that is set wins even if it is an empty string.
    return sessionPlayerId ? sessionPlayerId : characterPlayerId;
}

bool bazaarListable(const InventoryItemModel& item)
{
    return item.bazaarTradable && item.equippedSlot.isEmpty() && item.quantity >= 1;
}

std::int64_t bazaarListingMaxQuantity(const InventoryItemModel& item)
{
    // 150 pieces give 99, 40 give 40, and 0 gives 1. The floor keeps the range starting at 1 valid
    // for a stack that has run out.
    return std::max<std::int64_t>(1, std::min<std::int64_t>(item.quantity, 99));
}

} // namespace ov
