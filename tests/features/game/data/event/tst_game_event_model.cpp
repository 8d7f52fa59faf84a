/*
 * Checks how a game event envelope is read from a JSON frame: its required type, id and time, its
 * optional scope and its payload. Frames are assembled from text fragments, parsed and given to
 * GameEventModel::fromJson. Missing and null optional parts must read alike, while wrong types and
 * unreadable times raise two different exceptions. Times without a zone are read as local time, so
 * the process time zone is fixed before any test runs.
 */
#include "features/game/data/event/game_event_model.h"

#include <QTest>

#include <ctime>

using namespace ov;
using namespace Qt::StringLiterals;

namespace {

// The UTF-8 copy is a temporary that lives until the return expression is finished, which is long
// enough for the parser to read through the view.
Json frame(const QString& text) { return json::parse(QByteArrayView(text.toUtf8())); }

// The closing brace is left off on purpose: a test appends either "}" or a comma, more keys and
// the brace.
const QString kMinimal = uR"({"type": "chat.message", "event_id": "e1", "occurred_at": "2024-03-05T06:07:08Z")"_s;

// Type stands for a JsonTypeError, where a key is missing or has the wrong JSON type. Format
// stands for a JsonFormatError, where the text is there but cannot be read as a time.
enum class Failure { Type, Format };

} // namespace

// Needed for the failure column. The macro specialises a Qt template, so it has to stand outside
// the unnamed namespace.
Q_DECLARE_METATYPE(Failure)

class TestGameEventModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void minimalEnvelopeHasEmptyScopeAndSharedEmptyPayload();
    void nullScopeAndPayloadReadLikeAbsent();
    void scopeAndPayloadAreRead();
    void failures_data();
    void failures();
    void timesWithAndWithoutZone();
};

// QTest calls this once before the other tests. Tokyo is nine hours ahead of UTC with no summer
// time, which gives timesWithAndWithoutZone a fixed answer on any machine.
void TestGameEventModel::initTestCase()
{
    qputenv("TZ", "Asia/Tokyo");
    // Makes the C library read TZ again; changing the variable alone may leave an earlier zone in
    // force.
    tzset();
}

void TestGameEventModel::minimalEnvelopeHasEmptyScopeAndSharedEmptyPayload()
{
    const GameEventModel event = GameEventModel::fromJson(frame(kMinimal + u"}"_s));
    QCOMPARE(event.type, u"chat.message"_s);
    QCOMPARE(event.eventId, u"e1"_s);
    QCOMPARE(event.occurredAt.toIso8601Utc(), u"2024-03-05T06:07:08.000Z"_s);
    for (const QString& field : {event.scopeType, event.locationId, event.subLocationId, event.playerId,
                                 event.targetPlayerId, event.linkStoneId})
        QVERIFY(field.isEmpty());
    QVERIFY(event.playerIds.isEmpty());
    QVERIFY(event.payload->is_object());
    QVERIFY(event.payload->empty());
    // Compares addresses, not contents: events without a payload point to one shared empty object,
    // so payload can be dereferenced without a null check.
    QCOMPARE(event.payload.get(), GameEventModel::emptyPayload().get());

    // An empty type is still an envelope; routing decides what to do with it.
    const GameEventModel untyped = GameEventModel::fromJson(
        frame(uR"({"type": "", "event_id": "e2", "occurred_at": "2024-03-05"})"_s));
    QCOMPARE(untyped.type, QString());
}

void TestGameEventModel::nullScopeAndPayloadReadLikeAbsent()
{
    const GameEventModel event = GameEventModel::fromJson(frame(kMinimal + uR"(, "scope": null, "payload": null})"_s));
    QVERIFY(event.scopeType.isEmpty());
    QVERIFY(event.playerIds.isEmpty());
    QCOMPARE(event.payload.get(), GameEventModel::emptyPayload().get());

    // Null is also accepted for single keys inside the scope and gives the same empty values as a
    // missing key.
    const GameEventModel nullKeys = GameEventModel::fromJson(
        frame(kMinimal + uR"(, "scope": {"type": null, "location_id": null, "player_ids": null}})"_s));
    QCOMPARE(nullKeys.scopeType, QString());
    QCOMPARE(nullKeys.locationId, QString());
    QVERIFY(nullKeys.playerIds.isEmpty());
}

