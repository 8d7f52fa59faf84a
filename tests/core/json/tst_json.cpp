/*
 * Pins down how JSON is parsed, read, compared, written and shared. Most tests parse a small
 * document and pass it to the readers, which come in strict, lenient and required forms that
 * differ in what they do with an absent key, a null or a wrong kind. Malformed text fails with
 * JsonFormatError, a value of the wrong kind with JsonTypeError, and the tests keep the two apart.
 * The later tests cover our own UTF-16 converter, measured against `QString::toUtf8`, and the
 * lifetime of trees across owners and threads.
 */
#include "core/json/json.h"
#include "core/json/json_frame.h"
#include "core/json/same_value.h"

// QCOMPARE on two Json values weighs the qfloat16 overload too, whose
// type must then be complete.
#include <QFloat16>
#include <QTest>

#include <limits>
#include <thread>
#include <random>

using namespace ov;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(std::int64_t)

namespace {

// Selects the reader that a row of the numbers table goes through.
enum class Rule { Integer, Truncated, Real, Text, Bool };

// What a read gives: a value, the default, or a failure.
enum class Outcome { Value, TypeError };

// Parses any JSON text, not just objects; it saves the tests from spelling out the view type.
Json object(const char* text) { return json::parse(std::string_view(text)); }

} // namespace

Q_DECLARE_METATYPE(Rule)
Q_DECLARE_METATYPE(Outcome)

class TestJson : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void numbers_data();
    void numbers();
    void absentNullAndKinds_data();
    void absentNullAndKinds();
    void requiredKeys();
    void parseFailures_data();
    void parseFailures();
    void nestingDepth_data();
    void nestingDepth();
    void parsedValues_data();
    void parsedValues();
    void objectListsSkipNonObjects();
    void sameValue_data();
    void sameValue();
    void lenientReads_data();
    void lenientReads();
    void nestedRecordsAndLegacyKeys();
    void writtenObjectsKeepKeyOrder();
    void textsReadAgainGiveTheSameValue();
    void utf16FramesReadAsToUtf8_data();
    void utf16FramesReadAsToUtf8();
    void utf16TextsEncodeAsToUtf8();
    void sharedTreesKeepTheirValue();
    void treesOutliveTheirChunksAndThreads();
};

void TestJson::numbers_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<Rule>("rule");
    QTest::addColumn<Outcome>("outcome");
    // Used only by rows whose outcome is Value; the zeros in the failing rows are filler.
    QTest::addColumn<std::int64_t>("expected");

    const auto max = std::numeric_limits<std::int64_t>::max();
    const auto min = std::numeric_limits<std::int64_t>::min();
    QTest::newRow("integer 12") << u"12"_s << Rule::Integer << Outcome::Value << std::int64_t(12);
    QTest::newRow("integer -3") << u"-3"_s << Rule::Integer << Outcome::Value << std::int64_t(-3);
    QTest::newRow("integer int64 max") << u"9223372036854775807"_s << Rule::Integer << Outcome::Value << max;
    QTest::newRow("integer int64 min") << u"-9223372036854775808"_s << Rule::Integer << Outcome::Value << min;
    // The way a number is written decides its kind: 12.0 is a real and is refused although its
    // value is whole, and so is 3e0.
    QTest::newRow("integer refuses 12.0") << u"12.0"_s << Rule::Integer << Outcome::TypeError << std::int64_t(0);
    QTest::newRow("integer refuses 3e0") << u"3e0"_s << Rule::Integer << Outcome::TypeError << std::int64_t(0);
    QTest::newRow("integer refuses 1e300") << u"1e300"_s << Rule::Integer << Outcome::TypeError << std::int64_t(0);
    // One above the int64 maximum. It still fits an unsigned 64-bit integer, so the reader needs a
    // range check and not only a check of the kind.
    QTest::newRow("integer refuses above int64")
        << u"9223372036854775808"_s << Rule::Integer << Outcome::TypeError << std::int64_t(0);
    QTest::newRow("integer refuses text") << u"\"12\""_s << Rule::Integer << Outcome::TypeError << std::int64_t(0);
    QTest::newRow("truncated 2.9") << u"2.9"_s << Rule::Truncated << Outcome::Value << std::int64_t(2);
    // Truncation goes toward zero, so -0.5 gives 0 and -2.9 gives -2, where rounding down would
    // give -1 and -3.
    QTest::newRow("truncated -0.5") << u"-0.5"_s << Rule::Truncated << Outcome::Value << std::int64_t(0);
    QTest::newRow("truncated -2.9") << u"-2.9"_s << Rule::Truncated << Outcome::Value << std::int64_t(-2);
    // Numbers outside the range stop at its ends. A plain cast of such a double to int64 would be
    // undefined behaviour.
    QTest::newRow("truncated 1e300") << u"1e300"_s << Rule::Truncated << Outcome::Value << max;
    QTest::newRow("truncated -1e300") << u"-1e300"_s << Rule::Truncated << Outcome::Value << min;
    // The largest unsigned 64-bit value. A cast would wrap it to -1; the reader must give the
    // int64 maximum.
    QTest::newRow("truncated above int64") << u"18446744073709551615"_s << Rule::Truncated << Outcome::Value << max;
    QTest::newRow("truncated refuses bool") << u"true"_s << Rule::Truncated << Outcome::TypeError << std::int64_t(0);
    QTest::newRow("real 12") << u"12"_s << Rule::Real << Outcome::Value << std::int64_t(12);
    QTest::newRow("real refuses text") << u"\"1.5\""_s << Rule::Real << Outcome::TypeError << std::int64_t(0);
    QTest::newRow("text refuses number") << u"5"_s << Rule::Text << Outcome::TypeError << std::int64_t(0);
    QTest::newRow("bool refuses 1") << u"1"_s << Rule::Bool << Outcome::TypeError << std::int64_t(0);
}

