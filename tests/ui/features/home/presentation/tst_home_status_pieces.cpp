/*
 * Tests the parts of the status window one at a time, without a page: icon and gauge colours, the
 * view computed from character and battle, the shrinking values row, the shake curve, the unread
 * dot, the effect badges and the animation timing. The plain functions are driven by data tables.
 * The timed parts run on a FakeClock: an AnimationController gets its frames from a FrameTicker,
 * the ticker is built on the clock, and the test moves the clock by hand, so results do not depend
 * on the machine's speed.
 */
#include "core/presentation/app_theme.h"
#include "features/game/presentation/character_icon_colors.h"
#include "features/home/presentation/animation_controller.h"
#include "features/home/presentation/battle_effect_badges.h"
#include "features/home/presentation/battle_shake.h"
#include "features/home/presentation/character_status_view.h"
#include "features/home/presentation/currency_balance.h"
#include "features/home/presentation/status_styles.h"
#include "features/home/presentation/status_values_row.h"
#include "features/home/presentation/status_window.h"
#include "features/home/presentation/unread_badge.h"
#include "kit_test_images.h"
#include "support/canvas_picture.h"
#include "support/fake_clock.h"

#include <QTest>

using namespace ov;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(ov::CharacterModel)
Q_DECLARE_METATYPE(std::optional<ov::BattleModel>)

namespace {

// The player id equals the one in participant(), so in a battle that participant is this
// character's own.
CharacterModel character(std::int64_t cp, std::int64_t maxCp, std::int64_t poison = 0)
{
    CharacterModel model;
    model.id = u"char-1"_s;
    model.playerId = u"player-1"_s;
    model.name = u"アリス"_s;
    model.cp = cp;
    model.maxCp = maxCp;
    model.poisonDamage = poison;
    return model;
}

// Without a participant the battle still exists but its list is empty. That differs from having no
// battle at all: the battle line still shows.
BattleModel battleWith(std::optional<BattleParticipantModel> participant)
{
    BattleModel battle;
    battle.battleId = u"battle-1"_s;
    if (participant)
        battle.participants = {*participant};
    return battle;
}

BattleParticipantModel participant(std::int64_t cp, std::int64_t maxCp)
{
    BattleParticipantModel own;
    own.playerId = u"player-1"_s;
    own.currentCp = cp;
    own.maxCp = maxCp;
    own.logicSetName = u"慎重"_s;
    own.effects = {BattleEffectModel{u"paralysis"_s, u"麻痺"_s, u"wind"_s, 2, 0}};
    return own;
}

} // namespace

class TestHomeStatusPieces : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { applyAppTheme(*qApp); }
    void iconColors_data();
    void iconColors();
    void cpGaugeColors_data();
    void cpGaugeColors();
    void statusView_data();
    void statusView();
    void titleComesFromTheSelectedTitle();
    void crowdedValuesShrinkAsAWhole();
    void shakeCurve_data();
    void shakeCurve();
    void unreadDotAddsNothingWhenOff();
    void effectBadgesWrapAndKeepTheirWidgets();
    void controllerRunsForwardReverseAndRepeat();
    void tickerStopsWhenNothingRuns();
    void aFrameAskedForAtRestComesAtOnce();
};

