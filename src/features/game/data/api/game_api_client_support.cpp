/*
 * The report, contact inquiry and gold purchase calls of the REST client. Reading calls send an
 * authorised request without a body and creating calls a JSON POST, all with the session's token.
 * Calls on one existing report or inquiry go through sendTo, because their endpoint contains an id
 * that may be refused. Single objects arrive wrapped under a key such as "report" or "message",
 * and requireObjectUnder unwraps them before the model reads them.
 */
#include "features/game/data/account/account_reading.h"
#include "features/game/data/api/game_api_call_helpers.h"
#include "features/game/data/api/game_api_client.h"

namespace ov {

using account_reading::requireObjectUnder;
using game_api::authorisedGet;
using game_api::jsonPost;
using json::toJsonText;

Pending<QList<ReportModel>> GameApiClient::fetchReports(const QString& token)
{
    // The reader captures nothing, so it does not depend on the token reference or other arguments
    // that may be gone when the answer arrives.
    return m_frame.requestObject(authorisedGet(AppConfig::reportsUri(m_baseUrl), token), [](const Json& answer) {
        return json::readObjectList(answer, "reports", &ReportModel::fromJson);
    });
}

Pending<ReportModel> GameApiClient::fetchReport(const QString& reportId, const QString& token)
{
    // The outer lambdas may capture by reference, as sendTo runs them before returning; the inner
    // reader runs later and must not.
    return game_api::sendTo([&] { return AppConfig::reportUri(reportId, m_baseUrl); }, [&](QUrl url) {
        return m_frame.requestObject(authorisedGet(std::move(url), token), [](const Json& answer) {
            // An answer without the wrapping object throws JsonTypeError here, before the model's
            // reader runs.
            return ReportModel::fromJson(requireObjectUnder(answer, "report"));
        });
    });
}

Pending<ReportModel> GameApiClient::createReport(Instant incidentAt, const QString& location, const QString& method,
                                                 const QString& offender, const QString& violation,
                                                 const QString& token)
{
    // Converting to UTC keeps the moment independent of the player's time zone: an incident at
    // 21:00 in UTC+9 goes out as 12:00.
    Json body = {{"incident_at", toJsonText(incidentAt.toIso8601Utc())},
                 {"location", toJsonText(location)},
                 {"offender", toJsonText(offender)},
                 {"violation", toJsonText(violation)},
                 {"method", toJsonText(method)}};
    // The endpoint is the one fetchReports reads from; only the method and body tell the two calls
    // apart.
    return m_frame.requestObject(jsonPost(AppConfig::reportsUri(m_baseUrl), std::move(body), token),
                                 [](const Json& answer) {
                                     return ReportModel::fromJson(requireObjectUnder(answer, "report"));
                                 });
}

Pending<ReportMessageModel> GameApiClient::addReportMessage(const QString& reportId, const QString& text,
                                                            const QString& token)
{
    return game_api::sendTo([&] { return AppConfig::reportMessagesUri(reportId, m_baseUrl); }, [&](QUrl url) {
        // The answer holds the new message and not the whole report, so a caller that shows the
        // exchange has to append it or fetch the report again.
        return m_frame.requestObject(jsonPost(std::move(url), {{"text", toJsonText(text)}}, token),
                                     [](const Json& answer) {
                                         return ReportMessageModel::fromJson(requireObjectUnder(answer, "message"));
                                     });
    });
}

Pending<QList<ContactInquiryModel>> GameApiClient::fetchContactInquiries(const QString& token)
{
    // Follows fetchReports, with the list under "inquiries".
    return m_frame.requestObject(authorisedGet(AppConfig::contactInquiriesUri(m_baseUrl), token),
                                 [](const Json& answer) {
                                     return json::readObjectList(answer, "inquiries", &ContactInquiryModel::fromJson);
                                 });
}

Pending<ContactInquiryModel> GameApiClient::fetchContactInquiry(const QString& inquiryId, const QString& token)
{
    // An id the endpoint builder refuses ends the call here as a failed Pending, before a request
    // exists.
    return game_api::sendTo([&] { return AppConfig::contactInquiryUri(inquiryId, m_baseUrl); }, [&](QUrl url) {
        return m_frame.requestObject(authorisedGet(std::move(url), token), [](const Json& answer) {
            return ContactInquiryModel::fromJson(requireObjectUnder(answer, "inquiry"));
        });
    });
}

Pending<ContactInquiryModel> GameApiClient::createContactInquiry(const QString& category, const QString& subject,
                                                                 const QString& body, const QString& token)
{
    // Named content because body is already the inquiry's text, which becomes one field of the
    // JSON.
    Json content = {{"category", toJsonText(category)}, {"subject", toJsonText(subject)}, {"body", toJsonText(body)}};
    return m_frame.requestObject(jsonPost(AppConfig::contactInquiriesUri(m_baseUrl), std::move(content), token),
                                 [](const Json& answer) {
                                     return ContactInquiryModel::fromJson(requireObjectUnder(answer, "inquiry"));
                                 });
}

Pending<ContactInquiryMessageModel> GameApiClient::addContactInquiryMessage(const QString& inquiryId,
                                                                            const QString& text, const QString& token)
{
    return game_api::sendTo([&] { return AppConfig::contactInquiryMessagesUri(inquiryId, m_baseUrl); }, [&](QUrl url) {
        // As with report messages, only the added message comes back, under "message" and not
        // under "inquiry".
        return m_frame.requestObject(jsonPost(std::move(url), {{"text", toJsonText(text)}}, token),
                                     [](const Json& answer) {
                                         return ContactInquiryMessageModel::fromJson(
                                             requireObjectUnder(answer, "message"));
                                     });
    });
}

Pending<GoldCheckoutSessionModel> GameApiClient::createGoldCheckoutSession(std::int64_t goldAmount,
                                                                           const QString& token)
{
    // The amount is passed as an integer and goes out as a JSON number, with no range check on
    // this side.
    Json body = {{"gold_amount", goldAmount}};
    return m_frame.requestObject(
        jsonPost(AppConfig::stripeCheckoutSessionUri(m_baseUrl), std::move(body), token), [](const Json& answer) {
            // The address is judged before the amount is read, so an answer with both wrong fails
            // on the address. An http address ends the call; an https one gives the session.
            GoldCheckoutSessionModel session =
                GoldCheckoutSessionModel::fromCheckoutAddress(json::readText(answer, "checkout_url"));
            // Sent back for the record only; still, it must be a number.
            json::readOptionalReal(answer, "gold_amount");
            // The session was built from the address alone, so the echoed amount does not reach
            // the caller.
            return session;
        });
}

} // namespace ov