void TestJson::numbers()
{
    QFETCH(QString, value);
    QFETCH(Rule, rule);
    QFETCH(Outcome, outcome);
    QFETCH(std::int64_t, expected);

    const Json doc = json::parse(QByteArrayView((u"{\"v\": "_s + value + u"}"_s).toUtf8()));
    // The default is -1, which no row expects, so a reader that falls back instead of reading is
    // noticed. Text and Bool have only failing rows; their conversions to a number just give the
    // lambda a single return type.
    auto read = [&]() -> std::int64_t {
        switch (rule) {
        case Rule::Integer: return json::readInteger(doc, "v", -1);
        case Rule::Truncated: return json::readTruncated(doc, "v", -1);
        case Rule::Real: return static_cast<std::int64_t>(json::readReal(doc, "v", -1));
        case Rule::Text: return json::readText(doc, "v").size();
        case Rule::Bool: return json::readBool(doc, "v");
        }
        return -1;
    };
    if (outcome == Outcome::TypeError) {
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, read());
        return;
    }
    QCOMPARE(read(), expected);
}

void TestJson::absentNullAndKinds_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<bool>("fails");
    QTest::addColumn<QString>("expectedText");

    QTest::newRow("absent gives default") << u"{}"_s << false << u"fallback"_s;
    QTest::newRow("null gives default") << u"{\"v\": null}"_s << false << u"fallback"_s;
    QTest::newRow("text read") << u"{\"v\": \"名前\"}"_s << false << u"名前"_s;
    // A null and an empty QString compare equal, so QString() is good enough as the expected text.
    // What matters is that the fallback is not used.
    QTest::newRow("empty text is not absent") << u"{\"v\": \"\"}"_s << false << QString();
    QTest::newRow("list is wrong kind") << u"{\"v\": []}"_s << true << QString();
    QTest::newRow("object is wrong kind") << u"{\"v\": {}}"_s << true << QString();
}

void TestJson::absentNullAndKinds()
{
    QFETCH(QString, document);
    QFETCH(bool, fails);
    QFETCH(QString, expectedText);

    const Json doc = json::parse(QByteArrayView(document.toUtf8()));
    // A default covers an absent or null value, not one of the wrong kind.
    if (fails) {
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, json::readText(doc, "v", u"fallback"_s));
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, json::readOptionalText(doc, "v"));
        return;
    }
    QCOMPARE(json::readText(doc, "v", u"fallback"_s), expectedText);
    const std::optional<QString> optional = json::readOptionalText(doc, "v");
    // The fallback text appears only in the rows with no value, absent or null, and in just those
    // the optional must be empty. The empty text counts as a value.
    QCOMPARE(optional.has_value(), expectedText != u"fallback");
    QCOMPARE(json::readInteger(object("{}"), "v", 7), 7);
    QVERIFY(!json::readOptionalInteger(object("{\"v\": null}"), "v").has_value());
}

