/*
 * Tests how chat messages become drawn lines, when the chat may send, and how the stamp button and
 * picker behave. Each test gets a new ChatHarness with only the own player in the location;
 * messages arrive as events, and lastLine() turns the newest one into a ChatLine. The picker tests
 * open the dialog on the harness canvas, click in it and read what the client sends from the
 * fixture. Opening the picker sends an inventory.sync of its own, so that frame has to be read
 * before any check on what a click sent.
 */
#include "chat_harness.h"

#include "features/game/presentation/character_visual.h"
#include "features/home/presentation/chat/chat_line.h"
#include "features/home/presentation/chat/chat_rules.h"
#include "features/home/presentation/chat/chat_stamp_artwork.h"
#include "features/home/presentation/chat/chat_stamp_buttons.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "support/canvas_picture.h"

#include <QGridLayout>
#include <QTextLayout>
#include <QVBoxLayout>

using namespace ov;
using namespace ov::test;
using namespace Qt::StringLiterals;

namespace {

constexpr int kLineWidth = 440;
const QString kOwnId = u"player-1"_s;

// Builds the text form in which a stamp travels as an ordinary chat message: marker("thanks")
// gives [[ov-stamp:thanks]].
QString marker(const QString& id)
{
    return u"[[ov-stamp:"_s + id + u"]]"_s;
}

// The stamp ids of the open picker, in grid order.
QStringList pickerStampIds(QWidget* canvas)
{
    QStringList ids;
    // A refresh puts a new grid after the one it replaces.
    const QList<QWidget*> grids = canvas->findChildren<QWidget*>(u"chat-stamp-grid"_s);
    if (grids.isEmpty())
        return ids;
    // The replaced grid may still be a child of the canvas while it waits for deletion, so the
    // last grid found is the current one.
    QWidget* grid = grids.last();
    auto* layout = qobject_cast<QGridLayout*>(grid->layout());
    for (int i = 0; i < layout->count(); ++i) {
        // The cast gives null for an item without a widget or with a widget of another type, so
        // only real stamp options are counted.
        if (auto* option = qobject_cast<ChatStampOptionButton*>(layout->itemAt(i)->widget()))
            ids.append(option->stamp().id);
    }
    return ids;
}

// Works out the stamps that need no unlock from the definitions themselves, so the picker tests
// keep holding when a stamp is added.
QStringList freeStampIds()
{
    QStringList ids;
    for (const ChatStampDefinition& stamp : chatStampDefinitions()) {
        if (!stamp.requiresUnlock)
            ids.append(stamp.id);
    }
    return ids;
}

void click(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

} // namespace

// Chat lines from the session's messages, the chat rules, the stamp button
// and the stamp picker.
class TestChatLines : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void names_data();
    void names();
    void bodies_data();
    void bodies();
    void faceIcons();
    void ownLinesAreMirrored();
    void badInput();

    void rules_data();
    void rules();
    void audienceCounts();

    void stampButtonStates();
    void pickerFollowsTheBag();
    void pickSendsTheMarker();
    void closingSendsNothing();
    void losingTheRightDropsThePick_data();
    void losingTheRightDropsThePick();
    void pressWhileUnableOpensNothing();
    void missingPictureStillSends();

    void pictures();

private:
    // The newest message of the shown conversation as a line.
    ChatLine* lastLine(std::function<void()> action = {});

    // Owns the page, the fixture and the mapped pictures the lines are drawn with.
    std::unique_ptr<ChatHarness> m_harness;
    // The client that start() returned; it is set in init() and cleared together with the harness.
    GameClient* m_client = nullptr;
    // Parent of the lines that lastLine() builds. They pile up here during a test and go together
    // in cleanup().
    std::unique_ptr<QWidget> m_host;
};

void TestChatLines::initTestCase()
{
    // A line carries the time of its message, so the zone is fixed before the first one is built.
    qputenv("TZ", "Asia/Tokyo");
    tzset();
}

