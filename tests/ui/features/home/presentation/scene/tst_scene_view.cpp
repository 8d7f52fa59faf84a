#include "core/presentation/modal_layer.h"
#include "features/home/presentation/kit/message_window.h"
#include "features/home/presentation/kit/one_line_text.h"
#include "features/home/presentation/kit/rich_image_button.h"
#include "features/home/presentation/scene/scene_overlays.h"
#include "scene_harness.h"
#include "support/canvas_input.h"
#include "support/canvas_picture.h"
#include "support/direct_input.h"

#include <QPushButton>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>

#include <limits>

using namespace ov;
using namespace ov::test;
using namespace Qt::StringLiterals;
using ov::test::battle::Action;

// The scene half of the home page against a live client: which layers each
// scene shows and where, the background chosen, the block on the pane at
// zero CP, the fade, flash and death overlays and the screen shake, and the
// requests button.

namespace {

// What a scene's pane shows, by key.
const QStringList kLayers{u"location-character-visual"_s, u"npc-scene-image-scale"_s, u"battle-monster-layer"_s,
                          u"battle-action-effect-layer"_s, u"status-window"_s,         u"gold-purchase-card"_s,
                          u"battle-close-action"_s,        u"battle-status-window"_s,  u"battle-message-window"_s,
                          u"npc-message-window"_s,         u"store-message-window"_s,  u"bazaar-message-window"_s,
                          u"bottom-menu-card"_s};

QWidget* stub(const QString& key, int height)
{
    auto* widget = new QWidget;
    widget->setObjectName(key);
    widget->setMinimumHeight(height);
    return widget;
}

// Stand-ins for the battle column's parts, which the battle windows fill.
void standInBattleColumn(ScenePane* pane)
{
    pane->setBattleColumn(stub(u"test-battle-close"_s, 46), stub(u"test-battle-status"_s, 120),
                          stub(u"test-battle-message"_s, 10));
}

// A button in the status window, to see whether input reaches the pane.
QPushButton* statusButton(SceneHarness& harness)
{
    auto* window = harness.find(u"status-window"_s);
    auto* button = new QPushButton(u"試す"_s, window);
    button->setObjectName(u"test-status-button"_s);
    button->setGeometry(window->width() - 100, 4, 80, 30);
    button->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    button->show();
    button->raise();
    return button;
}

QPoint viewPoint(SceneHarness& harness, QWidget* widget, QPoint at)
{
    return harness.view->mapFromCanvas(QPointF(widget->mapTo(harness.canvas(), at))).toPoint();
}

void clickThroughTheView(SceneHarness& harness, QWidget* widget)
{
    QTest::mouseClick(harness.view->viewport(), Qt::LeftButton, {},
                      viewPoint(harness, widget, widget->rect().center()));
}

bool insidePane(SceneHarness& harness, const QWidget* widget)
{
    return widget && (widget == harness.pane() || harness.pane()->isAncestorOf(widget));
}

QRgb canvasPixel(SceneHarness& harness, QWidget* widget, QPoint at)
{
    return grabCanvas(harness.canvas()).pixel(widget->mapTo(harness.canvas(), at));
}

// The channels of `over` drawn on `under` at `alpha`.
QRgb blended(QRgb under, QRgb over, double alpha)
{
    const auto mix = [alpha](int a, int b) { return qRound(a * (1 - alpha) + b * alpha); };
    return qRgb(mix(qRed(under), qRed(over)), mix(qGreen(under), qGreen(over)), mix(qBlue(under), qBlue(over)));
}

bool near(QRgb a, QRgb b, int tolerance = 3)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
           && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

QString describe(QRgb pixel)
{
    return QColor(pixel).name();
}

// Paint events of the widgets under `root`, by key, while it stands.
class PaintCounter final : public QObject {
public:
    explicit PaintCounter(QWidget* root) : m_root(root) { qApp->installEventFilter(this); }
    ~PaintCounter() override { qApp->removeEventFilter(this); }

    QMap<QString, int> counts;

    int of(const QString& key) const { return counts.value(key); }
    QString describe() const
    {
        QStringList parts;
        for (auto it = counts.begin(); it != counts.end(); ++it)
            parts << u"%1: %2"_s.arg(it.key()).arg(it.value());
        return parts.join(u", "_s);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()
            && m_root->isAncestorOf(static_cast<QWidget*>(watched)))
            ++counts[watched->objectName().isEmpty() ? QString::fromLatin1(watched->metaObject()->className())
                                                     : watched->objectName()];
        return false;
    }

private:
    QPointer<QWidget> m_root;
};

// How many changes of the client it has seen, learnt only from the client
// and shown with a plain update(): nothing moves, nothing else repaints.
class ChangeCounter final : public QWidget {
public:
    ChangeCounter(GameClient& client, QWidget* parent) : QWidget(parent)
    {
        connect(&client, &GameClient::changed, this, [this] {
            ++m_changes;
            update();
        });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter, QString::number(m_changes));
    }

private:
    int m_changes = 0;
};