// The icon colour accepts more than the background colour. The background takes a text only if it
// is spelled exactly like a listed colour, hash and capitals included, and otherwise falls back to
// FF263238.
void TestHomeStatusPieces::iconColors_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<QRgb>("iconColor");
    QTest::addColumn<QRgb>("backgroundColor");
    QTest::newRow("listed") << u"#1565C0"_s << true << QRgb(0xFF1565C0) << QRgb(0xFF1565C0);
    QTest::newRow("no hash") << u"1565C0"_s << true << QRgb(0xFF1565C0) << QRgb(0xFF263238);
    QTest::newRow("lower case: read, not listed") << u"#1565c0"_s << true << QRgb(0xFF1565C0) << QRgb(0xFF263238);
    QTest::newRow("unknown colour") << u"#123456"_s << true << QRgb(0xFF123456) << QRgb(0xFF263238);
    // The expected numbers are what comes of putting FF before the digits, without padding, and
    // reading the whole as hexadecimal. Six digits give an opaque colour; FFF becomes FFFFF, that
    // is 000FFFFF with an alpha of 0, and an empty text becomes plain FF, a blue of 255 with an
    // alpha of 0.
    QTest::newRow("short: translucent") << u"#FFF"_s << true << QRgb(0x000FFFFF) << QRgb(0xFF263238);
    QTest::newRow("empty") << QString() << true << QRgb(0x000000FF) << QRgb(0xFF263238);
    QTest::newRow("not hexadecimal") << u"#12G456"_s << false << QRgb(0xFF263238) << QRgb(0xFF263238);
    // With FF in front, 14 digits make 16, which just fill 64 bits, and the low 32 are kept:
    // 12345678. One digit more no longer fits, and the text counts as unreadable.
    QTest::newRow("14 digits: low 32 bits") << u"#ABCDEF12345678"_s << true << QRgb(0x12345678) << QRgb(0xFF263238);
    QTest::newRow("15 digits") << u"#ABCDEF123456789"_s << false << QRgb(0xFF263238) << QRgb(0xFF263238);
    QTest::newRow("only the first hash goes") << u"#12#456"_s << false << QRgb(0xFF263238) << QRgb(0xFF263238);
}

void TestHomeStatusPieces::iconColors()
{
    QFETCH(QString, text);
    QFETCH(bool, readable);
    QFETCH(QRgb, iconColor);
    QFETCH(QRgb, backgroundColor);
    QCOMPARE(colorFromHex(text).has_value(), readable);
    QCOMPARE(characterIconColor(text).rgba(), iconColor);
    QCOMPARE(characterIconBackgroundColor(text).rgba(), backgroundColor);
}

// A row fills either exact or near, and QRgb(0) marks the column not in use. Exact is for the
// ends, where the value is clamped: -5 looks like 0 and 90000 like 2000. Near is for blended
// colours, where each channel may be off by one through rounding.
void TestHomeStatusPieces::cpGaugeColors_data()
{
    QTest::addColumn<qint64>("cp");
    QTest::addColumn<QRgb>("exact");
    QTest::addColumn<QRgb>("near");
    QTest::newRow("negative") << qint64(-5) << QRgb(0xFFF59A9A) << QRgb(0);
    QTest::newRow("zero") << qint64(0) << QRgb(0xFFF59A9A) << QRgb(0);
    QTest::newRow("end of the first blend") << qint64(666) << QRgb(0) << QRgb(0xFFD3A1E1);
    // 2000 / 3 is about 666.7, so 666 and 667 lie on either side of the joint between two blends.
    // The same expected colour in both rows means the gauge does not jump there.
    QTest::newRow("start of the middle blend") << qint64(667) << QRgb(0) << QRgb(0xFFD3A1E1);
    QTest::newRow("about 1333") << qint64(1333) << QRgb(0) << QRgb(0xFF91BFEA);
    QTest::newRow("2000") << qint64(2000) << QRgb(0xFF98D39B) << QRgb(0);
    QTest::newRow("above 2000") << qint64(90000) << QRgb(0xFF98D39B) << QRgb(0);
}

void TestHomeStatusPieces::cpGaugeColors()
{
    QFETCH(qint64, cp);
    QFETCH(QRgb, exact);
    QFETCH(QRgb, near);
    const QColor color = cpGaugeColorForValue(cp);
    // The expected colours have an alpha of FF, so 0 cannot be mistaken for one of them.
    if (exact) {
        QCOMPARE(color.rgba(), exact);
        return;
    }
    const QColor target = QColor::fromRgba(near);
    QVERIFY2(std::abs(color.red() - target.red()) <= 1 && std::abs(color.green() - target.green()) <= 1
                 && std::abs(color.blue() - target.blue()) <= 1,
             qPrintable(color.name()));
}

