/*
 * Reads the answers that open the three e-mail code flows. They share one shape, so a single
 * template fills whichever request type the caller names, while the flows keep separate types.
 */
#include "features/game/data/account/code_confirmation_requests.h"

#include "features/game/data/account/account_reading.h"

namespace ov {

namespace {

template <typename Request>
Request readCodeConfirmationRequest(const Json& object)
{
    // Designated initialisers follow declaration order, so each request type must declare
    // verificationId before email.
    Request request{
        .verificationId = json::requireText(object, "verification_id"),
        .email = json::requireText(object, "email"),
    };
    account_reading::requireDateTime(object, "expires_at");
    return request;
}

} // namespace

EmailVerificationRequest EmailVerificationRequest::fromJson(const Json& object)
{
    json::readOptionalText(object, "login_id");
    return readCodeConfirmationRequest<EmailVerificationRequest>(object);
}

PasswordResetRequest PasswordResetRequest::fromJson(const Json& object)
{
    return readCodeConfirmationRequest<PasswordResetRequest>(object);
}

EmailAddressChangeRequest EmailAddressChangeRequest::fromJson(const Json& object)
{
    return readCodeConfirmationRequest<EmailAddressChangeRequest>(object);
}

} // namespace ov
