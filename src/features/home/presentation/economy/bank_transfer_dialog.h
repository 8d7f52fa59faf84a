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
class GameClient;
struct BankAmounts;

// What the transfer counter shows: the bank, the purse and the amount
// entered.
struct BankTransferDialogModel {
    // The current shop is a bank; otherwise the dialog only says it loads.
    bool isBank = false;
    QString shopName;
    std::optional<BankStateModel> bank;
    std::optional<CharacterModel> character;
    std::int64_t amount = 0;
    friend bool operator==(const BankTransferDialogModel&, const BankTransferDialogModel&) = default;
};

// What the counter keeps of its own while it is open: the amount entered.
struct BankTransferDialogState {
    std::int64_t amount = 0;
};

// The model as `client` sees it now.
BankTransferDialogModel bankTransferDialogModel(const GameClient& client, const BankTransferDialogState& state);

// What the counter hands back.
struct BankTransferDialogActions {
    std::function<void(std::int64_t)> changeAmount;
    std::function<void()> deposit;
    std::function<void()> withdraw;
};

// シルバーの預け入れ・引き出し: the purse, the account and the amount to
// move, set digit by digit. Built afresh from its model at every change.
class BankTransferDialog {
public:
    BankTransferDialog(const KitServices& kit, BankTransferDialogModel model, BankTransferDialogActions actions);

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
    BankAmounts bankAmounts() const;

    KitServices m_kit;
    BankTransferDialogModel m_model;
    BankTransferDialogActions m_actions;
};

} // namespace ov
