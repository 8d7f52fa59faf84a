/*
 * Exercises the short messages that appear over the home page: when they show, how long they stay,
 * what replaces them and how they are drawn. Texts are sent through the harness and the fixture's
 * clock is moved by hand, so timings are exact: a toast lives 6000 ms, and a message that replaces
 * one on screen waits out a gap of 120 ms. During a travel messages are held instead; the probe
 * sets that flag, reads the held text and releases it. The later tests cover colours, stacking
 * among dialogs and long texts.
 */
#include "core/presentation/limited_text_layout.h"
#include "core/presentation/modal_layer.h"
#include "features/home/presentation/kit/game_dialog.h"
#include "home_page_harness.h"
#include "support/canvas_picture.h"
#include "support/direct_input.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace ov;
using namespace ov::test;
using namespace Qt::StringLiterals;

namespace {

using std::chrono::milliseconds;

// serverMessage() is given no severity, and the tests expect kShort to come out as a success and
// kOther as an error, so new wording here has to keep those.
const QString kShort = u"アイテムを購入しました"_s;
const QString kOther = u"所持金が不足しています"_s;
const QString kThird = u"倉庫に預けました"_s;

// An empty string means no toast, so a comparison with a message fails cleanly instead of reading
// through a null pointer.
QString shownText(const HomePageHarness& harness)
{
    const ClientToast* toast = harness.toast();
    return toast ? toast->message() : QString();
}

} // namespace

class TestHomePageToast : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { applyAppTheme(*qApp); }
    void aSecondMessageReplacesTheFirstAfterAGap();
    void aThirdMessageInTheGapReplacesTheSecondUnseen();
    void theSameTextAgainToastsAgain();
    void aClearedMessageTakesTheToastAway();
    void duringATravelOnlyTheLastIsShownAtArrival();
    void aHeldAnnouncementIsDroppedOnceRead();
    void aMessageFromBeforeThePageToastsAtTheFirstChange();
    void withoutAnOverlayNothingIsShown();
    void colours_data();
    void colours();
    void toastStacksWithDialogsAndSwallowsClicks();
    void longMessagesShowTwoLinesWithoutEllipsis();
    void aVeryLongMessageIsLaidOutOnlyAsFarAsShown();
};

void TestHomePageToast::aSecondMessageReplacesTheFirstAfterAGap()
{
    HomePageHarness harness;
    harness.showPage(&harness.connectClient());
    harness.serverMessage(kShort);
    QCOMPARE(shownText(harness), kShort);
    harness.fixture.advance(milliseconds(50));
    harness.serverMessage(kOther);
    QVERIFY(!harness.toast());
    // The gap is 120 ms: nothing yet after 110, the second message 10 ms later. Its life of 6000
    // ms is counted from there, so it is still up after 5990 and gone after 10 more.
    harness.fixture.advance(milliseconds(110), milliseconds(10));
    QVERIFY(!harness.toast());
    harness.fixture.advance(milliseconds(10), milliseconds(10));
    QCOMPARE(shownText(harness), kOther);
    QCOMPARE(harness.toast()->severity(), GameMessageSeverity::error);
    harness.fixture.advance(milliseconds(5990), milliseconds(10));
    QCOMPARE(shownText(harness), kOther);
    harness.fixture.advance(milliseconds(10), milliseconds(10));
    QVERIFY(!harness.toast());
}

void TestHomePageToast::aThirdMessageInTheGapReplacesTheSecondUnseen()
{
    HomePageHarness harness;
    harness.showPage(&harness.connectClient());
    harness.serverMessage(kShort);
    harness.fixture.advance(milliseconds(50));
    harness.serverMessage(kOther);
    harness.fixture.advance(milliseconds(60), milliseconds(10));
    // Nothing is on screen in the gap, so the third shows at once.
    harness.serverMessage(kThird);
    QCOMPARE(shownText(harness), kThird);
    // The second's gap would have ended here: it never shows.
    harness.fixture.advance(milliseconds(100), milliseconds(10));
    QCOMPARE(shownText(harness), kThird);
    // The shown text alone would not reveal a second toast left behind on the canvas.
    QCOMPARE(harness.canvas()->findChildren<ClientToast*>().size(), 1);
}