void TestChatLines::init()
{
    m_harness = std::make_unique<ChatHarness>();
    m_client = &m_harness->start();
    // The location's chat starts when its state arrives.
    m_harness->locationMembers(Json::array({ChatHarness::member(kOwnId, u"アリス"_s)}));
    m_host = std::make_unique<QWidget>();
}

void TestChatLines::cleanup()
{
    // The host goes first because its lines were built with the harness's kit, which holds the
    // test images and the clock.
    m_host.reset();
    m_harness.reset();
    m_client = nullptr;
}

ChatLine* TestChatLines::lastLine(std::function<void()> action)
{
    const ChatHistory& messages = m_client->chatMessages();
    if (messages.isEmpty())
        return nullptr;
    const ChatMessageModel& message = messages.last();
    // The line counts as the player's own when the sender id matches kOwnId. The host owns the
    // result, so callers keep a plain pointer and may hold several lines at once. An empty action
    // builds a line without the menu button.
    return new ChatLine(m_harness->kit(), message, message.playerId == kOwnId, std::move(action), kLineWidth,
                        m_host.get());
}

void TestChatLines::names_data()
{
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QString>("displayName");
    QTest::addColumn<QString>("cardName");
    QTest::addColumn<QString>("shown");

    // Each row varies one rule. All 13 characters of the admin's name stay, while another sender's
    // display name is cut after 8 code points.
    QTest::newRow("admin keeps a long name") << u"admin"_s << u"運営チームからのお知らせ係"_s << QString()
                                             << u"運営チームからのお知らせ係"_s;
    QTest::newRow("others show 8 code points") << u"player-2"_s << u"とても長い名前のキャラクター"_s << QString()
                                               << u"とても長い名前の"_s;
    // Each of these characters takes two UTF-16 units, so the 8 kept ones are 16 QChars long.
    // Cutting by QString length would leave only 4.
    QTest::newRow("four-byte characters count once")
        << u"player-2"_s << u"𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷"_s << QString() << u"𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷"_s;
    QTest::newRow("the card's trimmed name first") << u"player-2"_s << u"ボブ"_s << u"  カード名  "_s << u"カード名"_s;
    // Blank is not the same as absent: this row still sends a profile card, so its title shows
    // although its name is passed over.
    QTest::newRow("a blank card name uses the display name") << u"player-2"_s << u"ボブ"_s << u"   "_s << u"ボブ"_s;
}

void TestChatLines::names()
{
    QFETCH(QString, sender);
    QFETCH(QString, displayName);
    QFETCH(QString, cardName);
    QFETCH(QString, shown);
    Json payload = ChatHarness::line(u"m1"_s, sender, u"やあ"_s, displayName);
    // A null string means that the message has no profile card at all, so the test has to be
    // isNull(); isEmpty() would also drop a card sent with an empty name.
    if (!cardName.isNull()) {
        Json card = Json::object();
        card["name"] = json::toJsonText(cardName);
        card["title"] = " 勇者 ";
        payload["character_profile"] = card;
    }
    m_harness->chatLine(payload);
    ChatLine* line = lastLine();
    QVERIFY(line);
    QCOMPARE(line->model().name, shown);
    QCOMPARE(line->model().title, cardName.isNull() ? QString() : u"勇者"_s);
    QVERIFY(line->findChild<QWidget*>(u"chat-character-label-m1"_s));
}

void TestChatLines::bodies_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("stamp");
    // Only a message that is the marker and nothing else, with a known stamp id, becomes a
    // picture. In the other rows the marker is shown as typed.
    QTest::newRow("an exact marker draws the stamp") << marker(u"thanks"_s) << true;
    QTest::newRow("a marker with text around it is text") << u"見て"_s + marker(u"thanks"_s) << false;
    QTest::newRow("an unknown stamp is text") << marker(u"nope"_s) << false;
}

