/*
 * Sends mouse, wheel and key events through a CanvasView and checks which of them reach a pane
 * while its InputBlock is on. Before each test, init() builds a new window whose page holds one
 * button outside the pane and a button, a text field and a scroll area inside it. The tests then
 * switch the block on, try the input, and switch it off to see the same controls answer again.
 * Positions are given in canvas coordinates and go through at(), and the window must be active
 * before focus or shortcuts mean anything.
 */
#include "core/presentation/canvas_view.h"
#include "features/home/presentation/input_block.h"
#include "support/fake_clock.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>

using namespace ov;
using namespace Qt::StringLiterals;

// A pane under a block takes no input of any kind, while the rest of the
// page goes on as before and the pane looks the same.
class TestInputBlock : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void pointerAndWheelStopAtThePane();
    void keysShortcutsAndTabStopAtThePane();
    void focusInsideMovesOutAndComesNotBack();
    void lookIsUnchangedAndOffRestoresAll();

private:
    // Turns a place on the page, in the numbers given to setGeometry(), into a whole viewport
    // pixel, so the tests hold whatever scale the view uses.
    QPoint at(QPointF canvasPoint) const { return m_view->mapFromCanvas(canvasPoint).toPoint(); }

    // Declared before m_window, so it is destroyed after the view that was built with it.
    test::FakeClock m_clock;
    std::unique_ptr<QWidget> m_window;
    CanvasView* m_view = nullptr;
    QWidget* m_pane = nullptr;
    QPushButton* m_paneButton = nullptr;
    QLineEdit* m_paneField = nullptr;
    QScrollArea* m_paneList = nullptr;
    QPushButton* m_outside = nullptr;
    InputBlock* m_block = nullptr;
};

void TestInputBlock::init()
{
    m_window = std::make_unique<QWidget>();
    m_window->resize(1280, 720);
    m_view = new CanvasView(m_clock, m_window.get());
    m_view->setGeometry(0, 0, 1280, 720);
    auto* page = new QWidget;
    m_outside = new QPushButton(u"外"_s, page);
    m_outside->setGeometry(900, 40, 160, 40);
    m_pane = new QWidget(page);
    m_pane->setGeometry(0, 0, 800, 720);
    m_paneButton = new QPushButton(u"&Go"_s, m_pane);
    m_paneButton->setGeometry(40, 40, 160, 40);
    m_paneField = new QLineEdit(m_pane);
    m_paneField->setGeometry(40, 100, 160, 40);
    m_paneList = new QScrollArea(m_pane);
    m_paneList->setGeometry(40, 300, 300, 200);
    auto* tall = new QWidget;
    // Ten times the height of the list, so the list has somewhere to scroll; with short content
    // the wheel check would pass without any block.
    tall->setFixedSize(280, 2000);
    m_paneList->setWidget(tall);
    m_view->setContent(page);
    m_block = InputBlock::of(m_pane);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_window->activateWindow();
    // Shortcuts and focus need an active window. A failure here ends init(), and the test function
    // is then not run.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void TestInputBlock::cleanup()
{
    m_window.reset();
}

void TestInputBlock::pointerAndWheelStopAtThePane()
{
    QSignalSpy clicks(m_paneButton, &QPushButton::clicked);
    QSignalSpy outsideClicks(m_outside, &QPushButton::clicked);
    m_block->setBlocked(true);
    // (100, 60) falls on the pane's button, which spans 40 to 200 across and 40 to 80 down; (980,
    // 60) falls on the outside one, from 900 to 1060.
    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, at(QPointF(100, 60)));
    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, at(QPointF(980, 60)));
    QCOMPARE(clicks.count(), 0);
    QCOMPARE(outsideClicks.count(), 1);
    // One notch down over the scroll area, which covers (150, 400). Unblocked, it would move the
    // bar off 0.
    QWheelEvent wheel(QPointF(at(QPointF(150, 400))), QPointF(m_view->viewport()->mapToGlobal(at(QPointF(150, 400)))),
                      QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(m_view->viewport(), &wheel);
    QCOMPARE(m_paneList->verticalScrollBar()->value(), 0);

    m_block->setBlocked(false);
    // The same click as before now counts, so the earlier zero came from the block and not from a
    // missed position.
    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, at(QPointF(100, 60)));
    QCOMPARE(clicks.count(), 1);
}