void TestHomePageToast::theSameTextAgainToastsAgain()
{
    HomePageHarness harness;
    harness.showPage(&harness.connectClient());
    harness.serverMessage(kShort);
    // Seven seconds is past the 6000 ms life, so the toast is gone before the same text comes
    // again. The wording is equal, so a comparison of texts could not tell the page that the
    // message is new.
    harness.fixture.advance(std::chrono::seconds(7));
    QVERIFY(!harness.toast());
    harness.serverMessage(kShort);
    QCOMPARE(shownText(harness), kShort);
}

void TestHomePageToast::aClearedMessageTakesTheToastAway()
{
    HomePageHarness harness;
    GameClient& client = harness.connectClient();
    HomePage* page = harness.showPage(&client);
    harness.serverMessage(kShort);
    QVERIFY(harness.toast());
    // A second message held back by a travel that is about to end.
    HomePageStateProbe::locationTravelInProgress(*page) = true;
    harness.serverMessage(kOther);
    QCOMPARE(HomePageStateProbe::pendingToastMessage(*page), std::optional(kOther));
    // The flag is dropped without releasing the held message, so it is still waiting when the
    // clear comes. The clear has to empty the hold and stop the timers as well as take the toast
    // off the screen.
    HomePageStateProbe::locationTravelInProgress(*page) = false;
    // A new connection attempt clears the client's message.
    GameClientProbe::connectAgain(client);
    QVERIFY(!client.lastError());
    QVERIFY(!harness.toast());
    QVERIFY(!HomePageStateProbe::pendingToastMessage(*page));
    QVERIFY(!HomePageStateProbe::hasToastTimers(*page));
}

void TestHomePageToast::duringATravelOnlyTheLastIsShownAtArrival()
{
    HomePageHarness harness;
    HomePage* page = harness.showPage(&harness.connectClient());
    HomePageStateProbe::locationTravelInProgress(*page) = true;
    harness.serverMessage(kShort);
    harness.serverMessage(kOther);
    harness.frame();
    QVERIFY(!harness.toast());
    QCOMPARE(HomePageStateProbe::pendingToastMessage(*page), std::optional(kOther));

    HomePageStateProbe::locationTravelInProgress(*page) = false;
    HomePageStateProbe::releaseHeldToast(*page);
    QCOMPARE(shownText(harness), kOther);
    QCOMPARE(harness.toast()->severity(), GameMessageSeverity::error);
    QVERIFY(!HomePageStateProbe::pendingToastMessage(*page));

    // Held without a severity: shown as an error.
    harness.fixture.advance(std::chrono::seconds(7));
    HomePageStateProbe::pendingToastMessage(*page) = kShort;
    HomePageStateProbe::releaseHeldToast(*page);
    // kShort counts as a success when the server sends it, so the error severity here does not
    // come from the text.
    QCOMPARE(harness.toast()->severity(), GameMessageSeverity::error);
}

void TestHomePageToast::aHeldAnnouncementIsDroppedOnceRead()
{
    HomePageHarness harness;
    GameClient& client = harness.connectClient();
    HomePage* page = harness.showPage(&client);
    // The case rests on this: with nothing unread, the held announcement has no more to tell at
    // release and is thrown away rather than shown.
    QVERIFY(!client.hasUnreadAnnouncements());
    HomePageStateProbe::pendingToastMessage(*page) = u"お知らせがあります。設定から確認してください"_s;
    HomePageStateProbe::pendingToastSeverity(*page) = GameMessageSeverity::success;
    HomePageStateProbe::releaseHeldToast(*page);
    QVERIFY(!harness.toast());
    QVERIFY(!HomePageStateProbe::pendingToastMessage(*page));
}

