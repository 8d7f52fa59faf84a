/*
 * Checks the text side of the chat without any widget: the input formatter, the wrapping, the
 * clock text and the cleaning of shown and pasted text. The rows rest on one measure: a wide
 * character is one unit and a narrow one half, a line holds 15 units and the field two lines, so
 * 30 units. The helpers build an edit and pass it through ChatInputFormatter while the rows are
 * being made, which leaves edits() only to compare. A refused edit comes back as the value before
 * it.
 */
#include "features/home/presentation/chat/chat_text_format.h"

#include <QTest>

#include <ctime>

using namespace ov;
using namespace Qt::StringLiterals;

// Lets a test data column carry the type. The macro belongs outside any namespace, hence the
// qualified name.
Q_DECLARE_METATYPE(ov::ChatEditValue)

namespace {

ChatEditValue caretAt(const QString& text, int caret)
{
    ChatEditValue value;
    value.text = text;
    // Equal base and extent make a collapsed caret. Positions count UTF-16 units, as QString does.
    value.selectionBase = caret;
    value.selectionExtent = caret;
    return value;
}

ChatEditValue caretAtEnd(const QString& text)
{
    return caretAt(text, int(text.size()));
}

// Types `typed` one character at a time at the caret, each keystroke passing
// the formatter, as the field does.
ChatEditValue typeInto(ChatEditValue value, const QString& typed)
{
    const ChatInputFormatter formatter;
    for (qsizetype i = 0; i < typed.size(); ++i) {
        QString piece(typed[i]);
        // A character outside the BMP is two QChars. Both go in as one keystroke, so the formatter
        // is not handed half a character; an emoji such as 😀 moves the caret by 2.
        if (typed[i].isHighSurrogate() && i + 1 < typed.size())
            piece += typed[++i];
        ChatEditValue next = value;
        // Text goes in at the extent and nothing is removed, so this fits a collapsed caret, not a
        // selection to be replaced.
        next.text.insert(value.selectionExtent, piece);
        next.selectionBase = next.selectionExtent = value.selectionExtent + int(piece.size());
        value = formatter.format(value, next);
    }
    return value;
}

// A paste: the whole piece in one edit.
ChatEditValue paste(const ChatEditValue& value, const QString& pasted)
{
    ChatEditValue next = value;
    next.text.insert(value.selectionExtent, pasted);
    next.selectionBase = next.selectionExtent = value.selectionExtent + int(pasted.size());
    return ChatInputFormatter().format(value, next);
}

const QString kWide = u"あ"_s;

} // namespace

// The chat text grid: wrapping, the field's formatter, times and the text a
// bubble shows.
class TestChatFormatting : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void edits_data();
    void edits();
    void wrapping_data();
    void wrapping();
    void times_data();
    void times();
    void displayAndPastedText_data();
    void displayAndPastedText();
};

void TestChatFormatting::initTestCase()
{
    // Tokyo is nine hours ahead of UTC all year, which keeps the expected times the same on every
    // machine. tzset() makes the C library read the changed variable.
    qputenv("TZ", "Asia/Tokyo");
    tzset();
}

void TestChatFormatting::edits_data()
{
    QTest::addColumn<ChatEditValue>("before");
    QTest::addColumn<ChatEditValue>("after");
    QTest::addColumn<ChatEditValue>("expected");

    const ChatInputFormatter formatter;
    const QString fifteen = kWide.repeated(15);
    const QString full = fifteen + u"\n"_s + fifteen;

    // Sixteen wide characters typed one by one: the sixteenth moves to line two.
    {
        const ChatEditValue typed = typeInto(caretAt({}, 0), kWide.repeated(16));
        QTest::newRow("sixteen wide typed") << typed << typed << caretAtEnd(fifteen + u"\n"_s + kWide);
    }
    {
        const ChatEditValue typed = typeInto(caretAt({}, 0), u"a"_s.repeated(31));
        QTest::newRow("thirty narrow on one line, the 31st on two")
            << typed << typed << caretAtEnd(u"a"_s.repeated(30) + u"\n"_s + u"a"_s);
    }
    // The full text already holds 30 units, so even the half unit of one narrow letter is too
    // much.
    QTest::newRow("a letter at 30 units refused")
        << caretAtEnd(full) << typeInto(caretAtEnd(full), u"a"_s) << caretAtEnd(full);
    {
        const ChatEditValue short_ = caretAtEnd(u"あいう"_s);
        // Three wide characters and 28 more make 31 units, one over the limit.
        QTest::newRow("a paste past 30 refused whole, nothing cut")
            << short_ << paste(short_, kWide.repeated(28)) << short_;
    }
    {
        const ChatEditValue twoLines = caretAtEnd(u"a\nb"_s);
        QTest::newRow("a third line refused") << twoLines << typeInto(twoLines, u"\n"_s) << twoLines;
    }
    {
        // Deleting the first character of a wrapped full first line: the
        // break that wrapping put there stays.
        const ChatEditValue wrapped = caretAtEnd(fifteen + u"\n"_s + u"い"_s);
        ChatEditValue deleted = wrapped;
        deleted.text.remove(0, 1);
        deleted.selectionBase = deleted.selectionExtent = 0;
        // The い would now fit as the fifteenth unit of line one, yet the lines are not joined
        // again.
        QTest::newRow("deleting keeps the inserted break")
            << wrapped << formatter.format(wrapped, deleted) << caretAt(kWide.repeated(14) + u"\n"_s + u"い"_s, 0);
    }
    {
        ChatEditValue composing = caretAtEnd(kWide.repeated(16));
        // During composition the 16 units stay on one line, so the composing range 10 to 16 still
        // points at the same characters. The limit of 30 holds all the same, as the row with 31
        // shows.
        composing.composingStart = 10;
        composing.composingEnd = 16;
        QTest::newRow("composing text accepted unwrapped")
            << caretAt({}, 0) << formatter.format(caretAt({}, 0), composing) << composing;
        ChatEditValue tooLong = composing;
        tooLong.text = kWide.repeated(31);
        tooLong.selectionBase = tooLong.selectionExtent = 31;
        tooLong.composingEnd = 31;
        QTest::newRow("composing past 30 units refused")
            << caretAt({}, 0) << formatter.format(caretAt({}, 0), tooLong) << caretAt({}, 0);
    }
    {
        // A selection from inside line one to past the break wrapping adds:
        // both ends map onto the wrapped text, affinity and direction kept.
        ChatEditValue selected = caretAt(kWide.repeated(17), 0);
        selected.selectionBase = 14;
        selected.selectionExtent = 17;
        selected.affinity = TextAffinity::upstream;
        selected.isSelectionDirectional = true;
        ChatEditValue expected = selected;
        expected.text = fifteen + u"\n"_s + kWide.repeated(2);
        expected.selectionBase = 14;
        // The break goes in at position 15: the base at 14 lies before it and stays, the extent at
        // 17 lies behind it and moves to 18.
        expected.selectionExtent = 18;
        QTest::newRow("selection across the break mapped at both ends")
            << caretAt({}, 0) << formatter.format(caretAt({}, 0), selected) << expected;
    }
}

