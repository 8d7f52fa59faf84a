#include "live_dialog_rows.h"

#include "core/presentation/canvas_dropdown.h"
#include "core/presentation/focus_visibility.h"
#include "core/presentation/modal_entry.h"
#include "core/presentation/tab_order.h"
#include "features/home/presentation/kit/collapsible_tile.h"
#include "features/home/presentation/kit/list_cards.h"
#include "features/home/presentation/social/social_player_row.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/kit_button.h"
#include "support/canvas_input.h"
#include "support/canvas_picture.h"
#include "support/caret.h"
#include "support/event_counter.h"
#include "support/focus_ring.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

using namespace ov;
using namespace ov::test;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(const ov::test::LiveDialogRow*)

namespace {

// A click in the middle of `widget` through the window's view, as the
// window system delivers it, well apart from the last one.
void clickOn(LiveDialogHarness& h, QWidget* widget)
{
    QVERIFY(widget);
    quint64& time = directInputTime();
    time += 10'000;
    clickThroughView(*h.view, QPointF(widget->mapTo(h.canvas(), widget->rect().center())), time);
    GameSessionFixture::drainEvents();
    h.settle();
}

// The × of `dialog`: its close image button.
QWidget* closeButtonOf(const QWidget* dialog)
{
    for (KitButton* button : dialog->findChildren<KitButton*>()) {
        if (button->assetPath() == FramedDialog::kCloseImage && button->isVisible() && button->isButtonEnabled())
            return button;
    }
    return nullptr;
}

// The control holding the keyboard shows its ring and stands on the page.
bool ringOnThePage(LiveDialogHarness& h)
{
    const QWidget* focused = h.canvas()->focusWidget();
    return focused && showsFocusRing(focused) && h.page->isAncestorOf(focused);
}

// The chat field, clicked and typed into.
QPlainTextEdit* typeInTheChat(LiveDialogHarness& h, WindowKeys& keys, const QString& text)
{
    auto* chat = h.find<QPlainTextEdit>(u"chat-input"_s);
    if (!chat)
        return nullptr;
    clickOn(h, chat);
    keys.type(text);
    h.settle();
    return chat;
}

// What a player can act on in `dialog` now: its enabled buttons, tappable
// cards and tiles, switches, drop-downs, sliders and fields.
QList<QWidget*> commandsOf(const QWidget* dialog)
{
    QList<QWidget*> commands;
    for (QWidget* widget : dialog->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(dialog) || !widget->isEnabled())
            continue;
        bool command = false;
        if (const auto* button = qobject_cast<KitButton*>(widget))
            command = button->isButtonEnabled();
        else if (const auto* card = qobject_cast<ContentSizedCardTile*>(widget))
            command = card->isTappable();
        else if (const auto* dropDown = qobject_cast<CanvasDropdown*>(widget))
            command = dropDown->isInteractive();
        else if (const auto* line = qobject_cast<QLineEdit*>(widget))
            command = !line->isReadOnly();
        else if (const auto* plain = qobject_cast<QPlainTextEdit*>(widget))
            command = !plain->isReadOnly();
        else
            command = qobject_cast<QAbstractButton*>(widget) || qobject_cast<QAbstractSlider*>(widget)
                      || qobject_cast<CollapsibleTile*>(widget) || widget->inherits("ov::LogicTapTarget")
                      || qobject_cast<SocialCharacterListTile*>(widget);
        if (command)
            commands.append(widget);
    }
    return commands;
}

// ボブ in the town's room says a line in its chat: his face icon stands in
// the chat's list.
void bobSaysHello(LiveDialogHarness& h)
{
    GameClientProbe::location(*h.client) = townOfRooms(3);
    bobIsHere(h);
    Json line = ChatHarness::line(u"line-bob"_s, u"player-2"_s, u"やあ"_s);
    line["icon_image_id"] = "icon-1";
    h.deliverScoped(u"chat.message"_s, line, ChatHarness::locationScope());
}

