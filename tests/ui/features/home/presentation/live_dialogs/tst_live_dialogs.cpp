#include "live_dialog_rows.h"

#include "core/presentation/canvas_popup_list.h"
#include "features/home/presentation/kit/list_cards.h"

#include <QPushButton>
#include <QVBoxLayout>
#include <QTest>

using namespace ov;
using namespace ov::test;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(const ov::test::LiveDialogRow*)

namespace {

// The control keyed `key` in the dialog under test; a key ending in "-"
// names the first control whose key starts with it (an id the server made).
// A list card is pressed where a finger lands: on its entry (the card
// itself lets presses through).
QWidget* control(LiveDialogHarness& h, const QString& key)
{
    QWidget* found = h.in(key);
    if (!found && key.endsWith(u'-') && h.dialog) {
        for (QWidget* widget : h.dialog->findChildren<QWidget*>()) {
            if (widget->objectName().startsWith(key) && widget->isVisible()) {
                found = widget;
                break;
            }
        }
    }
    if (auto* card = qobject_cast<ListCard*>(found))
        return card->entry();
    return found;
}

void addRows(const std::function<bool(const LiveDialogRow&)>& keep = {})
{
    QTest::addColumn<const LiveDialogRow*>("row");
    for (const LiveDialogRow& row : liveDialogRows()) {
        if (!keep || keep(row))
            QTest::newRow(qPrintable(row.name)) << &row;
    }
}

} // namespace

// Every live dialog of the home page, pressed while the room talks: a change
// it does not show builds nothing, one it shows is drawn, a press survives a
// change that comes between its press and its release (which waits for the
// release), a guarded command goes once after any number of refreshes, and
// an open drop-down stays open.
class TestLiveDialogs : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { applyAppTheme(*qApp); }
    void unrelatedChangesBuildNothing_data() { addRows(); }
    void unrelatedChangesBuildNothing();
    void aChangeIsDrawn_data() { addRows(); }
    void aChangeIsDrawn();
    void aPressOutlivesAChange_data() { addRows(); }
    void aPressOutlivesAChange();
    void guardedCommandsSendOnceAfterRefreshes_data();
    void guardedCommandsSendOnceAfterRefreshes();
    void anOpenDropDownStaysOpen_data()
    {
        addRows([](const LiveDialogRow& row) { return !row.dropDown.isEmpty(); });
    }
    void anOpenDropDownStaysOpen();
    void aPressThatChangesItsDialogAsItActs();
    void aChangeWaitingForAClosingPressIsDropped();
};

void TestLiveDialogs::unrelatedChangesBuildNothing()
{
    QFETCH(const LiveDialogRow*, row);
    LiveDialogHarness h;
    row->open(h);
    const QPointer<QWidget> content = h.content();
    QVERIFY(content);
    const int builds = h.liveDialogs().updateCount();

    h.chatLine();
    h.presenceUpdate();
    h.chatLine();

    QVERIFY(h.dialog && ModalLayer::isOpen(h.dialog));
    QCOMPARE(h.liveDialogs().updateCount(), builds);
    QCOMPARE(h.content(), content.data());
    QCOMPARE(h.framesSent(), QStringList());
}

void TestLiveDialogs::aChangeIsDrawn()
{
    QFETCH(const LiveDialogRow*, row);
    LiveDialogHarness h;
    row->open(h);
    QVERIFY2(!row->shows(h, 1), "shown before it came");
    row->change(h, 1);
    QVERIFY(h.dialog && ModalLayer::isOpen(h.dialog));
    QVERIFY2(row->shows(h, 1), "the change is not drawn");
}

