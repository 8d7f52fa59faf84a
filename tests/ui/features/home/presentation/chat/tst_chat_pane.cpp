/*
 * Runs the chat pane inside a harness around a running client and checks what the player would see
 * and what goes out on the wire. A test changes state in one of three ways: it delivers server
 * messages, calls the client as the page would, or writes client fields through the probe and then
 * nudges. It lets a frame pass where the widgets need to catch up, then looks widgets up by object
 * name, reads the next outgoing frame, or saves a picture. All tests share the harness and client
 * pointers, which are made anew before each test and dropped after it, so no state carries over
 * from one to the next.
 */
#include "chat_harness.h"
#include "core/presentation/measured_paragraph.h"
#include "core/presentation/modal_layer.h"

#include "features/home/presentation/chat/chat_input_field.h"
#include "features/home/presentation/chat/chat_line.h"
#include "features/home/presentation/chat/chat_message_list.h"
#include "features/home/presentation/chat/chat_stamp_buttons.h"
#include "features/home/presentation/chat/connection_indicator.h"
#include "features/home/presentation/kit/dialog_tab_bar.h"
#include "features/home/presentation/kit/keyed_list_view.h"
#include "features/home/presentation/kit/one_line_text.h"
#include "features/home/presentation/kit/rich_image_button.h"
#include "features/home/presentation/unread_badge.h"
#include "features/home/presentation/kit/kit_symbols.h"
#include "support/canvas_input.h"
#include "support/canvas_picture.h"
#include "support/direct_input.h"

#include <QClipboard>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

using namespace ov;
using namespace ov::test;
using namespace Qt::StringLiterals;

namespace {

// The player's own side of every conversation here. init() puts this id in the location's member
// list, and a line with it as sender counts as the player's own.
const QString kOwnId = u"player-1"_s;

// Holds only string values besides the type; a list such as player_ids is added by the caller
// afterwards. A repeated key keeps its last value, and a pair named "type" would replace the type
// set first.
Json scopeOf(const QString& type, std::initializer_list<std::pair<const char*, QString>> texts)
{
    Json scope = Json::object();
    scope["type"] = json::toJsonText(type);
    for (const auto& [key, value] : texts)
        scope[key] = json::toJsonText(value);
    return scope;
}

// Types `text` as key presses carrying each character, as a keyboard or an
// input method's direct commit does.
void typeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        // The key code is 0, so the widget can only go by the event's text. The loop goes by
        // UTF-16 unit, so a character outside the basic plane, such as an emoji, would arrive as
        // two separate halves.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &release);
    }
}

} // namespace

// The chat pane on the home page over a live session.
class TestChatPane : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void newestFirstAndEmpty();
    void headerAndRoom();
    void friendOutsideTheList();
    void directStates();
    void cpZeroBlocksEverything();
    void disconnectedIndicator();
    void joinPending();
    void sending();
    void onlySpacesStay();
    void unreadDot();
    void fieldEdits();
    void inputMethod();
    void inputMethodCursorAtFullSize();
    void listKeyAndOffset();
    void listScrollsByADragAndThePageKeys();
    void aLongLineIsMeasuredOnce();
    void directSelectionDialog();
    void directSelectionFollowsTheClient();
    void linkStoneSelectionDialog();
    void pictures();
    void channelPictures();
    void connectionStatePictures();
    void fullPanePicture();

private:
    // Gives an empty string both for a missing label and for a blank one, so only a comparison
    // with a non-empty text proves that the label is there.
    QString text(const QString& key) const
    {
        auto* label = m_harness->find<OneLineText>(key);
        return label ? label->text() : QString();
    }
    ChatInputField* field() const { return m_harness->find<ChatInputField>(u"chat-input"_s); }
    void friends(const QStringList& ids);
    void friendLine(const QString& id, const QString& from, const QString& to);
    void directWith(const QString& partner, bool present, bool withHistory);
    void holdLinkStones();
    // The widget keyed `key` that shows on the canvas: a refreshed dialog's
    // old content lingers, hidden, until it is deleted.
    QWidget* inCanvas(const QString& key) const
    {
        for (QWidget* widget : m_harness->canvas()->findChildren<QWidget*>(key)) {
            // isVisible() is also false when a parent is hidden, so a match inside hidden old
            // content is skipped. The result is null when nothing by that name shows, which the
            // tests use to check that a dialog has closed.
            if (widget->isVisible())
                return widget;
        }
        return nullptr;
    }
    static bool hasChevron(QWidget* card);

    std::unique_ptr<ChatHarness> m_harness;
    // Borrowed from the harness and valid only between init() and cleanup(); it must not be used
    // once the harness is reset.
    GameClient* m_client = nullptr;
};

// Qt Test calls this before each test slot. Every test therefore starts in the location with two
// members, the player and player-2, and nothing written in the chat yet.
void TestChatPane::init()
{
    m_harness = std::make_unique<ChatHarness>();
    m_client = &m_harness->start();
    m_harness->locationMembers(
        Json::array({ChatHarness::member(kOwnId, u"アリス"_s), ChatHarness::member(u"player-2"_s, u"ボブ"_s)}));
}

void TestChatPane::cleanup()
{
    // The harness goes first and the pointer is cleared with it, so nothing is left pointing at a
    // client from the finished test.
    m_harness.reset();
    m_client = nullptr;
}

// Delivers a whole friend list, not an addition to one: the message carries exactly the ids given.
// Each friend's name is built from the id, so player-2 becomes 友player-2.
void TestChatPane::friends(const QStringList& ids)
{
    Json list = Json::array();
    for (const QString& id : ids)
        list.push_back(ChatHarness::member(id, u"友"_s + id));
    Json social = Json::object();
    social["friends"] = list;
    m_harness->deliver(u"social.state"_s, social);
}

// The sender fills both the line's author and the scope's player_id, and the receiver goes in
// target_player_id. With kOwnId as `to` it is an incoming line.
void TestChatPane::friendLine(const QString& id, const QString& from, const QString& to)
{
    m_harness->deliver(u"chat.message"_s, ChatHarness::line(id, from, u"やあ"_s),
                       scopeOf(u"friend"_s, {{"player_id", from}, {"target_player_id", to}}));
}