QString describe(const QWidget* widget)
{
    return widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                          : widget->objectName();
}

} // namespace

// The keyboard as a desktop player uses it, its keys sent to the window as
// the window system sends them: where the keys go while a dialog is open and
// after it closes.
class TestLiveDialogKeys : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        applyAppTheme(*qApp);
        // A steady caret: what is drawn does not depend on when it is looked at.
        QApplication::setCursorFlashTime(0);
    }
    void typingGoesBackToTheChatAfterADialogTheMouseOpened_data();
    void typingGoesBackToTheChatAfterADialogTheMouseOpened();
    void typingGoesOnUnderADialogTheGameOpens_data();
    void typingGoesOnUnderADialogTheGameOpens();
    void theKeysComeBackAfterAReconnect_data();
    void theKeysComeBackAfterAReconnect();
    void tabReachesEveryCommand_data();
    void tabReachesEveryCommand();
    void everyStopShowsItsRingWhole_data();
    void everyStopShowsItsRingWhole();
    void aCaretShowsOnlyWhereTheKeysGo_data();
    void aCaretShowsOnlyWhereTheKeysGo();
};

void TestLiveDialogKeys::typingGoesBackToTheChatAfterADialogTheMouseOpened_data()
{
    QTest::addColumn<QString>("opener");
    QTest::newRow("状態") << u"status-menu-button"_s;
    QTest::newRow("スキル") << u"skills-menu-button"_s;
    QTest::newRow("設定") << u"settings-menu-button"_s;
    QTest::newRow("訪問する") << u"action-button-訪問する"_s;
    // The player menu from a line's face icon, which stands in the chat's
    // list: a list that a click gives the keyboard to.
    QTest::newRow("a chat line's face") << u"chat-character-menu-line-bob"_s;
}

// Typing in the chat, the player opens a dialog with the mouse: the press
// takes the keyboard from the chat (no caret is left blinking in it) and
// the dialog has it; closed with its ×, the keyboard goes back to the chat,
// which takes the next key and sends the line with Enter, and Tab goes on
// from it through the page.
void TestLiveDialogKeys::typingGoesBackToTheChatAfterADialogTheMouseOpened()
{
    QFETCH(QString, opener);
    LiveDialogHarness h;
    bobSaysHello(h);
    WindowKeys keys(*h.view);
    QPlainTextEdit* chat = typeInTheChat(h, keys, u"abc"_s);
    QVERIFY(chat);
    QCOMPARE(chat->toPlainText(), u"abc"_s);
    EventCounter chatFocusOuts(chat, QEvent::FocusOut);

    clickOn(h, h.find(opener));
    // 状態 opens once the server has answered what it fetches.
    QVERIFY(h.until([&h] { return h.topDialog() != nullptr; }));
    QPointer<QWidget> dialog = h.topDialog();
    QVERIFY(!chat->hasFocus());
    QCOMPARE(chatFocusOuts.count, 1);
    keys.type(u"x"_s);
    QCOMPARE(chat->toPlainText(), u"abc"_s);

    clickOn(h, closeButtonOf(dialog));
    QVERIFY(!ModalLayer::isOpen(dialog));
    QVERIFY(chat->hasFocus());
    keys.type(u"d"_s);
    QCOMPARE(chat->toPlainText(), u"abcd"_s);
    h.framesSent();
    keys.click(Qt::Key_Return);
    h.settle();
    const QStringList sent = h.framesSent();
    QCOMPARE(LiveDialogHarness::countOf(sent, u"chat.send"_s), 1);
    QVERIFY2(sent.join(u'\n').contains(u"\"abcd\""_s), qPrintable(sent.join(u'\n')));
    keys.click(Qt::Key_Tab);
    QVERIFY(ringOnThePage(h));
}