Json friendRequest(const QString& id)
{
    return Json::object({{"id", json::toJsonText(id)},
                         {"requester_player_id", "p-2"},
                         {"requester_display_name", "ボブ"},
                         {"target_player_id", "player-1"}});
}

Json incomingTrade(const QString& id)
{
    Json trade = Json::object({{"status", "active"}});
    trade["trade_id"] = json::toJsonText(id);
    trade["participants"] = Json::array({Json::object({{"player_id", "player-1"}, {"display_name", "アリス"}}),
                                         Json::object({{"player_id", "p-2"}, {"display_name", "ボブ"}})});
    return trade;
}

} // namespace

class TestSceneView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { applyAppTheme(*qApp); }
    void scenes_data();
    void scenes();
    void tabNeverEntersABlockedPane();
    void finishedBattleAfterItsRoomWasLeft();
    void windowHeights_data();
    void windowHeights();
    void contentSplits_data();
    void contentSplits();
    void lowPaneHidesTheNpc();
    void cornersShowTheBackdrop();
    void plainFillWithoutAPicture_data();
    void plainFillWithoutAPicture();
    void pictureIsFittedOncePerSize();
    void fadeOverlayFollowsTheClock();
    void flashOverlayFollowsTheClock();
    void flashPictureMatchesTheDirectDrawing_data();
    void flashPictureMatchesTheDirectDrawing();
    void shakeFrameRepaintsNoSteadyLayer();
    void deathOverlayTakesAllInput();
    void shakeMovesOnlyTheStack();
    void requestsButtonFollowsTheRequests();
    void badInputFallsBack_data();
    void badInputFallsBack();
};

void TestSceneView::scenes_data()
{
    QTest::addColumn<QString>("scene");
    QTest::addColumn<QStringList>("layers");
    QTest::addColumn<QString>("background");
    QTest::addColumn<bool>("usable");

    const QStringList room{u"location-character-visual"_s, u"status-window"_s, u"gold-purchase-card"_s,
                           u"bottom-menu-card"_s};
    QTest::newRow("bare location") << u"bare location"_s << room << SceneHarness::kLocationPicture << true;
    QTest::newRow("sub-location") << u"sub-location"_s << room << SceneHarness::kRoomPicture << true;
    const QStringList npc{u"npc-scene-image-scale"_s, u"status-window"_s, u"gold-purchase-card"_s,
                          u"npc-message-window"_s, u"bottom-menu-card"_s};
    QTest::newRow("NPC room") << u"NPC room"_s << npc << SceneHarness::kRoomPicture << true;
    QStringList store = npc;
    store.replace(3, u"store-message-window"_s);
    QTest::newRow("store with its shop") << u"store"_s << store << SceneHarness::kRoomPicture << true;
    QStringList bazaar = npc;
    bazaar.replace(3, u"bazaar-message-window"_s);
    QTest::newRow("bazaar") << u"bazaar"_s << bazaar << SceneHarness::kRoomPicture << true;
    QTest::newRow("tavern at CP 0")
        << u"tavern at CP 0"_s
        << QStringList{u"npc-scene-image-scale"_s, u"status-window"_s, u"store-message-window"_s}
        << SceneHarness::kRoomPicture << true;
    QTest::newRow("CP 0 elsewhere") << u"CP 0 elsewhere"_s
                                    << QStringList{u"location-character-visual"_s, u"status-window"_s}
                                    << SceneHarness::kLocationPicture << false;
    const QStringList battle{u"battle-monster-layer"_s, u"battle-action-effect-layer"_s, u"status-window"_s,
                             u"battle-status-window"_s, u"battle-message-window"_s};
    QTest::newRow("CP 0 in a battle") << u"CP 0 in a battle"_s << battle << SceneHarness::kCavePicture << true;
    QTest::newRow("active battle") << u"active battle"_s << battle << SceneHarness::kCavePicture << true;
}

