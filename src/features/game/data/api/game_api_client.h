#pragma once

#include "core/async/pending.h"
#include "core/config/app_config.h"
#include "core/net/http_client.h"
#include "core/time/instant.h"
#include "features/game/data/account/account_session.h"
#include "features/game/data/account/character_creation_models.h"
#include "features/game/data/account/code_confirmation_requests.h"
#include "features/game/data/api/game_api_request_frame.h"
#include "features/game/data/support/contact_inquiry_models.h"
#include "features/game/data/support/gold_checkout_session_model.h"
#include "features/game/data/support/report_models.h"
#include "features/game/data/world/location_model.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <cstdint>

namespace ov {

struct GameApiClientOptions {
    // Sent as "X-Client-Version" on every request. The app shell passes the
    // packaged version; a game session's own client keeps this default.
    QString clientVersion = QStringLiteral("1.0.0");
    // Every endpoint is derived from this base.
    QUrl baseUrl = AppConfig::apiUri();
    HttpClientFactory httpClientFactory = platformHttpClientFactory();
};

// The game server's REST interface. Calls are independent and may overlap;
// each answers through a Pending whose failures are described on
// GameApiRequestFrame. A call still in flight when the client is destroyed
// never answers.
class GameApiClient {
public:
    explicit GameApiClient(GameApiClientOptions options = {});
    GameApiClient(const GameApiClient&) = delete;
    GameApiClient& operator=(const GameApiClient&) = delete;

    // After this, every call fails with HttpError.
    void close();

    // The world's locations in the server's order. Unauthorised.
    Pending<QList<LocationModel>> fetchLocations();

    // Accounts. `token` is the session's bearer token. Calls that take a
    // character, report or inquiry id fail with GameApiException "IDが不正です"
    // before anything is sent when the id is empty, "." or "..".
    Pending<EmailVerificationRequest> startAccountRegistration(const QString& email, const QString& loginId,
                                                               const QString& password);
    Pending<AccountSession> verifyAccountRegistration(const QString& code, const QString& verificationId);
    Pending<AccountSession> loginAccount(const QString& loginId, const QString& password);
    Pending<PasswordResetRequest> startPasswordReset(const QString& email);
    Pending<void> completePasswordReset(const QString& code, const QString& newPassword,
                                        const QString& verificationId);
    Pending<void> changeAccountPassword(const QString& currentPassword, const QString& newPassword,
                                        const QString& token);
    Pending<EmailAddressChangeRequest> startEmailAddressChange(const QString& newEmail, const QString& token);
    // The confirmed address.
    Pending<QString> completeEmailAddressChange(const QString& code, const QString& token,
                                                const QString& verificationId);
    Pending<void> deleteAccount(const QString& token);

    // Characters. True when the server refuses the name.
    Pending<bool> checkCharacterName(const QString& name, const QString& token);
    Pending<CharacterCreationOptionsModel> fetchCharacterOptions();
    Pending<CharacterCreationResultModel> createCharacter(const CharacterCreationChoices& choices,
                                                          const QString& token);
    Pending<AccountSession> selectCharacter(const QString& characterId, const QString& token);
    // The account as it is after the deletion.
    Pending<AccountSession> deleteCharacter(const QString& characterId, const QString& token);

    // Reports and contact inquiries.
    Pending<QList<ReportModel>> fetchReports(const QString& token);
    Pending<ReportModel> fetchReport(const QString& reportId, const QString& token);
    // The incident time goes out in UTC.
    Pending<ReportModel> createReport(Instant incidentAt, const QString& location, const QString& method,
                                      const QString& offender, const QString& violation, const QString& token);
    Pending<ReportMessageModel> addReportMessage(const QString& reportId, const QString& text, const QString& token);
    Pending<QList<ContactInquiryModel>> fetchContactInquiries(const QString& token);
    Pending<ContactInquiryModel> fetchContactInquiry(const QString& inquiryId, const QString& token);
    Pending<ContactInquiryModel> createContactInquiry(const QString& category, const QString& subject,
                                                      const QString& body, const QString& token);
    Pending<ContactInquiryMessageModel> addContactInquiryMessage(const QString& inquiryId, const QString& text,
                                                                 const QString& token);

    // The payment page for buying `goldAmount` gold; fails with
    // GameApiException "決済ページのURLが不正です" unless the server's address
    // is https.
    Pending<GoldCheckoutSessionModel> createGoldCheckoutSession(std::int64_t goldAmount, const QString& token);

private:
    QUrl m_baseUrl;
    GameApiRequestFrame m_frame;
};

} // namespace ov
