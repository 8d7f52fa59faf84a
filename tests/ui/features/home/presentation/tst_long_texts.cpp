#include "core/presentation/app_theme.h"
#include "core/presentation/balanced_lines.h"
#include "core/presentation/canvas_view.h"
#include "features/game/presentation/plain_text_block.h"
#include "core/presentation/limited_text_layout.h"
#include "core/presentation/measured_paragraph.h"
#include "features/home/presentation/kit/dialog_support.h"
#include "features/home/presentation/kit/one_line_text.h"
#include "features/home/presentation/kit/text_scale.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace ov;
using namespace Qt::StringLiterals;

// A server text of a hundred thousand characters is shown as far as the
// canvas can show it, never shaped whole at each size query.
class TestLongTexts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { applyAppTheme(*qApp); }
    void oneLineIsMeasuredAsFarAsItShows_data();
    void oneLineIsMeasuredAsFarAsItShows();
    void aBlockWrapsALongTextWithoutShapingIt_data();
    void aBlockWrapsALongTextWithoutShapingIt();
    void tenLongMessagesInAScrolledColumn();
    void eachLongMessageIsMeasuredOnce();
    void aLineLimitLaysOutOnlyTheStart_data();
    void aLineLimitLaysOutOnlyTheStart();
    void aLongParagraphsLinesFitAsDrawn_data();
    void aLongParagraphsLinesFitAsDrawn();
    void aLineFeedEndsAMeasuredLine();
};

