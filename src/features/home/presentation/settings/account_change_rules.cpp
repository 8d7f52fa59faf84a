/*
 * Checks the texts of the account change forms and returns the message to show for each failed
 * rule, or none. The functions keep no state besides two patterns, each compiled on first use.
 */
#include "features/home/presentation/settings/account_change_rules.h"

#include "core/text/unicode_text.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

constexpr qsizetype kMinPasswordCodePoints = 8;
constexpr qsizetype kMaxPasswordBytes = 72;
constexpr qsizetype kMaxEmailBytes = 254;
constexpr qsizetype kCodeLength = 6;

const QRegularExpression& emailAddressPattern()
{
    // Anchored as a whole, and with Unicode white space (U+3000 included)
    // counting as white space.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(u"[^@\\s]+@[^@\\s]+\\.[^@\\s]+"_s),
                                            QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

const QRegularExpression& codePattern()
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(u"[0-9]+"_s));
    return pattern;
}

} // namespace

PasswordChangeMessages checkPasswordChange(const QString& current, const QString& newPassword,
                                           const QString& confirmation)
{
    PasswordChangeMessages messages;
    if (current.isEmpty())
        messages.current = u"現在のパスワードを入力してください"_s;
    // The minimum counts code points, the maximum UTF-8 bytes. Eight あ are 24 bytes and pass; 25
    // of them are 75 bytes and fail.
    if (codePointCount(newPassword) < kMinPasswordCodePoints || newPassword.toUtf8().size() > kMaxPasswordBytes)
        messages.newPassword = u"新しいパスワードは8文字以上、UTF-8で72バイト以下にしてください"_s;
    // Two empty entries match here, but the length rule above already refuses them.
    if (confirmation != newPassword)
        messages.confirmation = u"新しいパスワードが一致しません"_s;
    return messages;
}

std::optional<QString> checkNewEmailAddress(const QString& text)
{
    const QString address = text.trimmed();
    if (address.isEmpty() || address.toUtf8().size() > kMaxEmailBytes || !emailAddressPattern().match(address).hasMatch())
        return u"メールアドレスの形式を確認してください"_s;
    return std::nullopt;
}

std::optional<QString> checkVerificationCode(const QString& text)
{
    const QString code = text.trimmed();
    // The pattern admits ASCII digits only, so full-width digits fail even when there are six.
    if (code.size() != kCodeLength || !codePattern().match(code).hasMatch())
        return u"確認コードを6桁で入力してください"_s;
    return std::nullopt;
}

} // namespace ov
