/*
 * Checks reading ISO 8601 text into an Instant and writing an Instant as UTC text. parse reads
 * each row and, where the text should be accepted, compares the instant by its UTC form. writeUtc
 * goes the other way, from a count of microseconds to text, and then reads that text back. Rows
 * without an offset depend on the local zone, so initTestCase, which QTest runs before the other
 * tests, fixes it for the whole process.
 */
#include "core/time/instant.h"

#include <QTest>

using namespace ov;
using namespace Qt::StringLiterals;

class TestInstant : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void parse_data();
    void parse();
    void writeUtc_data();
    void writeUtc();
};

void TestInstant::initTestCase()
{
    // Zone-less times are local: fix the zone (Tokyo, no daylight saving).
    qputenv("TZ", "Asia/Tokyo");
    // Makes the C library take up the new TZ now; setting the variable alone does not change a
    // zone that is already loaded.
    tzset();
}

void TestInstant::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("parses");
    QTest::addColumn<QString>("utc");

    auto ok = [](const char* name, const QString& text, const QString& utc) {
        QTest::newRow(name) << text << true << utc;
    };
    // The empty third column is only filler: parse does not compare utc when parses is false.
    auto refused = [](const char* name, const QString& text) { QTest::newRow(name) << text << false << QString(); };

    ok("Z", u"2024-03-05T06:07:08Z"_s, u"2024-03-05T06:07:08.000Z"_s);
    ok("lower-case t and z", u"2024-03-05t06:07:08z"_s, u"2024-03-05T06:07:08.000Z"_s);
    ok("blank separator", u"2024-03-05 06:07:08Z"_s, u"2024-03-05T06:07:08.000Z"_s);
    // Midnight in Tokyo is 15:00 UTC on the day before, nine hours earlier.
    ok("date only is local midnight", u"2024-03-05"_s, u"2024-03-04T15:00:00.000Z"_s);
    ok("zone-less time is local", u"2024-03-05T09:00:00"_s, u"2024-03-05T00:00:00.000Z"_s);
    ok("hours only", u"2024-03-05T09Z"_s, u"2024-03-05T09:00:00.000Z"_s);
    ok("hours and minutes", u"2024-03-05T09:30Z"_s, u"2024-03-05T09:30:00.000Z"_s);
    ok("basic format", u"20240305T093015Z"_s, u"2024-03-05T09:30:15.000Z"_s);
    ok("positive offset", u"2024-03-05T09:00:00+09:00"_s, u"2024-03-05T00:00:00.000Z"_s);
    // The offset is subtracted: 09:00 minus -01:30 is 10:30 UTC.
    ok("negative offset without colon", u"2024-03-05T09:00:00-0130"_s, u"2024-03-05T10:30:00.000Z"_s);
    ok("offset hours only", u"2024-03-05T09:00:00+02"_s, u"2024-03-05T07:00:00.000Z"_s);
    ok("milliseconds", u"2024-03-05T06:07:08.123Z"_s, u"2024-03-05T06:07:08.123Z"_s);
    ok("microseconds", u"2024-03-05T06:07:08.123456Z"_s, u"2024-03-05T06:07:08.123456Z"_s);
    // Digits past the sixth are cut, not rounded: rounding .123456789 would give .123457.
    ok("nine fraction digits drop the rest", u"2024-03-05T06:07:08.123456789Z"_s, u"2024-03-05T06:07:08.123456Z"_s);
    ok("comma fraction", u"2024-03-05T06:07:08,5Z"_s, u"2024-03-05T06:07:08.500Z"_s);
    ok("offset crosses the date", u"2024-01-01T01:00:00+02:00"_s, u"2023-12-31T23:00:00.000Z"_s);
    ok("leap day", u"2024-02-29T00:00:00Z"_s, u"2024-02-29T00:00:00.000Z"_s);
    ok("end of day", u"2024-03-05T24:00:00Z"_s, u"2024-03-06T00:00:00.000Z"_s);
    ok("before the epoch", u"1969-12-31T23:59:59.999Z"_s, u"1969-12-31T23:59:59.999Z"_s);
    ok("six-digit year", u"+002024-03-05T00:00:00Z"_s, u"2024-03-05T00:00:00.000Z"_s);
    // More digits than a 64-bit integer can hold must neither overflow nor carry into the next
    // second.
    ok("25 fraction digits", u"2024-01-01T00:00:00.9999999999999999999999999Z"_s, u"2024-01-01T00:00:00.999999Z"_s);
    // The ends of the 64-bit microsecond range, read exactly.
    ok("last instant", u"+294247-01-10T04:00:54.775807Z"_s, u"+294247-01-10T04:00:54.775807Z"_s);
    ok("first instant", u"-290308-12-21T19:59:05.224192Z"_s, u"-290308-12-21T19:59:05.224192Z"_s);
    ok("last whole year, local", u"+294246-12-31T23:59:59"_s, u"+294246-12-31T14:59:59.000Z"_s);
    // Going back one hour from midnight lands in year -290308, which is still in range because the
    // first instant falls on December 21 of that year.
    ok("first whole year", u"-290307-01-01T00:00:00+01:00"_s, u"-290308-12-31T23:00:00.000Z"_s);

    refused("empty", QString());
    refused("junk", u"never"_s);
    refused("month 13", u"2024-13-01T00:00:00Z"_s);
    refused("February 30", u"2024-02-30T00:00:00Z"_s);
    refused("not a leap year", u"2023-02-29"_s);
    refused("hour 25", u"2024-03-05T25:00:00Z"_s);
    refused("minute 60", u"2024-03-05T10:60:00Z"_s);
    refused("24 with minutes", u"2024-03-05T24:30:00Z"_s);
    refused("offset 24 hours", u"2024-03-05T10:00:00+24:00"_s);
    refused("dangling fraction point", u"2024-03-05T10:00:00.Z"_s);
    refused("trailing text", u"2024-03-05T10:00:00Z!"_s);
    refused("short year", u"24-03-05"_s);
    refused("single-digit month", u"2024-3-05"_s);
    refused("separator without time", u"2024-03-05T"_s);
    // Unicode counts these as digits and QChar::isDigit accepts them, but a date may use only
    // ASCII ones.
    refused("full-width digits", u"２０２４-03-05"_s);
    // Past the microsecond range: refused, never wrapped round.
    refused("year 999999", u"+999999-12-31T23:59:59Z"_s);
    refused("year -999999", u"-999999-01-01T00:00:00Z"_s);
    refused("year 300000", u"300000-01-01T00:00:00Z"_s);
    refused("year 300000, local", u"300000-01-01T00:00:00"_s);
    refused("year -300000, local", u"-300000-01-01"_s);
    refused("one microsecond past the last", u"+294247-01-10T04:00:54.775808Z"_s);
    refused("one microsecond before the first", u"-290308-12-21T19:59:05.224191Z"_s);
    // The written date and time equal the last instant, but an offset of -00:01 adds a minute and
    // so passes the end.
    refused("offset pushes past the last", u"+294247-01-10T04:00:54.775807-00:01"_s);
}

