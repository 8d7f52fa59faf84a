/*
 * Checks the pure rules behind the account forms and the volume figure without opening a page.
 * Each test has a _data function whose rows hold an input and the expected outcome, and Qt Test
 * runs the test once for each row. The rows sit mainly on the edges: 72 against 73 bytes, 254
 * against 255 bytes, five, six and seven digits. A rule answers with a message when the input
 * fails and with nothing when it passes, so the tests check both whether there is a message and
 * its exact text.
 */
#include "features/home/presentation/settings/account_change_rules.h"
#include "features/home/presentation/settings/volume_setting.h"

#include <QTest>

using namespace ov;
using namespace Qt::StringLiterals;

class TestAccountChangeRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void password_data();
    void password();
    void emailAddress_data();
    void emailAddress();
    void verificationCode_data();
    void verificationCode();
    void percentText_data();
    void percentText();
};

void TestAccountChangeRules::password_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("next");
    QTest::addColumn<QString>("confirmation");
    // There is one flag for each field, because the rules judge the three fields together and may
    // complain about several at once.
    QTest::addColumn<bool>("currentFails");
    QTest::addColumn<bool>("nextFails");
    QTest::addColumn<bool>("confirmationFails");
    // The confirmation equals the empty new password, so it passes.
    QTest::newRow("all empty") << QString() << QString() << QString() << true << true << false;
    // Seven letters and a space make 8 characters, so the row fails as soon as passwords are
    // trimmed. The next row is the same password without the space.
    QTest::newRow("8 with a trailing space") << u"old"_s << u"abcdefg "_s << u"abcdefg "_s << false << false << false;
    QTest::newRow("7") << u"old"_s << u"abcdefg"_s << u"abcdefg"_s << false << true << false;
    // Code points, not UTF-16 units: 8 emoji are 16 units.
    QTest::newRow("7 emoji") << u"old"_s << u"😀😀😀😀😀😀😀"_s << u"😀😀😀😀😀😀😀"_s << false << true << false;
    // あ takes 3 bytes in UTF-8, so 24 of them make 72 bytes, the longest that passes. The next row
    // adds one "a" and reaches 73, although it has only 25 characters.
    QTest::newRow("72 bytes") << u"old"_s << u"あ"_s.repeated(24) << u"あ"_s.repeated(24) << false << false << false;
    QTest::newRow("73 bytes") << u"old"_s << u"a"_s + u"あ"_s.repeated(24) << u"a"_s + u"あ"_s.repeated(24) << false
                              << true << false;
    QTest::newRow("mismatch") << u"old"_s << u"password1"_s << u"password2"_s << false << false << true;
    // Only an empty current password is refused. A single space counts as typed, since an existing
    // password may contain spaces.
    QTest::newRow("space only current") << u" "_s << u"password1"_s << u"password1"_s << false << false << false;
}

void TestAccountChangeRules::password()
{
    QFETCH(QString, current);
    QFETCH(QString, next);
    QFETCH(QString, confirmation);
    const PasswordChangeMessages messages = checkPasswordChange(current, next, confirmation);
    // QTEST compares the value with the column of that name in the current row.
    QTEST(messages.current.has_value(), "currentFails");
    QTEST(messages.newPassword.has_value(), "nextFails");
    QTEST(messages.confirmation.has_value(), "confirmationFails");
    // Texts are compared only where a message exists. Without this test a passing row would read
    // an empty optional.
    if (messages.current)
        QCOMPARE(*messages.current, u"現在のパスワードを入力してください"_s);
    if (messages.newPassword)
        QCOMPARE(*messages.newPassword, u"新しいパスワードは8文字以上、UTF-8で72バイト以下にしてください"_s);
    if (messages.confirmation)
        QCOMPARE(*messages.confirmation, u"新しいパスワードが一致しません"_s);
}

void TestAccountChangeRules::emailAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("passes");
    const QString local = u"a"_s.repeated(246);
    QTest::newRow("plain") << u"user@example.com"_s << true;
    // The ends are trimmed before the check, and U+3000, the ideographic space, counts as a space
    // there. Inside the address the same character is an error, as a later row shows.
    QTest::newRow("spaces around") << u"  user@example.com\u3000"_s << true;
    QTest::newRow("no dot after @") << u"user@example"_s << false;
    QTest::newRow("inner space") << u"us er@example.com"_s << false;
    QTest::newRow("inner ideographic space") << u"us\u3000er@example.com"_s << false;
    QTest::newRow("nothing after the dot") << u"user@example."_s << false;
    // Exactly one @ may appear, even though the part after the last one looks like a valid domain.
    QTest::newRow("two @") << u"a@b@example.com"_s << false;
    QTest::newRow("nothing before @") << u"@example.com"_s << false;
    QTest::newRow("empty") << QString() << false;
    // 246 + "@ex.com" (7) = 253, 254, 255 bytes.
    QTest::newRow("254 bytes") << local + u"a@ex.com"_s << true;
    QTest::newRow("255 bytes") << local + u"aa@ex.com"_s << false;
}

void TestAccountChangeRules::emailAddress()
{
    QFETCH(QString, address);
    QFETCH(bool, passes);
    const std::optional<QString> message = checkNewEmailAddress(address);
    // No message means that the address passes, hence the negation.
    QCOMPARE(!message.has_value(), passes);
    if (message)
        QCOMPARE(*message, u"メールアドレスの形式を確認してください"_s);
}

void TestAccountChangeRules::verificationCode_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("passes");
    // The leading zero matters: the code is handled as text, and reading it as a number would
    // leave five digits.
    QTest::newRow("6 digits") << u"012345"_s << true;
    QTest::newRow("spaces around") << u" 012345 "_s << true;
    QTest::newRow("5 digits") << u"01234"_s << false;
    QTest::newRow("7 digits") << u"0123456"_s << false;
    // Unicode counts these characters as digits as well, so a check built on QChar::isDigit()
    // would wrongly accept this row and the next.
    QTest::newRow("full-width digits") << u"０１２３４５"_s << false;
    QTest::newRow("Arabic-Indic digits") << u"٠١٢٣٤٥"_s << false;
    QTest::newRow("letter") << u"01234a"_s << false;
}

void TestAccountChangeRules::verificationCode()
{
    QFETCH(QString, code);
    QFETCH(bool, passes);
    const std::optional<QString> message = checkVerificationCode(code);
    QCOMPARE(!message.has_value(), passes);
    if (message)
        QCOMPARE(*message, u"確認コードを6桁で入力してください"_s);
}

void TestAccountChangeRules::percentText_data()
{
    QTest::addColumn<double>("volume");
    QTest::addColumn<QString>("text");
    QTest::newRow("half") << 0.5 << u"50%"_s;
    // 0.125 is exact in binary, so the value to round is exactly 12.5. Rounding half up gives 13,
    // while rounding half to even would give 12.
    QTest::newRow("half a percent rounds up") << 0.125 << u"13%"_s;
    QTest::newRow("silent") << 0.0 << u"0%"_s;
    QTest::newRow("full") << 1.0 << u"100%"_s;
}

void TestAccountChangeRules::percentText()
{
    QFETCH(double, volume);
    QTEST(VolumeSetting::percentText(volume), "text");
}

QTEST_MAIN(TestAccountChangeRules)
#include "tst_account_change_rules.moc"