void TestJson::requiredKeys()
{
    const Json doc = object(R"({"id": "a", "n": 1, "gone": null})");
    QCOMPARE(json::requireText(doc, "id"), u"a"_s);
    QCOMPARE(json::requireInteger(doc, "n"), 1);
    QVERIFY_THROWS_EXCEPTION(JsonTypeError, json::requireText(doc, "missing"));
    // For a required key null is as bad as absent, whereas the readers with a default accept both.
    QVERIFY_THROWS_EXCEPTION(JsonTypeError, json::requireText(doc, "gone"));
    QVERIFY_THROWS_EXCEPTION(JsonTypeError, json::requireText(doc, "n"));
    QVERIFY_THROWS_EXCEPTION(JsonTypeError, json::requireObject(json::parse(std::string_view("[]")), "payload"));
    // Null gives an empty object, but the empty list further down fails: the leniency is for a
    // missing value, not for another kind.
    QCOMPARE(json::readObjectOrEmpty(object(R"({"o": null})"), "o"), Json::object());
    QCOMPARE(json::readObjectOrEmpty(object(R"({"o": {"k": 1}})"), "o"), object(R"({"k": 1})"));
    QVERIFY_THROWS_EXCEPTION(JsonTypeError, json::readObjectOrEmpty(object(R"({"o": []})"), "o"));
}

void TestJson::parseFailures_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("broken syntax") << QByteArray("{\"a\": ");
    QTest::newRow("trailing garbage") << QByteArray("{} x");
    QTest::newRow("invalid UTF-8") << QByteArray("{\"a\": \"\xff\xfe\"}");
    // An overlong form spends two bytes on a character that fits in one. UTF-8 forbids it, so the
    // parser must refuse it rather than decode it.
    QTest::newRow("overlong UTF-8") << QByteArray("{\"a\": \"\xc0\xaf\"}");
    // The bytes are plain ASCII here; the fault is in the escape, which names half of a surrogate
    // pair without the other half.
    QTest::newRow("lone high surrogate") << QByteArray(R"({"a": "\ud800"})");
    QTest::newRow("lone low surrogate") << QByteArray(R"({"a": "\udc00x"})");
    QTest::newRow("empty") << QByteArray();
}

void TestJson::parseFailures()
{
    QFETCH(QByteArray, text);
    QVERIFY_THROWS_EXCEPTION(JsonFormatError, json::parse(QByteArrayView(text)));
}

// `levels` arrays or objects inside each other, with a value at the bottom.
QByteArray nested(int levels, bool objects)
{
    // For example, `nested(2, true)` gives `{"a": {"a": 1}}` and `nested(2, false)` gives `[[1]]`.
    // The innermost value is not a level.
    QByteArray text;
    for (int i = 0; i < levels; ++i)
        text += objects ? "{\"a\": " : "[";
    text += "1";
    for (int i = 0; i < levels; ++i)
        text += objects ? "}" : "]";
    return text;
}

void TestJson::nestingDepth_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("accepted");

    // The limit is 512 containers open at once, whichever kind they are. The pairs of 512 and 513
    // fix it from both sides.
    QTest::newRow("512 arrays") << nested(512, false) << true;
    QTest::newRow("513 arrays") << nested(513, false) << false;
    QTest::newRow("512 objects") << nested(512, true) << true;
    QTest::newRow("513 objects") << nested(513, true) << false;
    // One object around 512 arrays makes 513 levels, so both kinds must share one count.
    QTest::newRow("513 mixed") << "{\"k\": " + nested(512, false) + "}" << false;
    // The outer array and 511 objects reach the limit exactly. The siblings after them are
    // accepted only if closing a container lowers the count again.
    QTest::newRow("512 deep, then siblings") << "[" + nested(511, true) + ", [], {}]" << true;
    // Far beyond what recursion on an ordinary stack survives: the text has to be refused on the
    // way down, before a tree that deep exists.
    QTest::newRow("200,000 arrays") << nested(200'000, false) << false;
    QTest::newRow("200,000 open, never closed") << QByteArray(200'000, '[') << false;
}

void TestJson::nestingDepth()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, accepted);
    if (accepted) {
        const Json value = json::parse(QByteArrayView(text));
        const Json copy = value; // a copy recurses once per level
        QCOMPARE(copy, value);
    } else {
        QVERIFY_THROWS_EXCEPTION(JsonFormatError, json::parse(QByteArrayView(text)));
    }
}

