/*
 * Chains two asynchronous steps: the dialog yields an amount, the client turns it into a checkout
 * address, and the launcher opens that address. Each continuation checks again that the page is
 * shown and stops without a message on a failed or empty result.
 */
#include "features/home/presentation/economy/economy_screens.h"

#include "core/platform/url_launcher.h"
#include "features/game/application/game_client.h"
#include "features/home/presentation/economy/gold_purchase_dialog.h"
#include "features/home/presentation/home_feature_host.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/framed_dialog.h"

// Gold bought on the checkout page, opened in the system browser.

using namespace Qt::StringLiterals;

namespace ov {

void EconomyScreens::showGoldPurchaseDialog()
{
    if (!isShown())
        return;
    const KitServices kit = m_host.kit();
    // Each answer comes back only while this feature lives.
    m_host.showGameDialog<std::int64_t>([kit]() -> QWidget* { return GoldPurchaseDialog(kit).build(); })
        .then(this, [this](Result<std::optional<std::int64_t>> chosen) {
            if (!isShown() || !chosen.hasValue() || !chosen.get())
                return;
            m_host.client()
                .createGoldCheckoutSession(*chosen.get())
                .then(this, [this](Result<std::optional<QUrl>> checkout) {
                    if (!isShown() || !checkout.hasValue() || !checkout.get())
                        return;
                    // A missing launcher and a launcher that reports failure are treated alike:
                    // the player is told that the page could not be opened.
                    UrlLauncher* launcher = m_host.urlLauncher();
                    if (!launcher || !launcher->openExternal(*checkout.get()))
                        m_host.client().showError(u"決済ページを開けませんでした"_s);
                });
        });
}

} // namespace ov
