#pragma once

#include "features/game/data/character/character_model.h"
#include "features/game/data/shop/bank_state_model.h"
#include "features/home/presentation/kit/kit_services.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class QWidget;

namespace ov {

class DialogHeading;
class FramedDialog;

// シルバーの預け入れ・引き出し: the purse, the account and the amount to
// move, set digit by digit. Built afresh from the client at every change;
// the amount is the opener's to keep.
class BankTransferDialog {
public:
    explicit BankTransferDialog(const KitServices& kit);

    // The current shop is a bank; otherwise the dialog only says it loads.
    bool isBank = false;
    QString shopName;
    std::optional<BankStateModel> bank;
    std::optional<CharacterModel> character;
    std::int64_t amount = 0;

    std::function<void(std::int64_t)> onAmountChanged;
    std::function<void()> onDeposit;
    std::function<void()> onWithdraw;

    // The notice under the balances: its key and text; empty when none.
    std::pair<QString, QString> notice() const;
    bool canDeposit() const;
    bool canWithdraw() const;

    DialogHeading* buildHeading() const;
    QWidget* buildContent() const;
    QList<QWidget*> buildActions() const;
    FramedDialog* build() const;

    static constexpr double kMaxWidth = 688;
    static constexpr int kBodyWidth = 640;
    static constexpr int kBodyHeight = 520;

private:
    KitServices m_kit;
};

} // namespace ov