void TestJson::parsedValues_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("written");

    QTest::newRow("keys in the order sent") << QByteArray(R"({"b": 1, "a": [true, null, -2, 2.5], "c": "x"})")
                                            << QByteArray(R"({"b":1,"a":[true,null,-2,2.5],"c":"x"})");
    // The second "a" replaces the value 1 but not the position, so the key is still written ahead
    // of "b".
    QTest::newRow("a repeated key keeps its place, takes the last value")
        << QByteArray(R"({"a": 1, "b": 2, "a": {"c": 3}})") << QByteArray(R"({"a":{"c":3},"b":2})");
    QTest::newRow("containers inside containers")
        << QByteArray(R"([{"k": [[], {}, [{"n": "長いテキストは別の場所に置かれる"}]]}, [1, [2, [3]]]])")
        << QByteArray(R"([{"k":[[],{},[{"n":"長いテキストは別の場所に置かれる"}]]},[1,[2,[3]]]])");
    // White space around the value is accepted and does not come back when it is written.
    QTest::newRow("a value alone") << QByteArray(" \"テキスト\" ") << QByteArray("\"テキスト\"");
}

void TestJson::parsedValues()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, written);
    const Json value = json::parse(QByteArrayView(text));
    QCOMPARE(json::serialize(value), written);
    // Integers written without a sign are read as unsigned, as the library does.
    if (value.is_object() && value.contains("b"))
        QVERIFY(value["b"].is_number_unsigned());
}

void TestJson::objectListsSkipNonObjects()
{
    const Json doc = object(R"({"items": [{"n": 1}, 2, "x", null, {"n": 3}], "names": ["a", 1, "b"], "bad": {}})");
    // The elements 2, "x" and null are passed over without reaching the reader, which would throw
    // on them. That leaves 1 and 3.
    const QList<std::int64_t> numbers =
        json::readObjectList(doc, "items", [](const Json& item) { return json::requireInteger(item, "n"); });
    QCOMPARE(numbers, (QList<std::int64_t>{1, 3}));
    QCOMPARE(json::readTextList(doc, "names"), (QStringList{u"a"_s, u"b"_s}));
    QVERIFY(json::readObjectElements(doc, "absent").isEmpty());
    // Only elements are skipped. A value that is not a list at all still fails.
    QVERIFY_THROWS_EXCEPTION(JsonTypeError, json::readObjectElements(doc, "bad"));
    // A strict list refuses what a skipping list passes over.
    QVERIFY_THROWS_EXCEPTION(JsonTypeError, json::readStrictObjectList(doc, "items", [](const Json&) { return 0; }));
    QCOMPARE(json::requireObjectElements(object(R"({"items": [{}, {}]})"), "items").size(), 2);
    // Even the "require" form treats an absent key as an empty list.
    QVERIFY(json::requireObjectElements(doc, "absent").isEmpty());
    // One failing element fails the whole list.
    QVERIFY_THROWS_EXCEPTION(JsonTypeError, json::readObjectList(object(R"({"items": [{"n": 1}, {"n": "2"}]})"),
                                                                  "items", [](const Json& item) {
                                                                      return json::requireInteger(item, "n");
                                                                  }));
}