// Sets up a one-to-one conversation but leaves selecting it to the caller. With `present` true the
// member list is left as it is, so the partner has to be in it already, as player-2 is after
// init().
void TestChatPane::directWith(const QString& partner, bool present, bool withHistory)
{
    Json ids = Json::array({json::toJsonText(kOwnId), json::toJsonText(partner)});
    Json scope = scopeOf(u"direct"_s, {{"location_id", u"loc-1"_s}});
    scope["player_ids"] = ids;
    // A conversation comes about in two ways: a delivered line creates it together with its
    // history, while startDirectChat() creates it with no line in it. The selection dialog treats
    // the two differently.
    if (withHistory)
        m_harness->deliver(u"chat.message"_s, ChatHarness::line(u"d1"_s, partner, u"内緒"_s), scope);
    else
        m_client->startDirectChat({MemberModel{.playerId = partner, .displayName = u"ボブ"_s}});
    // Sent after the conversation exists, so the partner leaves a conversation that is already
    // there. The new list holds the player alone.
    if (!present)
        m_harness->locationMembers(Json::array({ChatHarness::member(kOwnId, u"アリス"_s)}));
    m_harness->frame();
}

// Replaces the client's stones with two the player belongs to. It can be called while the
// selection dialog is open, as linkStoneSelectionDialog() does, and the dialog then has to fill
// itself.
void TestChatPane::holdLinkStones()
{
    GameClientProbe::linkStones(*m_client) = {
        LinkStoneModel{.id = u"stone-1"_s,
                       .name = u"星見の仲間"_s,
                       .description = u"夜の狩りに出る仲間の石。集合は毎晩九時、始まりの村の広場で。遅れる人は一言ください。"_s,
                       .memberCount = 4,
                       .isMember = true},
        LinkStoneModel{.id = u"stone-2"_s, .name = u"鍛冶屋組合"_s, .description = u"素材の交換"_s, .memberCount = 2,
                       .isMember = true},
    };
    // The stones were written straight into the client's state and no server message announced
    // them, so the nudge and the frame come before any widget is read.
    m_harness->nudge();
    m_harness->frame();
}

// Looks through all descendants of the card, not just its direct children. The card must not be
// null, so callers pass one that is known to show.
bool TestChatPane::hasChevron(QWidget* card)
{
    const QList<SymbolIcon*> icons = card->findChildren<SymbolIcon*>();
    return std::any_of(icons.begin(), icons.end(),
                       [](const SymbolIcon* icon) { return icon->symbol() == KitSymbol::chevronRight; });
}

void TestChatPane::newestFirstAndEmpty()
{
    QVERIFY(m_harness->find<QWidget>(u"chat-messages-empty"_s)->isVisible());
    // Sent in the order A, B, C, so C is the newest and has to end up on top.
    for (const QString& id : {u"A"_s, u"B"_s, u"C"_s})
        m_harness->chatLine(ChatHarness::line(id, u"player-2"_s, id));
    QVERIFY(!m_harness->find<QWidget>(u"chat-messages-empty"_s)->isVisible());
    const int c = m_harness->find<ChatLine>(u"chat-line-C"_s)->y();
    const int b = m_harness->find<ChatLine>(u"chat-line-B"_s)->y();
    const int a = m_harness->find<ChatLine>(u"chat-line-A"_s)->y();
    QCOMPARE(c, 0);
    QVERIFY(c < b && b < a);
    // Lines are stacked with a gap of 8 between them: if C is 40 high, B starts at 48.
    QCOMPARE(b - c, m_harness->find<ChatLine>(u"chat-line-C"_s)->height() + 8);
}

void TestChatPane::headerAndRoom()
{
    // Takes the place of the two members from init(), so the count must follow the latest list and
    // not add to the earlier one.
    m_harness->locationMembers(ChatHarness::members(10, u"p"_s));
    QCOMPARE(text(u"chat-channel-title"_s), m_client->location()->name);
    QCOMPARE(text(u"chat-audience-count"_s), u"10人"_s);
    QVERIFY(!m_harness->find<QWidget>(u"chat-sub-location-name"_s)->isVisible());
    // In a room: the room's own count and its name under the header.
    SubLocationModel room;
    room.id = u"room-1"_s;
    room.locationId = u"loc-1"_s;
    room.name = u"酒場"_s;
    GameClientProbe::subLocation(*m_client) = room;
    m_harness->nudge();
    m_harness->frame();
    // Compared with the client's own list because the test enters a room without giving it
    // members. What matters is that the count comes from the room and no longer from the ten in
    // the location.
    QCOMPARE(text(u"chat-audience-count"_s), QString::number(m_client->subLocationMembers().size()) + u"人"_s);
    QCOMPARE(text(u"chat-sub-location-name"_s), u"酒場"_s);
    QVERIFY(m_harness->find<QWidget>(u"chat-sub-location-name"_s)->isVisible());
    QVERIFY(m_harness->find<QWidget>(u"chat-location-member-list-button"_s));
}

void TestChatPane::friendOutsideTheList()
{
    // No friend list was delivered in this test, so the client has no name for player-7. The
    // header falls back to the general title and a count of 0, yet the field stays open for
    // writing.
    m_client->selectChatChannel(ChatChannel::friend_, {}, u"player-7"_s);
    m_harness->frame();
    QCOMPARE(text(u"chat-channel-title"_s), u"フレンドチャット"_s);
    QCOMPARE(text(u"chat-audience-count"_s), u"0人"_s);
    QVERIFY(field()->isEnabled());
    QVERIFY(m_harness->find<QWidget>(u"chat-channel-tabs-friend"_s));
    QVERIFY(m_harness->find<QWidget>(u"chat-friend-list-button"_s));
}

void TestChatPane::directStates()
{
    // The direct channel without a conversation id: there is nobody to write to, so the
    // placeholder asks for a choice, and the list button is off because there is nothing to choose
    // from.
    m_client->selectChatChannel(ChatChannel::direct);
    m_harness->frame();
    QCOMPARE(field()->placeholderText(), u"個別会話を選択"_s);
    auto* button = m_harness->find<RichImageButton>(u"chat-direct-list-button"_s);
    QVERIFY(button && !button->isButtonEnabled());

    // The conversation has history but the partner is gone from the location. It can still be
    // chosen and read, while text and stamps are both blocked.
    directWith(u"player-2"_s, false, true);
    m_client->selectChatChannel(ChatChannel::direct, m_client->directChats().first().id());
    m_harness->frame();
    QCOMPARE(field()->placeholderText(), u"相手が同じロケーションに戻ると送信できます"_s);
    QVERIFY(!field()->isEnabled());
    QVERIFY(!m_harness->find<ChatStampImageButton>(u"chat-stamp-button"_s)->isButtonEnabled());
    QVERIFY(m_harness->find<RichImageButton>(u"chat-direct-list-button"_s)->isButtonEnabled());
    // The count is that of the conversation's participants, so it stays at 2 although only the
    // player is left in the location.
    QCOMPARE(text(u"chat-audience-count"_s), u"2人"_s);
}

