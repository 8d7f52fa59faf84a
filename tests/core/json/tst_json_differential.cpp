// json::parse reads with simdjson and hands the JSON library's parser every
// text that simdjson refuses or would read differently. The library's parser
// is the yardstick: json::parse must give the same value, kinds of numbers
// and key order included, or a refusal with it.
#include "core/json/json.h"
#include "support/json_reference.h"

#include <QFile>
#include <QTest>

#include <array>
#include <random>
#include <string>

using namespace ov;
using namespace Qt::StringLiterals;

namespace {

// Bytes and pieces on the edges of what the two parsers decide.
constexpr std::array<std::string_view, 44> kPieces = {
    "{", "}", "[", "]", "\"", ":", ",", " ", "\t", "\n", "\\", "\\u", "\\ud800", "\\udc00",
    "\\ud83d\\ude00", "\\u00e9", "\\n", "0", "-", ".", "e", "E", "+", "1e400", "18446744073709551616",
    "-9223372036854775809", std::string_view("\0", 1), "\x7f", "\x80", "\xc0\xaf", "\xe3\x81", "\xe3\x81\x82",
    "\xed\xa0\x80", "\xf0\x9f\x98\x80", "\xf4\x90\x80\x80", "\xef\xbb\xbf", "\xff", "null", "true", "false",
    "\"a\"", "\"a\":1", "1.5", "-0",
};

// The generator is seeded by hand, so a build draws the same inputs in every run and a failure
// comes back when the test is run again.
class Mutator {
public:
    explicit Mutator(std::uint32_t seed)
        : m_random(seed)
    {
    }

    // The distribution includes both ends, so below(3) gives 0, 1 or 2. The bound must be at least
    // 1, since bound - 1 wraps round at 0.
    std::size_t below(std::size_t bound) { return std::uniform_int_distribution<std::size_t>(0, bound - 1)(m_random); }

    std::string_view piece() { return kPieces[below(kPieces.size())]; }

    // One to three edits: a byte replaced, removed or inserted, a piece
    // inserted, a span repeated, or the text cut short.
    std::string mutate(std::string text)
    {
        const std::size_t edits = 1 + below(3);
        for (std::size_t i = 0; i < edits; ++i) {
            // Drawn afresh for each edit because the one before may have changed the length. The
            // position may equal the size, which lets an insertion append and keeps the bound at 1
            // for an empty text.
            const std::size_t at = below(text.size() + 1);
            switch (below(6)) {
            case 0:
                // At the very end there is no byte to replace, so the edit does nothing and the
                // text may come back unchanged.
                if (at < text.size())
                    text[at] = static_cast<char>(below(256));
                break;
            case 1:
                if (at < text.size())
                    text.erase(at, 1);
                break;
            case 2:
                text.insert(at, 1, static_cast<char>(below(256)));
                break;
            case 3:
                text.insert(at, piece());
                break;
            case 4:
                // substr copies the span before insert moves anything. With "[1,2]", position 1
                // and length 2, the copy is "1," and the result "[1,1,2]". At the end of the text
                // the span is empty.
                text.insert(at, text.substr(at, below(16)));
                break;
            default:
                // The position is never past the size, so this only shortens. At 0 it leaves an
                // empty text, which later edits can still fill.
                text.resize(at);
                break;
            }
        }
        return text;
    }

