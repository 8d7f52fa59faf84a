/*
 * Draws the battle layers of the home page and checks them by geometry, by the alpha they leave
 * and by saved pictures. Each test builds a scene harness, maps monster pictures, enters a battle
 * and delivers an update that picks the monster, its depth and its aura. The mapped ids are slime,
 * beast and wraith, and one test asks for an id outside them. The picture tests confirm that
 * something was painted and save the canvas under the row's name; they compare it with no
 * reference.
 */
#include "../scene/scene_harness.h"
#include "battle_drawing_test_support.h"
#include "features/home/presentation/battle/battle_painters.h"
#include "features/home/presentation/battle/battle_screens.h"
#include "support/canvas_picture.h"

#include <QTest>

using namespace ov;
using namespace ov::test;
using namespace Qt::StringLiterals;

// The battle's layers on the home page over stand-in monsters.
class TestBattleSceneDrawing : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { applyAppTheme(*qApp); }
    void shakeOnlyMovesTheComposition();
    void monsterReachesPastItsBox();
    void unmappedMonsterDrawsNothing();
    void effectPictures_data();
    void effectPictures();
    void monsterPictures_data();
    void monsterPictures();
};

// The battle scene with a monster picture of our own mapped, at `depth` and
// `aura`.
static void fightMappedMonster(SceneHarness& harness, const QString& imageId, double depth = 0, double aura = 0)
{
    // The ids are mapped before the page starts, so the pictures are known by the time the update
    // names one of them.
    harness.images.map(u"monsters"_s, u"slime"_s, u"assets/images/stand_ins/monsterSmall.png"_s);
    harness.images.map(u"monsters"_s, u"beast"_s, u"assets/images/stand_ins/monsterWide.png"_s);
    harness.images.map(u"monsters"_s, u"wraith"_s, u"assets/images/stand_ins/monsterTall.png"_s);
    harness.start(64);
    harness.fight();
    Json state = battle::battleJson(u"b-1"_s, u"active"_s, 100);
    state["battle_background_id"] = "cave";
    state["enemy_image_id"] = json::toJsonText(imageId);
    state["enemy_display_depth"] = depth;
    state["enemy_display_aura"] = aura;
    // QVERIFY would only return from this helper and let the test go on with the wrong monster, so
    // a refused update ends the program instead.
    if (!harness.deliver(u"battle.updated"_s, state))
        qFatal("the battle did not change");
    harness.settle();
}

void TestBattleSceneDrawing::shakeOnlyMovesTheComposition()
{
    SceneHarness harness;
    fightMappedMonster(harness, u"slime"_s, 1, 5);
    auto* layer = harness.find<BattleMonsterLayer>(u"battle-monster-shake"_s);
    QVERIFY(layer && layer->isVisibleTo(harness.page));
    const int builds = layer->compositionBuilds();
    QCOMPARE(builds, 1);
    // At depth 1 the monster is drawn at three quarters of its size and raised: 0.1 of the pane
    // down less 0.2 up leaves -0.1, so in a pane 400 high it moves 40 up.
    QCOMPARE(layer->depthScale(), 0.75);
    const QSizeF pane = layer->paneSize();
    QCOMPARE(layer->positionOffset(), QPointF(0, pane.height() * (0.1 - 0.2)));

    QVERIFY(harness.deliver(u"battle.action"_s, battle::hit().toJson()));
    bool moved = false;
    // The 300 ms cover the whole hit, whose shake runs from 60 to 240. Repainting at each step
    // gives a rebuild the chance to happen, and the build count must still be the one taken before
    // the hit.
    for (int ms = 0; ms < 300; ms += 10) {
        harness.fixture.advance(std::chrono::milliseconds(10), std::chrono::milliseconds(10));
        layer->repaint();
        moved = moved || !layer->shakeOffset().isNull();
    }
    QVERIFY(moved);
    QCOMPARE(layer->compositionBuilds(), builds);
}

