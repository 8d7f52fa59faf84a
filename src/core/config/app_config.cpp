/*
 * Turns the addresses fixed at build time into URLs and derives the endpoints from them. Each
 * endpoint copies a base URL and replaces its path through withPath(); ids go through
 * pathSegment() first. The API and promotion addresses must parse or they throw, while the
 * manifest address is optional and simply comes back as none.
 */
#include "core/config/app_config.h"

#include "core/config/build_config.h"
#include "core/errors/user_facing_error.h"
#include "core/json/json_errors.h"

using namespace Qt::StringLiterals;

namespace ov {

namespace {

QUrl parseStrict(const char* text)
{
    QUrl url(QString::fromUtf8(text), QUrl::StrictMode);
    // A text without a scheme, such as "host/api", parses as a valid relative URL, so validity
    // alone is not enough here.
    if (!url.isValid() || url.isRelative())
        throw JsonFormatError("invalid configured URL: " + url.errorString().toStdString());
    return url;
}

QUrl withPath(const QUrl& base, const QString& encodedPath)
{
    QUrl uri = base;
    // This mode reads "%2F" as an escape already made; decoded mode would encode its percent sign
    // again as "%25".
    uri.setPath(encodedPath, QUrl::StrictMode);
    return uri;
}

// The id as one percent-encoded path segment: a "/" or "?" in it can never
// change which endpoint the request reaches.
QString pathSegment(const QString& id)
{
    // Percent encoding leaves dots as they are, so "." and ".." would still act as path steps, and
    // an empty id would leave the segment out.
    if (id.isEmpty() || id == u"." || id == u"..")
        throw GameApiException(u"IDが不正です"_s);
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

} // namespace

QUrl AppConfig::apiUri() { return parseStrict(build::kApiBaseUrl); }
QUrl AppConfig::promotionUri() { return parseStrict(build::kPromotionUrl); }

std::optional<QUrl> AppConfig::assetManifestUri()
{
    const QString text = QString::fromUtf8(build::kAssetManifestUrl).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // Parsed tolerantly, unlike the other configured addresses: small mistakes are corrected, and
    // what still fails counts as not configured instead of throwing.
    QUrl url(text, QUrl::TolerantMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

bool AppConfig::isSecureUri(const QUrl& uri) { return uri.scheme() == u"https"; }

bool AppConfig::isSecureTransportConfiguredFor(const QUrl& apiBase, const QUrl& promotion)
{
    return isSecureUri(apiBase) && isSecureUri(promotion);
}

// Answers false for a readable address with another scheme; a malformed one throws out of
// parseStrict() instead.
bool AppConfig::isSecureTransportConfigured()
{
    return isSecureTransportConfiguredFor(apiUri(), promotionUri());
}

QUrl AppConfig::websocketUri(const QUrl& base)
{
    QUrl uri = withPath(base, u"/ws"_s);
    uri.setScheme(base.scheme() == u"https" ? u"wss"_s : u"ws"_s);
    return uri;
}

QUrl AppConfig::clientVersionUri(const QUrl& base) { return withPath(base, u"/api/v1/client-version"_s); }
QUrl AppConfig::locationsUri(const QUrl& base) { return withPath(base, u"/api/v1/locations"_s); }
QUrl AppConfig::accountRegisterUri(const QUrl& base) { return withPath(base, u"/api/v1/auth/register"_s); }
QUrl AppConfig::accountRegisterVerifyUri(const QUrl& base)
{
    return withPath(base, u"/api/v1/auth/register/verify"_s);
}
QUrl AppConfig::accountLoginUri(const QUrl& base) { return withPath(base, u"/api/v1/auth/login"_s); }
QUrl AppConfig::passwordResetUri(const QUrl& base) { return withPath(base, u"/api/v1/auth/password/reset"_s); }
QUrl AppConfig::passwordResetVerifyUri(const QUrl& base)
{
    return withPath(base, u"/api/v1/auth/password/reset/verify"_s);
}
QUrl AppConfig::passwordChangeUri(const QUrl& base) { return withPath(base, u"/api/v1/auth/password/change"_s); }
QUrl AppConfig::emailAddressChangeUri(const QUrl& base) { return withPath(base, u"/api/v1/auth/email/change"_s); }
QUrl AppConfig::emailAddressChangeVerifyUri(const QUrl& base)
{
    return withPath(base, u"/api/v1/auth/email/change/verify"_s);
}
QUrl AppConfig::accountDeleteUri(const QUrl& base) { return withPath(base, u"/api/v1/auth/account"_s); }
QUrl AppConfig::characterNameCheckUri(const QUrl& base) { return withPath(base, u"/api/v1/character-name-check"_s); }
QUrl AppConfig::characterOptionsUri(const QUrl& base) { return withPath(base, u"/api/v1/character-options"_s); }
// The builders for a single character repeat this path as their prefix, so a change here has to be
// made there too; the same goes for reports and contact inquiries.
QUrl AppConfig::charactersUri(const QUrl& base) { return withPath(base, u"/api/v1/characters"_s); }
QUrl AppConfig::reportsUri(const QUrl& base) { return withPath(base, u"/api/v1/reports"_s); }
QUrl AppConfig::contactInquiriesUri(const QUrl& base) { return withPath(base, u"/api/v1/contact-inquiries"_s); }
QUrl AppConfig::stripeCheckoutSessionUri(const QUrl& base)
{
    return withPath(base, u"/api/v1/payments/stripe/checkout-session"_s);
}

// An id "a/b" gives "/api/v1/characters/a%2Fb/select": the slash stays inside its segment.
QUrl AppConfig::characterSelectUri(const QString& characterId, const QUrl& base)
{
    return withPath(base, u"/api/v1/characters/" + pathSegment(characterId) + u"/select");
}
QUrl AppConfig::characterDeleteUri(const QString& characterId, const QUrl& base)
{
    return withPath(base, u"/api/v1/characters/" + pathSegment(characterId));
}
QUrl AppConfig::reportUri(const QString& reportId, const QUrl& base)
{
    return withPath(base, u"/api/v1/reports/" + pathSegment(reportId));
}
QUrl AppConfig::reportMessagesUri(const QString& reportId, const QUrl& base)
{
    return withPath(base, u"/api/v1/reports/" + pathSegment(reportId) + u"/messages");
}
QUrl AppConfig::contactInquiryUri(const QString& inquiryId, const QUrl& base)
{
    return withPath(base, u"/api/v1/contact-inquiries/" + pathSegment(inquiryId));
}
QUrl AppConfig::contactInquiryMessagesUri(const QString& inquiryId, const QUrl& base)
{
    return withPath(base, u"/api/v1/contact-inquiries/" + pathSegment(inquiryId) + u"/messages");
}

// Any "+build" suffix is still on it; ClientVersionChecker::loadPackageVersion() cuts it off.
QString AppConfig::packagedClientVersion() { return QString::fromUtf8(build::kClientVersion); }

} // namespace ov