    // A small document, valid most of the time, with texts, keys and numbers
    // drawn from the cases that differ between integer kinds and encodings.
    std::string document(int depth = 0)
    {
        static constexpr std::array<std::string_view, 16> numbers = {
            "0", "-0", "7", "-7", "18446744073709551615", "18446744073709551616", "-9223372036854775808",
            "-9223372036854775809", "1.5", "-0.0", "1e-400", "2.5E+3", "123456789012345678901234567890", "0.1",
            "4.9e-324", "1e308",
        };
        // Order matters here: the object case below takes its keys from the first three entries
        // only.
        static constexpr std::array<std::string_view, 10> texts = {
            "\"\"", "\"a\"", "\"b\"", "\"テキスト\"", "\"\\u0061\"", "\"\\ud83d\\ude00 \\\\ \\\" \\/\"",
            "\"\\u0000\"", "\"\x7f\"", "\"tab\\tnew\\nline\"", "\"\xf0\x9f\x98\x80\"",
        };
        // Drawn once for each call, so one value uses all four blanks or none, while nested values
        // draw their own.
        std::string space = below(4) == 0 ? " \t\r\n" : "";
        // Past depth 3 only the first four cases, which hold no children, can be drawn. That ends
        // the recursion with at most four containers inside one another.
        switch (depth > 3 ? below(4) : below(6)) {
        case 0:
            return std::string(numbers[below(numbers.size())]);
        case 1:
            return std::string(texts[below(texts.size())]);
        case 2:
            // The second draw happens only if the first fails, so true comes up half the time,
            // false and null a quarter each.
            return below(2) == 0 ? "true" : below(2) == 0 ? "false" : "null";
        case 3:
            return space + std::string(texts[below(texts.size())]) + space;
        case 4: {
            std::string text = "[" + space;
            // The count is drawn once, in the initialiser. A draw in the condition would change
            // the bound on each pass.
            for (std::size_t i = 0, n = below(4); i < n; ++i)
                text += (i > 0 ? "," : "") + document(depth + 1);
            return text + space + "]";
        }
        default: {
            std::string text = "{";
            // Up to three members share three possible keys, so repeated keys are common and their
            // handling gets compared too.
            for (std::size_t i = 0, n = below(4); i < n; ++i)
                text += (i > 0 ? "," : "") + space + std::string(texts[below(3)]) + space + ":" + document(depth + 1);
            return text + "}";
        }
        }
    }

private:
    // Every draw advances this state, so adding or removing one anywhere changes all the inputs
    // that follow.
    std::mt19937 m_random;
};

// Makes the start of an input fit for a %s in a log line: a NUL byte, which would end the string
// there, comes out as \x0.
QByteArray printable(std::string_view text)
{
    QByteArray out;
    for (const char c : text.substr(0, 400)) {
        // Where char is signed, a byte such as 0xe3 would otherwise widen to a negative number and
        // give the wrong hex digits.
        const auto byte = static_cast<unsigned char>(c);
        out += byte >= 0x20 && byte < 0x7f ? QByteArray(1, c) : "\\x" + QByteArray::number(byte, 16);
    }
    return out;
}

// The frames the event burst is made of, one of each kind.
QList<std::string> serverFrames()
{
    QList<std::string> frames;
    QFile file(qEnvironmentVariable("OV_JSON_FIXTURES") + QStringLiteral("/server_frames.jsonl"));
    // The empty list is the sign of failure: mutatedServerFrames refuses it, so a missing file
    // cannot pass as a run without frames.
    if (!file.open(QIODevice::ReadOnly))
        return frames;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (!line.isEmpty())
            frames.append(line.toStdString());
    }
    return frames;
}

} // namespace

// trickyInputs checks fixed rows against a written verdict as well as the library. The other two
// slots have only the library to go by, since nobody knows beforehand whether a random text is
// valid.
class TestJsonDifferential : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs this with trickyInputs by the _data suffix and runs that slot once for each
    // row.
    void trickyInputs_data();
    void trickyInputs();
    void mutatedServerFrames();
    void generatedDocuments();

private:
    // Fails the test at the first input the two parsers disagree on.
    bool agree(std::string_view text);
};

// Returns a bool because QVERIFY leaves only the function it stands in. The callers wrap the call
// in QVERIFY, so the slot itself stops.
bool TestJsonDifferential::agree(std::string_view text)
{
    const std::optional<Json> ours = test::ourParse(text);
    const std::optional<Json> library = test::libraryParse(text);
    if (test::sameParse(ours, library))
        return true;
    // The temporaries behind these pointers live until the end of the whole statement, so they
    // outlast the call that reads them.
    qWarning("input: %s\nours: %s\nlibrary: %s", printable(text).constData(),
             ours ? ours->dump().c_str() : "refused", library ? library->dump().c_str() : "refused");
    return false;
}