void TestChatLines::bodies()
{
    QFETCH(QString, text);
    QFETCH(bool, stamp);
    m_harness->chatLine(ChatHarness::line(u"m1"_s, u"player-2"_s, text));
    ChatLine* line = lastLine();
    QVERIFY(line);
    auto* artwork = line->findChild<QWidget*>(u"chat-stamp-image-m1"_s);
    auto* bubble = line->findChild<QWidget*>(u"chat-message-bubble-m1"_s);
    // Exactly one of the two may exist: the picture for a stamp, the bubble for text.
    QCOMPARE(artwork != nullptr, stamp);
    QCOMPARE(bubble != nullptr, !stamp);
    if (stamp) {
        QCOMPARE(artwork->accessibleName(), u"ありがとう"_s);
        QCOMPARE(artwork->size(), QSize(196, 84));
        QVERIFY(artwork->findChild<ChatStampArtwork*>()->hasPicture());
    } else {
        QCOMPARE(line->model().text, text);
    }
}

void TestChatLines::faceIcons()
{
    Json payload = ChatHarness::line(u"m1"_s, u"player-2"_s, u"やあ"_s);
    payload["character_image_id"] = "face-b";
    // With the icon id empty, the line falls back to the character image id, and the empty colour
    // gives way to the opaque default 263238.
    payload["icon_image_id"] = "";
    payload["icon_background_color"] = "";
    m_harness->chatLine(payload);

    // Without an action: the character image's icon on the default colour,
    // no menu key, and a click does nothing.
    ChatLine* inert = lastLine();
    QCOMPARE(inert->model().iconId, u"face-b"_s);
    QCOMPARE(inert->model().iconColor.rgba(), 0xFF263238u);
    QVERIFY(!inert->findChild<QWidget*>(u"chat-character-menu-m1"_s));
    auto* icon = inert->findChild<CharacterFaceIcon*>();
    QVERIFY(icon && icon->hasImage());
    QVERIFY(icon->testAttribute(Qt::WA_TransparentForMouseEvents));

    // With one: a button announced with the sender's name that runs it.
    int opened = 0;
    // This is a second line for the same message, so both carry the same object names. Each lookup
    // therefore starts at its own line and not at the host.
    ChatLine* tappable = lastLine([&opened] { ++opened; });
    m_host->resize(kLineWidth, 400);
    // The line was added while the host was hidden; showing the host shows it too, so that it can
    // be clicked.
    m_host->show();
    auto* menu = tappable->findChild<QWidget*>(u"chat-character-menu-m1"_s);
    QVERIFY(menu);
    QCOMPARE(menu->accessibleName(), u"ボブの操作メニュー"_s);
    QCOMPARE(menu->size(), QSize(68, 68));
    click(menu);
    QCOMPARE(opened, 1);
}

void TestChatLines::ownLinesAreMirrored()
{
    // Both messages have the same text, so the two bubbles have to come out equal in size and
    // differ only in side.
    m_harness->chatLine(ChatHarness::line(u"mine"_s, kOwnId, u"こんにちは"_s, u"アリス"_s));
    ChatLine* own = lastLine();
    m_harness->chatLine(ChatHarness::line(u"theirs"_s, u"player-2"_s, u"こんにちは"_s));
    ChatLine* other = lastLine();

    const ChatLineLayout& mine = own->lineLayout();
    const ChatLineLayout& theirs = other->lineLayout();
    QVERIFY(own->findChild<QWidget*>(u"chat-own-message-bubble-mine"_s));
    QVERIFY(other->findChild<QWidget*>(u"chat-message-bubble-theirs"_s));
    // Others: icon at the left inset, bubble after the gap.
    QCOMPARE(theirs.icon.left(), 2.0);
    // That puts the bubble at 80, after the inset of 2, the icon of 68 and the gap of 10.
    QCOMPARE(theirs.body.left(), 2.0 + 68 + 10);
    // Own: icon at the right inset, bubble ending before the gap.
    QCOMPARE(mine.icon.right(), kLineWidth - 2.0);
    // The same three amounts taken from the width of 440 end the own bubble at 360.
    QCOMPARE(mine.body.right(), kLineWidth - 2.0 - 68 - 10);
    QCOMPARE(mine.body.size(), theirs.body.size());
    QCOMPARE(mine.time.center().x(), mine.icon.center().x());
    QCOMPARE(mine.icon.top(), 8.0 + 10);
    QCOMPARE(mine.body.top(), mine.label.bottom() + 4);
}

