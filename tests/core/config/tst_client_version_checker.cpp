#include "core/config/client_version_checker.h"
#include "core/errors/user_facing_error.h"

#include <QtTest>

using namespace ov;
using namespace Qt::StringLiterals;

namespace {

const QString kFormatMessage = u"アプリバージョンはmajor.minor.patch形式で指定してください"_s;

} // namespace

class TestClientVersionChecker : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void compareVersions_data();
    void compareVersions();
    void malformedVersionsAreRefused_data();
    void malformedVersionsAreRefused();
    void updateRequired_data();
    void updateRequired();
};

void TestClientVersionChecker::compareVersions_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("expected");

    QTest::newRow("equal") << u"1.0.0"_s << u"1.0.0"_s << 0;
    QTest::newRow("build information ignored") << u"1.0.0+27"_s << u"1.0.0"_s << 0;
    QTest::newRow("blanks around") << u" \t1.0.0 \u3000"_s << u"1.0.0"_s << 0;
    QTest::newRow("leading zeros") << u"1.02.3"_s << u"1.2.3"_s << 0;
    QTest::newRow("leading zero is not octal") << u"1.010.0"_s << u"1.10.0"_s << 0;
    QTest::newRow("leading zero is not octal 2") << u"1.010.0"_s << u"1.8.0"_s << 1;
    QTest::newRow("hexadecimal part") << u"0x1.0X0a.0"_s << u"1.10.0"_s << 0;
    QTest::newRow("blanks inside a part") << u"1. 2 .3"_s << u"1.2.3"_s << 0;
    QTest::newRow("negative zero") << u"1.-0.3"_s << u"1.0.3"_s << 0;
    QTest::newRow("patch lower") << u"1.0.0"_s << u"1.0.1"_s << -1;
    QTest::newRow("minor decides before patch") << u"1.1.0"_s << u"1.0.9"_s << 1;
    QTest::newRow("major decides") << u"0.9.9"_s << u"1.0.0"_s << -1;
    QTest::newRow("numeric, not textual") << u"1.10.0"_s << u"1.9.0"_s << 1;
    QTest::newRow("largest 64-bit part") << u"9223372036854775807.0.0"_s << u"9223372036854775806.0.0"_s << 1;
}

void TestClientVersionChecker::compareVersions()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, expected);
    const int result = compareClientVersions(a, b);
    QCOMPARE((result > 0) - (result < 0), expected);
    const int reverse = compareClientVersions(b, a);
    QCOMPARE((reverse > 0) - (reverse < 0), -expected);
}

void TestClientVersionChecker::malformedVersionsAreRefused_data()
{
    QTest::addColumn<QString>("version");

    QTest::newRow("two parts") << u"1.2"_s;
    QTest::newRow("four parts") << u"1.2.3.4"_s;
    QTest::newRow("empty part") << u"1..3"_s;
    QTest::newRow("trailing dot") << u"1.2."_s;
    QTest::newRow("negative part") << u"1.-2.3"_s;
    QTest::newRow("pre-release suffix") << u"1.2.3-beta"_s;
    QTest::newRow("starts with plus") << u"+1.2.3"_s;
    QTest::newRow("plus inside a part") << u"1.2.+3"_s;
    QTest::newRow("empty") << u""_s;
    QTest::newRow("blank") << u"   "_s;
    QTest::newRow("letters") << u"a.b.c"_s;
    QTest::newRow("bare hex prefix") << u"0x.1.2"_s;
    QTest::newRow("fraction") << u"1.2.3e0"_s;
    QTest::newRow("beyond 64 bits") << u"9223372036854775808.0.0"_s;
    QTest::newRow("hex beyond signed 64 bits") << u"0xFFFFFFFFFFFFFFFF.0.0"_s;
    QTest::newRow("full-width digits") << u"１.２.３"_s;
}

void TestClientVersionChecker::malformedVersionsAreRefused()
{
    QFETCH(QString, version);
    for (const bool asFirst : {true, false}) {
        try {
            asFirst ? compareClientVersions(version, u"1.0.0"_s) : compareClientVersions(u"1.0.0"_s, version);
            QFAIL("accepted a malformed version");
        } catch (const ClientVersionCheckException& error) {
            QCOMPARE(error.message(), kFormatMessage);
        }
    }
}

void TestClientVersionChecker::updateRequired_data()
{
    QTest::addColumn<QString>("minimum");
    QTest::addColumn<bool>("required");

    QTest::newRow("same") << u"1.0.0"_s << false;
    QTest::newRow("newer patch") << u"1.0.1"_s << true;
    QTest::newRow("newer minor") << u"1.1.0"_s << true;
    QTest::newRow("older") << u"0.9.9"_s << false;
}

void TestClientVersionChecker::updateRequired()
{
    QFETCH(QString, minimum);
    QFETCH(bool, required);
    ClientVersionCheckResult result;
    result.currentVersion = u"1.0.0"_s;
    result.minimumVersion = minimum;
    QCOMPARE(result.isUpdateRequired(), required);
}

QTEST_GUILESS_MAIN(TestClientVersionChecker)
#include "tst_client_version_checker.moc"