void TestJsonDifferential::trickyInputs_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("accepted");

    // The view carries its length, so rows with a NUL byte pass it explicitly; a plain literal
    // would end at the first NUL. The bytes are copied because some rows are built from
    // temporaries.
    const auto row = [](const char* name, QByteArrayView text, bool accepted) {
        QTest::newRow(name) << text.toByteArray() << accepted;
    };
    // The frame around the value.
    row("byte order mark, then a value", "\xef\xbb\xbf{}", true);
    row("byte order mark alone", "\xef\xbb\xbf", false);
    row("half a byte order mark", "\xef\xbb{}", false);
    row("two byte order marks", "\xef\xbb\xbf\xef\xbb\xbf{}", false);
    row("byte order mark after a blank", " \xef\xbb\xbf{}", false);
    // The x behind the NUL would be refused if it were read, as in "{}x" below, so acceptance
    // shows that reading stopped.
    row("a NUL byte after the value ends the text", QByteArrayView("{} \0 x", 6), true);
    row("a NUL byte alone", QByteArrayView("\0", 1), false);
    row("a NUL byte inside a list", QByteArrayView("[1,\0]", 5), false);
    row("the four blanks", " \t\r\n[ 1 ,\t2 ]\n", true);
    row("form feed is no blank", "\f1", false);
    row("only blanks", " \n", false);
    row("empty", "", false);
    row("two values", "1 2", false);
    row("text after the value", "{}x", false);
    // Containers.
    row("comma before the close of a list", "[1,]", false);
    row("comma before the close of an object", R"({"a":1,})", false);
    row("key without a colon", R"({"a" 1})", false);
    row("number as a key", "{1:2}", false);
    row("member without a value", R"({"a":})", false);
    row("list closed twice", "[]]", false);
    row("object never closed", R"({"a":1)", false);
    row("repeated key", R"({"a":1,"b":2,"a":[3]})", true);
    row("repeated key, once escaped", R"({"\u0061":1,"a":2})", true);
    {
        QByteArray large = "{";
        for (int i = 0; i < 40; ++i)
            large += "\"k" + QByteArray::number(i) + "\":" + QByteArray::number(i) + ",";
        // After k0 to k39, k3 comes twice more, k39 repeats the member just before it, and k40 is
        // new.
        row("repeated keys in a large object", QByteArray(large + R"("k3":"again","k39":[],"k40":0,"k3":null})"), true);
    }
    row("nesting at the limit", QByteArray(QByteArray(512, '[') + QByteArray(512, ']')), true);
    row("nesting past the limit", QByteArray(QByteArray(513, '[') + QByteArray(513, ']')), false);
    // Lists and objects count together: 512 lists and one object make 513 levels.
    row("nesting past the limit, in objects", QByteArray(QByteArray(512, '[') + R"({"a":1})" + QByteArray(512, ']')),
        false);
    // Literals.
    row("literals", "[true,false,null]", true);
    row("literal cut short", "tru", false);
    row("literal run on", "truex", false);
    row("literal in capitals", "True", false);
    // Numbers and the kind each becomes.
    row("number forms", "[0,-0,-0.0,0e0,1E+2,2.5e-3,-12]", true);
    row("a signed zero beside dates", R"(["2026-01-01T00:00:00Z",-0,{"a":-0},0])", true);
    // Only the leading zero in -01e1 makes this invalid; the next row differs in that number
    // alone.
    row("minus zero only in texts", R"(["-0","a-0","x-0.5",-0.5,-01e1])", false);
    row("minus zero only in texts, valid", R"(["-0","a-0","x-0.5",-0.5,-0e1])", true);
    row("every kind of integer", "[0,1,-1,9223372036854775807,9223372036854775808,-9223372036854775808]", true);
    row("leading zero", "01", false);
    row("negative leading zero", "-01", false);
    row("minus alone", "-", false);
    row("point without digits", "1.", false);
    row("point first", ".5", false);
    row("exponent without digits", "1e+", false);
    row("plus sign", "+1", false);
    row("largest unsigned", "18446744073709551615", true);
    row("one past the largest unsigned, a double", "18446744073709551616", true);
    row("smallest signed", "-9223372036854775808", true);
    row("one below the smallest signed, a double", "-9223372036854775809", true);
    // This is 1e400 written out, above the largest double of about 1.8e308, so it is refused where
    // 18446744073709551616 still becomes a double.
    row("integer too large even for a double", QByteArray("1" + QByteArray(400, '0')), false);
    row("double overflow", "1e400", false);
    row("negative double overflow", "-1e400", false);
    row("underflow to zero", "[1e-400,-1e-400]", true);
    row("subnormal", "4.9e-324", true);
    row("digits past a double's precision", "0.1000000000000000055511151231257827", true);
    row("a hard rounding case", "2.2250738585072011e-308", true);
    // Texts: escapes.
    row("every short escape", R"("\"\\\/\b\f\n\r\t")", true);
    row("code point escapes", R"("\u00e9\u3042\ud83d\ude00\uD83D\uDE00")", true);
    row("escaped NUL", R"("a\u0000b")", true);
    row("high surrogate at the end", R"("\ud800")", false);
    row("high surrogate, then a letter", R"("\ud800x")", false);
    row("high surrogate, then no low one", R"("\ud800\u0041")", false);
    row("low surrogate alone", R"("\udc00")", false);
    row("short code point escape", R"("\u12")", false);
    row("unknown escape", R"("\x41")", false);
    row("backslash at the end", "\"abc\\", false);
    row("text never closed", "\"abc", false);
    row("unescaped tab", "\"a\tb\"", false);
    row("unescaped NUL", QByteArrayView("\"a\0b\"", 5), false);
    row("DEL needs no escape", "\"\x7f\"", true);
    // Texts: UTF-8.
    row("two-byte bounds", "[\"\xc2\x80\",\"\xdf\xbf\"]", true);
    // These bytes would decode to a slash, which must be written as one byte.
    row("overlong two bytes", "\"\xc0\xaf\"", false);
    row("overlong C1", "\"\xc1\xbf\"", false);
    row("three-byte bounds", "[\"\xe0\xa0\x80\",\"\xed\x9f\xbf\",\"\xef\xbf\xbf\"]", true);
    row("overlong three bytes", "\"\xe0\x9f\xbf\"", false);
    row("encoded surrogate", "\"\xed\xa0\x80\"", false);
    row("four-byte bounds", "[\"\xf0\x90\x80\x80\",\"\xf4\x8f\xbf\xbf\"]", true);
    row("overlong four bytes", "\"\xf0\x8f\xbf\xbf\"", false);
    row("past U+10FFFF", "\"\xf4\x90\x80\x80\"", false);
    row("F5 lead byte", "\"\xf5\x80\x80\x80\"", false);
    row("lone continuation byte", "\"\x80\"", false);
    row("sequence cut by the quote", "\"\xe3\x81\"", false);
    row("sequence cut by the end", "\"\xe3\x81", false);
    row("FF byte", "\"\xff\"", false);
    row("UTF-8 outside a text", "\xe3\x81\x82", false);
}

void TestJsonDifferential::trickyInputs()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, accepted);
    const std::string_view view(text.constData(), static_cast<std::size_t>(text.size()));
    // The written verdict comes first, so a mistake shared by both parsers still fails.
    QCOMPARE(test::ourParse(view).has_value(), accepted);
    QVERIFY(agree(view));
}

void TestJsonDifferential::mutatedServerFrames()
{
    const QList<std::string> frames = serverFrames();
    QVERIFY(!frames.isEmpty());
    Mutator mutator(28);
    for (const std::string& frame : frames) {
        QVERIFY(agree(frame));
        // Each round starts from the original frame, so edits never pile up beyond three.
        for (int i = 0; i < 400; ++i)
            QVERIFY(agree(mutator.mutate(frame)));
    }
}

void TestJsonDifferential::generatedDocuments()
{
    Mutator mutator(512);
    for (int i = 0; i < 20'000; ++i) {
        const std::string document = mutator.document();
        QVERIFY(agree(document));
        // mutate works on its own copy, so the same document is compared both whole and damaged.
        QVERIFY(agree(mutator.mutate(document)));
    }
}

QTEST_GUILESS_MAIN(TestJsonDifferential)
#include "tst_json_differential.moc"
