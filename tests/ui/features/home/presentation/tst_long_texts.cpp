#include "core/presentation/app_theme.h"
#include "core/presentation/canvas_view.h"
#include "features/home/presentation/kit/one_line_text.h"

#include <QTest>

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

QTEST_MAIN(TestLongTexts)
#include "tst_long_texts.moc"