void TestLongTexts::oneLineIsMeasuredAsFarAsItShows_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("elide");

    QTest::newRow("no break, eliding") << u"W"_s.repeated(100'000) << true;
    QTest::newRow("no break, cut") << u"W"_s.repeated(100'000) << false;
    QTest::newRow("spaces, eliding") << u"W "_s.repeated(50'000) << true;
    QTest::newRow("kana, eliding") << u"あ"_s.repeated(100'000) << true;
    QTest::newRow("pairs of surrogates, eliding") << u"😀"_s.repeated(50'000) << true;
}

void TestLongTexts::oneLineIsMeasuredAsFarAsItShows()
{
    QFETCH(QString, text);
    QFETCH(bool, elide);

    OneLineText line(text, TextStyle{}, elide);
    // Measured whole the text would ask for a million pixels; the start that
    // fills the canvas is all that is measured.
    QVERIFY(line.sizeHint().width() > kCanvasWidth);
    QVERIFY2(line.sizeHint().width() < 40 * kCanvasWidth, qPrintable(QString::number(line.sizeHint().width())));
    line.resize(300, line.sizeHint().height());
    const QString shown = line.shownText();
    QVERIFY(shown.size() < 20'000);
    QVERIFY(text.startsWith(elide ? shown.chopped(1) : shown));
    if (elide) {
        QVERIFY(shown.endsWith(u"\u2026"_s));
        QVERIFY(QFontMetricsF(line.font()).horizontalAdvance(shown) <= 300);
    }
}

void TestLongTexts::aBlockWrapsALongTextWithoutShapingIt_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("no break") << u"W"_s.repeated(100'000);
    QTest::newRow("spaces") << u"Wa "_s.repeated(33'333);
    QTest::newRow("kana") << u"あ"_s.repeated(100'000);
    QTest::newRow("long paragraph after a short one") << u"件名\n"_s + u"W"_s.repeated(100'000);
    QTest::newRow("between short ones") << u"件名\n"_s + u"Wa "_s.repeated(33'333) + u"\n\n以上"_s;
    // Characters of more than one unit: never split between lines.
    QTest::newRow("surrogate pairs") << u"\U0001F600"_s.repeated(50'000);
    QTest::newRow("combining marks") << u"e\u0301"_s.repeated(50'000);
}

// The text engine lays a run with no break opportunity out again for every
// line it makes: the whole text block is wrapped from one measuring, and
// only the last few lines are shaped to place their breaks.
void TestLongTexts::aBlockWrapsALongTextWithoutShapingIt()
{
    QFETCH(QString, text);

    PlainTextBlock block(text, TextStyle{});
    const quint64 before = balancedLinesShaped();
    block.resize(600, 200);
    block.show();
    QVERIFY(QTest::qWaitForWindowExposed(&block));
    const int height = block.heightForWidth(600);
    QVERIFY2(balancedLinesShaped() - before < 100, qPrintable(QString::number(balancedLinesShaped() - before)));
    // Drawn at 600, the block makes its lines there; asked how tall it would
    // be at other widths, it counts them and makes none.
    const quint64 linesBefore = MeasuredParagraph::linesMadeCount();
    QVERIFY(block.heightForWidth(601) > 0);
    QVERIFY(block.heightForWidth(300) > 0);
    QVERIFY(block.sizeHint().height() > 0);
    QCOMPARE(MeasuredParagraph::linesMadeCount() - linesBefore, quint64(0));

    // The lines still hold the whole text, each within the width.
    const QStringList lines = block.visibleLines(600);
    QVERIFY(lines.size() > 100);
    QCOMPARE(height, block.heightForWidth(600));
    const QFontMetricsF metrics(block.font());
    qsizetype characters = 0;
    for (const QString& line : lines) {
        QVERIFY2(metrics.horizontalAdvance(line) <= 600 + 1, qPrintable(line.left(40)));
        characters += line.size();
    }
    QVERIFY(characters <= text.size());
    QVERIFY(characters > text.size() * 9 / 10);
    for (const QString& line : lines.mid(1))
        QVERIFY2(line.isEmpty() || (!line.front().isLowSurrogate() && !line.front().isMark()), qPrintable(line.left(4)));

    // As tall as the lines drawn, at any width.
    for (const int width : {300, 601, 1280}) {
        const qsizetype drawn = block.visibleLines(width).size();
        QCOMPARE(block.heightForWidth(width), int(std::ceil(double(drawn) * metrics.lineSpacing())));
    }
}

// An inquiry of ten such messages: the column is laid out and shown without
// a line of them shaped whole.
void TestLongTexts::tenLongMessagesInAScrolledColumn()
{
    QScrollArea area;
    area.setWidgetResizable(true);
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    for (int i = 0; i < 10; ++i)
        layout->addWidget(new PlainTextBlock(u"W"_s.repeated(100'000), TextStyle{}));
    area.setWidget(column);
    area.resize(640, 480);
    const quint64 before = balancedLinesShaped();
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    area.resize(700, 480);
    QCoreApplication::processEvents();
    QVERIFY2(balancedLinesShaped() - before < 1000, qPrintable(QString::number(balancedLinesShaped() - before)));
    QVERIFY(column->height() > 10 * 1000);
}

// A dialog lays its content out as it is built and scales its text after:
// each long message is measured once, in the font it shows in, not first in
// the font it was built with.
void TestLongTexts::eachLongMessageIsMeasuredOnce()
{
    const quint64 before = MeasuredParagraph::measuredCount();
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    QList<PlainTextBlock*> blocks;
    for (int i = 0; i < 10; ++i)
        layout->addWidget(blocks.emplace_back(new PlainTextBlock(u"W"_s.repeated(100'000), TextStyle{})));
    QScrollArea* area = verticalScrollView(u"messages"_s, column);
    QWidget dialog;
    auto* dialogLayout = new QVBoxLayout(&dialog);
    dialogLayout->addWidget(area);
    TextScaleScope scale(&dialog, 0.88);
    TextScaleScope::applyTo(&dialog);
    dialog.resize(640, 480);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCoreApplication::processEvents();
    QCOMPARE(MeasuredParagraph::measuredCount() - before, quint64(10));

    // Shown, each block is as tall as its measured lines.
    const int width = blocks.first()->width();
    QCOMPARE(blocks.first()->height(), blocks.first()->heightForWidth(width));
    QVERIFY(blocks.first()->height() >= blocks.first()->visibleLines(width).size() * 10);
}

void TestLongTexts::aLineLimitLaysOutOnlyTheStart_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<int>("width");

    QTest::newRow("wide glyphs, narrow") << u"W"_s << 150;
    QTest::newRow("wide glyphs, wide") << u"W"_s << 600;
    QTest::newRow("narrow glyphs, narrow") << u"i"_s << 150;
    QTest::newRow("narrow glyphs, the canvas") << u"i"_s << 1200;
    QTest::newRow("kana") << u"あ"_s << 300;
}

// A block with a line limit (a card's title) gives the text engine only the
// start its lines can reach, the less the narrower it is laid out: the
// engine shapes a run with no break whole before it makes a line, once per
// width asked. What shows is what the whole text showed.
void TestLongTexts::aLineLimitLaysOutOnlyTheStart()
{
    QFETCH(QString, unit);
    QFETCH(int, width);
    const QString text = unit.repeated(100'000);
    const QFont font;
    const std::unique_ptr<QTextLayout> layout = wrappedTextLayout(text, font, width, 2);
    QVERIFY2(layout->text().size() < 10'000, qPrintable(QString::number(layout->text().size())));
    QCOMPARE(layout->lineCount(), 3);
    QVERIFY(layout->text().size() < wrappedTextLayout(text, font, 4 * width, 2)->text().size());

    // The lines, and the one after them that tells of the overflow, are
    // those of a text long enough to hold them, laid out whole.
    const std::unique_ptr<QTextLayout> whole = wrappedTextLayout(text.left(20'000), font, width, std::nullopt);
    QVERIFY(whole->lineCount() > 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(layout->lineAt(i).textStart(), whole->lineAt(i).textStart());
        QCOMPARE(layout->lineAt(i).textLength(), whole->lineAt(i).textLength());
    }

    PlainTextBlock block(text, TextStyle{}, 2, TextOverflow::ellipsis);
    const QStringList lines = block.visibleLines(width);
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines.last().endsWith(u"\u2026"_s));
    QCOMPARE(lines.first(), text.left(lines.first().size()));
}

void TestLongTexts::aLongParagraphsLinesFitAsDrawn_data()
{
    QTest::addColumn<QString>("paragraph");
    QTest::addColumn<int>("width");

    // A tab is drawn up to the next tab stop, far wider than its glyph.
    QTest::newRow("tabs, 120 px") << u"a\tb\t"_s.repeated(600) << 120;
    // A tab after Japanese reaches the stop past the space the font put
    // between the characters before it.
    QTest::newRow("a table written with tabs, 400 px") << u"ID\t4021\tアイテム名\tロングソード\t"_s.repeated(120) << 400;
    // The font puts more than their advances between some neighbours (ス
    // and ト, ン and テ, a long vowel mark and サ), and none between runs of
    // two scripts.
    QTest::newRow("Japanese with Latin words, 400 px")
        << u"クエストのステータスをテストするメンテナンスの間、Online StoreとEvent Questのデータはユーザーサポートへ送ります。"_s
               .repeated(40)
        << 400;
    // Symbols the font lacks are drawn from the fallback font of the run
    // they stand in: in a Japanese one, wider than alone.
    QTest::newRow("Japanese with symbols the font lacks, 400 px")
        << u"レベル≦30の冒険者は➀受付➁装備の順に進み、≒10分で〖試練〗へ向かいます。"_s.repeated(60) << 400;
}

// A paragraph too long to shape whole is wrapped from its measuring: each
// line it makes fits the width as the block draws it.
void TestLongTexts::aLongParagraphsLinesFitAsDrawn()
{
    QFETCH(QString, paragraph);
    QFETCH(int, width);
    QVERIFY(paragraph.size() > kShapedWhole);

    PlainTextBlock block(paragraph, sizedTextStyle(TextRole::bodySmall, 22));
    block.resize(width, 200);
    block.show();
    QVERIFY(QTest::qWaitForWindowExposed(&block));
    const QStringList lines = block.visibleLines(width);
    // The block draws each line with QPainter::drawText from the line's
    // start; the metrics lay a string out the same way, tab stops included.
    const QFontMetricsF drawn(block.font());
    qsizetype over = 0;
    double widest = 0;
    for (const QString& line : lines) {
        const double lineWidth = drawn.horizontalAdvance(line);
        widest = std::max(widest, lineWidth);
        over += lineWidth > width ? 1 : 0;
    }
    QVERIFY2(over == 0, qPrintable(u"%1 of %2 lines wider than %3 px, the widest %4 px"_s.arg(over).arg(lines.size()).arg(width).arg(widest)));
    // About as many lines as the text engine makes of the paragraph laid
    // out whole (it counts the space between a line's last character and
    // the next line's first, so a line of its own may be drawn a little
    // wider than the width), and none of the text lost.
    const int wholeLines = wrappedTextLayout(paragraph, block.font(), width, std::nullopt)->lineCount();
    QVERIFY2(lines.size() <= wholeLines + wholeLines / 100 + 1,
             qPrintable(u"%1 lines, laid out whole %2"_s.arg(lines.size()).arg(wholeLines)));
    QCOMPARE(lines.join(QString()).remove(u' ').remove(u'\t'), QString(paragraph).remove(u' ').remove(u'\t'));
}

// A text already broken into lines (a chat bubble's, on its grid) keeps its
// breaks, and wraps a line only where it is wider than the width.
void TestLongTexts::aLineFeedEndsAMeasuredLine()
{
    QStringList grid;
    for (int i = 0; i < 400; ++i)
        grid.append(i % 50 == 7 ? u"とても長い行が続きます。"_s.repeated(8) : u"第%1行 Slime😀"_s.arg(i));
    const MeasuredParagraph measured(grid.join(u'\n'), sizedTextStyle(TextRole::bodySmall, 20).font());
    const QList<MeasuredParagraph::Span> spans = measured.spans(300);
    QStringList lines;
    for (const MeasuredParagraph::Span& span : spans) {
        QVERIFY(span.width <= 300);
        lines.append(measured.text().mid(span.start, span.end - span.start));
    }
    QVERIFY(lines.size() > grid.size());
    QCOMPARE(lines.first(), grid.first());
    QCOMPARE(lines.last(), grid.last());
    QCOMPARE(lines.join(QString()), grid.join(QString()));
    QCOMPARE(qsizetype(std::count_if(lines.cbegin(), lines.cend(), [](const QString& line) { return line.startsWith(u"第"_s); })),
             grid.size() - 8);
}

QTEST_MAIN(TestLongTexts)
#include "tst_long_texts.moc"