void TestLiveDialogs::aPressOutlivesAChange()
{
    QFETCH(const LiveDialogRow*, row);
    LiveDialogHarness h;
    row->open(h);
    const QPointer<QWidget> pressed = control(h, row->control);
    QVERIFY2(pressed, qPrintable(row->control));
    const int choicesBefore = row->choices ? row->choices(h) : 0;

    h.pressOn(pressed);
    row->change(h, 1);
    // The change touches the dialog, which waits for the hand to lift.
    QCOMPARE(h.liveDialogs().waitingCount(), 1);
    QVERIFY2(pressed, "the pressed control was replaced under the hand");
    QVERIFY2(!row->shows(h, 1), "the change was drawn under the hand");
    h.releaseOn(pressed);

    // A dialog that closes may act once it has gone.
    if (row->closes)
        h.fixture.advance(std::chrono::milliseconds(400), std::chrono::milliseconds(20));
    const QStringList frames = h.framesSent();
    if (!row->sends.isEmpty())
        QVERIFY2(LiveDialogHarness::countOf(frames, row->sends) == 1, qPrintable(frames.join(u'\n')));
    if (!row->opens.isEmpty()) {
        QVERIFY2(h.until([&] { return h.openKeyed(row->opens) > 0; }), qPrintable(h.openKeys().join(u' ')));
        h.settle();
        QCOMPARE(h.openKeyed(row->opens), 1);
    }
    if (row->choices)
        QCOMPARE(row->choices(h) - choicesBefore, 1);
    if (row->closes) {
        QVERIFY(!h.dialog || !ModalLayer::isOpen(h.dialog));
    } else {
        QVERIFY(h.dialog && ModalLayer::isOpen(h.dialog));
        QCOMPARE(h.liveDialogs().waitingCount(), 0);
        QVERIFY2(row->shows(h, 1), "the change is not shown after the release");
    }
}

void TestLiveDialogs::guardedCommandsSendOnceAfterRefreshes_data()
{
    QTest::addColumn<const LiveDialogRow*>("row");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("command");
    for (const LiveDialogRow& row : liveDialogRows()) {
        for (const auto& [key, command] : row.guarded)
            QTest::addRow("%s: %s", qPrintable(row.name), qPrintable(key)) << &row << key << command;
    }
}

void TestLiveDialogs::guardedCommandsSendOnceAfterRefreshes()
{
    QFETCH(const LiveDialogRow*, row);
    QFETCH(QString, key);
    QFETCH(QString, command);
    LiveDialogHarness h;
    row->open(h);
    const int builds = h.liveDialogs().updateCount();
    for (int n = 1; n <= 3; ++n)
        row->change(h, n);
    // Every change reached the dialog (and those open beneath it).
    QVERIFY(h.liveDialogs().updateCount() >= builds + 3);
    QVERIFY(row->shows(h, 3));
    QCOMPARE(h.framesSent(), QStringList());
    const int choicesBefore = row->choices ? row->choices(h) : 0;

    // Two presses where the control is: the second lands on whatever
    // stands there then (the control held, or what replaced it).
    QWidget* button = control(h, key);
    QVERIFY2(button, qPrintable(key));
    // Scrolled into view first, as a player would.
    scrollIntoSight(button);
    h.settle();
    const QPoint at = button->mapTo(h.canvas(), button->rect().center());
    for (int press = 0; press < 2; ++press) {
        sendClickAt(h.canvas(), at);
        GameSessionFixture::drainEvents();
        h.settle();
    }
    const QStringList frames = h.framesSent();
    if (command.isEmpty()) {
        QCOMPARE(frames, QStringList());
        QCOMPARE(row->choices(h) - choicesBefore, 1);
    } else {
        QVERIFY2(frames.size() == 1 && LiveDialogHarness::countOf(frames, command) == 1,
                 qPrintable(frames.join(u'\n')));
    }
}