void TestJson::sameValue_data()
{
    QTest::addColumn<QByteArray>("left");
    QTest::addColumn<QByteArray>("right");
    QTest::addColumn<bool>("same");

    // Holds every kind of value, with an unsigned, a signed and a real number, so that each branch
    // of the comparison has to say "same" once.
    const QByteArray record = R"({"id": "a-1", "n": 1, "x": -2, "r": 2.5, "ok": true, "none": null,
                                  "list": [{"t": "長いテキストは別の場所に置かれる"}, []]})";
    QTest::newRow("a record and its copy") << record << record << true;
    QTest::newRow("a text one byte longer")
        << record << QByteArray(record).replace("置かれる", "置かれるよ") << false;
    QTest::newRow("a text that differs at its end")
        << QByteArray(R"(["長いテキストは別の場所に置かれる"])") << QByteArray(R"(["長いテキストは別の場所に置かれた"])")
        << false;
    QTest::newRow("a key renamed") << QByteArray(R"({"a": 1})") << QByteArray(R"({"b": 1})") << false;
    // Key order counts here, in line with objects that keep the order in which they were sent.
    QTest::newRow("keys in another order") << QByteArray(R"({"a": 1, "b": 2})") << QByteArray(R"({"b": 2, "a": 1})")
                                           << false;
    QTest::newRow("a key more") << QByteArray(R"({"a": 1})") << QByteArray(R"({"a": 1, "b": null})") << false;
    QTest::newRow("an element more") << QByteArray("[1, 2]") << QByteArray("[1, 2, 3]") << false;
    // Equal to the library, but of another kind, which a reader may tell apart.
    QTest::newRow("1 and 1.0") << QByteArray("[1]") << QByteArray("[1.0]") << false;
    QTest::newRow("-1 and -1.0") << QByteArray("[-1]") << QByteArray("[-1.0]") << false;
    // The two compare equal as doubles, so the sign must be looked at separately.
    QTest::newRow("0.0 and -0.0") << QByteArray("[0.0]") << QByteArray("[-0.0]") << false;
    // Both are zero, but only the first is written without a sign and so read as unsigned.
    QTest::newRow("0 and -0") << QByteArray("[0]") << QByteArray("[-0]") << false;
    QTest::newRow("false and null") << QByteArray("[false]") << QByteArray("[null]") << false;
    QTest::newRow("an empty list and an empty object") << QByteArray("[[]]") << QByteArray("[{}]") << false;
}

void TestJson::sameValue()
{
    QFETCH(QByteArray, left);
    QFETCH(QByteArray, right);
    QFETCH(bool, same);
    const Json a = json::parse(QByteArrayView(left));
    const Json b = json::parse(QByteArrayView(right));
    QCOMPARE(json::sameValue(a, b), same);
    // Asked both ways round, because a comparison that walks only the left side would miss
    // something extra on the right.
    QCOMPARE(json::sameValue(b, a), same);
}

void TestJson::lenientReads_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<std::int64_t>("number");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("flag");

    // Fallbacks used below: number 7, text "fallback", flag true.
    const auto max = std::numeric_limits<std::int64_t>::max();
    // A null QString stands for "no key at all"; the test below then parses an empty object.
    QTest::newRow("absent") << QString() << std::int64_t(7) << u"fallback"_s << true;
    QTest::newRow("null") << u"null"_s << std::int64_t(7) << u"fallback"_s << true;
    // Lenient means falling back, not converting: the number 12 is neither turned into the text
    // "12" nor into a flag.
    QTest::newRow("whole number") << u"12"_s << std::int64_t(12) << u"fallback"_s << true;
    QTest::newRow("fraction cut toward zero") << u"-2.9"_s << std::int64_t(-2) << u"fallback"_s << true;
    QTest::newRow("huge number saturates") << u"1e300"_s << max << u"fallback"_s << true;
    QTest::newRow("number as text") << u"\"100\""_s << std::int64_t(7) << u"100"_s << true;
    QTest::newRow("false") << u"false"_s << std::int64_t(7) << u"fallback"_s << false;
    // The word "false" is a text, so the flag keeps its fallback of true.
    QTest::newRow("flag as text") << u"\"false\""_s << std::int64_t(7) << u"false"_s << true;
    QTest::newRow("list") << u"[1]"_s << std::int64_t(7) << u"fallback"_s << true;
    QTest::newRow("object") << u"{}"_s << std::int64_t(7) << u"fallback"_s << true;
}

void TestJson::lenientReads()
{
    QFETCH(QString, value);
    QFETCH(std::int64_t, number);
    QFETCH(QString, text);
    QFETCH(bool, flag);

    const QString document = value.isNull() ? u"{}"_s : u"{\"v\": "_s + value + u"}"_s;
    const Json doc = json::parse(QByteArrayView(document.toUtf8()));
    QCOMPARE(json::readLenientTruncated(doc, "v", 7), number);
    QCOMPARE(json::readLenientText(doc, "v", u"fallback"_s), text);
    // The fallback is true so that the row holding a real false can be told from one that fell
    // back.
    QCOMPARE(json::readLenientBool(doc, "v", true), flag);
}