void TestInstant::parse()
{
    QFETCH(QString, text);
    QFETCH(bool, parses);
    QFETCH(QString, utc);

    const std::optional<Instant> instant = Instant::parseIso8601(text);
    QCOMPARE(instant.has_value(), parses);
    // QCOMPARE leaves the function on a mismatch, so the optional holds a value whenever this
    // branch is taken.
    if (parses)
        QCOMPARE(instant->toIso8601Utc(), utc);
}

void TestInstant::writeUtc_data()
{
    QTest::addColumn<qint64>("micros");
    QTest::addColumn<QString>("text");

    QTest::newRow("epoch") << qint64(0) << u"1970-01-01T00:00:00.000Z"_s;
    QTest::newRow("whole milliseconds") << qint64(1'700'000'000'123'000) << u"2023-11-14T22:13:20.123Z"_s;
    // The 456 microseconds left over after the milliseconds make the fraction six digits long
    // instead of three.
    QTest::newRow("microseconds only when not zero") << qint64(1'700'000'000'123'456)
                                                     << u"2023-11-14T22:13:20.123456Z"_s;
    // Counts before the epoch must round down: -1 belongs to the last second of 1969, while
    // division toward zero would put it in second 0 of 1970.
    QTest::newRow("one microsecond before the epoch") << qint64(-1) << u"1969-12-31T23:59:59.999999Z"_s;
    QTest::newRow("earliest") << std::numeric_limits<qint64>::min() << u"-290308-12-21T19:59:05.224192Z"_s;
    QTest::newRow("latest") << std::numeric_limits<qint64>::max() << u"+294247-01-10T04:00:54.775807Z"_s;
}

void TestInstant::writeUtc()
{
    QFETCH(qint64, micros);
    QFETCH(QString, text);
    QCOMPARE(Instant::fromMicroseconds(micros).toIso8601Utc(), text);
    // Each text must also read back to the very count it was written from, at both ends of the
    // range too.
    QCOMPARE(Instant::parseIso8601(text)->microsecondsSinceEpoch(), micros);
}

QTEST_APPLESS_MAIN(TestInstant)
#include "tst_instant.moc"