void TestChatFormatting::edits()
{
    QFETCH(ChatEditValue, after);
    QFETCH(ChatEditValue, expected);
    // Text and selection are compared first so that a failure names the part that differs; the
    // last line compares the whole value.
    QCOMPARE(after.text, expected.text);
    QCOMPARE(after.selectionBase, expected.selectionBase);
    QCOMPARE(after.selectionExtent, expected.selectionExtent);
    QCOMPARE(after, expected);
}

void TestChatFormatting::wrapping_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("wrapped");

    const QString accented = u"e\u0301"_s;
    const QString kana = u"ｶﾞ"_s;
    const QString flag = u"🇯🇵"_s;
    const QString family = u"👨\u200D👩\u200D👧"_s;
    const QString smile = u"😀"_s;
    // Each letter is two code points but half a unit, so 31 of them make 15.5 units and only the
    // last one moves down.
    QTest::newRow("combining accent is narrow")
        << accented.repeated(31) << accented.repeated(30) + u"\n"_s + accented;
    QTest::newRow("halfwidth voiced kana is narrow") << kana.repeated(31) << kana.repeated(30) + u"\n"_s + kana;
    QTest::newRow("flags are one unit, never split") << flag.repeated(16) << flag.repeated(15) + u"\n"_s + flag;
    // Three emoji joined by two U+200D take 8 UTF-16 units, so counting anything smaller than the
    // whole cluster would break inside a family.
    QTest::newRow("a family sequence is one unit") << family.repeated(16) << family.repeated(15) + u"\n"_s + family;
    QTest::newRow("sixteen emoji wrap after the 15th") << smile.repeated(16) << smile.repeated(15) + u"\n"_s + smile;
    // The letter and 14 wide characters make 14.5 units. A fifteenth would make 15.5, so it moves
    // down whole and half a unit stays empty.
    QTest::newRow("a narrow letter does not split a wide one")
        << u"a"_s + kWide.repeated(15) << u"a"_s + kWide.repeated(14) + u"\n"_s + kWide;
    // The last line is exactly full, and that alone adds no break. Three lines pass here because
    // the two-line limit is the formatter's rule, not that of wrapChatText().
    QTest::newRow("breaks already there stay, no empty line made")
        << u"ab\n\n"_s + kWide.repeated(15) << u"ab\n\n"_s + kWide.repeated(15);
}

void TestChatFormatting::wrapping()
{
    QFETCH(QString, text);
    QFETCH(QString, wrapped);
    QCOMPARE(wrapChatText(text), wrapped);
}

void TestChatFormatting::times_data()
{
    QTest::addColumn<QString>("utc");
    QTest::addColumn<QString>("shown");
    QTest::newRow("five past nine") << u"2026-01-01T00:05:00Z"_s << u"09:05"_s;
    // 15:00 UTC is already the next day in Tokyo, and the hour starts again at 00.
    QTest::newRow("midnight") << u"2026-01-01T15:00:00Z"_s << u"00:00"_s;
}

void TestChatFormatting::times()
{
    QFETCH(QString, utc);
    QFETCH(QString, shown);
    const std::optional<Instant> time = Instant::parseIso8601(utc);
    QVERIFY(time);
    QCOMPARE(formatChatTime(*time), shown);
}

void TestChatFormatting::displayAndPastedText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("pasted");
    const QString bad = QString(QChar::ReplacementCharacter);
    QTest::newRow("CR LF and CR break lines") << u"a\r\nb\rc"_s << u"a\nb\nc"_s << u"a\nb\nc"_s;
    // Shown text swaps each of these characters for U+FFFD, so its place stays visible, while
    // pasted text drops it.
    QTest::newRow("tab, NUL and line separator")
        << u"a\tb"_s + QChar(0) + u"c\u2028d"_s << u"a"_s + bad + u"b"_s + bad + u"c"_s + bad + u"d"_s
        << u"abcd"_s;
    QTest::newRow("plain text untouched") << u"やあ <b>hi</b>"_s << u"やあ <b>hi</b>"_s << u"やあ <b>hi</b>"_s;
}

void TestChatFormatting::displayAndPastedText()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QFETCH(QString, pasted);
    QCOMPARE(chatDisplayText(text), shown);
    QCOMPARE(cleanPastedChatText(text), pasted);
}

QTEST_GUILESS_MAIN(TestChatFormatting)
#include "tst_chat_formatting.moc"
