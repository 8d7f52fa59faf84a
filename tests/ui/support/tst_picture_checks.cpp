#include "core/presentation/painted_text.h"
#include "support/canvas_picture.h"

#include <QtTest>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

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
        QVERIFY(!ov::test::flatPictureProblem(flat).isEmpty());
        QVERIFY(!ov::test::flatPictureProblem(QImage()).isEmpty());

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
        wrapped->setGeometry(0, 70, 60, 30);
        auto* button = new QPushButton(u"押せないほど長いボタンの文字列"_s, &page);
        button->setObjectName(u"narrow-button"_s);
        button->setGeometry(200, 0, 50, 30);
        auto* elided = new QLabel(u"省略される長いラベルの文字列がここに入ります"_s, &page);
        elided->setProperty(ov::test::kTextCutByDesignProperty, true);
        elided->setGeometry(200, 40, 50, 30);
        auto* painter = new QWidget(&page);
        painter->setProperty(ov::test::kPaintedTextOverflowProperty, QStringList{u"painted-key: 長い"_s});

        const QStringList offenders = ov::test::textsThatDoNotFit(&page);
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
};

QTEST_MAIN(TestPictureChecks)
#include "tst_picture_checks.moc"
