#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace ov {

// The service addresses of the client, all derived from one API base URL that
// is fixed at build time. Nothing is cached: every call works the result out
// again. Each endpoint takes the base as an optional last argument so that a
// client handed another base (a test server) derives the same paths from it.
class AppConfig {
public:
    AppConfig() = delete;

    // The configured values, parsed strictly; a malformed build value throws
    // JsonFormatError.
    static QUrl apiUri();
    static QUrl promotionUri();
    // The configured manifest address, trimmed; none when empty or unparsable.
    static std::optional<QUrl> assetManifestUri();

    static bool isSecureUri(const QUrl& uri);
    static bool isSecureTransportConfiguredFor(const QUrl& apiBase, const QUrl& promotion);
    static bool isSecureTransportConfigured();

    // "wss" for an https base, "ws" otherwise; path "/ws" on the API host.
    static QUrl websocketUri(const QUrl& base = apiUri());

    static QUrl clientVersionUri(const QUrl& base = apiUri());
    static QUrl locationsUri(const QUrl& base = apiUri());
    static QUrl accountRegisterUri(const QUrl& base = apiUri());
    static QUrl accountRegisterVerifyUri(const QUrl& base = apiUri());
    static QUrl accountLoginUri(const QUrl& base = apiUri());
    static QUrl passwordResetUri(const QUrl& base = apiUri());
    static QUrl passwordResetVerifyUri(const QUrl& base = apiUri());
    static QUrl passwordChangeUri(const QUrl& base = apiUri());
    static QUrl emailAddressChangeUri(const QUrl& base = apiUri());
    static QUrl emailAddressChangeVerifyUri(const QUrl& base = apiUri());
    static QUrl accountDeleteUri(const QUrl& base = apiUri());
    static QUrl characterNameCheckUri(const QUrl& base = apiUri());
    static QUrl characterOptionsUri(const QUrl& base = apiUri());
    static QUrl charactersUri(const QUrl& base = apiUri());
    static QUrl reportsUri(const QUrl& base = apiUri());
    static QUrl contactInquiriesUri(const QUrl& base = apiUri());
    static QUrl stripeCheckoutSessionUri(const QUrl& base = apiUri());

    // Builders place the id as exactly one path segment; an empty id, "." or
    // ".." throws GameApiException before any request is made.
    static QUrl characterSelectUri(const QString& characterId, const QUrl& base = apiUri());
    static QUrl characterDeleteUri(const QString& characterId, const QUrl& base = apiUri());
    static QUrl reportUri(const QString& reportId, const QUrl& base = apiUri());
    static QUrl reportMessagesUri(const QString& reportId, const QUrl& base = apiUri());
    static QUrl contactInquiryUri(const QString& inquiryId, const QUrl& base = apiUri());
    static QUrl contactInquiryMessagesUri(const QString& inquiryId, const QUrl& base = apiUri());

    // The client's own version as packaged ("1.0.0" or "1.0.0+build").
    static QString packagedClientVersion();
};

} // namespace ov