void TestInputBlock::keysShortcutsAndTabStopAtThePane()
{
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), m_pane);
    auto* action = new QAction(m_pane);
    action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    m_pane->addAction(action);
    QSignalSpy shortcuts(shortcut, &QShortcut::activated);
    QSignalSpy actions(action, &QAction::triggered);
    // Alt+G is the mnemonic of "&Go" and presses the button, so it shows up as a click.
    QSignalSpy mnemonics(m_paneButton, &QPushButton::clicked);
    m_block->setBlocked(true);
    // Focus starts outside the pane, since these shortcuts work across the window and need no
    // focus inside it.
    m_outside->setFocus();
    QTest::keyClick(m_view, Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(m_view, Qt::Key_P, Qt::ControlModifier);
    QTest::keyClick(m_view, Qt::Key_G, Qt::AltModifier);
    QCOMPARE(shortcuts.count(), 0);
    QCOMPARE(actions.count(), 0);
    QCOMPARE(mnemonics.count(), 0);
    // Tab goes round without ever entering the pane.
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(m_view, Qt::Key_Tab);
        QWidget* focused = m_view->canvas()->focusWidget();
        // isAncestorOf() is false for the widget itself, so the pane is compared on its own. No
        // focus at all is accepted too.
        QVERIFY(!focused || !(focused == m_pane || m_pane->isAncestorOf(focused)));
    }
    // A key sent straight at a control of the pane does nothing either.
    QTest::keyClicks(m_paneField, u"abc"_s);
    QCOMPARE(m_paneField->text(), QString());

    m_block->setBlocked(false);
    QTest::keyClick(m_view, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(shortcuts.count(), 1);
}

void TestInputBlock::focusInsideMovesOutAndComesNotBack()
{
    m_paneField->setFocus();
    QWidget* canvas = m_view->canvas();
    QCOMPARE(canvas->focusWidget(), m_paneField);
    m_block->setBlocked(true);
    // Checked with no turn of the event loop, so setBlocked() has to move the focus out before it
    // returns.
    QVERIFY(canvas->focusWidget() != m_paneField);
    // A control built while blocked stays out of reach, and focus given by
    // code does not stay.
    auto* late = new QPushButton(u"後"_s, m_pane);
    late->setGeometry(300, 40, 100, 40);
    late->show();
    QCOMPARE(late->focusPolicy(), Qt::NoFocus);
    m_paneField->setFocus();
    // Here the event loop gets a turn first: the focus may land for a moment, but must be gone by
    // then.
    QCoreApplication::processEvents();
    QVERIFY(canvas->focusWidget() != m_paneField);

    m_block->setBlocked(false);
    QCOMPARE(m_paneField->focusPolicy(), Qt::StrongFocus);
    // A button's usual focus policy depends on the style, so the test asks only that it can take
    // focus again.
    QVERIFY(late->focusPolicy() != Qt::NoFocus);
}

void TestInputBlock::lookIsUnchangedAndOffRestoresAll()
{
    const auto picture = [this] {
        QPixmap pixmap(m_pane->size());
        m_pane->render(&pixmap);
        return pixmap.toImage();
    };
    const QImage before = picture();
    m_block->setBlocked(true);
    QCOMPARE(picture(), before);
    // Still enabled: the block may not work by disabling the controls, which would grey them and
    // change the picture.
    QVERIFY(m_paneButton->isEnabled());
    m_block->setBlocked(false);
    QTest::keyClicks(m_paneField, u"abc"_s);
    QCOMPARE(m_paneField->text(), u"abc"_s);
}

QTEST_MAIN(TestInputBlock)
#include "tst_input_block.moc"