void TestSceneView::scenes()
{
    QFETCH(QString, scene);
    QFETCH(QStringList, layers);
    QFETCH(QString, background);
    QFETCH(bool, usable);

    SceneHarness harness;
    const bool depleted = scene.contains(u"CP 0"_s);
    GameClient& client = harness.start(depleted ? 0 : 10);
    standInBattleColumn(harness.pane());
    if (scene == u"sub-location"_s)
        harness.enter(SceneHarness::room(u"sub-field"_s, u"collection"_s));
    if (scene == u"NPC room"_s)
        harness.enter(SceneHarness::room(u"sub-square"_s, u"dialogue"_s, u"elder"_s));
    if (scene == u"store"_s || scene == u"tavern at CP 0"_s) {
        const bool tavern = scene != u"store"_s;
        harness.enter(SceneHarness::room(tavern ? u"sub-tavern"_s : u"sub-shop"_s, u"shop"_s, u"merchant"_s));
        ShopModel shop;
        shop.kind = tavern ? u"tavern"_s : u"general"_s;
        shop.name = tavern ? u"宿屋"_s : u"雑貨屋"_s;
        GameClientProbe::shop(client) = shop;
        harness.nudge();
        harness.frame();
    }
    if (scene == u"bazaar"_s) {
        harness.enter(SceneHarness::room(u"sub-market"_s, u"market"_s, u"merchant"_s));
        GameClientProbe::bazaar(client) = BazaarModel();
        harness.nudge();
        harness.frame();
    }
    if (scene.contains(u"battle"_s))
        harness.fight();
    harness.settle();

    QStringList shown;
    for (const QString& key : kLayers) {
        if (harness.shows(key))
            shown.append(key);
    }
    if (shown != layers)
        qWarning().noquote() << shown.join(u", "_s);
    QCOMPARE(shown, layers);
    QCOMPARE(harness.backdrop()->assetPath(), background);
    QCOMPARE(InputBlock::of(harness.pane())->isBlocked(), !usable);
    // A store's and a bazaar's window are taller by their buttons' room.
    if (QWidget* window = harness.pane()->npcMessageWindow()) {
        const int extra = scene == u"store"_s || scene == u"bazaar"_s || scene == u"tavern at CP 0"_s ? 50 : 0;
        QCOMPARE(window->height(), harness.pane()->windowHeight() + extra);
    }

    // A click and a Space press on a control in the pane reach it only while
    // the pane is usable.
    QPushButton* button = statusButton(harness);
    QSignalSpy clicks(button, &QPushButton::clicked);
    harness.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(harness.window.get()));
    clickThroughTheView(harness, button);
    QCOMPARE(clicks.count(), usable ? 1 : 0);
    // The keys come by Tab, as a player's do (a control takes Space only
    // while it shows its ring): back from where the click left the focus,
    // then forward to the control, which a blocked pane keeps out of reach.
    WindowKeys keys(*harness.view);
    keys.click(Qt::Key_Tab, Qt::ShiftModifier);
    for (int step = 0; step < 40 && harness.canvas()->focusWidget() != button; ++step)
        keys.click(Qt::Key_Tab);
    QCOMPARE(harness.canvas()->focusWidget() == button, usable);
    if (usable)
        keys.click(Qt::Key_Space);
    QCOMPARE(clicks.count(), usable ? 2 : 0);
    // A shortcut clicks as a button does: pressed at once, released by the
    // button's own timer a moment later. A shortcut that does not press the
    // button cannot click it.
    QSignalSpy presses(button, &QPushButton::pressed);
    QTest::keyClick(harness.view, Qt::Key_T, Qt::ControlModifier);
    GameSessionFixture::drainEvents();
    QCOMPARE(presses.count(), usable ? 1 : 0);
    QTRY_COMPARE(clicks.count(), usable ? 3 : 0);
}

void TestSceneView::tabNeverEntersABlockedPane()
{
    SceneHarness harness;
    GameClient& client = harness.start(0);
    Q_UNUSED(client);
    statusButton(harness);
    harness.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(harness.window.get()));
    for (int i = 0; i < 12; ++i) {
        QTest::keyClick(harness.view, Qt::Key_Tab);
        QVERIFY(!insidePane(harness, harness.canvas()->focusWidget()));
    }
    // The CP comes back: the pane takes input again, the menus return.
    harness.setCp(5);
    QVERIFY(!InputBlock::of(harness.pane())->isBlocked());
    QVERIFY(harness.shows(u"bottom-menu-card"_s));
    QCOMPARE(harness.find(u"test-status-button"_s)->focusPolicy(), Qt::StrongFocus);
}

// The battle column stays while the result is shown; once the last hit has
// been shown, the scene is no longer the battle's.
void TestSceneView::finishedBattleAfterItsRoomWasLeft()
{
    SceneHarness harness;
    harness.start();
    harness.fight();
    QVERIFY(harness.deliver(u"battle.action"_s, battle::hit().toJson()));
    Json won = battle::battleJson(u"b-1"_s, u"victory"_s, 0, {battle::hit()});
    won["battle_background_id"] = "cave";
    QVERIFY(harness.deliver(u"battle.completed"_s, battle::completedJson(won)));
    QVERIFY(harness.deliver(u"room.left"_s, Json::object()));
    harness.frame();
    QVERIFY(harness.shows(u"battle-monster-layer"_s));
    QCOMPARE(harness.backdrop()->assetPath(), SceneHarness::kCavePicture);

    harness.settle();
    QVERIFY(!harness.shows(u"battle-monster-layer"_s));
    QVERIFY(harness.shows(u"battle-action-effect-layer"_s));
    QVERIFY(harness.shows(u"battle-close-action"_s));
    QVERIFY(harness.shows(u"battle-status-window"_s));
    QVERIFY(harness.shows(u"battle-message-window"_s));
    QVERIFY(!harness.shows(u"bottom-menu-card"_s));
    QCOMPARE(harness.backdrop()->assetPath(), SceneHarness::kLocationPicture);
    // The close action stands above the status window, that above the
    // message window's box, which has no return button's room without a room.
    ScenePane* pane = harness.pane();
    QWidget* message = harness.find(u"battle-message-window"_s);
    QWidget* status = harness.find(u"battle-status-window"_s);
    QWidget* close = harness.find(u"battle-close-action"_s);
    QCOMPARE(message->geometry(), QRect(8, pane->height() - 8 - pane->windowHeight(), pane->width() - 16,
                                        pane->windowHeight()));
    QCOMPARE(status->geometry().bottom() + 1 + 4, message->y());
    QCOMPARE(close->geometry().bottom() + 1 + 4, status->y());
}