// The columns from cpText on are the expected view. Outside a battle scene a maximum below 1 is
// raised to 1, in the text and for the fill, and the fill is held between 0 and 1: 5/1 fills 1.0,
// and -7/100 keeps its text but fills 0.
void TestHomeStatusPieces::statusView_data()
{
    QTest::addColumn<CharacterModel>("model");
    QTest::addColumn<std::optional<BattleModel>>("battle");
    QTest::addColumn<bool>("battleScene");
    QTest::addColumn<QString>("cpText");
    QTest::addColumn<double>("fill");
    QTest::addColumn<bool>("battleLine");
    QTest::addColumn<QStringList>("effects");

    const std::optional<BattleModel> none;
    QTest::newRow("max CP 0 shows over 1, full") << character(5, 0) << none << false << u"5/1"_s << 1.0 << false
                                                 << QStringList();
    QTest::newRow("max CP 0 and CP 0, empty") << character(0, 0) << none << false << u"0/1"_s << 0.0 << false
                                              << QStringList();
    QTest::newRow("negative max shows 1") << character(3, -40) << none << false << u"3/1"_s << 1.0 << false
                                          << QStringList();
    QTest::newRow("negative CP fills 0") << character(-7, 100) << none << false << u"-7/100"_s << 0.0 << false
                                         << QStringList();
    QTest::newRow("poisoned") << character(40, 100, 3) << none << false << u"40/100"_s << 0.4 << false
                              << QStringList{u"毒"_s};
    QTest::newRow("poisoned at CP 0: no badge") << character(0, 100, 3) << none << false << u"0/100"_s << 0.0
                                                << false << QStringList();
    // In the battle scene the participant's numbers replace the character's, 30 / 120 = 0.25, and
    // its effects replace the character's poison badge.
    QTest::newRow("battle scene: the participant's")
        << character(90, 100, 3) << std::optional(battleWith(participant(30, 120))) << true << u"30/120"_s << 0.25
        << true << QStringList{u"麻痺（2ターン）"_s};
    // The participant's maximum is not raised to 1 in the text as the character's is, so 30/0
    // shows; the bar is still full.
    QTest::newRow("battle scene, participant's max 0")
        << character(90, 100) << std::optional(battleWith(participant(30, 0))) << true << u"30/0"_s << 1.0 << true
        << QStringList{u"麻痺（2ターン）"_s};
    // With no participant to read, the CP falls back to the character's 90/100, but the poison
    // badge stays away although the poison is 3.
    QTest::newRow("battle scene without a participant")
        << character(90, 100, 3) << std::optional(battleWith(std::nullopt)) << true << u"90/100"_s << 0.9 << true
        << QStringList();
    // The battle line depends on the battle being there, not on the scene, while the CP is the
    // character's again.
    QTest::newRow("battle left after its scene keeps the line")
        << character(90, 100) << std::optional(battleWith(participant(30, 120))) << false << u"90/100"_s << 0.9
        << true << QStringList();
}

void TestHomeStatusPieces::statusView()
{
    QFETCH(CharacterModel, model);
    QFETCH(std::optional<BattleModel>, battle);
    QFETCH(bool, battleScene);
    QFETCH(QString, cpText);
    QFETCH(double, fill);
    QFETCH(bool, battleLine);
    QFETCH(QStringList, effects);

    const CharacterStatusView view = characterStatusView(model, battle, std::nullopt, battleScene);
    QCOMPARE(view.cpText(), cpText);
    // QCOMPARE is fuzzy on doubles, so 90 / 100 against 0.9 does not hang on the last bit.
    QCOMPARE(view.fill, fill);
    // The colour has to follow the CP on display, which in a battle scene is the participant's.
    QCOMPARE(view.cpColor, cpGaugeColorForValue(view.cpShown));
    QCOMPARE(view.showsBattleLine, battleLine);
    QStringList labels;
    for (const BattleEffectModel& effect : view.effects)
        labels.append(battleEffectLabel(effect));
    QCOMPARE(labels, effects);
    if (battle && !battle->participants.isEmpty())
        QCOMPARE(view.logicSetName, std::optional(u"慎重"_s));
}