void TestLiveDialogKeys::typingGoesOnUnderADialogTheGameOpens_data()
{
    QTest::addColumn<const LiveDialogRow*>("row");
    for (const LiveDialogRow& row : liveDialogRows()) {
        if (!row.openedByAPress)
            QTest::newRow(qPrintable(row.name)) << &row;
    }
}

// The game opens a dialog while the player types in the chat: the keys go
// on reaching the chat while it is open, Space and Enter included, and
// after it closes; Tab then goes on through the page.
void TestLiveDialogKeys::typingGoesOnUnderADialogTheGameOpens()
{
    QFETCH(const LiveDialogRow*, row);
    LiveDialogHarness h;
    WindowKeys keys(*h.view);
    QPlainTextEdit* chat = typeInTheChat(h, keys, u"ab"_s);
    QVERIFY(chat);
    row->open(h);
    QVERIFY(h.dialog && ModalLayer::isOpen(h.dialog));
    QVERIFY2(chat->hasFocus(), qPrintable(QDebug::toString(h.canvas()->focusWidget())));
    keys.type(u"c d"_s);
    QCOMPARE(chat->toPlainText(), u"abc d"_s);

    QVERIFY(ModalLayer::close(h.dialog));
    h.settle();
    keys.type(u"e"_s);
    QCOMPARE(chat->toPlainText(), u"abc de"_s);
    keys.click(Qt::Key_Tab);
    QVERIFY(ringOnThePage(h));
}

void TestLiveDialogKeys::theKeysComeBackAfterAReconnect_data()
{
    QTest::addColumn<QString>("control");
    QTest::newRow("the chat field, typed in") << u"chat-input"_s;
    QTest::newRow("スタンプ, reached by Tab") << u"chat-stamp-button"_s;
}

// The server goes away while the player is at the chat, and comes back:
// the chat's controls are shut while the client reconnects, the keyboard
// rests meanwhile (no neighbour takes it), and the control that had it
// takes it back once the chat is open again. The field keeps what was
// typed and shows its caret; the button shows its ring.
void TestLiveDialogKeys::theKeysComeBackAfterAReconnect()
{
    QFETCH(QString, control);
    LiveDialogHarness h;
    WindowKeys keys(*h.view);
    QPlainTextEdit* chat = typeInTheChat(h, keys, u"abc"_s);
    QVERIFY(chat);
    QWidget* holder = h.find(control);
    QVERIFY(holder);
    for (int step = 0; step < 40 && !holder->hasFocus(); ++step)
        keys.click(Qt::Key_Tab);
    QVERIFY(holder->hasFocus());

    h.fixture.webSockets().abortClients();
    QVERIFY(h.until([&] { return h.client->connectionStatus() == ConnectionStatus::reconnecting; }));
    QVERIFY(!holder->isEnabled() || !isTabStop(holder));
    QWidget* resting = h.canvas()->focusWidget();
    QVERIFY2(resting == h.canvas(), qPrintable(resting ? describe(resting) : u"nothing"_s));
    QVERIFY2(!caretOnWindow(*h.view, *chat), "a caret where no key goes");

    for (int step = 0; step < 40 && h.client->connectionStatus() != ConnectionStatus::connected; ++step)
        h.fixture.advance(std::chrono::milliseconds(500));
    QVERIFY(h.until([&] { return h.client->connectionStatus() == ConnectionStatus::connected; }));
    QVERIFY2(holder->hasFocus(), qPrintable(QDebug::toString(h.canvas()->focusWidget())));
    if (holder == chat) {
        QVERIFY2(caretOnWindow(*h.view, *chat), "no caret in the field that has the keys");
        keys.type(u"d"_s);
        QCOMPARE(chat->toPlainText(), u"abcd"_s);
        h.framesSent();
        keys.click(Qt::Key_Return);
        h.settle();
        QCOMPARE(LiveDialogHarness::countOf(h.framesSent(), u"chat.send"_s), 1);
    } else {
        QVERIFY(showsFocusRing(holder));
        QCOMPARE(chat->toPlainText(), u"abc"_s);
    }
}