void TestSceneView::windowHeights_data()
{
    QTest::addColumn<int>("paneHeight");
    QTest::addColumn<bool>("active");
    QTest::addColumn<bool>("subLocation");
    QTest::addColumn<int>("box");
    QTest::newRow("419 high") << 419 << true << true << 160;
    QTest::newRow("420 high") << 420 << true << true << 190;
    QTest::newRow("over, in its room") << 420 << false << true << 240;
    QTest::newRow("over, its room left") << 420 << false << false << 190;
    QTest::newRow("low and over, in its room") << 300 << false << true << 210;
}

void TestSceneView::windowHeights()
{
    QFETCH(int, paneHeight);
    QFETCH(bool, active);
    QFETCH(bool, subLocation);
    QFETCH(int, box);
    QWidget window;
    auto& pane = *new ScenePane(&window);
    pane.resize(700, paneHeight);
    window.show();
    standInBattleColumn(&pane);
    ScenePaneFlags flags;
    flags.inBattle = true;
    flags.battleScene = true;
    flags.presentationActive = active;
    flags.hasSubLocation = subLocation;
    pane.setFlags(flags);
    QWidget* message = pane.findChild<QWidget*>(u"test-battle-message"_s);
    QCOMPARE(message->height(), box);
    QCOMPARE(message->geometry().bottom() + 1, paneHeight - 8);
    QCOMPARE(pane.findChild<QWidget*>(u"test-battle-close"_s)->isVisibleTo(&pane), !active);
    // The monster stands 128 from the top and 154 from the bottom; its layer
    // covers the pane so that nothing of it is clipped at that box.
    QCOMPARE(pane.monsterBox(), QRect(8, 128, 700 - 16, paneHeight - 128 - 154));
    QCOMPARE(pane.monsterLayer()->geometry(), pane.rect());
    QCOMPARE(pane.actionEffectLayer()->geometry(), pane.rect());
    QVERIFY(pane.monsterLayer()->testAttribute(Qt::WA_TransparentForMouseEvents));
    QVERIFY(pane.actionEffectLayer()->testAttribute(Qt::WA_TransparentForMouseEvents));
}

void TestSceneView::contentSplits_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QRect>("pane");
    QTest::addColumn<QRect>("chat");
    QTest::newRow("767: a column, 3 : 2") << 767 << QRect(0, 0, 767, 360) << QRect(0, 360, 767, 240);
    QTest::newRow("768: a row, 7 : 4") << 768 << QRect(0, 0, 486, 600) << QRect(490, 0, 278, 600);
    QTest::newRow("1280: a row, 7 : 4") << 1280 << QRect(0, 0, 812, 600) << QRect(816, 0, 464, 600);
}

void TestSceneView::contentSplits()
{
    QFETCH(int, width);
    QFETCH(QRect, pane);
    QFETCH(QRect, chat);
    SceneContent content;
    content.resize(width, 600);
    content.show();
    QCOMPARE(content.scenePane()->geometry(), pane);
    QCOMPARE(content.chatPaneSlot()->geometry(), chat);
    QCOMPARE(content.backdrop()->geometry(), content.rect());
}

void TestSceneView::lowPaneHidesTheNpc()
{
    QWidget window;
    auto& pane = *new ScenePane(&window);
    auto* figure = new QWidget;
    pane.setNpcFigure(figure);
    pane.resize(600, 250);
    window.show();
    QCOMPARE(pane.npcHeight(), 0);
    QCOMPARE(figure->height(), 0);
    pane.resize(600, 400);
    QCOMPARE(pane.npcHeight(), 120);
    // Nothing breaks at no size at all.
    pane.resize(0, 0);
    QCOMPARE(pane.npcHeight(), 0);
    QCOMPARE(pane.windowHeight(), 160);
}

