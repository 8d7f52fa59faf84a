#pragma once

#include "features/game/data/character/character_model.h"
#include "features/game/data/shop/bank_state_model.h"
#include "features/game/data/shop/shop_model.h"

#include <cstdint>
#include <optional>

namespace ov {

// What the bank counters can move, from the bank's state (else the
// character's purse). Every figure is at least 0, however the server's
// numbers stand.
struct BankAmounts {
    // The most either side may hold.
    static constexpr std::int64_t kLimit = 9'000'000'000'000'000;
    // What ten digits can show.
    static constexpr std::int64_t kEditorLimit = 9'999'999'999;

    std::int64_t onHand = 0;
    std::int64_t balance = 0;
    std::int64_t depositable = 0;
    std::int64_t withdrawable = 0;
    std::int64_t editorMaximum = 0;
    std::int64_t freeStorage = 0;
};

BankAmounts bankAmountsFor(const std::optional<BankStateModel>& bank, const CharacterModel* character);

// The shop is a bank: the only shop whose counters are the bank's.
bool isBankShop(const std::optional<ShopModel>& shop);

} // namespace ov