void TestHomeStatusPieces::titleComesFromTheSelectedTitle()
{
    CharacterModel model = character(10, 100);
    model.name = QString(200, u'長');
    QCOMPARE(characterStatusView(model, std::nullopt, std::nullopt, false).title, QString());
    // A name of 200 characters is cut to 8, and no ellipsis is added at this stage.
    QCOMPARE(characterStatusView(model, std::nullopt, std::nullopt, false).displayName, QString(8, u'長'));

    // The title is found through selected_title_id, which has to match an id in titles; with no
    // quest state it is empty.
    const QuestStateModel quest = QuestStateModel::fromJson(
        json::parse(QByteArrayLiteral(R"({"titles":[{"id":"t-1","name":"駆け出し"}],"selected_title_id":"t-1"})")));
    QCOMPARE(characterStatusView(model, std::nullopt, quest, false).title, u"駆け出し"_s);
}

void TestHomeStatusPieces::crowdedValuesShrinkAsAWhole()
{
    test::FakeClock clock;
    test::ShippedGameImages images;
    // The window is given the images and the clock, so both are declared before it and outlive it.
    StatusWindow window(KitServices{images, clock});
    CharacterModel model = character(64, 100, 5);
    model.name = u"エルフリーデ・フォン・アーデルハイト"_s;
    model.gold = 1234567890;
    model.silver = 12345678;
    model.battleLevel = 27;
    model.craftLevel = 13;
    CharacterStatusView view = characterStatusView(model, std::nullopt, std::nullopt, false);
    window.setView(view);
    window.resize(796, window.heightForWidth(796));
    window.show();
    // Measured before a title is set, to show the title's own effect: it takes room from the
    // values, which must then shrink further.
    const double withoutTitle = window.status()->values()->scale();

    view.title = u"北の森を越えし駆け出しの冒険者"_s;
    window.setView(view);
    window.resize(796, window.heightForWidth(796));
    StatusValuesRow* values = window.status()->values();
    QVERIFY(values->scale() < 1.0);
    QVERIFY(values->scale() < withoutTitle);
    // Shrunk, never wrapped: one line inside its box.
    QVERIFY(values->gold()->geometry().right() < values->width());
    // Gold and silver at the same height means that the row did not break between them.
    QCOMPARE(values->gold()->y(), values->silver()->y());
    QVERIFY(window.status()->effects()->isVisibleTo(&window));
    OV_VERIFY_TEXTS_FIT(&window);
    OV_VERIFY_WRAPS_BALANCED(&window);
    const QImage picture = window.grab().toImage();
    OV_VERIFY_PAINTED(picture);
    QVERIFY(!test::savePagePicture(&window, u"home_status_window_crowded"_s).isEmpty());
}

void TestHomeStatusPieces::shakeCurve_data()
{
    QTest::addColumn<double>("t");
    QTest::addColumn<QPointF>("offset");
    QTest::newRow("start") << 0.0 << QPointF(0, 0);
    QTest::newRow("first corner") << 0.1 << QPointF(-7, 0);
    // The line runs from -7 at 0.1 to 7 at 0.3, so in the middle, at 0.2, it crosses 0.
    QTest::newRow("halfway along the long second segment") << 0.2 << QPointF(0, 0);
    QTest::newRow("second corner") << 0.3 << QPointF(7, 0);
    QTest::newRow("fifth corner") << 0.7 << QPointF(-7, -7);
    QTest::newRow("sixth corner") << 0.9 << QPointF(7, 7);
    QTest::newRow("end") << 1.0 << QPointF(0, 0);
}

void TestHomeStatusPieces::shakeCurve()
{
    QFETCH(double, t);
    QFETCH(QPointF, offset);
    const QPointF shown = battleShakeOffset(7, t);
    // The tolerance is absolute because several expected values are 0, where a relative comparison
    // would refuse even a tiny rounding rest.
    QVERIFY2(std::abs(shown.x() - offset.x()) < 1e-9 && std::abs(shown.y() - offset.y()) < 1e-9,
             qPrintable(u"%1,%2"_s.arg(shown.x()).arg(shown.y())));
}

