#pragma once

#include "features/game/data/shop/bazaar_models.h"
#include "features/home/presentation/kit/kit_services.h"
#include "features/home/presentation/kit/list_rows.h"

#include <QList>
#include <QString>

#include <tuple>

class QWidget;

namespace ov {

class DialogHeading;
class FramedDialog;
class GameClient;

// バザーの売上金: the sales of one or more payments and their total. It shows
// what it was given and is not rebuilt; only its 閉じる closes it.
class BazaarProceedsDialog {
public:
    static constexpr double kMaxWidth = 640;
    static constexpr int kBodyWidth = 592;
    static constexpr int kBodyHeight = 520;

    BazaarProceedsDialog(const KitServices& kit, BazaarProceedsModel proceeds);

    FramedDialog* build() const;

private:
    QWidget* buildContent() const;

    KitServices m_kit;
    BazaarProceedsModel m_proceeds;
};

// A purchase of the history. Purchases are told apart by their id and,
// among purchases of one id, by their place.
struct BazaarHistoryRow {
    BazaarPurchaseHistoryModel entry;
    int repeat = 0; // how many of the same id come before it
    friend bool operator==(const BazaarHistoryRow&, const BazaarHistoryRow&) = default;
};

// `entries` in their order as the history's rows.
KeyedRows<BazaarHistoryRow> bazaarHistoryRows(const QList<BazaarPurchaseHistoryModel>& entries);

// What the purchase history shows: the item's name and the player's
// purchases of it.
struct BazaarPurchaseHistoryDialogModel {
    QString itemName;
    KeyedRows<BazaarHistoryRow> entries;
    friend bool operator==(const BazaarPurchaseHistoryDialogModel&, const BazaarPurchaseHistoryDialogModel&) =
        default;
    static constexpr auto lists() { return std::tuple(&BazaarPurchaseHistoryDialogModel::entries); }
};

// What the history keeps of its own: the item it opened for, and the name
// it shows while the market names it nowhere.
struct BazaarPurchaseHistoryDialogState {
    QString itemId;
    QString itemName;
};

// The model as `client` sees it now.
BazaarPurchaseHistoryDialogModel bazaarPurchaseHistoryDialogModel(const GameClient& client,
                                                                  const BazaarPurchaseHistoryDialogState& state);

// "<name>の購入履歴": the player's own purchases of one item at this market.
// A change of the purchases alone goes to their list. It hands nothing back.
class BazaarPurchaseHistoryDialog {
public:
    BazaarPurchaseHistoryDialog(const KitServices& kit, BazaarPurchaseHistoryDialogModel model);

    DialogHeading* buildHeading() const;
    QWidget* buildContent() const;
    FramedDialog* build() const;

private:
    KitServices m_kit;
    BazaarPurchaseHistoryDialogModel m_model;
};

} // namespace ov
