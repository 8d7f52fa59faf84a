#include "features/home/presentation/home_page_state.h"

// The bag, crafting, gold purchase and the bazaar's proceeds.

namespace ov {

void HomePageState::scheduleBazaarProceedsDialog() {}

void HomePageState::showInventoryDialog() {}

void HomePageState::showCraftDialog() {}

void HomePageState::showGoldPurchaseDialog() {}

} // namespace ov