void TestHomeStatusPieces::unreadDotAddsNothingWhenOff()
{
    QWidget button;
    button.resize(80, 90);
    // A hidden widget puts off its resize event until it is shown, so the button has to be visible
    // for the dot to follow the resize below.
    button.show();
    const QObjectList before = button.children();
    UnreadBadge::sync(&button, false, u"status-menu-unread-badge"_s);
    QCOMPARE(button.children(), before);

    UnreadBadge::sync(&button, true, u"status-menu-unread-badge"_s);
    UnreadBadge* dot = UnreadBadge::dotOf(&button, u"status-menu-unread-badge"_s);
    QVERIFY(dot);
    // The dot is 12 pixels wide and flush with the right edge: 80 - 12 = 68, and 100 - 12 = 88
    // after the resize. With the inset of 4 used at the end it is 100 - 12 - 4 = 84.
    QCOMPARE(dot->geometry(), QRect(68, 0, 12, 12));
    QVERIFY(dot->testAttribute(Qt::WA_TransparentForMouseEvents));
    button.resize(100, 90);
    QCOMPARE(dot->geometry(), QRect(88, 0, 12, 12));
    // Lit again: the same dot, not a second one.
    UnreadBadge::sync(&button, true, u"status-menu-unread-badge"_s);
    QCOMPARE(button.findChildren<UnreadBadge*>().size(), 1);

    UnreadBadge::sync(&button, false, u"status-menu-unread-badge"_s);
    // The children are compared right after the call, so the dot has to be gone at once; one
    // waiting for deleteLater() would still be in the list.
    QCOMPARE(button.children(), before);

    // The chat tabs set their dot in from the corner.
    UnreadBadge::sync(&button, true, u"chat-channel-unread-badge-friend"_s, QPoint(4, 4));
    QCOMPARE(UnreadBadge::dotOf(&button, u"chat-channel-unread-badge-friend"_s)->geometry(), QRect(84, 4, 12, 12));
}

void TestHomeStatusPieces::effectBadgesWrapAndKeepTheirWidgets()
{
    const BattleEffectModel poison = poisonEffect();
    const BattleEffectModel fire{u"burn"_s, u"火傷"_s, u"fire"_s, 3, 0};
    QCOMPARE(battleEffectBadgeColor(poison).rgba(), QRgb(0xFFAB47BC));
    QCOMPARE(battleEffectBadgeColor(fire).rgba(), QRgb(0xFFFF7043));
    QCOMPARE(battleElementColor(u"unknown"_s).rgba(), QRgb(0xFFFFFFFF));

    BattleEffectBadges badges({poison, fire, poison, fire}, u"character-battle-effects"_s);
    const int oneRun = badges.heightForWidth(2000);
    QVERIFY(oneRun > 0);
    // A width of 60 puts each badge on a run of its own: four heights and the three gaps between
    // them.
    QVERIFY(badges.heightForWidth(60) >= 4 * oneRun + 3 * BattleEffectBadges::kRunSpacing);
    // The list holds pointers, so finding it equal after the same effects are set again means that
    // the widgets were kept and not rebuilt.
    const QList<QWidget*> shown = badges.badges();
    badges.setEffects({poison, fire, poison, fire});
    QCOMPARE(badges.badges(), shown);
    badges.setEffects({fire});
    QCOMPARE(badges.badges().size(), 1);
}