void TestHomePageToast::aMessageFromBeforeThePageToastsAtTheFirstChange()
{
    HomePageHarness harness;
    GameClient& client = harness.connectClient();
    harness.serverMessage(kShort);
    // The message already has a version above 0 while the new page still stands at 0. Showing the
    // page leaves that difference alone; the toast comes with the first change after it.
    QVERIFY(client.lastErrorVersion() > 0);
    HomePage* page = harness.showPage(&client);
    QVERIFY(!harness.toast());
    QCOMPARE(HomePageStateProbe::lastClientMessageVersion(*page), 0);
    harness.nudge();
    QCOMPARE(shownText(harness), kShort);
}

void TestHomePageToast::withoutAnOverlayNothingIsShown()
{
    HomePageHarness harness;
    GameClient& client = harness.connectClient();
    // A page on no canvas.
    auto page = std::make_unique<HomePage>(harness.fields(&client), harness.services());
    page->resize(1280, 720);
    harness.serverMessage(kShort);
    harness.frame();
    QVERIFY(!page->findChild<ClientToast*>());
    // A timer started here would be waiting for a toast that has nowhere to go.
    QVERIFY(!HomePageStateProbe::hasToastTimers(*page));
}

void TestHomePageToast::colours_data()
{
    QTest::addColumn<QString>("message");
    // The colours are compared as 0xAARRGGBB, so the leading FF also requires each to be fully
    // opaque.
    QTest::addColumn<QRgb>("fill");
    QTest::addColumn<QRgb>("border");
    QTest::addColumn<QRgb>("text");
    QTest::newRow("success") << kShort << QRgb(0xFFDCEAF4) << QRgb(0xFF5B8EAF) << QRgb(0xFF092036);
    QTest::newRow("error") << kOther << QRgb(0xFFEAD4D4) << QRgb(0xFFB35C5C) << QRgb(0xFF3A0B0B);
}

void TestHomePageToast::colours()
{
    QFETCH(QString, message);
    QFETCH(QRgb, fill);
    QFETCH(QRgb, border);
    QFETCH(QRgb, text);
    HomePageHarness harness;
    harness.showPage(&harness.connectClient());
    harness.serverMessage(message);
    ClientToast* toast = harness.toast();
    QVERIFY(toast);
    const ClientToastColors colors = clientToastColors(toast->severity());
    QCOMPARE(colors.fill.rgba(), fill);
    QCOMPARE(colors.border.rgba(), border);
    QCOMPARE(colors.text.rgba(), text);
    // The toast keeps 16 pixels from the top and from the right edge. QRect::right() is one less
    // than left plus width, hence the + 1: the outer edge is at 1280 - 16 = 1264.
    QCOMPARE(toast->geometry().top(), 16);
    QCOMPARE(toast->geometry().right() + 1, 1280 - 16);
    const QImage picture = toast->grab().toImage();
    // Samples the drawn toast and not just the colour table: halfway across and 3 pixels down has
    // to be plain fill, clear of border and text.
    QCOMPARE(picture.pixelColor(toast->width() / 2, 3).rgba(), fill);
}

