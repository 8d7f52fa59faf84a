/*
 * Checks that a button bound to a CommandPressGuard runs its command once and is then held
 * disabled until the client has reported a change and the double-click interval has passed, or
 * until kLongestHold runs out. Buttons and guard share the fixture's clock, which the tests
 * advance by hand to end a hold. Presses are made by calling the button's onPressed() callback, so
 * they reach the guard even while the button is disabled.
 */
#include "features/game/application/game_client.h"
#include "features/home/presentation/kit/command_press_guard.h"
#include "features/home/presentation/kit/rich_image_button.h"
#include "kit_test_images.h"
#include "support/game_session_fixture.h"

#include <QApplication>
#include <QTest>

using namespace ov;
using namespace ov::test;
using namespace Qt::StringLiterals;

namespace {

const QString kIcon = u"assets/images/actions/quest.png"_s;

// Read from the application at each call, since the interval is a platform setting and not a
// constant.
std::chrono::milliseconds doubleClick()
{
    return std::chrono::milliseconds(QApplication::doubleClickInterval());
}

} // namespace

// A one-shot command button sends once however it is pressed, and is never
// left dead by a command that came to nothing.
class TestCommandPressGuard : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void doublePressSendsOneFrame();
    void heldUntilTheLaterOfChangeAndInterval_data();
    void heldUntilTheLaterOfChangeAndInterval();
    void refusedCommandFreesTheButtonAfterTwoSeconds();
    void controlBuiltAgainWhileHeldIsHeld();

private:
    // The caller owns the button. Two calls with the default key give separate buttons with one
    // key, which is how a rebuilt control is imitated below.
    RichImageButton* button(const QString& key = u"buy-button"_s)
    {
        return new RichImageButton(KitServices{m_images, m_fixture->clock()}, kIcon, {}, u"購入"_s, {}, key);
    }

    ShippedGameImages m_images;
    std::unique_ptr<GameSessionFixture> m_fixture;
    std::unique_ptr<GameClient> m_client;
    std::unique_ptr<CommandPressGuard> m_guard;
};

void TestCommandPressGuard::init()
{
    m_fixture = std::make_unique<GameSessionFixture>();
    m_client = m_fixture->makeClient();
    QVERIFY(m_fixture->connect(*m_client));
    m_guard = std::make_unique<CommandPressGuard>(*m_client, m_fixture->clock());
}

// Takes things down in the reverse order of init(): the guard is built on the client and the
// clock, and both come from the fixture.
void TestCommandPressGuard::cleanup()
{
    m_guard.reset();
    m_client.reset();
    m_fixture.reset();
}

void TestCommandPressGuard::doublePressSendsOneFrame()
{
    std::unique_ptr<RichImageButton> buy(button());
    m_guard->bind(buy.get(), [this] { m_client->syncQuests(); });
    buy->onPressed()();
    buy->onPressed()(); // the second press of a double click
    QVERIFY(!buy->isEnabled());
    QCOMPARE(m_fixture->nextFrameJson().at("type").get<std::string>(), "quest.sync");
    // The next frame is already the fixture's marker, so the second press sent nothing.
    QVERIFY(m_fixture->nextFrameIsMarker(*m_client));
}

void TestCommandPressGuard::heldUntilTheLaterOfChangeAndInterval_data()
{
    QTest::addColumn<int>("changeAfterMs");
    QTest::addColumn<int>("freeAfterMs");
    // With an interval of 400 ms the rows are 100 and 400, then 700 and 700: whichever comes later
    // frees the button.
    const int interval = int(doubleClick().count());
    QTest::newRow("change before the interval") << interval / 4 << interval;
    QTest::newRow("change after the interval") << interval + 300 << interval + 300;
}

void TestCommandPressGuard::heldUntilTheLaterOfChangeAndInterval()
{
    QFETCH(int, changeAfterMs);
    QFETCH(int, freeAfterMs);
    std::unique_ptr<RichImageButton> buy(button());
    m_guard->bind(buy.get(), [] {});
    buy->onPressed()();
    m_fixture->clock().advance(std::chrono::milliseconds(changeAfterMs));
    Q_EMIT m_client->changed();
    // In the first row the change comes too early (100 >= 400 is false) and the button stays held.
    // In the second it is freed at once, and the advance below is by 0.
    QCOMPARE(buy->isEnabled(), changeAfterMs >= freeAfterMs);
    m_fixture->clock().advance(std::chrono::milliseconds(freeAfterMs - changeAfterMs));
    QVERIFY(buy->isEnabled());
    QVERIFY(!m_guard->isHeld(buy.get()));
}

void TestCommandPressGuard::refusedCommandFreesTheButtonAfterTwoSeconds()
{
    std::unique_ptr<RichImageButton> buy(button());
    int sent = 0;
    m_guard->bind(buy.get(), [&sent] { ++sent; });
    buy->onPressed()();
    // No change is reported here, so the longest hold alone ends it, and not a millisecond early.
    m_fixture->clock().advance(CommandPressGuard::kLongestHold - std::chrono::milliseconds(1));
    QVERIFY(!buy->isEnabled());
    m_fixture->clock().advance(std::chrono::milliseconds(1));
    QVERIFY(buy->isEnabled());
    buy->onPressed()();
    QCOMPARE(sent, 2);
}

// A live dialog rebuilds its buttons after a change while the command may
// still be out: the new button is held too, and freed as it was before.
void TestCommandPressGuard::controlBuiltAgainWhileHeldIsHeld()
{
    std::unique_ptr<RichImageButton> first(button());
    m_guard->bind(first.get(), [] {});
    first->onPressed()();
    std::unique_ptr<RichImageButton> rebuilt(button());
    m_guard->bind(rebuilt.get(), [] {});
    QVERIFY(!rebuilt->isEnabled());
    // `first` is still held, but this button has another key, so the hold goes by key and does not
    // spread over the whole guard.
    std::unique_ptr<RichImageButton> other(button(u"sell-button"_s));
    m_guard->bind(other.get(), [] {});
    QVERIFY(other->isEnabled());
    m_fixture->clock().advance(CommandPressGuard::kLongestHold);
    QVERIFY(rebuilt->isEnabled());
}

QTEST_MAIN(TestCommandPressGuard)
#include "tst_command_press_guard.moc"