void TestGameEventModel::scopeAndPayloadAreRead()
{
    // Unknown keys ("extra" and "other") are ignored. In player_ids the entries that are not
    // strings are dropped and the rest keep their order, so five entries become two.
    Json decoded = frame(kMinimal + uR"(, "extra": 5, "scope": {
        "type": "direct", "location_id": "loc", "sub_location_id": "sub", "player_id": "p1",
        "target_player_id": "p2", "link_stone_id": "ls", "other": [1],
        "player_ids": ["ボブ", 3, null, {}, "アリス"]},
        "payload": {"text": "こんにちは", "n": [1, 2]}})"_s);
    const GameEventModel event = GameEventModel::fromJson(std::move(decoded));
    QCOMPARE(event.scopeType, u"direct"_s);
    QCOMPARE(event.locationId, u"loc"_s);
    QCOMPARE(event.subLocationId, u"sub"_s);
    QCOMPARE(event.playerId, u"p1"_s);
    QCOMPARE(event.targetPlayerId, u"p2"_s);
    QCOMPARE(event.linkStoneId, u"ls"_s);
    QCOMPARE(event.playerIds, (QStringList{u"ボブ"_s, u"アリス"_s}));
    QCOMPARE(json::readText(*event.payload, "text"), u"こんにちは"_s);
    QCOMPARE(event.payload->at("n").size(), std::size_t(2));
    QVERIFY(event.payload.get() != GameEventModel::emptyPayload().get());
    // Reading a real payload must not write into the shared empty object, or other events without
    // a payload would show its contents.
    QVERIFY(GameEventModel::emptyPayload()->empty());
}

void TestGameEventModel::failures_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Failure>("failure");

    // A valid time without surrounding braces, so that a row can leave out or spoil another
    // required key and fail for that reason alone.
    const QString time = uR"("occurred_at": "2024-03-05T06:07:08Z")"_s;
    QTest::newRow("scope is an array") << kMinimal + uR"(, "scope": []})"_s << Failure::Type;
    QTest::newRow("payload is text") << kMinimal + uR"(, "payload": "x"})"_s << Failure::Type;
    QTest::newRow("numeric location_id") << kMinimal + uR"(, "scope": {"location_id": 7}})"_s << Failure::Type;
    // A wrong type for the list itself is refused, although wrong entries within a list are merely
    // skipped.
    QTest::newRow("player_ids is an object") << kMinimal + uR"(, "scope": {"player_ids": {}}})"_s << Failure::Type;
    QTest::newRow("no event_id") << uR"({"type": "chat.message", )"_s + time + uR"(, "payload": {"a": 1}})"_s
                                 << Failure::Type;
    QTest::newRow("null type") << uR"({"type": null, "event_id": "e", )"_s + time + u"}"_s << Failure::Type;
    QTest::newRow("numeric event_id") << uR"({"type": "t", "event_id": 4, )"_s + time + u"}"_s << Failure::Type;
    QTest::newRow("no occurred_at") << uR"({"type": "t", "event_id": "e"})"_s << Failure::Type;
    QTest::newRow("numeric occurred_at") << uR"({"type": "t", "event_id": "e", "occurred_at": 17})"_s
                                         << Failure::Type;
    // The value is a string, so the type check passes and the error comes from interpreting it as
    // a time.
    QTest::newRow("occurred_at is no time")
        << uR"({"type": "t", "event_id": "e", "occurred_at": "yesterday"})"_s << Failure::Format;
    QTest::newRow("frame is an array") << u"[]"_s << Failure::Type;
}

void TestGameEventModel::failures()
{
    QFETCH(QString, text);
    QFETCH(Failure, failure);

    const Json decoded = frame(text);
    if (failure == Failure::Type)
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, GameEventModel::fromJson(decoded));
    else
        QVERIFY_THROWS_EXCEPTION(JsonFormatError, GameEventModel::fromJson(decoded));
}

void TestGameEventModel::timesWithAndWithoutZone()
{
    // Wraps a time in an otherwise valid frame. The raw string ends inside the open quote of
    // occurred_at, and the last piece closes both the quote and the object.
    auto at = [](const char* time) {
        return GameEventModel::fromJson(
                   frame(uR"({"type": "t", "event_id": "e", "occurred_at": ")"_s + QLatin1StringView(time) + u"\"}"_s))
            .occurredAt;
    };
    const Instant utc = at("2024-03-05T00:00:00Z");
    // 09:00 at +09:00 is 00:00 UTC. Instants compare by the moment they mean, not by how it was
    // written.
    QCOMPARE(at("2024-03-05T09:00:00+09:00"), utc);
    QCOMPARE(at("2024-03-05T09:00:00"), utc); // local time, Tokyo
    // A quarter of a second must survive reading: .250 s is 250000 microseconds.
    QCOMPARE(at("2024-03-05T00:00:00.250Z").microsecondsSinceEpoch() - utc.microsecondsSinceEpoch(), 250000);
}

QTEST_GUILESS_MAIN(TestGameEventModel)
#include "tst_game_event_model.moc"
