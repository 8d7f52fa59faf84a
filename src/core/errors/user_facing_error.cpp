#include "core/errors/user_facing_error.h"

#include "core/json/json_errors.h"
#include "core/net/http_client.h"

using namespace Qt::StringLiterals;

namespace ov {

UserFacingError::UserFacingError(const QString& message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}

QString userFacingMessage(std::exception_ptr error)
{
    // A library's own description is English and would read as a success to
    // the severity-by-wording rule, so only our own errors speak for themselves.
    try {
        if (error) {
            std::rethrow_exception(error);
        }
    } catch (const UserFacingError& failure) {
        return failure.message();
    } catch (const JsonError&) {
        return u"サーバー応答の形式が不正です"_s;
    } catch (const HttpAnswerTooLargeError&) {
        // An answer came, but not one to read.
        return u"サーバー応答の形式が不正です"_s;
    } catch (...) {
    }
    return u"サーバーへ接続できませんでした"_s;
}

} // namespace ov
