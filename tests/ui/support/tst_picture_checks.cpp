/*
 * Feeds hand-made images, pages and line lists to the picture checks and verifies both sides: a
 * fault is reported and an acceptable case is not. The widget tests put offenders beside harmless
 * neighbours, count and name what is reported, then hide or widen the offenders and expect an
 * empty report. Widgets that draw their own text take part through recorded texts, recorded
 * paragraphs or a property. The pages themselves are not shown by these tests, so an explicit
 * hide() is what takes a widget out.
 */
#include "core/presentation/painted_text.h"
#include "support/canvas_picture.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

// The checks every page picture goes through must themselves catch what they
// promise to catch.
class TestPictureChecks : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void flatPicturesAreReported()
    {
        QImage flat(64, 32, QImage::Format_ARGB32);
        flat.fill(Qt::black);
        // The check answers with a description of the problem; an empty string means there is
        // none. A null image counts as a problem too.
        QVERIFY(!ov::test::flatPictureProblem(flat).isEmpty());
        QVERIFY(!ov::test::flatPictureProblem(QImage()).isEmpty());

        // One pixel of another colour among 64 x 32 is enough to pass. The temporary painter ends
        // with this statement, so the image is no longer being painted on when it is checked.
        QPainter(&flat).fillRect(10, 10, 1, 1, Qt::white);
        QCOMPARE(ov::test::flatPictureProblem(flat), QString());
    }

    void clippedTextsAreReportedByKey()
    {
        QWidget page;
        page.resize(400, 100);
        auto* clipped = new QLabel(u"とても長いラベルの文字列がここに入ります"_s, &page);
        clipped->setObjectName(u"too-narrow-label"_s);
        clipped->setGeometry(0, 0, 60, 30);
        auto* fitting = new QLabel(u"OK"_s, &page);
        fitting->setObjectName(u"fitting-label"_s);
        fitting->setGeometry(0, 40, 200, 30);
        auto* wrapped = new QLabel(u"折り返すラベルの文字列がここに入ります"_s, &page);
        wrapped->setWordWrap(true);
        // As narrow as the clipped label but word-wrapped, so its one-line width is not held
        // against it.
        wrapped->setGeometry(0, 70, 60, 30);
        auto* button = new QPushButton(u"押せないほど長いボタンの文字列"_s, &page);
        button->setObjectName(u"narrow-button"_s);
        button->setGeometry(200, 0, 50, 30);
        auto* elided = new QLabel(u"省略される長いラベルの文字列がここに入ります"_s, &page);
        // Marks a cut as intended, which keeps this label out of the report although its text is
        // far wider than 50 px.
        elided->setProperty(ov::test::kTextCutByDesignProperty, true);
        elided->setGeometry(200, 40, 50, 30);
        auto* painter = new QWidget(&page);
        // A painting widget can state its overflow itself; the entry must come back word for word.
        painter->setProperty(ov::test::kPaintedTextOverflowProperty, QStringList{u"painted-key: 長い"_s});

        const QStringList offenders = ov::test::textsThatDoNotFit(&page);
        // The clipped label, the button and the painted entry. The fitting, wrapped and marked
        // labels must not add to the count.
        QCOMPARE(offenders.size(), 3);
        QVERIFY(offenders.join(u' ').contains(u"too-narrow-label"_s));
        QVERIFY(offenders.join(u' ').contains(u"narrow-button"_s));
        QVERIFY(offenders.contains(u"painted-key: 長い"_s));

        clipped->hide();
        button->hide();
        painter->hide();
        QVERIFY(ov::test::textsThatDoNotFit(&page).isEmpty());
    }

    // Widgets that paint their own texts record them; the check judges them.
    void paintedTextsAreJudgedByTheirBoxes()
    {
        QWidget page;
        page.resize(400, 100);
        auto* painted = new QWidget(&page);
        painted->setObjectName(u"painted-widget"_s);
        // Each record gives key, text, needed width, available width and whether a cut is
        // intended. 140 in 60 is reported, 60 in 60 just fits, and 300 in 40 is excused by its
        // flag.
        ov::recordPaintedTexts(painted, {
                                            {u"clipped-label"_s, u"切れたラベル"_s, 140, 60, false},
                                            {u"fitting-label"_s, u"収まる"_s, 60, 60, false},
                                            {u"elided-label"_s, u"省略されるラベル"_s, 300, 40, true},
                                        });
        const QStringList offenders = ov::test::textsThatDoNotFit(&page);
        QCOMPARE(offenders.size(), 1);
        QVERIFY(offenders.first().startsWith(u"clipped-label: "_s));
        QVERIFY(offenders.first().contains(u"切れたラベル"_s));

        painted->hide();
        QVERIFY(ov::test::textsThatDoNotFit(&page).isEmpty());
    }

    void loneLastLinesAreJudged_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("lone");
        QTest::newRow("one character left") << QStringList{u"入力したアドレスに確認コードを送信しま"_s, u"す"_s} << true;
        // Closing punctuation does not rescue a line: one character and its full stop still count
        // as left alone.
        QTest::newRow("two characters and a full stop")
            << QStringList{u"パスワードを再設定しました。ログインしてくださ"_s, u"い。"_s} << true;
        QTest::newRow("a full stop alone") << QStringList{u"現在、選べる討伐依頼はありません"_s, u"。"_s} << true;
        QTest::newRow("a phrase on the last line") << QStringList{u"現在、選べる討伐依頼は"_s, u"ありません。"_s} << false;
        QTest::newRow("one line") << QStringList{u"す"_s} << false;
        // The same last line as in the first row, but the line above is too short for the break to
        // count as a bad one.
        QTest::newRow("a short line above") << QStringList{u"確認"_s, u"す"_s} << false;
        QTest::newRow("latin text") << QStringList{u"The quick brown fox jumps over the"_s, u"a"_s} << false;
    }

    void loneLastLinesAreJudged()
    {
        QFETCH(QStringList, lines);
        QFETCH(bool, lone);
        QCOMPARE(ov::test::endsWithLoneCharacters(lines), lone);
    }

    // Labels are broken as they draw; self-wrapping widgets say how they
    // broke; each paragraph stands alone.
    void unbalancedWrapsAreFoundByWidget()
    {
        QWidget page;
        page.resize(800, 200);
        auto* label = new QLabel(u"入力したアドレスに確認コードを送信します"_s, &page);
        label->setObjectName(u"lead-label"_s);
        label->setWordWrap(true);
        label->setFont(QFont(u"Klee One"_s, 20));
        // Both widths are measured in the label's own font, so the test holds whichever font the
        // family name resolves to.
        const int oneLine = QFontMetrics(label->font()).horizontalAdvance(label->text());
        const int oneCharacter = QFontMetrics(label->font()).horizontalAdvance(u"す"_s);
        // Half a character short of the full text, so only the last character drops to a second
        // line.
        label->setGeometry(0, 0, oneLine - oneCharacter / 2, 80);
        auto* painted = new QWidget(&page);
        painted->setObjectName(u"painted-block"_s);
        // The first paragraph leaves one character on its last line. The second is a single short
        // line and has no break to judge.
        ov::recordWrappedParagraphs(painted, {{u"一行目は十分に長い行です"_s, u"す"_s}, {u"短い"_s}});
        auto* balanced = new QWidget(&page);
        ov::recordWrappedParagraphs(balanced, {{u"一行目は十分に長い"_s}, {u"二段落目です"_s}});

        const QStringList offenders = ov::test::unbalancedWraps(&page);
        // One entry for the label, which the check has to break itself, and one for the recorded
        // block.
        QCOMPARE(offenders.size(), 2);
        QVERIFY(offenders.join(u' ').contains(u"lead-label"_s));
        QVERIFY(offenders.join(u' ').contains(u"painted-block"_s));

        // With 4 px to spare the whole text fits on one line, so nothing is left over to wrap.
        label->setGeometry(0, 0, oneLine + 4, 80);
        painted->hide();
        QVERIFY(ov::test::unbalancedWraps(&page).isEmpty());
    }
};

QTEST_MAIN(TestPictureChecks)
#include "tst_picture_checks.moc"
