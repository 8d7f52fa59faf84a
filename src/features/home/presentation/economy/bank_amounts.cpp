/*
 * Works out how much silver can move each way between purse and bank, and how many items the
 * storage can still take, with differences that saturate instead of overflowing.
 */
#include "features/home/presentation/economy/bank_amounts.h"

#include "core/math/saturating_math.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ov {

BankAmounts bankAmountsFor(const std::optional<BankStateModel>& bank, const CharacterModel* character)
{
    BankAmounts amounts;
    amounts.onHand = bank ? bank->walletSilver : character ? character->silver : 0;
    amounts.balance = bank ? bank->bankSilver : 0;
    const auto nonNegative = [](std::int64_t value) { return std::max<std::int64_t>(0, value); };
    // The lesser of what one side holds and what the other has room for: with 500 on hand and a
    // balance 200 below kLimit, 200 can be deposited.
    amounts.depositable =
        nonNegative(std::min(amounts.onHand, saturatingSubtract(BankAmounts::kLimit, amounts.balance)));
    amounts.withdrawable =
        nonNegative(std::min(amounts.balance, saturatingSubtract(BankAmounts::kLimit, amounts.onHand)));
    // One maximum serves both directions, so it can exceed what one of them allows.
    amounts.editorMaximum =
        std::min(std::max(amounts.depositable, amounts.withdrawable), BankAmounts::kEditorLimit);
    amounts.freeStorage =
        bank ? nonNegative(saturatingSubtract(bank->storageCapacity, bank->storageUsedItems)) : 0;
    return amounts;
}

bool isBankShop(const std::optional<ShopModel>& shop)
{
    return shop && shop->kind == u"bank";
}

} // namespace ov
