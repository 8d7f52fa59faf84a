/*
 * Checks how body bytes become text under a given Content-Type, and how the header itself is split
 * into type, subtype and parameters. One table drives the decoding test: a row either names the
 * expected text or says that JsonFormatError must be thrown. Most decoding rows share one UTF-8
 * body holding Japanese text, so the charset chosen shows directly in whether the result is the
 * Japanese string or its Latin-1 reading.
 */
#include "core/json/json_errors.h"
#include "core/net/body_text.h"

#include <QTest>

using namespace ov;
using namespace Qt::StringLiterals;

class TestBodyText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void decodesByContentType_data();
    void decodesByContentType();
    void parsesParameters();
};

namespace {

const QByteArray kJapaneseUtf8 = "{\"m\":\"\xe6\x97\xa5\xe6\x9c\xac\"}"; // {"m":"日本"}
const QString kJapanese = u"{\"m\":\"日本\"}"_s;
// The same bytes read one byte a character.
const QString kJapaneseAsLatin1 = QString::fromLatin1(kJapaneseUtf8);

} // namespace

void TestBodyText::decodesByContentType_data()
{
    QTest::addColumn<bool>("hasContentType");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("fails");
    QTest::addColumn<QString>("expected");

    // A table column cannot tell a missing header from an empty one by its bytes alone, so the
    // optional is split into a flag and a value. The test body joins them again.
    auto row = [](const char* name, std::optional<QByteArray> contentType, QByteArray body, QString expected) {
        QTest::newRow(name) << contentType.has_value() << contentType.value_or(QByteArray()) << body << false
                            << expected;
    };
    auto failure = [](const char* name, QByteArray contentType, QByteArray body) {
        QTest::newRow(name) << true << contentType << body << true << QString();
    };

    row("json without charset is UTF-8", "application/json", kJapaneseUtf8, kJapanese);
    row("media type without case", "Application/JSON", kJapaneseUtf8, kJapanese);
    row("quoted charset", "text/plain; charset=\"UTF-8\"", kJapaneseUtf8, kJapanese);
    row("UTF-8 alias csUTF8", "text/html;charset=csutf8", kJapaneseUtf8, kJapanese);
    row("plain text without charset is Latin-1", "text/plain", kJapaneseUtf8, kJapaneseAsLatin1);
    row("no Content-Type is Latin-1", std::nullopt, kJapaneseUtf8, kJapaneseAsLatin1);
    row("json+suffix is not json", "application/problem+json", kJapaneseUtf8, kJapaneseAsLatin1);
    row("json with a Latin-1 alias", "application/json; charset=\"ISO_8859-1:1987\"", kJapaneseUtf8, kJapaneseAsLatin1);
    // The fallback for an unknown charset is Latin-1 even for JSON; the UTF-8 default applies only
    // when no charset is named.
    row("unknown charset falls back to Latin-1", "application/json; charset=shift_jis", kJapaneseUtf8,
        kJapaneseAsLatin1);
    row("US-ASCII alias within range", "text/plain; charset=ANSI_X3.4-1968", "{\"a\":1}", u"{\"a\":1}"_s);
    row("empty parameters are allowed", "application/json; ; charset=utf-8;", kJapaneseUtf8, kJapanese);
    row("byte order mark is kept", "application/json", "\xef\xbb\xbf{}", u"\ufeff{}"_s);

    failure("US-ASCII refuses a high byte", "text/plain; charset=us-ascii", "caf\xe9");
    failure("US-ASCII alias refuses a high byte", "text/plain; charset=IBM367", "caf\xe9");
    failure("invalid UTF-8", "application/json", "{\"m\":\"\xff\"}");
    // 0xE6 opens a three-byte character, but only two bytes are there.
    failure("UTF-8 cut inside a character", "application/json", "\xe6\x97");
    // These bytes would decode to U+D800, half of a surrogate pair, which UTF-8 does not allow.
    failure("encoded surrogate", "application/json; charset=utf-8", "\xed\xa0\x80");
    failure("no subtype", "application", "{}");
    failure("empty subtype", "application/", "{}");
    failure("blank inside the type", "text /plain", "{}");
    failure("parameter without value", "application/json; charset", "{}");
    failure("unterminated quote", "application/json; charset=\"utf-8", "{}");
    // A header that is present but empty fails, while an absent one above reads as Latin-1.
    failure("empty header", "", "{}");
}

void TestBodyText::decodesByContentType()
{
    QFETCH(bool, hasContentType);
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, body);
    QFETCH(bool, fails);
    QFETCH(QString, expected);

    const std::optional<QByteArray> header = hasContentType ? std::optional(contentType) : std::nullopt;
    if (fails) {
        QVERIFY_THROWS_EXCEPTION(JsonFormatError, decodeBodyText(body, header));
        return;
    }
    QCOMPARE(decodeBodyText(body, header), expected);
}

void TestBodyText::parsesParameters()
{
    // Blanks around each part are dropped, type and subtype come out in lower case, and parameter
    // names match without case. In the quoted value the backslash is an escape, so a\"b becomes
    // a"b.
    const MediaType type = MediaType::parse(" text/Plain ;Charset=\"a\\\"b\" ; format=flowed ");
    QCOMPARE(type.type, QByteArray("text"));
    QCOMPARE(type.subtype, QByteArray("plain"));
    QCOMPARE(type.parameter("charset"), std::optional<QByteArray>("a\"b"));
    QCOMPARE(type.parameter("FORMAT"), std::optional<QByteArray>("flowed"));
    QCOMPARE(type.parameter("missing"), std::nullopt);
}

QTEST_APPLESS_MAIN(TestBodyText)
#include "tst_body_text.moc"