void TestSceneView::cornersShowTheBackdrop()
{
    SceneHarness harness;
    harness.start();
    harness.fight();
    // Something solid over the whole pane, in the effect's layer.
    auto* solid = new QWidget(harness.pane()->actionEffectLayer());
    solid->setAutoFillBackground(true);
    QPalette palette = solid->palette();
    palette.setColor(QPalette::Window, Qt::red);
    solid->setPalette(palette);
    solid->show();
    harness.settle();
    QCOMPARE(solid->size(), harness.pane()->size());
    ScenePane* pane = harness.pane();
    const QImage backdrop = harness.backdrop()->grab().toImage();
    for (const QPoint corner : {QPoint(0, 0), QPoint(pane->width() - 1, 0), QPoint(0, pane->height() - 1),
                                QPoint(pane->width() - 1, pane->height() - 1)}) {
        const QRgb shown = canvasPixel(harness, pane, corner);
        QVERIFY2(shown == backdrop.pixel(pane->mapTo(pane->parentWidget(), corner)), qPrintable(describe(shown)));
    }
    // Just inside the curve, and along the edges, the pane shows.
    QCOMPARE(canvasPixel(harness, pane, QPoint(6, 6)), qRgb(255, 0, 0));
    QCOMPARE(canvasPixel(harness, pane, QPoint(pane->width() / 2, 0)), qRgb(255, 0, 0));
    QCOMPARE(canvasPixel(harness, pane, QPoint(0, pane->height() / 2)), qRgb(255, 0, 0));
}

void TestSceneView::plainFillWithoutAPicture_data()
{
    QTest::addColumn<QString>("scene");
    QTest::newRow("an unmapped location") << u"unmapped"_s;
    QTest::newRow("a mapped path whose picture does not load") << u"missing"_s;
    QTest::newRow("an unmapped battle background") << u"battle"_s;
}

void TestSceneView::plainFillWithoutAPicture()
{
    QFETCH(QString, scene);
    SceneHarness harness;
    harness.images.map(u"location_backgrounds"_s, u"loc-1"_s, QString());
    harness.start();
    if (scene == u"missing"_s)
        harness.enter(world::subLocation(battle::kArena, u"loc-1"_s, u"battle"_s));
    if (scene == u"battle"_s) {
        harness.images.map(u"sublocation_backgrounds"_s, battle::kArena, QString());
        harness.fight(); // its background id "cave" is mapped, so it is taken away
        harness.images.map(u"battle_backgrounds"_s, u"cave"_s, QString());
        harness.backdrop()->setImage(u"stale"_s, QImage());
        harness.nudge();
        harness.frame();
    }
    SceneBackdrop* backdrop = harness.backdrop();
    // Where the tint is clear (46 % of the height) the fill shows as it is.
    const QImage picture = backdrop->grab().toImage();
    const int clear = qRound(backdrop->height() * 0.46);
    QCOMPARE(QColor(picture.pixel(20, clear)), SceneBackdrop::kPlainFill);
    QCOMPARE(QColor(picture.pixel(backdrop->width() - 20, clear)), SceneBackdrop::kPlainFill);
}

void TestSceneView::pictureIsFittedOncePerSize()
{
    SceneHarness harness;
    harness.start();
    SceneBackdrop* backdrop = harness.backdrop();
    const auto paint = [backdrop] {
        QImage target(backdrop->size(), QImage::Format_RGB32);
        backdrop->render(&target);
    };
    paint();
    const int fitted = backdrop->fittings();
    QVERIFY(fitted >= 1);
    for (int i = 0; i < 60; ++i)
        paint();
    QCOMPARE(backdrop->fittings(), fitted);
    // Another size, another fitting; the same size again, none.
    harness.scene().content()->resize(1000, 600);
    QCOMPARE(backdrop->size(), QSize(1000, 600));
    paint();
    QCOMPARE(backdrop->fittings(), fitted + 1);
    paint();
    QCOMPARE(backdrop->fittings(), fitted + 1);
}

void TestSceneView::fadeOverlayFollowsTheClock()
{
    SceneHarness harness;
    harness.start();
    QWidget* backdrop = harness.backdrop();
    // Between the character and the chat pane, where only the backdrop shows.
    const QPoint spot(backdrop->width() / 2 - 20, backdrop->height() / 2 - 60);
    const QRgb before = canvasPixel(harness, backdrop, spot);
    QVERIFY(world::enterRoom(harness.fixture, *harness.client, SceneHarness::room(u"sub-field"_s, u"collection"_s)));
    harness.frame(); // 20 ms: the rebuild puts the room's picture in
    const QRgb room = harness.backdrop()->grab().toImage().pixel(spot);
    // The fade started when the change came: 20 ms in, 90, 180.
    QVERIFY(near(canvasPixel(harness, backdrop, spot), blended(room, qRgb(0, 0, 0), 1 - 20.0 / 180)));
    harness.fixture.advance(std::chrono::milliseconds(70), std::chrono::milliseconds(10));
    QVERIFY(near(canvasPixel(harness, backdrop, spot), blended(room, qRgb(0, 0, 0), 0.5)));
    harness.fixture.advance(std::chrono::milliseconds(90), std::chrono::milliseconds(10));
    QCOMPARE(canvasPixel(harness, backdrop, spot), room);
    QVERIFY(before != room);
    QVERIFY(!harness.find(u"scene-fade-overlay"_s)->testAttribute(Qt::WA_OpaquePaintEvent));
    QVERIFY(harness.find(u"scene-fade-overlay"_s)->testAttribute(Qt::WA_TransparentForMouseEvents));
}