void TestHomePageToast::toastStacksWithDialogsAndSwallowsClicks()
{
    HomePageHarness harness;
    HomePage* page = harness.showPage(&harness.connectClient());
    // Something clickable where the toast will be.
    QWidget* chat = harness.find(u"chat-pane-outer-padding"_s);
    auto* under = new QPushButton(u"下のボタン"_s, chat);
    int clicks = 0;
    connect(under, &QPushButton::clicked, [&] { ++clicks; });
    under->setGeometry(chat->width() - 300, 0, 300, 120);
    under->show();

    harness.serverMessage(kShort);
    ClientToast* toast = harness.toast();
    QVERIFY(toast);
    sendClickAt(harness.canvas(), toast->geometry().center());
    QCOMPARE(clicks, 0);
    QVERIFY(harness.toast());

    removeGameDialogRoute(under); // nothing: not in a dialog
    auto* first = new QLabel(u"先に開いた画面"_s);
    first->setFixedSize(480, 240);
    // The builder hands over the label, which then gets a parent on the canvas. The stacking
    // checks below look for that parent, not for the label.
    HomePageStateProbe::of(*page).showGameDialog<int>([&] { return first; });
    // Lets the first toast run out, so that the next one is made after the dialog and has to land
    // above it.
    harness.fixture.advance(std::chrono::seconds(7));
    harness.serverMessage(kOther);
    toast = harness.toast();
    QVERIFY(toast);
    // Later entries in children() are drawn above earlier ones, so comparing indexes compares the
    // stacking.
    const QObjectList& stack = harness.canvas()->children();
    QVERIFY(stack.indexOf(toast) > stack.indexOf(first->parent()));
    QCOMPARE(harness.canvas()->childAt(toast->geometry().center()), toast);

    const QImage picture = grabCanvas(harness.canvas());
    OV_VERIFY_PAINTED(picture);
    OV_VERIFY_TEXTS_FIT(harness.canvas());
    OV_VERIFY_WRAPS_BALANCED(harness.canvas());
    QVERIFY(!savePagePicture(harness.canvas(), u"home_toast_over_dialog"_s).isEmpty());

    auto* second = new QLabel(u"後から開いた画面"_s);
    second->setFixedSize(480, 240);
    HomePageStateProbe::of(*page).showGameDialog<int>([&] { return second; });
    // A dialog opened later goes above a toast that is already up, so the order follows the time
    // of opening.
    QVERIFY(harness.canvas()->children().indexOf(toast) < harness.canvas()->children().indexOf(second->parent()));
}

void TestHomePageToast::longMessagesShowTwoLinesWithoutEllipsis()
{
    HomePageHarness harness;
    harness.showPage(&harness.connectClient());
    QString message;
    // Four rounds of five copies of a 17-character sentence make 340 characters, too many for two
    // lines.
    for (int i = 0; i < 4; ++i)
        message += u"長いお知らせの文がここに続きます。"_s.repeated(5);
    harness.serverMessage(message);
    ClientToast* toast = harness.toast();
    QVERIFY(toast);
    const QStringList lines = toast->shownLines();
    QCOMPARE(lines.size(), 2);
    QVERIFY(message.startsWith(lines.join(QString())));
    for (const QString& line : lines)
        QVERIFY(!line.contains(u'…'));
    QVERIFY(toast->width() <= 1280 - 16);
    QCOMPARE(toast->geometry().right() + 1, 1280 - 16);

    // A short one is only as wide as it needs.
    harness.fixture.advance(std::chrono::seconds(7));
    harness.serverMessage(kShort);
    QVERIFY(harness.toast()->width() < 400);
}

void TestHomePageToast::aVeryLongMessageIsLaidOutOnlyAsFarAsShown()
{
    // A server message of 100,000 characters once took most of a second a
    // toast: the lines past the second are never made.
    QWidget canvas;
    canvas.resize(1280, 720);
    // The phrase has 16 characters with the space at its end, so 100'000 / 16 = 6250 copies make
    // exactly 100,000.
    const QString message = u"サーバーからの長い長いお知らせ "_s.repeated(100'000 / 16);
    // The counter runs on from layout to layout, so only its growth is compared. The bound of 3
    // allows the two lines shown and one more.
    const quint64 before = wrappedLinesMade();
    // The toast is declared after its parent canvas and so is destroyed first; the other way round
    // the canvas would delete an object that lives on the stack.
    ClientToast toast(message, GameMessageSeverity::error, &canvas);
    QCOMPARE(toast.shownLines().size(), 2);
    QVERIFY(message.startsWith(toast.shownLines().join(QString())));
    QVERIFY2(wrappedLinesMade() - before <= 3, qPrintable(QString::number(wrappedLinesMade() - before)));
}

QTEST_MAIN(TestHomePageToast)
#include "tst_home_page_toast.moc"