void TestHomeStatusPieces::controllerRunsForwardReverseAndRepeat()
{
    test::FakeClock clock;
    FrameTicker ticker(clock);
    AnimationController controller(ticker, std::chrono::milliseconds(180));
    QList<AnimationStatus> statuses;
    int ticks = 0;
    controller.addStatusListener([&](AnimationStatus status) { statuses.append(status); });
    controller.addListener([&] { ++ticks; });

    controller.forward();
    clock.advance(std::chrono::milliseconds(90));
    // 90 of 180 ms is half the run; the tolerance of 0.01 stands for 1.8 ms.
    QVERIFY(std::abs(controller.value() - 0.5) < 0.01);
    // Done at the first frame after its end.
    clock.advance(std::chrono::milliseconds(110));
    QCOMPARE(controller.value(), 1.0);
    QVERIFY(!controller.isAnimating());
    QVERIFY(ticks >= 5);
    QCOMPARE(statuses, (QList<AnimationStatus>{AnimationStatus::forward, AnimationStatus::completed}));

    controller.reverse(1.0);
    clock.advance(std::chrono::milliseconds(200));
    QCOMPARE(controller.value(), 0.0);
    QCOMPARE(statuses.last(), AnimationStatus::dismissed);

    controller.repeat();
    clock.advance(std::chrono::milliseconds(450));
    // 450 ms is two full turns of 180 and 90 ms of the third, hence a half again.
    QVERIFY(std::abs(controller.value() - 0.5) < 0.01);
    QVERIFY(controller.isAnimating());
    controller.dispose();
    QVERIFY(!controller.isAnimating());
}

void TestHomeStatusPieces::tickerStopsWhenNothingRuns()
{
    test::FakeClock clock;
    FrameTicker ticker(clock);
    int frames = 0;
    ticker.setFrameHandler([&] { ++frames; });
    QVERIFY(!ticker.isTicking());
    ticker.requestFrame();
    ticker.requestFrame();
    clock.advance(std::chrono::milliseconds(100));
    // Two requests before the next frame are answered by one frame, and the ticker then stops on
    // its own.
    QCOMPARE(frames, 1);
    QVERIFY(!ticker.isTicking());

    AnimationController controller(ticker, std::chrono::milliseconds(50));
    controller.forward();
    QVERIFY(ticker.isTicking());
    clock.advance(std::chrono::milliseconds(200));
    QVERIFY(!ticker.isTicking());
    const int afterRun = frames;
    clock.advance(std::chrono::milliseconds(200));
    QCOMPARE(frames, afterRun);

    // A repeating run read from the clock when drawn keeps no frames going
    // until someone listens to it.
    AnimationController turn(ticker, std::chrono::seconds(2));
    turn.repeat();
    QVERIFY(!ticker.isTicking());
    clock.advance(std::chrono::milliseconds(500));
    QCOMPARE(frames, afterRun);
    // 500 ms of 2 s is a quarter. No frame has run since the start, so the value has to come from
    // the clock at the moment of the call.
    QVERIFY(std::abs(turn.value() - 0.25) < 0.01);
    int heard = 0;
    turn.addListener([&] { ++heard; });
    QVERIFY(ticker.isTicking());
    clock.advance(std::chrono::milliseconds(100));
    QVERIFY(heard >= 5);
}

// A change on a still screen shows on the loop's next turn, not a frame
// interval later; changes right after it wait for the next frame together.
void TestHomeStatusPieces::aFrameAskedForAtRestComesAtOnce()
{
    test::FakeClock clock;
    FrameTicker ticker(clock);
    int frames = 0;
    ticker.setFrameHandler([&] { ++frames; });
    ticker.requestFrame();
    // Moving the clock by 0 runs just what is already due, which shows that the frame was not put
    // off by an interval.
    clock.advance(std::chrono::milliseconds(0));
    QCOMPARE(frames, 1);

    clock.advance(std::chrono::milliseconds(2));
    ticker.requestFrame();
    clock.advance(std::chrono::milliseconds(4));
    ticker.requestFrame();
    // The last frame came at 0 and the requests at 2 and 6 ms. At 15 ms there is still one frame,
    // and at 16 the second serves both requests, so frames keep 16 ms apart.
    clock.advance(std::chrono::milliseconds(9));
    QCOMPARE(frames, 1);
    clock.advance(std::chrono::milliseconds(1));
    QCOMPARE(frames, 2);

    clock.advance(std::chrono::milliseconds(100));
    QVERIFY(!ticker.isTicking());
    // After 100 ms of rest that spacing no longer holds a request back, and the frame comes at
    // once again.
    ticker.requestFrame();
    clock.advance(std::chrono::milliseconds(0));
    QCOMPARE(frames, 3);
}

QTEST_MAIN(TestHomeStatusPieces)
#include "tst_home_status_pieces.moc"
