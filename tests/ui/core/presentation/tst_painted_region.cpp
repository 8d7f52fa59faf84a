#include "core/presentation/painted_region.h"

#include <QImage>
#include <QTest>

using namespace ov;

class TestPaintedRegion : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aPaintInsideAnotherLeavesTheOuterOneCurrent();
};

// A view painted while another paints (a picture of one taken from the
// other's paint): each device answers its own pixels, and the outer paint
// answers again once the inner one is done.
void TestPaintedRegion::aPaintInsideAnotherLeavesTheOuterOneCurrent()
{
    const QImage outerDevice(8, 8, QImage::Format_ARGB32_Premultiplied);
    const QImage innerDevice(8, 8, QImage::Format_ARGB32_Premultiplied);
    QVERIFY(!PaintedRegion::on(&outerDevice));
    {
        const PaintedRegion outer(outerDevice, QRegion(0, 0, 4, 4));
        {
            const PaintedRegion inner(innerDevice, QRegion(2, 2, 3, 3));
            QCOMPARE(PaintedRegion::on(&innerDevice), QRegion(2, 2, 3, 3));
            QCOMPARE(PaintedRegion::on(&outerDevice), QRegion(0, 0, 4, 4));
        }
        QVERIFY(!PaintedRegion::on(&innerDevice));
        QCOMPARE(PaintedRegion::on(&outerDevice), QRegion(0, 0, 4, 4));
    }
    QVERIFY(!PaintedRegion::on(&outerDevice));
}

QTEST_MAIN(TestPaintedRegion)
#include "tst_painted_region.moc"