void TestChatPane::cpZeroBlocksEverything()
{
    // The probe hands out the client's own character, so this write changes live state. It sends
    // no message, which is why the nudge and the frame follow.
    GameClientProbe::character(*m_client)->cp = 0;
    m_harness->nudge();
    m_harness->frame();
    QCOMPARE(field()->placeholderText(), u"CPが0のため操作できません"_s);
    QVERIFY(!field()->isEnabled());

    // No click on a tab, no key, no Tab focus reaches the pane.
    auto* tabs = m_harness->find<DialogTabBar>(u"chat-channel-tabs-location"_s);
    QTest::mouseClick(tabs->tabButton(1), Qt::LeftButton);
    m_harness->frame();
    QCOMPARE(m_client->selectedChatChannel(), ChatChannel::location);
    // A focus policy of 0 is Qt::NoFocus, so neither Tab nor a click can give the button the
    // keyboard.
    QVERIFY(!tabs->tabButton(1)->focusPolicy());
    // Holds only if the marker is the next frame to go out, which shows that the click did not
    // send anything ahead of it.
    QVERIFY(m_harness->fixture.nextFrameIsMarker(*m_client));

    // It still follows the session.
    m_harness->chatLine(ChatHarness::line(u"late"_s, u"player-2"_s, u"まだ見える"_s));
    QVERIFY(m_harness->find<ChatLine>(u"chat-line-late"_s));
}

void TestChatPane::disconnectedIndicator()
{
    auto* indicator = m_harness->find<ConnectionIndicator>(u"chat-connection-indicator"_s);
    QCOMPARE(indicator->toolTip(), u"サーバーと通信しています"_s);
    const double before = indicator->angle();
    GameClientProbe::reportClosed(*m_client, u"gone"_s);
    m_harness->frame();
    // Both texts are accepted, since the client may already be trying again by the time the frame
    // has passed.
    QVERIFY(indicator->toolTip() == u"サーバーに再接続しています"_s
            || indicator->toolTip() == u"サーバーとの通信が切断されています"_s);
    QCOMPARE(field()->placeholderText(), u"接続するとチャットできます"_s);
    // Sets the state on the widget itself, so that the colour and text of the disconnected state
    // can be checked whatever the client is doing at this moment.
    indicator->setStatus(ConnectionStatus::disconnected);
    QCOMPARE(indicator->color(), QColor::fromRgb(0xFF, 0x52, 0x52));
    QCOMPARE(indicator->toolTip(), u"サーバーとの通信が切断されています"_s);
    // Half a second is enough for the angle to differ, as long as it is not a whole number of
    // turns.
    m_harness->fixture.advance(std::chrono::milliseconds(500));
    QVERIFY(indicator->angle() != before);

    // The icon asks for a repaint at each step of its turn and at no other
    // time; under a dialog at every fourth step.
    int repaints = indicator->turnRepaints();
    // One second passes in slices of 10 ms. The count may be off by one, because the first step
    // can fall just inside or just outside the second.
    m_harness->fixture.advance(std::chrono::seconds(1), std::chrono::milliseconds(10));
    QVERIFY2(std::abs(indicator->turnRepaints() - repaints - ConnectionIndicator::kStepsPerSecond) <= 1,
             qPrintable(QString::number(indicator->turnRepaints() - repaints)));
    // Any widget in the modal layer counts as a dialog here, so an empty one will do. The counter
    // is read again after opening, so repaints caused before that are left out, and a quarter of
    // the steps is expected from then on.
    ModalLayer::of(indicator)->open(new QWidget);
    repaints = indicator->turnRepaints();
    m_harness->fixture.advance(std::chrono::seconds(1), std::chrono::milliseconds(10));
    QVERIFY(std::abs(indicator->turnRepaints() - repaints - ConnectionIndicator::kStepsPerSecond / 4) <= 1);
}

void TestChatPane::joinPending()
{
    // The probe returns a reference to the client's flag. While it is set the field is blocked
    // although the connection is up and the CP is not 0.
    GameClientProbe::isJoiningRoom(*m_client) = true;
    m_harness->nudge();
    m_harness->frame();
    QCOMPARE(field()->placeholderText(), u"送信できません。"_s);
    QVERIFY(!field()->isEnabled());
}

