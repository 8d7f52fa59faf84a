/*
 * Checks where Japanese text is broken into lines, once through a rendered label and twice by
 * calling balancedLines() directly. The table-driven test gives a BalancedLabel a font and a
 * width, renders its page and then reads the wrapped lines back. The other two tests compare the
 * joined lines with the input, so a break may neither drop nor add a character.
 */
#include "core/presentation/balanced_lines.h"
#include "core/presentation/app_theme.h"
#include "core/presentation/balanced_label.h"
#include "core/presentation/painted_text.h"
#include "support/canvas_picture.h"

#include <QTest>
#include <QTextLayout>

using namespace ov;
using namespace Qt::StringLiterals;

// Our own wording wraps with balanced lines that break between phrases.
class TestBalancedLabel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { applyAppTheme(*qApp); }
    void breaks_data();
    void breaks();
    void noBreakSpaceHolds();
    void longTextKeepsPlainLines();
};

void TestBalancedLabel::breaks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<int>("width");
    QTest::addColumn<QStringList>("lines");
    // Twenty full-width characters at 25 px need about 500 px, just over the 480 given, so the
    // break after the ninth is a matter of phrasing and not of room.
    QTest::newRow("a lead of two lines breaks after its particle")
        << u"入力したアドレスに確認コードを送信します"_s << 25 << 480
        << QStringList{u"入力したアドレスに"_s, u"確認コードを送信します"_s};
    QTest::newRow("a message breaks after its comma")
        << u"新しいパスワードは8文字以上、UTF-8で72バイト以下にしてください"_s << 16 << 480
        << QStringList{u"新しいパスワードは8文字以上、"_s, u"UTF-8で72バイト以下にしてください"_s};
    QTest::newRow("a figure keeps its counter")
        << u"alice@example.com に送信した6桁の確認コードを入力してください"_s << 25 << 480
        << QStringList{u"alice@example.com に送信した6桁の"_s, u"確認コードを入力してください"_s};
    // At 44 px about 14 characters fit in 640 px. The first line stops after 11, so that the
    // polite verb is not cut.
    QTest::newRow("a katakana word stays whole") << u"アプリのアップデートをお願いします"_s << 44 << 640
                                                 << QStringList{u"アプリのアップデートを"_s, u"お願いします"_s};
    QTest::newRow("one line stays as it is") << u"確認コードを送信"_s << 25 << 480 << QStringList{u"確認コードを送信"_s};
}

void TestBalancedLabel::breaks()
{
    QFETCH(QString, text);
    QFETCH(int, pixelSize);
    QFETCH(int, width);
    QFETCH(QStringList, lines);
    QWidget page;
    page.resize(1000, 400);
    auto* label = new BalancedLabel(text, &page);
    QFont font(AppTheme::kFontFamily);
    font.setPixelSize(pixelSize);
    label->setFont(font);
    // The height depends on the font, so the font has to be set first.
    label->setGeometry(0, 0, width, label->heightForWidth(width));
    QPixmap picture(page.size());
    page.render(&picture);
    QCOMPARE(wrappedParagraphs(label), QList<QStringList>{lines});
    QVERIFY(test::unbalancedWraps(&page).isEmpty());
    // As tall as a plain label of the same text: only the breaks move.
    QLabel plain(text);
    plain.setWordWrap(true);
    plain.setFont(font);
    QCOMPARE(label->heightForWidth(width), plain.heightForWidth(width));
}

// A no-break space keeps a label on the line of its value at any width (a
// word joiner holds as well).
void TestBalancedLabel::noBreakSpaceHolds()
{
    const QChar nbsp(0x00A0);
    const QString text = u"品\u2060質"_s + nbsp + u"ノーマル · 継戦能力"_s + nbsp + u"12 · 攻撃力"_s + nbsp + u"30 · 防御力"_s
                         + nbsp + u"4 · 理力"_s + nbsp + u"0"_s;
    QFont font(AppTheme::kFontFamily);
    font.setPixelSize(18);
    // Each width moves the point where a line is full, so the breaks are tried at many places in
    // the same text.
    for (int width = 120; width <= 520; width += 20) {
        const QStringList lines = balancedLines(text, font, width);
        QCOMPARE(lines.join(QString()), text);
        // Starts at 1 because each step looks at both sides of one break.
        for (qsizetype i = 1; i < lines.size(); ++i) {
            QVERIFY2(!lines[i - 1].endsWith(nbsp) && !lines[i].startsWith(nbsp) && !lines[i].startsWith(u"\u2060"_s),
                     qPrintable(lines.join(u" | "_s)));
        }
    }
}

// A long server text (ten thousand characters) keeps every character, each
// line fits, the lines above the last few are as plain wrapping gives them,
// and its end is not left alone.
void TestBalancedLabel::longTextKeepsPlainLines()
{
    QString text;
    // The sentence pair is 40 characters long, so 250 copies give exactly 10,000.
    while (text.size() < 10'000)
        text += u"北の森の奥で大きな魔物が目撃されました。冒険者の皆さんは十分に注意してください。"_s;
    // Two characters at the very end are what could be left alone on the last line.
    text += u"以上"_s;
    QFont font(AppTheme::kFontFamily);
    font.setPixelSize(20);
    const double width = 560;
    const QStringList lines = balancedLines(text, font, width);
    QCOMPARE(lines.join(QString()), text);
    const QFontMetricsF metrics(font);
    for (const QString& line : lines)
        QVERIFY2(metrics.horizontalAdvance(line) <= width, qPrintable(line));
    QTextLayout plain(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    plain.setTextOption(option);
    plain.beginLayout();
    // setLineWidth() decides how much text a line takes, so it has to run before the next
    // createLine(), which gives an invalid line once the text is used up.
    for (QTextLine line = plain.createLine(); line.isValid(); line = plain.createLine())
        line.setLineWidth(width);
    plain.endLayout();
    QCOMPARE(lines.size(), plain.lineCount());
    // Guards the test itself: with fewer lines the text would not count as a long one.
    QVERIFY(lines.size() > kMostSearchedLines);
    // The last kMostBalancedLines lines may break elsewhere, so they are left out of the
    // comparison.
    for (int i = 0; i < plain.lineCount() - kMostBalancedLines; ++i)
        QCOMPARE(lines[i], text.mid(plain.lineAt(i).textStart(), plain.lineAt(i).textLength()));
    QVERIFY(!test::endsWithLoneCharacters(lines));
}

QTEST_MAIN(TestBalancedLabel)
#include "tst_balanced_label.moc"
