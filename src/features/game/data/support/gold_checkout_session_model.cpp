#include "features/game/data/support/gold_checkout_session_model.h"

#include "core/errors/user_facing_error.h"

using namespace Qt::StringLiterals;

namespace ov {

GoldCheckoutSessionModel GoldCheckoutSessionModel::fromCheckoutAddress(const QString& address)
{
    const QUrl url(address, QUrl::TolerantMode);
    // Parsing lower-cases the scheme. Plain http is refused as well: the page
    // takes payment details, so it must not travel in the clear.
    if (!url.isValid() || url.scheme() != u"https"_s)
        throw GameApiException(u"決済ページのURLが不正です"_s);
    return {.checkoutUrl = url};
}

} // namespace ov