void TestJson::nestedRecordsAndLegacyKeys()
{
    const Json doc = object(R"({"o": {"n": 1}, "list": [{"n": 2}], "text": "x", "bad": {"n": "1"}})");
    // Throws unless "n" is an integer. For "list" and "text" it must therefore not be called at
    // all, since those expect an empty optional and no failure.
    auto reader = [](const Json& nested) { return json::requireInteger(nested, "n"); };
    QCOMPARE(json::readRecordIfObject(doc, "o", reader), std::optional<std::int64_t>(1));
    QVERIFY(!json::readRecordIfObject(doc, "list", reader).has_value());
    QVERIFY(!json::readRecordIfObject(doc, "text", reader).has_value());
    QVERIFY(!json::readRecordIfObject(doc, "absent", reader).has_value());
    const Json renamed = object(R"({"silver": null, "gold": 40, "new": 1, "old": 2})");
    // "silver" is there but null, and that counts as not set, so the older key is chosen.
    QCOMPARE(json::keyOrLegacy(renamed, "silver", "gold"), std::string_view("gold"));
    // With both keys set the new one wins, even though "old" has a value as well.
    QCOMPARE(json::keyOrLegacy(renamed, "new", "old"), std::string_view("new"));
    QCOMPARE(json::keyOrLegacy(renamed, "absent", "old"), std::string_view("old"));
    // An object that its reader refuses still fails.
    QVERIFY_THROWS_EXCEPTION(JsonTypeError, json::readRecordIfObject(doc, "bad", reader));
}

void TestJson::writtenObjectsKeepKeyOrder()
{
    Json body = Json::object();
    body["zeta"] = 1;
    body["alpha"] = json::toJsonText(u"アルファ"_s);
    body["mid"] = 2.5;
    QCOMPARE(json::serialize(body), QByteArray(R"({"zeta":1,"alpha":"アルファ","mid":2.5})"));
    // A parsed document keeps the server's order too.
    QCOMPARE(json::serialize(object(R"({"b": 1, "a": 2.0})")), QByteArray(R"({"b":1,"a":2.0})"));
}

// Texts read before are handed out from a small cache, and texts read again
// are kept for good: whatever was read in between, a read must give exactly
// what a fresh conversion gives.
void TestJson::textsReadAgainGiveTheSameValue()
{
    // The explicit lengths matter: without the 3, the text would end at its zero byte. The pair
    // "\xff\xfe" is not valid UTF-8, and the reader must handle it just as `QString::fromUtf8`
    // does.
    std::vector<std::string> texts = {"", "a", "アルファ", std::string(64, 'x'), std::string(65, 'x'),
                                      std::string("\xff\xfe", 2), std::string("a\0b", 3), "絵文字\xF0\x9F\x98\x80"};
    // Gives repeats and near repeats: i = 1 and i = 701 both give "t1", while i = 0 gives "t0"
    // with a suffix and i = 700 gives it without.
    for (int i = 0; i < 2000; ++i)
        texts.push_back("t" + std::to_string(i % 700) + (i % 3 == 0 ? "テキスト" : ""));
    // Built directly and not parsed, because the parser would refuse the text with invalid UTF-8.
    Json list = Json::array();
    for (const std::string& text : texts)
        list.push_back(text);
    // A copy to iterate over, since appending to `list` while walking it could invalidate the
    // iterators. Afterwards the list holds the 2008 texts twice, 4016 in all.
    const Json once = list;
    for (const Json& element : once)
        list.push_back(element);
    const Json doc = Json::object({{"texts", list}});

    // The second pass reads only texts that the first has already read, so it exercises whatever
    // was remembered.
    for (int pass = 0; pass < 2; ++pass) {
        const QStringList read = json::readTextList(doc, "texts");
        QCOMPARE(read.size(), qsizetype(texts.size() * 2));
        for (qsizetype i = 0; i < read.size(); ++i) {
            const std::string& text = texts[static_cast<std::size_t>(i) % texts.size()];
            const QString fresh = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
            QCOMPARE(read.at(i), fresh);
            // Compared separately because QCOMPARE treats a null QString and an empty one as
            // equal.
            QCOMPARE(read.at(i).isNull(), fresh.isNull());
        }
    }
}