void TestLiveDialogs::anOpenDropDownStaysOpen()
{
    QFETCH(const LiveDialogRow*, row);
    LiveDialogHarness h;
    row->open(h);
    const QPointer<CanvasDropdown> dropDown = h.in<CanvasDropdown>(row->dropDown);
    QVERIFY2(dropDown && dropDown->isInteractive(), qPrintable(row->dropDown));
    sendClick(dropDown);
    h.settle();
    QVERIFY(dropDown->isListOpen());
    const int builds = h.liveDialogs().updateCount();

    row->change(h, 1);
    QVERIFY(dropDown);
    QVERIFY(dropDown->isListOpen());
    QCOMPARE(h.liveDialogs().updateCount(), builds);
    QCOMPARE(h.liveDialogs().waitingCount(), 1);

    dropDown->closeList();
    GameSessionFixture::drainEvents();
    h.settle();
    QCOMPARE(h.liveDialogs().updateCount(), builds + 1);
    QCOMPARE(h.liveDialogs().waitingCount(), 0);
    QVERIFY(row->shows(h, 1));
}


// A press whose action changes the session at once (as a command the client
// files before it is sent does): the dialog is not refreshed inside the
// pressed control's own signal, where a rebuild would free the control while
// its release is still being delivered, but right after, showing the change.
void TestLiveDialogs::aPressThatChangesItsDialogAsItActs()
{
    LiveDialogHarness h;
    int presses = 0;
    bool rebuiltInsideThePress = false;
    h.state().showLiveGameDialog<int>([&presses] { return presses; },
                                      [&](int shown) {
                                          auto* content = new QWidget;
                                          auto* layout = new QVBoxLayout(content);
                                          auto* button = new QPushButton(QString::number(shown), content);
                                          button->setObjectName(u"self-changing-button"_s);
                                          button->setFixedSize(200, 60);
                                          layout->addWidget(button);
                                          QObject::connect(button, &QPushButton::clicked, [&] {
                                              ++presses;
                                              const int builds = h.liveDialogs().updateCount();
                                              h.liveDialogs().refresh();
                                              rebuiltInsideThePress = h.liveDialogs().updateCount() != builds;
                                          });
                                          return content;
                                      },
                                      [](QWidget* dialog, const int& shown) {
                                          if (auto* button = dialog->findChild<QPushButton*>(u"self-changing-button"_s))
                                              button->setText(QString::number(shown));
                                      });
    h.opened();
    QPointer<QPushButton> button = h.in<QPushButton>(u"self-changing-button"_s);
    QVERIFY(button);

    h.pressOn(button);
    h.releaseOn(button);

    QCOMPARE(presses, 1);
    QVERIFY(!rebuiltInsideThePress);
    QTRY_VERIFY(h.in<QPushButton>(u"self-changing-button"_s)
                && h.in<QPushButton>(u"self-changing-button"_s)->text() == u"1"_s);
    QCOMPARE(h.liveDialogs().waitingCount(), 0);
}

// A change arrives while the player holds a press whose release closes the
// dialog: the change waited for the hand, and the closed dialog, not yet
// deleted, is not built again for it.
void TestLiveDialogs::aChangeWaitingForAClosingPressIsDropped()
{
    LiveDialogHarness h;
    int shownModel = 0;
    int builds = 0;
    h.state().showLiveGameDialog<int>([&shownModel] { return shownModel; },
                                      [&builds](int) {
                                          ++builds;
                                          auto* content = new QWidget;
                                          auto* layout = new QVBoxLayout(content);
                                          auto* button = new QPushButton(u"閉じる"_s, content);
                                          button->setObjectName(u"closing-button"_s);
                                          button->setFixedSize(200, 60);
                                          layout->addWidget(button);
                                          QObject::connect(button, &QPushButton::clicked, content,
                                                           [content] { ModalLayer::close(content); });
                                          return content;
                                      });
    h.opened();
    QPushButton* button = h.in<QPushButton>(u"closing-button"_s);
    QVERIFY(button);
    const int built = builds;

    h.pressOn(button);
    shownModel = 1;
    h.liveDialogs().refresh();
    QCOMPARE(h.liveDialogs().waitingCount(), 1);
    h.releaseOn(button);
    QCoreApplication::processEvents();

    QCOMPARE(h.openDialogs(), 0);
    QCOMPARE(builds, built);
    QCOMPARE(h.liveDialogs().waitingCount(), 0);
}

QTEST_MAIN(TestLiveDialogs)
#include "tst_live_dialogs.moc"