void TestChatLines::badInput()
{
    // A huge text is one tall bubble measured once, every line of its grid
    // inside it.
    m_harness->chatLine(ChatHarness::line(u"big"_s, u"player-2"_s, u"長"_s.repeated(10'000)));
    ChatLine* big = lastLine();
    const ChatLineLayout& layout = big->lineLayout();
    // A text this long is laid out as separate lines in bubbleLines, and bubbleText stays null. A
    // short text uses bubbleText, as the last case of this test does.
    QVERIFY(!layout.bubbleText);
    // Fifteen wide characters fit on a line, so 10,000 of them fill 666 lines and leave 10 for one
    // more.
    QCOMPARE(layout.bubbleLines.size(), 667);
    // The 20 here and the 12 below are the room the bubble keeps around its text across and down;
    // the half pixel allows for rounding.
    for (const MeasuredParagraph::Span& line : layout.bubbleLines)
        QVERIFY(line.width + 20 <= layout.body.width() + 0.5);
    QVERIFY(layout.lineHeight * 667 + 12 <= layout.body.height() + 0.5);
    QVERIFY(layout.body.bottom() < layout.height);

    // Control characters show as U+FFFD, in display only.
    m_harness->chatLine(ChatHarness::line(u"ctl"_s, u"player-2"_s, u"a\tb\r\nc"_s));
    // The session keeps the text as it was sent. Only the line's model has the tab replaced and
    // the CR LF turned into one break.
    QCOMPARE(m_client->chatMessages().last().text, u"a\tb\r\nc"_s);
    QCOMPARE(lastLine()->model().text, u"a\uFFFDb\nc"_s);

    // A direction override stays inside its own piece: the name is isolated.
    Json payload = ChatHarness::line(u"rtl"_s, u"player-2"_s, u"\u202Eabc"_s, u"\u202Eボブ"_s);
    m_harness->chatLine(payload);
    ChatLine* rtl = lastLine();
    // The text starts with U+202E, yet the paragraph as a whole still has to run from left to
    // right.
    QVERIFY(rtl->lineLayout().bubbleText->textOption().textDirection() == Qt::LeftToRight);
}

void TestChatLines::rules_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<bool>("canSend");
    QTest::addColumn<QString>("hint");

    QTest::newRow("location, connected") << u"none"_s << true << u"メッセージを入力"_s;
    // Two conditions hold at once here, and the hint has to be the one about CP, which shows that
    // it is checked before the connection.
    QTest::newRow("CP 0 before everything") << u"cp0 disconnected"_s << false << u"CPが0のため操作できません"_s;
    QTest::newRow("not connected") << u"disconnected"_s << false << u"接続するとチャットできます"_s;
    QTest::newRow("join pending") << u"joining"_s << false << u"送信できません。"_s;
    // A friend who is missing from the friend list can still be written to, unlike a link stone
    // that is not held in the next row.
    QTest::newRow("friend not in the list") << u"friend stranger"_s << true << u"メッセージを入力"_s;
    QTest::newRow("link stone not held") << u"stone missing"_s << false << u"送信できません。"_s;
    QTest::newRow("direct, none chosen") << u"direct none"_s << false << u"個別会話を選択"_s;
    QTest::newRow("direct, partner gone") << u"direct gone"_s << false
                                          << u"相手が同じロケーションに戻ると送信できます"_s;
    QTest::newRow("direct, partner here") << u"direct here"_s << true << u"メッセージを入力"_s;
}

void TestChatLines::rules()
{
    QFETCH(QString, setup);
    QFETCH(bool, canSend);
    QFETCH(QString, hint);

    GameClient& client = *m_client;
    m_harness->locationMembers(Json::array({ChatHarness::member(kOwnId, u"アリス"_s),
                                            ChatHarness::member(u"player-2"_s, u"ボブ"_s)}));
    const DirectChatConversationModel withBob{{MemberModel{.playerId = u"player-2"_s, .displayName = u"ボブ"_s}}};
    const DirectChatConversationModel withCarol{{MemberModel{.playerId = u"player-3"_s, .displayName = u"キャロル"_s}}};
    // "cp0" and "disconnected" are searched for inside the setup text so that one row can combine
    // them. The other setups are matched whole or by their first word, and "none" matches nothing
    // and leaves the connected location chat.
    if (setup.contains(u"cp0"_s))
        GameClientProbe::character(client)->cp = 0;
    if (setup.contains(u"disconnected"_s))
        GameClientProbe::reportClosed(client, u"gone"_s);
    if (setup == u"joining"_s)
        GameClientProbe::isJoiningRoom(client) = true;
    if (setup == u"friend stranger"_s) {
        GameClientProbe::selectedChatChannel(client) = ChatChannel::friend_;
        GameClientProbe::selectedFriendPlayerId(client) = u"player-7"_s;
    }
    if (setup == u"stone missing"_s) {
        GameClientProbe::selectedChatChannel(client) = ChatChannel::linkStone;
        GameClientProbe::selectedLinkStoneId(client) = u"stone-9"_s;
    }
    if (setup.startsWith(u"direct"_s)) {
        GameClientProbe::selectedChatChannel(client) = ChatChannel::direct;
        // Both conversations exist in every direct row, and only the selected id differs. Bob is
        // among the location members set above and Carol is not, which makes her the partner who
        // has gone.
        GameClientProbe::directChats(client) = {withBob, withCarol};
        if (setup == u"direct gone"_s)
            GameClientProbe::selectedDirectChatId(client) = withCarol.id();
        if (setup == u"direct here"_s)
            GameClientProbe::selectedDirectChatId(client) = withBob.id();
    }
    QCOMPARE(canSendCurrentChat(client), canSend);
    QCOMPARE(chatInputHint(client), hint);
}

void TestChatLines::audienceCounts()
{
    GameClient& client = *m_client;
    m_harness->locationMembers(ChatHarness::members(10, u"p"_s));
    // The location counts its member list as it stands: ten entries give 10, although none of them
    // is the own player.
    QCOMPARE(chatAudienceCount(client), 10);

    GameClientProbe::selectedChatChannel(client) = ChatChannel::friend_;
    GameClientProbe::selectedFriendPlayerId(client) = u"player-7"_s;
    // While the selected friend is not in the friend list, nobody counts, not even the own player.
    QCOMPARE(chatAudienceCount(client), 0);
    Json friends = Json::array({ChatHarness::member(u"player-7"_s, u"デイブ"_s)});
    Json social = Json::object();
    social["friends"] = friends;
    m_harness->deliver(u"social.state"_s, social);
    // The choice is made again after the event, so the counts below do not depend on what taking
    // in social.state did to it.
    GameClientProbe::selectedChatChannel(client) = ChatChannel::friend_;
    GameClientProbe::selectedFriendPlayerId(client) = u"player-7"_s;
    QCOMPARE(selectedFriend(client)->displayName, u"デイブ"_s);
    // The friend and the own player make 2. In the same way the direct chat below has two partners
    // and counts 3.
    QCOMPARE(chatAudienceCount(client), 2);

    GameClientProbe::selectedChatChannel(client) = ChatChannel::direct;
    const DirectChatConversationModel two{{MemberModel{.playerId = u"r0"_s}, MemberModel{.playerId = u"r1"_s}}};
    GameClientProbe::directChats(client) = {two};
    GameClientProbe::selectedDirectChatId(client) = two.id();
    QCOMPARE(chatAudienceCount(client), 3);
    GameClientProbe::selectedDirectChatId(client) = u"other"_s;
    QCOMPARE(chatAudienceCount(client), 0);
}

void TestChatLines::stampButtonStates()
{
    int presses = 0;
    ChatStampImageButton button(m_harness->kit(), [&presses] { ++presses; });
    button.resize(56, 56);
    button.show();
    QCOMPARE(button.objectName(), u"chat-stamp-button"_s);
    QCOMPARE(button.toolTip(), u"スタンプ"_s);
    QCOMPARE(button.accessibleName(), u"スタンプ"_s);
    // The tolerance is just above half a step of an 8-bit alpha, 1/510 or about 0.00196, so
    // rounding passes and a wrong value does not.
    const auto near = [](double value, double expected) { return qAbs(value - expected) < 0.002; };
    QVERIFY(near(button.fillColor().alphaF(), 0.78));
    QVERIFY(near(button.borderColor().alphaF(), 0.55));
    QCOMPARE(button.look().imageOpacity, 1.0);
    click(&button);
    QCOMPARE(presses, 1);

    // Disabled: the panel fades over 160 ms (half way at 80), the picture at once.
    button.setOnPressed({});
    // The button runs on the fixture's clock, so the fade is moved on by hand without waiting.
    // Half way the fill is at (0.78 + 0.35) / 2 = 0.565 and the border at (0.55 + 0.2) / 2 =
    // 0.375.
    m_harness->fixture.clock().advance(std::chrono::milliseconds(80));
    QVERIFY(near(button.fillColor().alphaF(), (0.78 + 0.35) / 2));
    QVERIFY(near(button.borderColor().alphaF(), (0.55 + 0.2) / 2));
    QCOMPARE(button.look().imageOpacity, 0.35);
    button.jumpAnimationsToEnd();
    QVERIFY(near(button.fillColor().alphaF(), 0.35));
    QVERIFY(near(button.borderColor().alphaF(), 0.2));
    // Without a handler the click has nothing to run, so the count stays at 1.
    click(&button);
    QCOMPARE(presses, 1);
}

void TestChatLines::pickerFollowsTheBag()
{
    m_harness->chat().showChatStampDialog();
    m_harness->frame();
    // Opening the picker asks for the bag at once, and until an answer comes only the free stamps
    // are offered.
    QCOMPARE(m_harness->fixture.nextFrameJson()["type"].get<std::string>(), "inventory.sync");
    QCOMPARE(pickerStampIds(m_harness->canvas()), freeStampIds());

    // A set with quantity 0 unlocks nothing, even though its stamp ids are listed.
    m_harness->bagWithStampSet(0, {u"kyou"_s, u"ohayou"_s});
    QCOMPARE(pickerStampIds(m_harness->canvas()), freeStampIds());

    // The answer to the sync arrives while the picker is open.
    m_harness->bagWithStampSet(1, {u"kyou"_s, u"ohayou"_s});
    // Unlocked stamps come after the free ones. The bag lists kyou before ohayou and the picker
    // shows them the other way round, so it does not follow the order of the set.
    QCOMPARE(pickerStampIds(m_harness->canvas()), (freeStampIds() + QStringList{u"ohayou"_s, u"kyou"_s}));
}

void TestChatLines::pickSendsTheMarker()
{
    m_harness->chat().showChatStampDialog();
    m_harness->frame();
    m_harness->fixture.nextFrame(); // the sync
    click(m_harness->canvas()->findChild<QWidget*>(u"chat-stamp-option-thanks"_s));
    m_harness->frame();
    // A widget released with deleteLater() can still be found until its deferred delete is
    // handled. Handling it here makes the search below show whether the dialog is really gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!m_harness->canvas()->findChild<QWidget*>(u"chat-stamp-dialog"_s));
    const Json frame = m_harness->fixture.nextFrameJson();
    QCOMPARE(frame["type"].get<std::string>(), "chat.send");
    // The pick goes out as an ordinary chat.send whose text is the marker alone, the form that
    // bodies() shows being drawn as a stamp.
    QCOMPARE(frame["payload"]["text"].get<std::string>(), "[[ov-stamp:thanks]]");
}

void TestChatLines::closingSendsNothing()
{
    m_harness->chat().showChatStampDialog();
    m_harness->frame();
    // Takes the sync sent on opening off the queue; otherwise the marker check at the end would
    // meet it first.
    m_harness->fixture.nextFrame();
    auto* frame = m_harness->canvas()->findChild<FramedDialog*>(u"chat-stamp-dialog"_s);
    QVERIFY(frame && frame->closeButton());
    click(frame->closeButton());
    m_harness->frame();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!m_harness->canvas()->findChild<QWidget*>(u"chat-stamp-dialog"_s));
    QVERIFY(m_harness->fixture.nextFrameIsMarker(*m_client));
}

void TestChatLines::losingTheRightDropsThePick_data()
{
    QTest::addColumn<bool>("direct");
    QTest::newRow("CP 0") << false;
    QTest::newRow("the partner leaves the location") << true;
}

void TestChatLines::losingTheRightDropsThePick()
{
    QFETCH(bool, direct);
    const Json me = ChatHarness::member(kOwnId, u"アリス"_s);
    m_harness->locationMembers(Json::array({me, ChatHarness::member(u"player-2"_s, u"ボブ"_s)}));
    if (direct) {
        // Bob is in the location at this point, so the direct chat may send and the picker opens.
        const DirectChatConversationModel withBob{{MemberModel{.playerId = u"player-2"_s, .displayName = u"ボブ"_s}}};
        GameClientProbe::directChats(*m_client) = {withBob};
        GameClientProbe::selectedChatChannel(*m_client) = ChatChannel::direct;
        GameClientProbe::selectedDirectChatId(*m_client) = withBob.id();
    }
    m_harness->chat().showChatStampDialog();
    m_harness->frame();
    m_harness->fixture.nextFrame();
    QVERIFY(m_harness->canvas()->findChild<QWidget*>(u"chat-stamp-dialog"_s));
    // Noted while the picker is open, so that the last check can tell whether the dropped pick
    // raised an error.
    const std::int64_t errors = m_client->lastErrorVersion();
    // The right to send is lost between opening and clicking. The option can still be clicked, so
    // the pick itself has to be stopped, and without a new error for the player.
    if (direct)
        m_harness->locationMembers(Json::array({me}));
    else
        GameClientProbe::character(*m_client)->cp = 0;
    click(m_harness->canvas()->findChild<QWidget*>(u"chat-stamp-option-okay"_s));
    m_harness->frame();
    QVERIFY(m_harness->fixture.nextFrameIsMarker(*m_client));
    QCOMPARE(m_client->lastErrorVersion(), errors);
}

void TestChatLines::pressWhileUnableOpensNothing()
{
    GameClientProbe::character(*m_client)->cp = 0;
    m_harness->chat().showChatStampDialog();
    m_harness->frame();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!m_harness->canvas()->findChild<QWidget*>(u"chat-stamp-dialog"_s));
    // No frame is read beforehand here: as the picker does not open, not even the sync may have
    // been sent.
    QVERIFY(m_harness->fixture.nextFrameIsMarker(*m_client));
}