void TestChatPane::sending()
{
    ChatInputField* input = field();
    input->setFocus();
    QTest::keyClicks(input, u"hello"_s);
    QCOMPARE(input->toPlainText(), u"hello"_s);
    // The text survives a channel switch and a rebuild.
    m_client->selectChatChannel(ChatChannel::friend_, {}, u"player-7"_s);
    m_harness->frame();
    m_client->selectChatChannel(ChatChannel::location);
    m_harness->frame();
    // The field is looked up again instead of going through `input`, so the check also holds if
    // the switch gave the pane a new field.
    QCOMPARE(field()->toPlainText(), u"hello"_s);

    // Return sends the text and empties the field. The frame read next has to be the chat line,
    // which also shows that typing and switching channels had sent nothing before it.
    QTest::keyClick(field(), Qt::Key_Return);
    const Json frame = m_harness->fixture.nextFrameJson();
    QCOMPARE(frame["type"].get<std::string>(), "chat.send");
    QCOMPARE(frame["payload"]["text"].get<std::string>(), "hello");
    QCOMPARE(field()->toPlainText(), QString());

    // Shift+Enter breaks the line instead.
    QTest::keyClicks(field(), u"a"_s);
    QTest::keyClick(field(), Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(field(), u"b"_s);
    QCOMPARE(field()->toPlainText(), u"a\nb"_s);
    // The marker comes next, so Shift+Return added a line break without sending the "a" already
    // typed.
    QVERIFY(m_harness->fixture.nextFrameIsMarker(*m_client));
}

void TestChatPane::onlySpacesStay()
{
    QTest::keyClicks(field(), u"   "_s);
    QTest::keyClick(field(), Qt::Key_Return);
    m_harness->frame();
    // The refused text stays in the field, unlike after a successful send, which clears it.
    QCOMPARE(field()->toPlainText(), u"   "_s);
    // Polls until the message shows, because it may take more than the one frame above to appear.
    QTRY_VERIFY(m_harness->toast());
    QVERIFY(m_harness->fixture.nextFrameIsMarker(*m_client));
}

void TestChatPane::unreadDot()
{
    // The friend is made known before the line arrives. The location is still the selected channel
    // at that point, so the line counts as unread.
    friends({u"player-2"_s});
    friendLine(u"f1"_s, u"player-2"_s, kOwnId);
    auto* tabs = m_harness->find<DialogTabBar>(u"chat-channel-tabs-location"_s);
    UnreadBadge* dot = UnreadBadge::dotOf(tabs->tabButton(1), u"chat-channel-unread-badge-friend"_s);
    QVERIFY(dot);
    QTest::mouseClick(tabs->tabButton(1), Qt::LeftButton);
    m_harness->frame();
    QCOMPARE(m_client->selectedChatChannel(), ChatChannel::friend_);
    // The tab bar's object name carries the selected channel, so after the switch it has to be
    // looked up under its friend name. Opening the channel has read the line, so the dot must be
    // gone.
    auto* friendTabs = m_harness->find<DialogTabBar>(u"chat-channel-tabs-friend"_s);
    QVERIFY(friendTabs);
    QVERIFY(!UnreadBadge::dotOf(friendTabs->tabButton(1), u"chat-channel-unread-badge-friend"_s));
}

void TestChatPane::fieldEdits()
{
    ChatInputField* input = field();
    // A row takes 15 full-width characters, so the sixteenth goes to a new line. The caret then
    // stands at 17: 15 characters, the break, and one more.
    typeText(input, u"あ"_s.repeated(16));
    QCOMPARE(input->toPlainText(), u"あ"_s.repeated(15) + u"\n"_s + u"あ"_s);
    QCOMPARE(input->textCursor().position(), 17);

    input->clear();
    // A paste that is too long is refused whole, not cut down to what fits, so the field stays
    // empty.
    QApplication::clipboard()->setText(u"x"_s.repeated(10'000));
    input->paste();
    QCOMPARE(input->toPlainText(), QString());
    // Windows line ends become a single line feed, so the text sent later holds no carriage
    // returns.
    QApplication::clipboard()->setText(u"a\r\nb"_s);
    input->paste();
    QCOMPARE(input->toPlainText(), u"a\nb"_s);
}

void TestChatPane::inputMethod()
{
    ChatInputField* input = field();
    input->setFocus();
    QTest::keyClicks(input, u"ab"_s);
    // Twenty characters still being composed. They are not part of the text yet, so they must
    // neither show up in toPlainText() nor set off the limit in a way that changes the "ab" before
    // them.
    QInputMethodEvent preedit(u"かな"_s.repeated(10), {});
    QCoreApplication::sendEvent(input, &preedit);
    QCOMPARE(input->toPlainText(), u"ab"_s);
    // This event carries no composition text, so it ends the running composition as well as
    // committing the two characters.
    QInputMethodEvent commit;
    commit.setCommitString(u"漢字"_s);
    QCoreApplication::sendEvent(input, &commit);
    QCOMPARE(input->toPlainText(), u"ab漢字"_s);
    QInputMethodEvent tooLong;
    // Like an oversized paste, a commit that does not fit is dropped whole and leaves the four
    // characters before it untouched.
    tooLong.setCommitString(u"字"_s.repeated(30));
    QCoreApplication::sendEvent(input, &tooLong);
    QCOMPARE(input->toPlainText(), u"ab漢字"_s);
}

void TestChatPane::inputMethodCursorAtFullSize()
{
    m_harness->window->resize(1920, 1080);
    m_harness->view->setGeometry(m_harness->window->rect());
    m_harness->window->activateWindow();
    // Qt reports an input method rectangle only for the object that has focus in an active window,
    // so the test cannot go on before the window is active.
    QVERIFY(QTest::qWaitForWindowActive(m_harness->window.get()));
    m_harness->frame();
    ChatInputField* input = field();
    QWidget* canvas = m_harness->canvas();
    const QPointF inside(input->mapTo(canvas, QPoint(20, input->height() / 2)));
    // The click goes through the view, as a player's would. It gives the focus to the field inside
    // the scaled canvas, so the keys sent to the view below end up there.
    QTest::mouseClick(m_harness->view->viewport(), Qt::LeftButton, {},
                      m_harness->view->mapFromCanvas(inside).toPoint());
    QTest::keyClicks(m_harness->view, u"abc"_s);
    QCOMPARE(input->toPlainText(), u"abc"_s);

    // The candidate window opens on the caret as the player sees it: the
    // field's own rectangle, placed and scaled by the canvas (1.5 here).
    const QRectF inField = input->inputMethodQuery(Qt::ImCursorRectangle).toRectF();
    // The caret is moved from the field to the canvas by adding the field's origin, and only then
    // scaled by the view. Scaling first would leave the origin unscaled and put the caret in the
    // wrong place.
    const QPointF expected =
        m_harness->view->mapFromCanvas(QPointF(input->mapTo(canvas, QPoint(0, 0))) + inField.topLeft());
    const QRectF cursor = QGuiApplication::inputMethod()->cursorRectangle();
    QVERIFY2(QLineF(cursor.topLeft(), expected).length() < 2.0,
             qPrintable(u"cursor at %1,%2, expected %3,%4"_s.arg(cursor.x()).arg(cursor.y()).arg(expected.x()).arg(
                 expected.y())));
    // Only the height is scaled here: a caret 20 high in the field has to be 30 high on screen,
    // give or take one for rounding.
    QVERIFY(qAbs(cursor.height() - inField.height() * 1.5) <= 1);
}

void TestChatPane::listKeyAndOffset()
{
    for (int i = 0; i < 30; ++i)
        m_harness->chatLine(ChatHarness::line(u"m"_s + QString::number(i), u"player-2"_s, u"行"_s));
    // The list's object name is made of the channel and the conversation id. The location has no
    // id, so the name ends in a dash.
    auto* list = m_harness->find<ChatMessageList>(u"chat-messages-location-"_s);
    QVERIFY(list);
    // Where a message's line stands in the list's view, if it is shown.
    // (A line let go of is deleted later.)
    const auto lineTop = [&](const QString& id) {
        for (const QWidget* line : list->view()->findChildren<QWidget*>(u"chat-line-"_s + id)) {
            if (line->isVisible())
                return std::optional<int>(line->y());
        }
        return std::optional<int>();
    };

    // At the newest end the list follows: the new line shows at the top.
    QCOMPARE(list->scrollOffset(), 0);
    m_harness->chatLine(ChatHarness::line(u"first-new"_s, u"player-2"_s, u"新"_s));
    QCOMPARE(list->scrollOffset(), 0);
    QCOMPARE(lineTop(u"first-new"_s), std::optional<int>(0));

    // Reading older lines, they stay where they are while lines arrive.
    list->view()->verticalScrollBar()->setValue(300);
    // Read after the scroll, so that lines laid out because of the scroll itself are not counted
    // below.
    const int made = list->layoutsMade();
    QHash<QString, int> read;
    for (int i = 0; i < 30; ++i) {
        const QString id = u"m"_s + QString::number(i);
        if (const std::optional<int> top = lineTop(id))
            read.insert(id, *top);
    }
    // With two or more lines in view the check below also covers their distance from each other,
    // not just a single position.
    QVERIFY(read.size() >= 2);
    m_harness->chatLine(ChatHarness::line(u"new"_s, u"player-2"_s, u"新"_s));
    for (auto it = read.cbegin(); it != read.cend(); ++it)
        QCOMPARE(lineTop(it.key()), std::optional<int>(it.value()));
    // New lines go in above, so the offset has to grow by the room they take for the older lines
    // to stay still. A new line taking 40 would move it from 300 to 340.
    QVERIFY(list->scrollOffset() > 300);
    QVERIFY(!lineTop(u"new"_s));
    // A line that arrives out of view is laid out once it comes into view.
    QCOMPARE(list->layoutsMade(), made);
    list->view()->verticalScrollBar()->setValue(0);
    m_harness->frame();
    // Exactly one more: the line that came in out of view. The others at the top had been laid out
    // before and are reused.
    QCOMPARE(list->layoutsMade(), made + 1);
    m_client->selectChatChannel(ChatChannel::friend_, {}, u"player-7"_s);
    m_harness->frame();
    // The same list object now serves the other conversation under a new name and starts at its
    // newest end, so a scroll position is not taken over from the location.
    QCOMPARE(list->objectName(), u"chat-messages-friend-player-7"_s);
    QCOMPARE(list->scrollOffset(), 0);

    // Back in the room's chat, its lines are shown as they were laid out.
    const int beforeBack = list->layoutsMade();
    m_client->selectChatChannel(ChatChannel::location);
    m_harness->frame();
    QVERIFY(lineTop(u"new"_s));
    QCOMPARE(list->layoutsMade(), beforeBack);
}

// A line of hundreds of thousands of characters is measured, not laid out
// whole (which held the window for seconds), away from the window's thread
// (it shows its start meanwhile), and only once: on arrival, when its
// conversation is shown again and on a new page for the same client.
void TestChatPane::aLongLineIsMeasuredOnce()
{
    // Numbering the sentences makes each one different, and the loop goes on until the text has at
    // least 200,000 UTF-16 units.
    QString text;
    for (int i = 0; text.size() < 200'000; ++i)
        text += u"第%1の森でSlimeを見かけました😀 すぐ行きます。"_s.arg(i);
    const auto shownBubble = [&]() -> QWidget* {
        for (QWidget* bubble : m_harness->page->findChildren<QWidget*>(u"chat-message-bubble-long"_s)) {
            if (bubble->isVisible())
                return bubble;
        }
        return nullptr;
    };
    // The counter is a running total for the whole process, so only the difference from this point
    // on says anything about this line.
    const quint64 measured = MeasuredParagraph::measuredCount();
    m_harness->chatLine(ChatHarness::line(u"long"_s, u"player-2"_s, text));
    // Checked with no wait in between: the bubble must show at once, before the measuring is done.
    QVERIFY(shownBubble());
    // Every grid line of the text (at most 30 characters) has its line in
    // the bubble once it is whole.
    const int wholeHeight = int(text.size() / 30 * 20);
    // The comma expression runs a frame at every poll, so that a finished measurement can reach
    // the bubble. Without it the loop would wait on a page that does not move.
    QTRY_VERIFY_WITH_TIMEOUT((m_harness->frame(), shownBubble() && shownBubble()->height() > wholeHeight), 20'000);
    QCOMPARE(MeasuredParagraph::measuredCount() - measured, quint64(1));

    m_client->selectChatChannel(ChatChannel::friend_, {}, u"player-7"_s);
    m_harness->frame();
    QVERIFY(!shownBubble());
    m_client->selectChatChannel(ChatChannel::location);
    m_harness->frame();
    QVERIFY(shownBubble());
    // Builds the page again for the same client. The count still has to be 1 afterwards, so the
    // measurement must outlive the page that first asked for it.
    m_harness->showPage(m_client);
    QVERIFY(shownBubble());
    QCOMPARE(MeasuredParagraph::measuredCount() - measured, quint64(1));
}

// Lines older than the view are reached by a drag of the lines, taking no
// face icon's tap, and by End, Home and the page keys.
void TestChatPane::listScrollsByADragAndThePageKeys()
{
    for (int i = 0; i < 30; ++i)
        m_harness->chatLine(ChatHarness::line(u"m"_s + QString::number(i), u"player-2"_s, u"行"_s));
    auto* list = m_harness->find<ChatMessageList>(u"chat-messages-location-"_s);
    QVERIFY(list);
    QScrollBar* bar = list->view()->verticalScrollBar();
    // Makes sure there is enough to scroll; otherwise the drag of 150 below would stop at the end
    // and prove nothing.
    QVERIFY(bar->maximum() > 200);
    QWidget* viewport = list->view()->viewport();
    const auto openDialogs = [this] { return HomePageStateProbe::openGameDialogs(*m_harness->page).size(); };
    QCOMPARE(openDialogs(), 0);

    test::CanvasPointer pointer(*m_harness->view);
    // Starts near the lower left of the list, given in canvas coordinates because the pointer
    // works in those. From there it can move 150 upwards.
    const QPoint from = viewport->mapTo(m_harness->canvas(), QPoint(30, viewport->height() - 20));
    pointer.moveTo(from);
    pointer.press(from);
    pointer.dragTo(from, from - QPoint(0, 150));
    pointer.release(from - QPoint(0, 150));
    m_harness->frame();
    // Moving up by 150 scrolls by exactly 150 towards the older lines, with no distance lost
    // before the drag takes hold and no glide after the release.
    QCOMPARE(bar->value(), 150);
    QCOMPARE(openDialogs(), 0);

    list->view()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(list->view(), Qt::Key_End);
    QCOMPARE(bar->value(), bar->maximum());
    QTest::keyClick(list->view(), Qt::Key_Home);
    QCOMPARE(bar->value(), 0);
    QTest::keyClick(list->view(), Qt::Key_PageDown);
    // Home has put the bar at 0, so one page down lands on exactly one page step, provided the
    // list is at least that much longer than its view.
    QCOMPARE(bar->value(), bar->pageStep());
}

void TestChatPane::directSelectionDialog()
{
    m_harness->locationMembers(Json::array({ChatHarness::member(kOwnId, u"アリス"_s),
                                            ChatHarness::member(u"player-2"_s, u"ボブ"_s),
                                            ChatHarness::member(u"player-3"_s, u"キャロル"_s)}));
    // Two conversations are made: one of three people with a line in it, and one with player-3
    // alone and still empty. The dialog may offer only the first.
    Json ids = Json::array({json::toJsonText(kOwnId), "player-2", "player-3"});
    Json scope = scopeOf(u"direct"_s, {{"location_id", u"loc-1"_s}});
    scope["player_ids"] = ids;
    m_harness->deliver(u"chat.message"_s, ChatHarness::line(u"g1"_s, u"player-2"_s, u"三人で"_s, u"ボブ"_s), scope);
    m_client->startDirectChat({MemberModel{.playerId = u"player-3"_s, .displayName = u"キャロル"_s}});
    m_harness->frame();
    m_harness->chat().showDirectChatSelectionDialog();
    m_harness->frame();
    auto* canvas = m_harness->canvas();
    QCOMPARE(m_client->directChats().size(), 2);
    int offered = 0;
    for (const DirectChatConversationModel& conversation : m_client->directChats()) {
        const bool withHistory = m_client->hasChatHistoryForDirectChat(conversation);
        auto* card = canvas->findChild<QWidget*>(u"chat-direct-card-"_s + conversation.id());
        QCOMPARE(card != nullptr, withHistory);
        if (withHistory) {
            ++offered;
            // The title joins the names with 、, so finding it shows that the conversation offered
            // is the one with several people.
            QVERIFY(conversation.title().contains(u"、"_s));
        }
    }
    QCOMPARE(offered, 1);
    // The picture is taken before the text check, so it is there to look at when a text does not
    // fit.
    const QString picture = savePagePicture(canvas, u"chat_direct_selection"_s);
    QVERIFY(!picture.isEmpty());
    OV_VERIFY_TEXTS_FIT(canvas->findChild<QWidget*>(u"chat-direct-selection-dialog"_s));
}

void TestChatPane::directSelectionFollowsTheClient()
{
    m_harness->locationMembers(Json::array({ChatHarness::member(kOwnId, u"アリス"_s),
                                            ChatHarness::member(u"player-2"_s, u"ボブ"_s),
                                            ChatHarness::member(u"player-3"_s, u"キャロル"_s)}));
    directWith(u"player-2"_s, true, true);
    const QString bob = m_client->directChats().first().id();
    // The conversation is selected once and then left for the location. The client remembers it,
    // which is why its card has the chevron although another channel is showing.
    m_client->selectChatChannel(ChatChannel::direct, bob);
    m_harness->frame();
    m_client->selectChatChannel(ChatChannel::location);
    m_harness->frame();
    m_harness->chat().showDirectChatSelectionDialog();
    m_harness->frame();
    QVERIFY(inCanvas(u"chat-direct-card-"_s + bob));
    QVERIFY(hasChevron(inCanvas(u"chat-direct-card-"_s + bob)));

    // Carol writes while the dialog is open: her conversation joins the
    // list at once, without the chevron, which stays on the selected one.
    Json scope = scopeOf(u"direct"_s, {{"location_id", u"loc-1"_s}});
    scope["player_ids"] = Json::array({json::toJsonText(kOwnId), "player-3"});
    m_harness->deliver(u"chat.message"_s, ChatHarness::line(u"c1"_s, u"player-3"_s, u"こんにちは"_s, u"キャロル"_s),
                       scope);
    // A conversation with a single partner goes by that partner's id, so the card can be named
    // without asking the client.
    const QString carol = u"player-3"_s;
    // Looked up among visible widgets only, because the list was rebuilt when the line came in and
    // the hidden old cards carry the same names.
    QVERIFY(inCanvas(u"chat-direct-card-"_s + carol));
    QVERIFY(!hasChevron(inCanvas(u"chat-direct-card-"_s + carol)));
    QVERIFY(hasChevron(inCanvas(u"chat-direct-card-"_s + bob)));
    QVERIFY(!savePagePicture(m_harness->canvas(), u"chat_direct_selection_two"_s).isEmpty());

    // Bob writes again while the player reads the location: unread. Tapping
    // his entry, the selected one, closes the dialog and selects it anew.
    scope["player_ids"] = Json::array({json::toJsonText(kOwnId), "player-2"});
    m_harness->deliver(u"chat.message"_s, ChatHarness::line(u"d2"_s, u"player-2"_s, u"まだいる？"_s), scope);
    QVERIFY(GameClientProbe::unreadChatKeys(*m_client).contains(u"direct:"_s + bob));
    sendClick(inCanvas(u"chat-direct-selection-"_s + bob));
    // Runs 400 ms in steps of 20 ms to let the dialog finish closing before it is looked for.
    m_harness->fixture.advance(std::chrono::milliseconds(400), std::chrono::milliseconds(20));
    QVERIFY(!inCanvas(u"chat-direct-selection-dialog"_s));
    QCOMPARE(m_client->selectedChatChannel(), ChatChannel::direct);
    QCOMPARE(m_client->selectedDirectChatId().value_or(QString()), bob);
    // Unread conversations are kept under the channel and the id, as in direct: followed by Bob's
    // id. Selecting the conversation has to take its key away even though it was the selected one
    // all along.
    QVERIFY(!GameClientProbe::unreadChatKeys(*m_client).contains(u"direct:"_s + bob));
    QVERIFY(m_harness->find<ChatLine>(u"chat-line-d2"_s));
}

void TestChatPane::linkStoneSelectionDialog()
{
    m_harness->chat().showLinkStoneChatSelectionDialog();
    m_harness->frame();
    QVERIFY(m_harness->canvas()->findChild<QWidget*>(u"chat-link-stone-selection-dialog-empty"_s));
    const QString picture = savePagePicture(m_harness->canvas(), u"chat_link_stone_selection_empty"_s);
    QVERIFY(!picture.isEmpty());

    // Stones arrive while it is open; the selected one carries the chevron.
    holdLinkStones();
    QVERIFY(!inCanvas(u"chat-link-stone-selection-dialog-empty"_s));
    // Picks the second stone, so a chevron that simply went to the first card would be noticed.
    m_client->selectLinkStone(GameClientProbe::linkStones(*m_client).at(1));
    m_harness->frame();
    QVERIFY(!hasChevron(inCanvas(u"chat-link-stone-card-stone-1"_s)));
    QVERIFY(hasChevron(inCanvas(u"chat-link-stone-card-stone-2"_s)));
    const QString full = savePagePicture(m_harness->canvas(), u"chat_link_stone_selection"_s);
    QVERIFY(!full.isEmpty());
    OV_VERIFY_TEXTS_FIT(inCanvas(u"chat-link-stone-selection-dialog"_s));

    // Taps the stone that is not selected, so both the channel and the stone id have to change.
    sendClick(inCanvas(u"chat-link-stone-selection-stone-1"_s));
    m_harness->fixture.advance(std::chrono::milliseconds(400), std::chrono::milliseconds(20));
    QVERIFY(!inCanvas(u"chat-link-stone-selection-dialog"_s));
    QCOMPARE(m_client->selectedChatChannel(), ChatChannel::linkStone);
    QCOMPARE(m_client->selectedLinkStoneId().value_or(QString()), u"stone-1"_s);
}

void TestChatPane::pictures()
{
    Json card = Json::object();
    card["name"] = "アリス";
    card["title"] = "駆け出し冒険者";
    // The player's own line carries a profile, a face and a background colour, while the other two
    // lines go without, so the picture shows both kinds.
    Json own = ChatHarness::line(u"o1"_s, kOwnId, u"よろしくお願いします！😀"_s, u"アリス"_s);
    own["character_profile"] = card;
    own["icon_image_id"] = "face-a";
    own["icon_background_color"] = "#5D4037";
    m_harness->deliver(u"chat.message"_s, ChatHarness::line(u"x1"_s, u"player-2"_s, u"Hello! 今日はどこへ？"_s),
                       ChatHarness::locationScope());
    m_harness->deliver(u"chat.message"_s, own,
                       ChatHarness::locationScope());
    m_harness->deliver(u"chat.message"_s, ChatHarness::line(u"x2"_s, u"player-2"_s, u"[[ov-stamp:thanks]]"_s),
                       ChatHarness::locationScope());
    const QString location = savePagePicture(m_harness->canvas(), u"chat_pane_location"_s);
    QVERIFY(!location.isEmpty());
    // savePagePicture() returns the path of the file, empty on failure, and the image is loaded
    // back from there.
    OV_VERIFY_PAINTED(QImage(location));
    OV_VERIFY_TEXTS_FIT(m_harness->find<QWidget>(u"chat-frame-surface"_s));

    // The CP stays at 0 until the end of the test, so the normal picture of the location has to be
    // taken before this.
    GameClientProbe::character(*m_client)->cp = 0;
    m_harness->nudge();
    m_harness->frame();
    QVERIFY(!savePagePicture(m_harness->canvas(), u"chat_pane_cp_zero"_s).isEmpty());

    m_client->selectChatChannel(ChatChannel::direct);
    m_harness->frame();
    QVERIFY(!savePagePicture(m_harness->canvas(), u"chat_pane_direct_empty"_s).isEmpty());
}

// Each channel with its conversation, and the location inside a room with
// an exchange offer waiting.
void TestChatPane::channelPictures()
{
    SubLocationModel room;
    room.id = u"room-1"_s;
    room.locationId = u"loc-1"_s;
    room.name = u"酒場"_s;
    GameClientProbe::subLocation(*m_client) = room;
    // Inside a room the header counts these members, so they are set together with the room.
    GameClientProbe::subLocationMembers(*m_client) = {MemberModel{.playerId = kOwnId, .displayName = u"アリス"_s},
                                                      MemberModel{.playerId = u"player-2"_s, .displayName = u"ボブ"_s}};
    Json offer = Json::object();
    offer["id"] = "offer-1";
    offer["sender_player_id"] = "player-2";
    offer["sender_name"] = "ボブ";
    offer["target_player_id"] = json::toJsonText(kOwnId);
    offer["expires_at"] = "2030-01-01T00:00:00Z";
    m_harness->deliver(u"item.exchange.offer"_s, offer);
    // A line in a room names both the location and the room in its scope.
    m_harness->deliver(u"chat.message"_s, ChatHarness::line(u"r1"_s, u"player-2"_s, u"酒場へようこそ"_s),
                       scopeOf(u"sublocation"_s, {{"location_id", u"loc-1"_s}, {"sub_location_id", u"room-1"_s}}));
    QVERIFY(m_harness->find<QWidget>(u"chat-sub-location-name"_s)->isVisible());
    const QString roomPicture = savePagePicture(m_harness->canvas(), u"chat_pane_room_exchange"_s);
    QVERIFY(!roomPicture.isEmpty());
    OV_VERIFY_PAINTED(QImage(roomPicture));
    OV_VERIFY_TEXTS_FIT(m_harness->find<QWidget>(u"chat-frame-surface"_s));

    friends({u"player-2"_s});
    friendLine(u"f1"_s, u"player-2"_s, kOwnId);
    // The answer to f1: the sender and the receiver are swapped, yet both lines belong to the
    // conversation with player-2, which is selected next.
    m_harness->deliver(u"chat.message"_s, ChatHarness::line(u"f2"_s, kOwnId, u"また明日！"_s, u"アリス"_s),
                       scopeOf(u"friend"_s, {{"player_id", kOwnId}, {"target_player_id", u"player-2"_s}}));
    m_client->selectChatChannel(ChatChannel::friend_, {}, u"player-2"_s);
    m_harness->frame();
    QVERIFY(m_harness->find<ChatLine>(u"chat-line-f1"_s));
    QVERIFY(!savePagePicture(m_harness->canvas(), u"chat_pane_friend"_s).isEmpty());
    OV_VERIFY_TEXTS_FIT(m_harness->find<QWidget>(u"chat-frame-surface"_s));

    holdLinkStones();
    m_harness->deliver(u"chat.message"_s, ChatHarness::line(u"l1"_s, u"player-2"_s, u"今夜は北の森へ"_s),
                       scopeOf(u"link_stone"_s, {{"link_stone_id", u"stone-1"_s}}));
    m_client->selectLinkStone(GameClientProbe::linkStones(*m_client).first());
    m_harness->frame();
    QVERIFY(m_harness->find<ChatLine>(u"chat-line-l1"_s));
    QVERIFY(!savePagePicture(m_harness->canvas(), u"chat_pane_link_stone"_s).isEmpty());
    OV_VERIFY_TEXTS_FIT(m_harness->find<QWidget>(u"chat-frame-surface"_s));

    // Player-2 is still in the location from init(), so the conversation is open for writing in
    // this picture.
    directWith(u"player-2"_s, true, true);
    m_client->selectChatChannel(ChatChannel::direct, m_client->directChats().first().id());
    m_harness->frame();
    QVERIFY(m_harness->find<ChatLine>(u"chat-line-d1"_s));
    QVERIFY(!savePagePicture(m_harness->canvas(), u"chat_pane_direct"_s).isEmpty());
    OV_VERIFY_TEXTS_FIT(m_harness->find<QWidget>(u"chat-frame-surface"_s));
}

// The indicator in each of its four states, side by side on the pane's
// dark surface, with the text each one carries.
void TestChatPane::connectionStatePictures()
{
    QWidget sheet;
    sheet.setAutoFillBackground(true);
    QPalette palette = sheet.palette();
    // The child labels inherit the sheet's palette, which is how they get white text on the dark
    // ground.
    palette.setColor(QPalette::Window, QColor(0x10, 0x12, 0x16));
    palette.setColor(QPalette::WindowText, Qt::white);
    sheet.setPalette(palette);
    auto* rows = new QVBoxLayout(&sheet);
    const std::pair<ConnectionStatus, QString> states[] = {
        {ConnectionStatus::disconnected, u"サーバーとの通信が切断されています"_s},
        {ConnectionStatus::connecting, u"サーバーに接続しています"_s},
        {ConnectionStatus::connected, u"サーバーと通信しています"_s},
        {ConnectionStatus::reconnecting, u"サーバーに再接続しています"_s},
    };
    for (const auto& [status, text] : states) {
        auto* row = new QHBoxLayout;
        // The callback gives a constant, so the picture does not depend on when it is taken. The
        // indicator and the row have no parent yet; adding the row to the sheet's layout hands
        // them over, and they are deleted with the sheet.
        auto* indicator = new ConnectionIndicator([] { return 0.125; });
        indicator->setStatus(status);
        QCOMPARE(indicator->toolTip(), text);
        row->addWidget(indicator);
        row->addWidget(new QLabel(text));
        row->addStretch();
        rows->addLayout(row);
    }
    sheet.resize(520, 220);
    sheet.show();
    const QString picture = savePagePicture(&sheet, u"chat_connection_states"_s);
    QVERIFY(!picture.isEmpty());
    OV_VERIFY_PAINTED(QImage(picture));
}

// A conversation at its 500 messages: Japanese, Latin, emoji, stamps, own
// and others' lines, long names and titles.
void TestChatPane::fullPanePicture()
{
    const QString names[] = {u"ボブ"_s, u"とても長い名前の冒険者ジェームズ・アレクサンダー"_s, u"Carol"_s};
    const QString texts[] = {u"おはよう！"_s, u"Meet at the gate at nine?"_s, u"[[ov-stamp:thanks]]"_s,
                             u"了解です🎉 すぐ行きます"_s, u"北の森の奥にボスが出たらしい。気をつけて"_s};
    QList<ChatMessageModel> messages;
    for (int i = 0; i < 500; ++i) {
        // One line in seven is the player's own: 3, 10, 17 and so on up to 493, which makes 71 of
        // the 500.
        const bool own = i % 7 == 3;
        ChatMessageModel message;
        message.messageId = u"full-"_s + QString::number(i);
        // The id and the name both follow i % 3, so each id keeps one name: for i = 4 that is
        // player-3 with the long name.
        message.playerId = own ? kOwnId : u"player-"_s + QString::number(2 + i % 3);
        message.displayName = own ? u"アリス"_s : names[i % 3];
        message.text = texts[i % 5];
        // The lines are a minute apart in rising order, so number 499 is the newest and belongs at
        // the top of the list.
        message.occurredAt = Instant::fromMilliseconds(1'767'225'600'000 + i * 60'000LL);
        message.iconImageId = i % 2 ? u"face-a"_s : u"face-b"_s;
        message.channel = u"location"_s;
        // A quarter of the lines, the player's own among them, carry a profile with a long title.
        if (i % 4 == 0)
            message.characterProfile =
                ChatCharacterProfileModel{.name = message.displayName, .title = u"北の森を歩き尽くした熟練の狩人"_s};
        messages.append(message);
    }
    // The histories are put in place first and the selected conversation is then restored from
    // them. In the other order there would be nothing to restore.
    GameClientProbe::setChatHistories(*m_client, {{u"location:loc-1"_s, messages}});
    GameClientProbe::restoreSelectedChatMessages(*m_client);
    m_harness->nudge();
    m_harness->frame();
    QCOMPARE(m_client->chatMessages().size(), 500);
    // Only the newest line is looked up; it stands at the top, where the list begins.
    QVERIFY(m_harness->find<ChatLine>(u"chat-line-full-499"_s));
    const QString picture = savePagePicture(m_harness->canvas(), u"chat_pane_full"_s);
    QVERIFY(!picture.isEmpty());
    OV_VERIFY_PAINTED(QImage(picture));
    OV_VERIFY_TEXTS_FIT(m_harness->find<QWidget>(u"chat-frame-surface"_s));
}

// Supplies main() with the application object and runs the private slots one after another. As the
// class is declared in a source file, its generated meta-object code has to be included after it,
// or the program would not link.
QTEST_MAIN(TestChatPane)
#include "tst_chat_pane.moc"
