/*
 * Forwards the page's item and economy requests to the screens that carry them out, which must
 * exist by then except where a method tests for them.
 */
#include "features/home/presentation/home_page_state.h"

#include "features/home/presentation/economy/economy_screens.h"
#include "features/home/presentation/items/item_screens.h"

// The bag, crafting, gold purchase and the bazaar's proceeds.

namespace ov {

void HomePageState::scheduleBazaarProceedsDialog()
{
    // Without the economy screens the request is simply dropped.
    if (m_economy)
        m_economy->scheduleBazaarProceedsDialog();
}

void HomePageState::showInventoryDialog()
{
    m_items->showInventoryDialog();
}

bool HomePageState::hasIncomingExchangeOffer() const
{
    return m_items->hasIncomingExchangeOffer();
}

void HomePageState::showCraftDialog()
{
    m_items->showCraftDialog();
}

void HomePageState::showGoldPurchaseDialog()
{
    m_economy->showGoldPurchaseDialog();
}

} // namespace ov