void TestLiveDialogKeys::tabReachesEveryCommand_data()
{
    QTest::addColumn<const LiveDialogRow*>("row");
    for (const LiveDialogRow& row : liveDialogRows())
        QTest::newRow(qPrintable(row.name)) << &row;
}

// Tab, from wherever the dialog put the keyboard as it opened, goes round
// every command the dialog shows, fields included, each brought into sight,
// and never leaves it.
void TestLiveDialogKeys::tabReachesEveryCommand()
{
    QFETCH(const LiveDialogRow*, row);
    LiveDialogHarness h;
    row->open(h);
    QVERIFY(h.dialog);
    const QList<QWidget*> commands = commandsOf(h.dialog);
    QVERIFY(!commands.isEmpty());
    WindowKeys keys(*h.view);
    QSet<const QWidget*> reached;
    for (int press = 0; press < 2 * int(commands.size()) + 20; ++press) {
        keys.click(Qt::Key_Tab);
        h.settle();
        QWidget* focused = h.canvas()->focusWidget();
        QVERIFY2(focused && h.dialog->isAncestorOf(focused), qPrintable(focused ? describe(focused) : u"none"_s));
        // Scrolled into sight.
        QVERIFY2(!focused->visibleRegion().isEmpty(), qPrintable(describe(focused)));
        reached.insert(focused);
    }
    QStringList missed;
    for (const QWidget* command : commands) {
        if (!reached.contains(command))
            missed.append(describe(command));
    }
    QVERIFY2(missed.isEmpty(), qPrintable(missed.join(u", "_s)));
}

void TestLiveDialogKeys::everyStopShowsItsRingWhole_data()
{
    QTest::addColumn<const LiveDialogRow*>("row");
    // A control of the row's dialog that opens the dialog under test.
    QTest::addColumn<QString>("opener");
    // The control whose ring the dialog's picture shows.
    QTest::addColumn<QString>("pictured");
    const QHash<QString, QString> pictured{{u"settings"_s, u"settings-bgm-volume-slider"_s},
                                           {u"battle logic sets"_s, u"battle-logic-duplicate-l-1"_s},
                                           {u"friend list"_s, u"friend-list-p2"_s},
                                           {u"character status: looks"_s, u"icon-background-color-#FFE082"_s},
                                           {u"workbench execution"_s, u"craft-material-minus-0-A"_s}};
    for (const LiveDialogRow& row : liveDialogRows())
        QTest::newRow(qPrintable(row.name)) << &row << QString() << pictured.value(row.name);
    const auto named = [](const QString& name) {
        const auto row = std::find_if(liveDialogRows().cbegin(), liveDialogRows().cend(),
                                      [&](const LiveDialogRow& each) { return each.name == name; });
        return row != liveDialogRows().cend() ? &*row : nullptr;
    };
    QTest::newRow("player menu") << named(u"members list"_s) << u"location-member-p2"_s
                                 << u"chat-character-action-add-friend"_s;
    QTest::newRow("battle logic editor") << named(u"battle logic sets"_s) << u"battle-logic-entry-l-1"_s
                                         << u"battle-logic-rule-0-enabled"_s;
    // No dialog: the page's own controls, the face icon of a chat line
    // among them.
    QTest::newRow("the page") << static_cast<const LiveDialogRow*>(nullptr) << QString() << QString();
}