void TestSceneView::flashOverlayFollowsTheClock()
{
    QCOMPARE(battleFlashAlpha(0), 0.24);
    QCOMPARE(battleFlashAlpha(1), 0.0);
    SceneHarness harness;
    harness.start();
    harness.fight();
    QWidget* backdrop = harness.backdrop();
    const QPoint spot(backdrop->width() - 30, backdrop->height() / 2);
    const QRgb under = canvasPixel(harness, backdrop, spot);
    QVERIFY(!harness.find(u"battle-flash-overlay"_s));

    // The player's own hit flashes in its element's colour (water), and the
    // screen does not shake for it.
    Action hit = battle::hit();
    hit.element = u"water"_s;
    QVERIFY(harness.deliver(u"battle.action"_s, hit.toJson()));
    harness.fixture.clock().advance(std::chrono::milliseconds(18));
    QWidget* overlay = harness.find(u"battle-flash-overlay"_s);
    QVERIFY(overlay);
    QVERIFY(overlay->testAttribute(Qt::WA_TransparentForMouseEvents));
    const QRgb water = qRgb(0x42, 0xA5, 0xF5);
    QRgb shown = canvasPixel(harness, backdrop, spot);
    QVERIFY2(near(shown, blended(under, water, battleFlashAlpha(18.0 / 180)), 4), qPrintable(describe(shown)));
    harness.fixture.clock().advance(std::chrono::milliseconds(72));
    shown = canvasPixel(harness, backdrop, spot);
    QVERIFY2(near(shown, blended(under, water, 0.12), 4), qPrintable(describe(shown)));
    harness.fixture.clock().advance(std::chrono::milliseconds(90));
    QCOMPARE(canvasPixel(harness, backdrop, spot), under);
    harness.frame();
    QVERIFY(!harness.find(u"battle-flash-overlay"_s));
}

void TestSceneView::flashPictureMatchesTheDirectDrawing_data()
{
    QTest::addColumn<QString>("actionId");
    QTest::addColumn<bool>("monsterActs");
    QTest::addColumn<int>("changeAtFrame");
    // The blow shakes the screen; the strike and the spell run their effect
    // under the flash, the strike's shake of the monster too. Midway the
    // server may lower the monster's CP, and the battle's clock ticks.
    QTest::newRow("the monster's blow") << u"basic_attack"_s << true << 0;
    QTest::newRow("the player's strike") << u"basic_attack"_s << false << 0;
    QTest::newRow("the player's spell") << u"magic"_s << false << 0;
    QTest::newRow("the blow, the CP lowered midway") << u"basic_attack"_s << true << 4;
}

void TestSceneView::flashPictureMatchesTheDirectDrawing()
{
    QFETCH(QString, actionId);
    QFETCH(bool, monsterActs);
    QFETCH(int, changeAtFrame);
    SceneHarness harness;
    harness.images.map(u"monsters"_s, u"slime"_s, u"test/monsters/slime.png"_s,
                        standInFigure(QColor(0x3A, 0x8E, 0x4B), 240, 200));
    harness.start();
    harness.enter(world::subLocation(battle::kArena, u"loc-1"_s, u"battle"_s));
    // 99 to 98: a change that moves nothing, so only the client says so.
    Json state = battle::battleJson(u"b-1"_s, u"active"_s, 99);
    state["battle_background_id"] = "cave";
    state["enemy_image_id"] = "slime";
    QVERIFY(harness.deliver(u"battle.state"_s, state));
    harness.settle();
    // Over the chat pane, away from the battle's windows, whose changes of
    // size would mark their part of the picture stale anyway.
    // The chat's spinner draws the angle of the moment it paints, so a
    // drawing forced between two of its steps is ahead of the picture.
    harness.find(u"chat-connection-indicator"_s)->hide();
    auto* counter = new ChangeCounter(*harness.client, harness.scene().content());
    counter->setGeometry(1000, 300, 60, 30);
    counter->show();
    harness.frame();
    QWidget* stack = harness.find(u"battle-screen-shake"_s);
    const Action action = monsterActs ? battle::blow() : battle::hit(30, actionId);
    QVERIFY(harness.deliver(u"battle.action"_s, action.toJson()));
    bool moved = false;
    // Frame after frame of one flash: the picture kept is only partly drawn
    // again, so a stale part would show at a later frame (the strike shakes
    // the monster from 60 ms).
    for (int frame = 1; frame <= 9; ++frame) {
        if (frame == changeAtFrame) {
            Json lowered = state;
            lowered["enemy_cp"] = 98;
            QVERIFY(harness.deliver(u"battle.updated"_s, lowered));
        }
        harness.fixture.clock().advance(std::chrono::milliseconds(18));
        auto* overlay = static_cast<BattleFlashOverlay*>(harness.find(u"battle-flash-overlay"_s));
        QVERIFY(overlay);
        moved = moved || stack->pos() != QPoint(0, 0);
        // A window at a new look is drawn in place once and copied from
        // then on, a rounding apart: the direct drawing settles first.
        overlay->setKeepsPicture(false);
        (void)grabCanvas(harness.canvas());
        const QImage direct = grabCanvas(harness.canvas());
        overlay->setKeepsPicture(true);
        const QImage layered = grabCanvas(harness.canvas());
        QVERIFY2(layered == direct, qPrintable(u"frame %1 at %2"_s.arg(frame).arg(stack->x())));
    }
    QCOMPARE(moved, monsterActs);
}