void TestChatLines::missingPictureStillSends()
{
    // This replaces the path the harness mapped for the stamp, and it has to happen before the
    // picker builds its options.
    m_harness->images.map(u"chat_stamps"_s, u"greeting"_s, u"assets/images/chat_stamps/missing.png"_s);
    m_harness->chat().showChatStampDialog();
    m_harness->frame();
    m_harness->fixture.nextFrame();
    auto* option = m_harness->canvas()->findChild<ChatStampOptionButton*>(u"chat-stamp-option-greeting"_s);
    QVERIFY(option);
    QVERIFY(!option->hasPicture());
    // One missing picture must not affect its neighbours, and the option without a picture still
    // sends its own marker.
    QVERIFY(m_harness->canvas()->findChild<ChatStampOptionButton*>(u"chat-stamp-option-thanks"_s)->hasPicture());
    click(option);
    m_harness->frame();
    QCOMPARE(m_harness->fixture.nextFrameJson()["payload"]["text"].get<std::string>(), "[[ov-stamp:greeting]]");
}

void TestChatLines::pictures()
{
    // Lines of every kind on a pane-like column.
    m_harness->images.map(u"chat_stamps"_s, u"cheer"_s, u"assets/images/chat_stamps/missing.png"_s);
    QWidget page;
    page.resize(1280, 720);
    page.setAutoFillBackground(true);
    QPalette palette = page.palette();
    palette.setColor(QPalette::Window, QColor(0x1E, 0x1A, 0x16));
    page.setPalette(palette);
    auto* columns = new QHBoxLayout(&page);
    // The first column takes the text messages and the second the stamps; the last field of each
    // entry picks the column.
    QList<QVBoxLayout*> column{new QVBoxLayout, new QVBoxLayout};
    for (QVBoxLayout* each : column) {
        each->setSpacing(8);
        columns->addLayout(each);
    }
    struct Entry {
        QString id, sender, name, title, text, icon;
        int column;
    };
    const QList<Entry> entries{
        {u"a1"_s, u"player-2"_s, u"ボブ"_s, u"見習い剣士"_s, u"こんにちは！Hello 😀🎉 今日は何をする？"_s, u"face-b"_s, 0},
        {u"a2"_s, kOwnId, u"アリス"_s, QString(), u"森へ行こう🌲 Let's go"_s, u"face-a"_s, 0},
        {u"a3"_s, u"admin"_s, u"運営チームからのお知らせ係"_s, u"運営"_s, u"メンテナンスは22時からです"_s, QString(), 0},
        {u"b1"_s, u"player-2"_s, u"ボブ"_s, QString(), marker(u"thanks"_s), u"face-b"_s, 1},
        {u"b2"_s, kOwnId, u"アリス"_s, u"伝説の大魔導士見習い"_s, marker(u"daikichi"_s), u"face-a"_s, 1},
        {u"b3"_s, u"player-3"_s, u"キャロル"_s, QString(), marker(u"cheer"_s), QString(), 1},
    };
    for (const Entry& entry : entries) {
        Json payload = ChatHarness::line(entry.id, entry.sender, entry.text, entry.name);
        payload["icon_image_id"] = json::toJsonText(entry.icon);
        payload["icon_background_color"] = "#5D4037";
        // A title reaches a line only through a profile card. Entries without one send no card and
        // take their name from display_name.
        if (!entry.title.isEmpty()) {
            Json card = Json::object();
            card["name"] = json::toJsonText(entry.name);
            card["title"] = json::toJsonText(entry.title);
            payload["character_profile"] = card;
        }
        m_harness->chatLine(payload);
        // The reference is used up before the next message is delivered, since a growing history
        // may move its entries.
        const ChatMessageModel& message = m_client->chatMessages().last();
        // The do-nothing action gives each line its menu button. No parent is passed, because the
        // layout hands the line to the page.
        column[entry.column]->addWidget(new ChatLine(m_harness->kit(), message, message.playerId == kOwnId,
                                                     [] {}, kLineWidth));
    }
    // The stretch takes up the spare height, so the lines keep their own size at the top of the
    // column.
    for (QVBoxLayout* each : column)
        each->addStretch(1);
    page.show();
    const QString lines = savePagePicture(&page, u"chat_lines"_s);
    QVERIFY(!lines.isEmpty());
    // savePagePicture() returns the path of the saved file, so this looks at the picture as it was
    // written and not at the widget.
    OV_VERIFY_PAINTED(QImage(lines));
    OV_VERIFY_TEXTS_FIT(&page);

    // The picker with free and unlocked stamps.
    m_harness->bagWithStampSet(1, {u"daikichi"_s, u"kichi"_s, u"kyou"_s});
    m_harness->chat().showChatStampDialog();
    m_harness->frame();
    const QString picker = savePagePicture(m_harness->canvas(), u"chat_stamp_picker"_s);
    QVERIFY(!picker.isEmpty());
    OV_VERIFY_PAINTED(QImage(picker));
    OV_VERIFY_TEXTS_FIT(m_harness->canvas()->findChild<QWidget*>(u"chat-stamp-dialog"_s));
}

// The lines and dialogs are widgets and need the QApplication this macro sets up. The moc include
// after it is required because the Q_OBJECT class is defined in a .cpp.
QTEST_MAIN(TestChatLines)
#include "tst_chat_lines.moc"