namespace {

// Builds a string from bare UTF-16 units, which makes lone surrogates possible. The cast relies on
// QChar having the size and layout of char16_t.
QString units(std::initializer_list<char16_t> list)
{
    return QString(reinterpret_cast<const QChar*>(std::data(list)), static_cast<qsizetype>(list.size()));
}

QByteArray encoded(const QString& text)
{
    std::string buffer;
    // The view may point into `buffer`, which ends with this function, so the bytes are copied out
    // before returning.
    const std::string_view utf8 = json::encodeUtf8(text, buffer);
    return QByteArray(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

} // namespace

// A text frame is encoded by our own converter; what the parser then sees
// must be byte for byte what QString::toUtf8 gives, lone surrogates included.
void TestJson::utf16FramesReadAsToUtf8_data()
{
    QTest::addColumn<QString>("inside");

    const QString seven = u"abcdefg"_s;
    QTest::newRow("empty") << QString();
    // The doubled backslash leaves an escape for the JSON parser to resolve, not a raw line break,
    // which would be invalid inside a JSON text.
    QTest::newRow("ascii across the 8-unit blocks") << seven + seven + u"\\n0123456789"_s + seven;
    // 0x7F is the last unit encoded in one byte, 0x80 and 0x7FF are the ends of the two-byte
    // range, and 0x800 is the first to need three.
    QTest::newRow("2 and 3 byte boundaries") << units({0x7F, 0x80, 0x7FF, 0x800, 0xFFFD, u'a'});
    QTest::newRow("Japanese between ascii runs") << seven + u"こんにちは"_s + seven + seven + u"世界"_s;
    QTest::newRow("non-characters are kept") << units({0xFDD0, 0xFFFE, 0xFFFF});
    QTest::newRow("a surrogate pair") << units({u'x', 0xD83D, 0xDE00, u'y'});
    QTest::newRow("the last pair of the plane") << units({0xDBFF, 0xDFFF});
    QTest::newRow("a high surrogate, then ascii") << units({0xD83D, u'a', u'b'});
    QTest::newRow("a low surrogate alone") << units({u'a', 0xDE00, u'b'});
    QTest::newRow("low before high") << units({0xDE00, 0xD83D, u'z'});
    // The first high unit stands alone and the second forms a pair with the low one, so the
    // converter must not drop or consume two units when a pair fails.
    QTest::newRow("high, high, low") << units({0xD83D, 0xD83D, 0xDE00});
    QTest::newRow("a lone surrogate inside a long ascii run")
        << seven + seven + units({0xDC00}) + seven + seven;
    // Encodes without trouble, but a raw control character is not allowed inside a JSON text, so
    // this row checks that both ways of parsing refuse it.
    QTest::newRow("a control character") << units({u'a', 0x01, u'b'});
}

void TestJson::utf16FramesReadAsToUtf8()
{
    QFETCH(QString, inside);
    // The bare text is mostly not JSON and takes the failing branch below; the object and the list
    // put the same units inside a quoted text.
    const QStringList frames{inside, u"{\"t\":\""_s + inside + u"\"}"_s, u"[\""_s + inside + u"\",1]"_s};
    for (const QString& frame : frames) {
        QCOMPARE(encoded(frame), frame.toUtf8());
        // Stays empty if the reference parse fails, and `parseUtf16` must then fail with the same
        // exception type.
        std::optional<Json> expected;
        try {
            expected = json::parse(frame.toUtf8());
        } catch (const JsonFormatError&) {
        }
        if (expected) {
            QCOMPARE(json::parseUtf16(frame), *expected);
        } else {
            QVERIFY_THROWS_EXCEPTION(JsonFormatError, json::parseUtf16(frame));
        }
    }
    // A high surrogate as the very last unit, with nothing left to pair.
    const QString cut = inside + units({0xD800});
    QCOMPARE(encoded(cut), cut.toUtf8());
}

// Seeded texts from the units where the encoding changes, in runs long and
// short enough for the 8-unit blocks to start anywhere.
void TestJson::utf16TextsEncodeAsToUtf8()
{
    // Both sides of each change in encoding, including the units just before, at the ends of and
    // just after the surrogate range.
    static constexpr char16_t kUnits[] = {u'a', 0x00, 0x7F, 0x80, 0x7FF, 0x800, 0x3042, 0xD7FF, 0xD800,
                                          0xDBFF, 0xDC00, 0xDFFF, 0xE000, 0xFFFF};
    // The fixed seed gives the same sequence on every run, so a failure can be repeated.
    std::mt19937 random(20260101);
    // The upper bound is inclusive, hence the minus one.
    std::uniform_int_distribution<std::size_t> pick(0, std::size(kUnits) - 1);
    std::uniform_int_distribution<int> length(0, 40);
    std::string buffer; // reused, as frames reuse it
    for (int i = 0; i < 5000; ++i) {
        QString text;
        for (int n = length(random); n > 0; --n) {
            const char16_t unit = kUnits[pick(random)];
            text += QChar(unit);
            // Now and then an "a" grows into a run of 11 ASCII units, longer than one 8-unit
            // block, starting wherever the text happens to be.
            if (unit == u'a' && n % 3 == 0)
                text += u"abcdefghij"_s;
        }
        const std::string_view utf8 = json::encodeUtf8(text, buffer);
        QCOMPARE(QByteArray(utf8.data(), static_cast<qsizetype>(utf8.size())), text.toUtf8());
    }
}

void TestJson::treesOutliveTheirChunksAndThreads()
{
    // A tree far larger than the memory one frame's tree takes, kept while
    // small ones come and go.
    std::string big = "[";
    for (int i = 0; i < 20'000; ++i)
        big += (i > 0 ? ",{\"id\":\"item-" : "{\"id\":\"item-") + std::to_string(i)
               + "\",\"name\":\"長い名前の品物その" + std::to_string(i) + "\",\"tags\":[1,2]}";
    big += "]";
    const Json kept = json::parse(std::string_view(big));
    // Each small tree is freed at the end of its round. If that released or reused memory
    // belonging to `kept`, the checks after the loop would find it damaged.
    for (int round = 0; round < 200; ++round) {
        const Json frame = json::parse(std::string_view(R"({"type":"chat.message","payload":{"text":"やあ","n":[1,2,3]}})"));
        QCOMPARE(frame["payload"]["n"].size(), std::size_t{3});
    }
    QCOMPARE(kept.size(), std::size_t{20'000});
    QCOMPARE(kept[19'999]["name"], Json("長い名前の品物その19999"));

    // Made on one thread, freed on another, both ways.
    Json moved = json::parse(std::string_view(big));
    // The tree moves into the lambda, and the assignment frees it on the new thread. The lambda
    // must be mutable for that, as its captures are const otherwise.
    std::thread([tree = std::move(moved)]() mutable { tree = Json(); }).join();
    Json made;
    // `join()` ends the thread before `made` is read here, so the two threads never touch it at
    // the same time.
    std::thread([&made] { made = json::parse(std::string_view(R"({"a":[1,2,3],"b":"別のスレッドで作られたテキスト"})")); }).join();
    QCOMPARE(made["a"].size(), std::size_t{3});
    made = Json();
    // Parsed afresh after all the freeing above, and compared in full with the tree that was kept
    // throughout.
    QCOMPARE(json::parse(std::string_view(big)), kept);
}

void TestJson::sharedTreesKeepTheirValue()
{
    const Json doc = object(R"({"a": [1, {"b": ["x", [], {}]}, "長いテキストは別の場所に置かれる"], "c": null})");
    std::shared_ptr<const Json> shared = json::shareTree(Json(doc));
    const std::shared_ptr<const Json> other = shared;
    // Drops the first of two owners; the tree must live on unchanged for the second.
    shared.reset();
    QCOMPARE(*other, doc);

    // Deeper than any parsed tree: the part below the parser's limit is left
    // to the library's own teardown, which does not recurse.
    Json deep = Json::array();
    for (int i = 0; i < 200'000; ++i) {
        Json outer = Json::array();
        // Moved, never copied: a copy recurses once per level and would exhaust the stack long
        // before 200,000.
        outer.push_back(std::move(deep));
        deep = std::move(outer);
    }
    // The reset drops the only owner, so the whole tree is torn down here. Reaching the end of the
    // test without a crash is the check.
    json::shareTree(std::move(deep)).reset();
}

QTEST_APPLESS_MAIN(TestJson)
#include "tst_json.moc"
