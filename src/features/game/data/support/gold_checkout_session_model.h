#pragma once

#include <QString>
#include <QUrl>

namespace ov {

// The payment page the server prepared for a gold purchase. The address is
// always https: the player enters payment details there.
struct GoldCheckoutSessionModel {
    QUrl checkoutUrl;

    // Throws GameApiException "決済ページのURLが不正です" when `address` does
    // not parse as a URI or its scheme is not https (an empty text has none).
    static GoldCheckoutSessionModel fromCheckoutAddress(const QString& address);

    friend bool operator==(const GoldCheckoutSessionModel&, const GoldCheckoutSessionModel&) = default;
};

} // namespace ov