// Lowered by a tenth of the pane, the monster's foot stands below its box
// and is drawn there, not cut at the box's edge.
void TestBattleSceneDrawing::monsterReachesPastItsBox()
{
    SceneHarness harness;
    fightMappedMonster(harness, u"slime"_s);
    auto* layer = harness.find<BattleMonsterLayer>(u"battle-monster-shake"_s);
    QVERIFY(layer);
    const QRect box = layer->box();
    QVERIFY(layer->rect().contains(box));
    // The image starts fully transparent, so whatever alpha it holds afterwards was drawn by the
    // layer.
    QImage drawn(layer->size(), QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    layer->render(&drawn);
    // QRect::bottom() is the last row inside the box, so the strip starts one row further down. A
    // box ending at row 99 of a 120-row image gives rows 100 to 119.
    const QImage below = drawn.copy(0, box.bottom() + 1, drawn.width(), drawn.height() - box.bottom() - 1);
    QVERIFY(totalAlpha(below) > 0);
}

void TestBattleSceneDrawing::unmappedMonsterDrawsNothing()
{
    SceneHarness harness;
    fightMappedMonster(harness, u"nobody"_s);
    auto* layer = harness.find<BattleMonsterLayer>(u"battle-monster-shake"_s);
    QVERIFY(layer);
    QVERIFY(layer->imagePath().isEmpty());
    QImage drawn(layer->size(), QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    layer->render(&drawn);
    QCOMPARE(totalAlpha(drawn), 0.0);
    // The hit still plays its effect and the status window still shows.
    QVERIFY(harness.deliver(u"battle.action"_s, battle::hit().toJson()));
    // 20 ms is well within the 60 ms of a physical effect, so the effect layer must exist now and
    // be gone once the scene has settled.
    harness.fixture.advance(std::chrono::milliseconds(20), std::chrono::milliseconds(10));
    QVERIFY(harness.find(u"battle-action-effect"_s));
    QVERIFY(harness.shows(u"battle-status-window"_s));
    harness.settle();
    QVERIFY(!harness.find(u"battle-action-effect"_s));
}

void TestBattleSceneDrawing::effectPictures_data()
{
    addEffectRows("battle-effect-%s-%g", {0.25, 0.5, 0.9});
}

void TestBattleSceneDrawing::effectPictures()
{
    QFETCH(int, type);
    QFETCH(double, t);
    SceneHarness harness;
    fightMappedMonster(harness, u"slime"_s);
    // Types from 2 upwards take a violet colour and the lower ones the strike colour.
    const auto visual = std::make_shared<BattleActionVisual>(
        BattleActionVisual{BattleActionVisualType(type), type >= 2 ? QColor(0x7E, 0x57, 0xC2) : kStrikeColour});
    // The effect held at one moment over the scene.
    auto* layer = new BattleActionEffectLayer([visual, t] { return BattleActionEffectPainter(visual, t); },
                                              harness.pane()->actionEffectLayer());
    layer->setGeometry(harness.pane()->actionEffectLayer()->rect());
    layer->show();
    harness.frame();
    const QImage picture = grabCanvas(harness.canvas());
    OV_VERIFY_PAINTED(picture);
    QVERIFY(!savePagePicture(harness.canvas(), QString::fromUtf8(QTest::currentDataTag())).isEmpty());
}

void TestBattleSceneDrawing::monsterPictures_data()
{
    QTest::addColumn<QString>("monster");
    QTest::addColumn<double>("depth");
    QTest::addColumn<double>("aura");
    // Each row name becomes the name of a saved picture, so the names must stay distinct. Depth
    // varies with the aura at 0, and the aura varies with the depth at 0.
    QTest::newRow("battle-monster-depth-0") << u"wraith"_s << 0.0 << 0.0;
    QTest::newRow("battle-monster-depth-1") << u"wraith"_s << 1.0 << 0.0;
    QTest::newRow("battle-monster-aura-0") << u"beast"_s << 0.0 << 0.0;
    QTest::newRow("battle-monster-aura-2.5") << u"beast"_s << 0.0 << 2.5;
    QTest::newRow("battle-monster-aura-5") << u"slime"_s << 0.0 << 5.0;
}

void TestBattleSceneDrawing::monsterPictures()
{
    QFETCH(QString, monster);
    QFETCH(double, depth);
    QFETCH(double, aura);
    SceneHarness harness;
    fightMappedMonster(harness, monster, depth, aura);
    const QImage picture = grabCanvas(harness.canvas());
    OV_VERIFY_PAINTED(picture);
    QVERIFY(!savePagePicture(harness.canvas(), QString::fromUtf8(QTest::currentDataTag())).isEmpty());
}

QTEST_MAIN(TestBattleSceneDrawing)
#include "tst_battle_scene_drawing.moc"
