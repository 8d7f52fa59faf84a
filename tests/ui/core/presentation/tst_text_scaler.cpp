/*
 * Checks that a multiplied scaler applies its factor on top of the scaler it wraps, when two
 * scalers count as equal, and how real numbers are written as text.
 */
#include "core/presentation/real_number_text.h"
#include "core/presentation/text_scaler.h"

#include <QTest>

using namespace ov;
using namespace Qt::StringLiterals;

class TestTextScaler : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void multipliesTheBase();
    void equality();
    void realNumbers_data();
    void realNumbers();
};

void TestTextScaler::multipliesTheBase()
{
    const MultipliedTextScaler dialog(std::make_shared<LinearTextScaler>(1.0), 0.88);
    // 14 x 1.0 x 0.88; QCOMPARE on doubles tolerates the rounding of the product.
    QCOMPARE(dialog.scale(14), 12.32);
    QCOMPARE(dialog.textScaleFactor(), 0.88);
    QCOMPARE(dialog.toString(), u"MultipliedTextScaler(no scaling, 0.88)"_s);

    // Nested over an ambient scaler that already enlarges text.
    const MultipliedTextScaler nested(std::make_shared<LinearTextScaler>(1.5), 0.5);
    // Both factors apply: 20 x 1.5 x 0.5 = 15.
    QCOMPARE(nested.scale(20), 15.0);
    QCOMPARE(nested.toString(), u"MultipliedTextScaler(linear (1.5x), 0.5)"_s);
}

void TestTextScaler::equality()
{
    const auto base = std::make_shared<LinearTextScaler>(1.0);
    const MultipliedTextScaler a(base, 0.88);
    // A separate base object with the same factor, so a == b fails if bases are compared by
    // pointer.
    const MultipliedTextScaler b(std::make_shared<LinearTextScaler>(1.0), 0.88);
    const MultipliedTextScaler otherFactor(base, 0.9);
    const MultipliedTextScaler otherBase(std::make_shared<LinearTextScaler>(2.0), 0.88);
    const LinearTextScaler sameSizes(0.88);
    QVERIFY(a == b);
    QVERIFY(!(a == otherFactor));
    QVERIFY(!(a == otherBase));
    // Scaling alike is not enough: the kind must match too.
    QCOMPARE(sameSizes.scale(14), a.scale(14));
    // Checked in both orders, since the left operand's type may decide which comparison runs.
    QVERIFY(!(a == sameSizes));
    QVERIFY(!(sameSizes == a));
}

// Whole values keep one decimal, so 56 reads 56.0, while 0.88 gains no extra digits.
void TestTextScaler::realNumbers_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 56.0 << u"56.0"_s;
    QTest::newRow("fraction") << 0.88 << u"0.88"_s;
    QTest::newRow("negative") << -12.5 << u"-12.5"_s;
    QTest::newRow("zero") << 0.0 << u"0.0"_s;
}

void TestTextScaler::realNumbers()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(realNumberText(value), text);
}

QTEST_MAIN(TestTextScaler)
#include "tst_text_scaler.moc"
