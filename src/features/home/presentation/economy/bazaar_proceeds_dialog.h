#pragma once

#include "features/game/data/shop/bazaar_models.h"
#include "features/home/presentation/kit/kit_services.h"

#include <QList>
#include <QString>

class QWidget;

namespace ov {

class DialogHeading;
class FramedDialog;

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

// "<name>の購入履歴": the player's own purchases of one item at this market,
// built again at every change.
class BazaarPurchaseHistoryDialog {
public:
    BazaarPurchaseHistoryDialog(const KitServices& kit, QString itemName, QList<BazaarPurchaseHistoryModel> entries);

    DialogHeading* buildHeading() const;
    QWidget* buildContent() const;
    FramedDialog* build() const;

private:
    KitServices m_kit;
    QString m_itemName;
    QList<BazaarPurchaseHistoryModel> m_entries;
};

} // namespace ov