void TestSceneView::shakeFrameRepaintsNoSteadyLayer()
{
    SceneHarness harness;
    harness.start();
    harness.fight();
    QWidget* stack = harness.find(u"battle-screen-shake"_s);
    // The chat's spinner turns on a clock of its own: out of the way.
    harness.find(u"chat-connection-indicator"_s)->hide();
    QVERIFY(harness.deliver(u"battle.action"_s, battle::blow().toJson()));
    harness.fixture.clock().advance(std::chrono::milliseconds(18));
    (void)grabCanvas(harness.canvas());
    const QPoint before = stack->pos();

    // Only the shake and the flash move: nothing beneath the flash paints.
    PaintCounter paints(harness.scene().content());
    harness.fixture.clock().advance(std::chrono::milliseconds(18));
    (void)grabCanvas(harness.canvas());
    QVERIFY2(stack->pos() != before, "the frame did not shake");
    QVERIFY2(paints.counts.isEmpty(), qPrintable(paints.describe()));

    // The monster's CP changes: the battle's status window paints once into
    // the picture, and not again at the next frame.
    QVERIFY(harness.deliver(u"battle.updated"_s, battle::battleJson(u"b-1"_s, u"active"_s, 80)));
    harness.fixture.clock().advance(std::chrono::milliseconds(18));
    (void)grabCanvas(harness.canvas());
    QCOMPARE(paints.of(u"battle-status-window"_s), 1);
    paints.counts.clear();
    harness.fixture.clock().advance(std::chrono::milliseconds(18));
    (void)grabCanvas(harness.canvas());
    QVERIFY(harness.find(u"battle-flash-overlay"_s));
    QVERIFY2(paints.counts.isEmpty(), qPrintable(paints.describe()));
}

void TestSceneView::deathOverlayTakesAllInput()
{
    SceneHarness harness;
    harness.start();
    harness.fight();
    QPushButton* button = statusButton(harness);
    QSignalSpy clicks(button, &QPushButton::clicked);
    harness.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(harness.window.get()));
    button->setFocus();
    QCOMPARE(harness.canvas()->focusWidget(), button);

    QVERIFY(harness.deliver(u"battle.participant_defeated"_s, Json::object()));
    harness.frame();
    QWidget* overlay = harness.find(u"death-flash-overlay"_s);
    QVERIFY(overlay);
    QVERIFY(!insidePane(harness, harness.canvas()->focusWidget()));
    clickThroughTheView(harness, button);
    button->setFocus();
    QCoreApplication::processEvents();
    QSignalSpy presses(button, &QPushButton::pressed);
    QTest::keyClick(button, Qt::Key_Space);
    QTest::keyClick(harness.view, Qt::Key_T, Qt::ControlModifier);
    GameSessionFixture::drainEvents();
    // Not pressed, so the shortcut's delayed click cannot follow.
    QCOMPARE(presses.count(), 0);
    QCOMPARE(clicks.count(), 0);
    QVERIFY(!insidePane(harness, harness.canvas()->focusWidget()));
    // Red near its height, at the top of the first rise.
    harness.fixture.clock().advance(std::chrono::milliseconds(150));
    const QImage picture = grabCanvas(harness.canvas());
    const QRgb red = picture.pixel(overlay->mapTo(harness.canvas(), QPoint(overlay->width() / 2, 20)));
    QVERIFY2(qRed(red) > qGreen(red) + 60, qPrintable(describe(red)));

    // Over: the defeat took effect and the page takes input again.
    harness.fixture.advance(std::chrono::milliseconds(1100), std::chrono::milliseconds(20));
    QVERIFY(!harness.find(u"death-flash-overlay"_s));
    clickThroughTheView(harness, button);
    QCOMPARE(clicks.count(), 1);
}

void TestSceneView::shakeMovesOnlyTheStack()
{
    SceneHarness harness;
    harness.start();
    harness.fight();
    HomePageStateProbe::showSkillsDialog(*harness.page);
    harness.serverMessage(u"回復薬を使いました"_s);
    harness.frame();
    QWidget* dialog = harness.view->modalLayer()->topContent();
    QVERIFY(dialog);
    QVERIFY(harness.toast());
    const QRect dialogBefore(dialog->mapTo(harness.canvas(), QPoint()), dialog->size());
    const QRect toastBefore(harness.toast()->mapTo(harness.canvas(), QPoint()), harness.toast()->size());
    QWidget* stack = harness.find(u"battle-screen-shake"_s);
    QCOMPARE(stack->pos(), QPoint(0, 0));

    QVERIFY(harness.deliver(u"battle.action"_s, battle::blow().toJson()));
    harness.fixture.clock().advance(std::chrono::milliseconds(18));
    QVERIFY2(stack->pos() != QPoint(0, 0), "the stack did not move");
    QCOMPARE(QRect(dialog->mapTo(harness.canvas(), QPoint()), dialog->size()), dialogBefore);
    QCOMPARE(QRect(harness.toast()->mapTo(harness.canvas(), QPoint()), harness.toast()->size()), toastBefore);
    // The stack moves as a whole; nothing in it is laid out again.
    const QRect statusBefore = harness.find(u"status-window"_s)->geometry();
    harness.fixture.clock().advance(std::chrono::milliseconds(20));
    QCOMPARE(harness.find(u"status-window"_s)->geometry(), statusBefore);
    harness.settle();
    QCOMPARE(stack->pos(), QPoint(0, 0));
}