// Every control Tab stops at in a dialog, or on the page, shows the ring
// while it has the keyboard, whole on the window: nothing around it cuts
// it. (A text field shows where the keys go by its caret; a drop-down,
// drawn as a field, by its outline, open on top where its label stands.)
void TestLiveDialogKeys::everyStopShowsItsRingWhole()
{
    QFETCH(const LiveDialogRow*, row);
    QFETCH(QString, opener);
    QFETCH(QString, pictured);
    LiveDialogHarness h;
    if (row)
        row->open(h);
    else
        bobSaysHello(h);
    if (!opener.isEmpty()) {
        clickOn(h, h.in(opener));
        h.dialog = h.topDialog();
    }
    const QWidget* within = row ? h.dialog.data() : h.page;
    QVERIFY(within);
    WindowKeys keys(*h.view);
    QList<const QWidget*> reached;
    QStringList faults;
    for (int press = 0; press < 200; ++press) {
        keys.click(Qt::Key_Tab);
        h.settle();
        QWidget* focused = h.canvas()->focusWidget();
        QVERIFY(focused && within->isAncestorOf(focused));
        // Round once.
        if (reached.contains(focused))
            break;
        reached.append(focused);
        if (isTypingField(focused))
            continue;
        const RingOnWindow ring = ringOnWindow(*h.view, focused, [&h] { h.settle(); });
        const bool shown = qobject_cast<CanvasDropdown*>(focused) ? ring.left && ring.right && ring.bottom
                                                                  : ring.whole(int(kFocusRingWidth));
        if (!shown)
            faults.append(describe(focused) + u": "_s + ring.describe());
        if (!pictured.isEmpty() && focused->objectName() == pictured) {
            QString name = u"focus-ring-"_s + QString::fromUtf8(QTest::currentDataTag());
            name.replace(u' ', u'-').remove(u':');
            QVERIFY(!savePagePicture(h.canvas(), name).isEmpty());
        }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}

void TestLiveDialogKeys::aCaretShowsOnlyWhereTheKeysGo_data()
{
    QTest::addColumn<QString>("rowName");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("button");
    QTest::newRow("a link stone's 説明, 説明を保存") << u"link stone detail"_s << u"link-stone-description-field-input-s1"_s
                                                 << u"link-stone-description-save-s1"_s;
    QTest::newRow("a link stone's 説明, 権限付与") << u"link stone detail"_s << u"link-stone-description-field-input-s1"_s
                                               << u"link-stone-member-permission-s1-p2"_s;
    // The visit list leaves the chat field in sight through its glass.
    QTest::newRow("the chat, 訪問する") << QString() << u"chat-input"_s << u"action-button-訪問する"_s;
}

// A field clicked into draws its caret in its own colour (light on its dark
// ground); a press on a button beside it takes the keyboard, and with it
// the caret: the field is told, draws none, and takes no key.
void TestLiveDialogKeys::aCaretShowsOnlyWhereTheKeysGo()
{
    QFETCH(QString, rowName);
    QFETCH(QString, field);
    QFETCH(QString, button);
    LiveDialogHarness h;
    QWidget* within = h.page;
    if (!rowName.isEmpty()) {
        const auto row = std::find_if(liveDialogRows().cbegin(), liveDialogRows().cend(),
                                      [&](const LiveDialogRow& each) { return each.name == rowName; });
        QVERIFY(row != liveDialogRows().cend());
        row->open(h);
        within = h.dialog;
    }
    auto* edit = within->findChild<QPlainTextEdit*>(field);
    QVERIFY(edit);
    clickOn(h, edit);
    QVERIFY(edit->hasFocus());
    WindowKeys keys(*h.view);
    keys.type(u"ab"_s);
    h.settle();
    const std::optional<QColor> caret = caretOnWindow(*h.view, *edit);
    QVERIFY2(caret, "no caret in the field that has the keys");
    QVERIFY2(caret->lightness() > 180 && caret->saturation() < 60, qPrintable(caret->name()));

    EventCounter focusOuts(edit, QEvent::FocusOut);
    const QString before = edit->toPlainText();
    clickOn(h, h.canvas()->findChild<QWidget*>(button));
    QVERIFY(!edit->hasFocus());
    QCOMPARE(focusOuts.count, 1);
    QVERIFY2(!caretOnWindow(*h.view, *edit), "a caret where no key goes");
    keys.type(u"x"_s);
    QCOMPARE(edit->toPlainText(), before);
}

QTEST_MAIN(TestLiveDialogKeys)
#include "tst_live_dialog_keys.moc"
