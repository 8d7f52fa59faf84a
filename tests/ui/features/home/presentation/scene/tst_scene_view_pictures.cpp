/*
 * Takes a picture of the home page's scene area in twelve situations and checks each one for
 * painted content, fitting text and balanced wrapping. The row name does all the steering:
 * scenes() compares it with literals to decide which room, shop, battle or event to feed into a
 * fresh SceneHarness, and check() saves the result under the same name. State is built up in a
 * fixed order: start the client, enter a room or a fight, settle the page, deliver any flash
 * event, and then grab the picture.
 */
#include "scene_harness.h"
#include "support/canvas_picture.h"

#include <QTest>

using namespace ov;
using namespace ov::test;
using namespace Qt::StringLiterals;

// The scenes of the home page as the player sees them, written to
// build/screenshots/scene-*.png.
class TestSceneViewPictures : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { applyAppTheme(*qApp); }
    void scenes_data();
    void scenes();

private:
    // The checks run before the picture is saved, and a failing QVERIFY returns only from this
    // function. That is harmless as long as check() stays the last call of scenes().
    static void check(SceneHarness& harness, const QString& name)
    {
        const QImage picture = grabCanvas(harness.canvas());
        OV_VERIFY_PAINTED(picture);
        OV_VERIFY_TEXTS_FIT(harness.canvas());
        OV_VERIFY_WRAPS_BALANCED(harness.canvas());
        QVERIFY(!savePagePicture(harness.canvas(), name).isEmpty());
    }
};

void TestSceneViewPictures::scenes_data()
{
    // A new scene needs its name here and, unless the plain start state is enough, a matching
    // branch in scenes(). "scene-location" and "scene-cp0-blocked" match no branch and show the
    // page just as start() leaves it.
    QTest::addColumn<QString>("name");
    for (const char* name : {"scene-location", "scene-sub-location", "scene-npc", "scene-store", "scene-bazaar",
                             "scene-tavern-cp0", "scene-cp0-blocked", "scene-battle", "scene-battle-finished-left",
                             "scene-narrow-column", "scene-flash", "scene-death-flash"})
        QTest::newRow(name) << QString::fromUtf8(name);
}

void TestSceneViewPictures::scenes()
{
    QFETCH(QString, name);
    SceneHarness harness;
    // The test is on part of the name, so both "scene-tavern-cp0" and "scene-cp0-blocked" start
    // with 0 and the other rows with 64. A new row with "cp0" in its name would start with 0 too.
    const bool depleted = name.contains(u"cp0"_s);
    GameClient& client = harness.start(depleted ? 0 : 64);
    if (name == u"scene-sub-location"_s)
        harness.enter(SceneHarness::room(u"sub-field"_s, u"collection"_s));
    if (name == u"scene-npc"_s)
        harness.enter(SceneHarness::room(u"sub-square"_s, u"dialogue"_s, u"elder"_s));
    if (name == u"scene-store"_s || name == u"scene-tavern-cp0"_s) {
        const bool tavern = name == u"scene-tavern-cp0"_s;
        harness.enter(SceneHarness::room(tavern ? u"sub-tavern"_s : u"sub-shop"_s, u"shop"_s, u"merchant"_s,
                                         tavern ? u"宿の女将"_s : u"雑貨屋の主人"_s));
        ShopModel shop;
        shop.kind = tavern ? u"tavern"_s : u"general"_s;
        shop.name = tavern ? u"宿屋"_s : u"雑貨屋"_s;
        // The model is written straight into the client through the probe instead of arriving as a
        // message, so nudge() has to follow the write.
        GameClientProbe::shop(client) = shop;
        harness.nudge();
    }
    if (name == u"scene-bazaar"_s) {
        harness.enter(SceneHarness::room(u"sub-market"_s, u"market"_s, u"merchant"_s, u"市場の番人"_s));
        GameClientProbe::bazaar(client) = BazaarModel();
        harness.nudge();
    }
    if (name == u"scene-battle"_s || name == u"scene-flash"_s || name == u"scene-death-flash"_s
        || name == u"scene-battle-finished-left"_s)
        harness.fight(72);
    // This row builds on the fight started above: the battle is first completed as a victory, then
    // the room is left, and the picture shows what remains on screen.
    if (name == u"scene-battle-finished-left"_s) {
        Json won = battle::battleJson(u"b-1"_s, u"victory"_s, 0);
        won["battle_background_id"] = "cave";
        QVERIFY(harness.deliver(u"battle.completed"_s, battle::completedJson(won)));
        QVERIFY(harness.deliver(u"room.left"_s, Json::object()));
    }
    if (name == u"scene-narrow-column"_s)
        harness.scene().content()->resize(760, 720);
    // Settling comes before the flash events, so the clock steps below are counted from the event
    // itself: 18 ms after the hit, 150 ms after the defeat. Settling after the event would let the
    // picture miss that moment.
    harness.settle();
    if (name == u"scene-flash"_s) {
        QVERIFY(harness.deliver(u"battle.action"_s, battle::hit().toJson()));
        harness.fixture.clock().advance(std::chrono::milliseconds(18));
    }
    if (name == u"scene-death-flash"_s) {
        QVERIFY(harness.deliver(u"battle.participant_defeated"_s, Json::object()));
        harness.fixture.clock().advance(std::chrono::milliseconds(150));
    }
    check(harness, name);
}

QTEST_MAIN(TestSceneViewPictures)
#include "tst_scene_view_pictures.moc"