void TestSceneView::requestsButtonFollowsTheRequests()
{
    SceneHarness harness;
    harness.start();
    QVERIFY(!harness.shows(u"friend-request-button"_s));
    const auto requests = [&](const QString& type, const Json& payload) {
        QVERIFY(world::deliver(harness.fixture, *harness.client, type, payload));
        harness.frame();
    };

    requests(u"friend.requested"_s, friendRequest(u"fr-1"_s));
    QVERIFY(harness.shows(u"friend-request-button"_s));
    auto* button = harness.find<RichImageButton>(u"friend-request-button"_s);
    QCOMPARE(button->height(), 38);
    QCOMPARE(button->options().iconSize, 28.0);
    QVERIFY(button->options().emphasized);
    QWidget* bar = harness.find(u"bottom-menu-card"_s);
    QCOMPARE(button->x(), bar->x() + 8);
    QCOMPARE(button->geometry().bottom() + 1 + 4, bar->y());
    requests(u"friend.request.ignored"_s, friendRequest(u"fr-1"_s));
    QVERIFY(!harness.shows(u"friend-request-button"_s));

    Json stone = friendRequest(u"ls-1"_s);
    stone["link_stone_name"] = "北の灯";
    requests(u"link_stone.requested"_s, stone);
    QVERIFY(harness.shows(u"friend-request-button"_s));
    requests(u"link_stone.request.ignored"_s, stone);
    QVERIFY(!harness.shows(u"friend-request-button"_s));

    requests(u"trade.opened"_s, incomingTrade(u"t-1"_s));
    QVERIFY(harness.shows(u"friend-request-button"_s));
    // Without CP the bottom menu, and the button with it, are hidden.
    harness.setCp(0);
    QVERIFY(!harness.shows(u"friend-request-button"_s));
    harness.setCp(10);
    requests(u"trade.cancelled"_s, Json::object({{"trade_id", "t-1"}}));
    QVERIFY(!harness.shows(u"friend-request-button"_s));
}

void TestSceneView::badInputFallsBack_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("an unknown NPC") << u"npc"_s;
    QTest::newRow("an NPC's name with markup") << u"markup"_s;
    QTest::newRow("a sub-location without an activity type") << u"activity"_s;
    QTest::newRow("negative CP") << u"negative"_s;
    QTest::newRow("the largest CP") << u"largest"_s;
}

void TestSceneView::badInputFallsBack()
{
    QFETCH(QString, what);
    SceneHarness harness;
    harness.start();
    if (what == u"npc"_s) {
        harness.enter(SceneHarness::room(u"sub-square"_s, u"dialogue"_s, u"nobody"_s));
        QVERIFY(!harness.find(u"npc-scene-image-scale"_s));
        QVERIFY(harness.shows(u"npc-message-window"_s));
    } else if (what == u"markup"_s) {
        harness.enter(SceneHarness::room(u"sub-square"_s, u"dialogue"_s, u"elder"_s, u"<b>長老</b>&amp;"_s));
        auto* window = qobject_cast<MessageWindow*>(harness.pane()->npcMessageWindow());
        QVERIFY(window);
        const QList<OneLineText*> texts = window->findChildren<OneLineText*>();
        QVERIFY(std::any_of(texts.begin(), texts.end(),
                            [](const OneLineText* text) { return text->text() == u"<b>長老</b>&amp;"_s; }));
    } else if (what == u"activity"_s) {
        Json room = SceneHarness::room(u"sub-field"_s, QString());
        room.erase("activity_type");
        harness.enter(room);
        QVERIFY(harness.shows(u"location-character-visual"_s));
        QVERIFY(harness.shows(u"bottom-menu-card"_s));
    } else {
        const std::int64_t cp = what == u"negative"_s ? -5 : std::numeric_limits<std::int64_t>::max();
        harness.setCp(cp);
        QCOMPARE(InputBlock::of(harness.pane())->isBlocked(), cp <= 0);
        QCOMPARE(harness.shows(u"bottom-menu-card"_s), cp > 0);
    }
    OV_VERIFY_PAINTED(grabCanvas(harness.canvas()));
}

QTEST_MAIN(TestSceneView)
#include "tst_scene_view.moc"
