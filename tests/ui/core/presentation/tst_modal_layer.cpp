#include "core/presentation/canvas_dropdown.h"
#include "core/presentation/canvas_popup_list.h"
#include "core/presentation/canvas_view.h"
#include "core/presentation/modal_layer.h"
#include "core/presentation/tab_order.h"
#include "support/canvas_input.h"
#include "support/fake_clock.h"

#include <QAction>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace ov;
using namespace Qt::StringLiterals;

namespace {

// A small dialog of two fields and a button, with a fixed size.
QWidget* makeDialog(QLineEdit** first = nullptr, QLineEdit** second = nullptr)
{
    auto* dialog = new QWidget;
    dialog->setFixedSize(400, 200);
    auto* layout = new QVBoxLayout(dialog);
    auto* a = new QLineEdit;
    a->setObjectName(u"dialog-first"_s);
    auto* b = new QLineEdit;
    b->setObjectName(u"dialog-second"_s);
    layout->addWidget(a);
    layout->addWidget(b);
    layout->addWidget(new QPushButton(u"閉じる"_s));
    if (first)
        *first = a;
    if (second)
        *second = b;
    return dialog;
}

} // namespace

class TestModalLayer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void blocksPointerInputBeneath();
    void keepsTheKeyboardInside();
    void resultsArriveByCallback();
    void laterEntriesStackAbove();
    void shortcutsBeneathStayQuiet();
    void stackedDialogsHideWhatLiesBeneath();
    void dialogsGoWithTheirOwner();
    void contentThatEndsItselfEndsTheDialog_data();
    void contentThatEndsItselfEndsTheDialog();
    void secondPressOfADoubleClick_data();
    void secondPressOfADoubleClick();
    void handOnADialog();
    void aDialogOpenedOverAHeldPressVoidsIt();
    void aShownDialogKeepsItsTopEdge_data();
    void aShownDialogKeepsItsTopEdge();
    void aControlThatGoesLeavesTheKeyboardOnItsDialog_data();
    void aControlThatGoesLeavesTheKeyboardOnItsDialog();
    void tabGoesInReadingOrder();
    void theLowerOfTwoDialogsClosesFirst_data();
    void theLowerOfTwoDialogsClosesFirst();

private:
    // A press at `canvasPoint` through the view, held `hold` ms, then a
    // second press (as a double click, optionally after a plain press)
    // `gap` ms after the first press, and its release.
    void doubleClickAt(QPointF canvasPoint, bool pressBeforeDoubleClick, int hold, int gap);
    QPoint at(QPointF canvasPoint) const { return m_view->mapFromCanvas(canvasPoint).toPoint(); }
    QWidget* focused() const { return m_view->canvas()->focusWidget(); }
    // How bright a white patch of the page shows through the dialogs open.
    int whiteOfThePage() const
    {
        QPixmap picture(m_view->canvas()->size());
        m_view->canvas()->render(&picture);
        return qGray(picture.toImage().pixel(m_whitePatch->geometry().center()));
    }

    test::FakeClock m_clock;
    std::unique_ptr<QWidget> m_window;
    CanvasView* m_view = nullptr;
    QPushButton* m_pageButton = nullptr;
    quint64 m_time = 1'000'000;
    QLineEdit* m_pageField = nullptr;
    QScrollArea* m_pageList = nullptr;
    QWidget* m_whitePatch = nullptr;
};

void TestModalLayer::init()
{
    m_window = std::make_unique<QWidget>();
    m_window->resize(1920, 1080);
    m_view = new CanvasView(m_clock, m_window.get());
    m_view->setGeometry(0, 0, 1920, 1080);
    auto* page = new QWidget;
    m_pageButton = new QPushButton(u"ページ"_s, page);
    m_pageButton->setGeometry(40, 40, 160, 40);
    m_pageField = new QLineEdit(page);
    m_pageField->setGeometry(40, 100, 160, 40);
    m_pageList = new QScrollArea(page);
    m_pageList->setGeometry(40, 400, 300, 200);
    auto* tall = new QWidget;
    tall->setFixedSize(280, 2000);
    m_pageList->setWidget(tall);
    m_whitePatch = new QWidget(page);
    m_whitePatch->setAutoFillBackground(true);
    QPalette palette = m_whitePatch->palette();
    palette.setColor(QPalette::Window, Qt::white);
    m_whitePatch->setPalette(palette);
    m_whitePatch->setGeometry(900, 500, 300, 200);
    m_view->setContent(page);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // Window shortcuts only fire in the active window.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void TestModalLayer::cleanup()
{
    m_window.reset();
}

void TestModalLayer::blocksPointerInputBeneath()
{
    QSignalSpy pageClicks(m_pageButton, &QPushButton::clicked);
    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, at(QPointF(100, 60)));
    QCOMPARE(pageClicks.count(), 1);

    m_view->modalLayer()->open(makeDialog());
    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, at(QPointF(100, 60)));
    QCOMPARE(pageClicks.count(), 1);
    // A click on the barrier does not close the dialog either.
    QCOMPARE(m_view->modalLayer()->openCount(), 1);

    QWheelEvent wheel(QPointF(at(QPointF(150, 500))), QPointF(m_view->viewport()->mapToGlobal(at(QPointF(150, 500)))),
                      QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(m_view->viewport(), &wheel);
    QCOMPARE(m_pageList->verticalScrollBar()->value(), 0);
}

void TestModalLayer::keepsTheKeyboardInside()
{
    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, at(QPointF(100, 120)));
    QCOMPARE(focused(), m_pageField);

    QLineEdit* first = nullptr;
    QLineEdit* second = nullptr;
    m_view->modalLayer()->open(makeDialog(&first, &second));
    QCOMPARE(focused(), first);

    // Typing and Escape stay in the dialog; Escape does not close it.
    test::WindowKeys keys(*m_view);
    keys.type(u"ab"_s);
    keys.click(Qt::Key_Escape);
    QCOMPARE(first->text(), u"ab"_s);
    QCOMPARE(m_pageField->text(), QString());
    QCOMPARE(m_view->modalLayer()->openCount(), 1);

    // Tab and Shift+Tab cycle through the dialog's three controls only.
    QList<QWidget*> seen;
    for (int i = 0; i < 4; ++i) {
        keys.click(Qt::Key_Tab);
        seen.append(focused());
    }
    for (int i = 0; i < 4; ++i) {
        keys.click(Qt::Key_Backtab, Qt::ShiftModifier);
        seen.append(focused());
    }
    QWidget* dialog = m_view->modalLayer()->topContent();
    for (QWidget* widget : seen)
        QVERIFY2(widget && dialog->isAncestorOf(widget), qPrintable(widget ? widget->objectName() : u"none"_s));
    QCOMPARE(seen.at(0), second);
    QCOMPARE(seen.at(2), first); // wrapped round past the button

    // Focus given to the page beneath by code is taken back into the dialog.
    m_pageField->setFocus();
    QCoreApplication::processEvents();
    QVERIFY(dialog->isAncestorOf(focused()));
}

void TestModalLayer::resultsArriveByCallback()
{
    QList<QVariant> results;
    QLineEdit* first = nullptr;
    m_view->modalLayer()->open(makeDialog(&first), [&](const QVariant& result) { results.append(result); });
    QLineEdit* other = nullptr;
    m_view->modalLayer()->open(makeDialog(&other), [&](const QVariant& result) { results.append(result); });
    QCOMPARE(m_view->modalLayer()->openCount(), 2);

    QVERIFY(ModalLayer::close(other, 42));
    QVERIFY(!ModalLayer::close(other, 7));
    QVERIFY(ModalLayer::close(first));
    QVERIFY(!ModalLayer::close(m_pageButton));
    QCOMPARE(results.size(), 2);
    QCOMPARE(results.at(0), QVariant(42));
    QVERIFY(results.at(1).isNull());
    QCOMPARE(m_view->modalLayer()->openCount(), 0);
    QCOMPARE(ModalLayer::of(m_pageButton), m_view->modalLayer());
}

void TestModalLayer::laterEntriesStackAbove()
{
    auto* layer = m_view->modalLayer();
    layer->open(makeDialog());
    auto* toast = new QLabel(u"通知"_s);
    toast->setGeometry(900, 20, 300, 60);
    layer->insertAbove(toast);
    QCOMPARE(m_view->canvasWidgetAt(at(QPointF(1000, 50))), toast);

    layer->open(makeDialog());
    // The newer dialog's barrier covers the toast.
    QCOMPARE(m_view->canvasWidgetAt(at(QPointF(1000, 50)))->objectName(), u"modal-barrier"_s);
    const QRect content = layer->topContent()->geometry();
    QCOMPARE(content, QRect(440, 260, 400, 200)); // centred in the canvas
}

void TestModalLayer::shortcutsBeneathStayQuiet()
{
    QWidget* page = m_view->content();
    auto* save = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), page);
    auto* submit = new QShortcut(QKeySequence(Qt::Key_Return), page);
    auto* action = new QAction(page);
    action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    page->addAction(action);
    QSignalSpy saves(save, &QShortcut::activated);
    QSignalSpy submits(submit, &QShortcut::activated);
    QSignalSpy actions(action, &QAction::triggered);
    test::WindowKeys keys(*m_view);
    const auto pressAll = [&keys] {
        keys.click(Qt::Key_S, Qt::ControlModifier);
        keys.click(Qt::Key_Return);
        keys.click(Qt::Key_P, Qt::ControlModifier);
    };
    pressAll();
    QCOMPARE(saves.count(), 1);
    QCOMPARE(submits.count(), 1);
    QCOMPARE(actions.count(), 1);

    // With a dialog open the keys go to the dialog: its field sees Return.
    QLineEdit* first = nullptr;
    m_view->modalLayer()->open(makeDialog(&first));
    QSignalSpy returns(first, &QLineEdit::returnPressed);
    pressAll();
    QCOMPARE(saves.count(), 1);
    QCOMPARE(submits.count(), 1);
    QCOMPARE(actions.count(), 1);
    QCOMPARE(returns.count(), 1);

    // A shortcut of the dialog itself fires, even one the page shares.
    auto* dialogSave = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), m_view->modalLayer()->topContent());
    QSignalSpy dialogSaves(dialogSave, &QShortcut::activated);
    for (int i = 0; i < 2; ++i)
        keys.click(Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(dialogSaves.count(), 2);
    QCOMPARE(saves.count(), 1);

    QVERIFY(ModalLayer::close(first));
    pressAll();
    QCOMPARE(saves.count(), 2);
    QCOMPARE(submits.count(), 2);
    QCOMPARE(actions.count(), 2);
}

// One dialog dims the page; a dialog over another hides it, so that nothing
// of the one beneath shows through the glass of the one on top.
void TestModalLayer::stackedDialogsHideWhatLiesBeneath()
{
    auto* layer = m_view->modalLayer();
    QWidget* first = makeDialog();
    layer->open(first);
    // Dimmed, still there, but too dark to cross a dialog's text through
    // its glass.
    const int dimmed = whiteOfThePage();
    QVERIFY2(dimmed > 50 && dimmed < 80, QByteArray::number(dimmed).constData());
    QWidget* second = makeDialog();
    layer->open(second);
    const int stacked = whiteOfThePage();
    QVERIFY(stacked < 20);
    // The barriers do not add up: a third and a fourth dialog leave what
    // lies beneath as dark as two do, and closing them brings it back.
    QWidget* third = makeDialog();
    layer->open(third);
    QWidget* fourth = makeDialog();
    layer->open(fourth);
    QCOMPARE(whiteOfThePage(), stacked);
    for (QWidget* dialog : {fourth, third})
        QVERIFY(ModalLayer::close(dialog));
    QCOMPARE(whiteOfThePage(), stacked);
    QVERIFY(ModalLayer::close(second));
    QCOMPARE(whiteOfThePage(), dimmed);
    QVERIFY(ModalLayer::close(first));
}

// A dialog opened from a page belongs to it, and so does one opened from
// inside that dialog; another opener's dialogs stay.
void TestModalLayer::dialogsGoWithTheirOwner()
{
    auto* layer = m_view->modalLayer();
    QWidget* page = m_view->content();
    auto* first = makeDialog();
    layer->open(first, {}, page);
    auto* inner = makeDialog();
    layer->open(inner, {}, first->findChild<QPushButton*>());
    auto* other = makeDialog();
    layer->open(other, {}, m_pageButton);
    QCOMPARE(layer->openOwnedBy(page), (QList<QWidget*>{first, inner}));
    layer->closeOwnedBy(page);
    QCOMPARE(layer->openCount(), 1);
    QCOMPARE(layer->topContent(), other);
    QVERIFY(ModalLayer::isOpen(other));
    QVERIFY(!ModalLayer::isOpen(first));
}

void TestModalLayer::contentThatEndsItselfEndsTheDialog_data()
{
    QTest::addColumn<QString>("ending");
    QTest::addColumn<bool>("fieldUsable"); // the page field can still take the focus

    QTest::newRow("close") << u"close"_s << true;
    QTest::newRow("hide") << u"hide"_s << true;
    QTest::newRow("delete") << u"delete"_s << true;
    QTest::newRow("delete later") << u"deleteLater"_s << true;
    QTest::newRow("close, focus owner disabled meanwhile") << u"close"_s << false;
}

void TestModalLayer::contentThatEndsItselfEndsTheDialog()
{
    QFETCH(QString, ending);
    QFETCH(bool, fieldUsable);

    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, at(QPointF(100, 120)));
    QCOMPARE(focused(), m_pageField);

    ModalLayer* layer = m_view->modalLayer();
    QList<QVariant> results;
    QWidget* content = makeDialog();
    layer->open(content, [&](const QVariant& result) { results.append(result); });
    QCOMPARE(layer->topContent(), content);
    QVERIFY(focused() != m_pageField);
    if (!fieldUsable)
        m_pageField->setEnabled(false);

    if (ending == u"close")
        content->close();
    else if (ending == u"hide")
        content->hide();
    else if (ending == u"delete")
        delete content;
    else
        content->deleteLater();
    QTRY_COMPARE(results.size(), 1);
    QVERIFY(results.first().isNull());
    QCOMPARE(layer->openCount(), 0);
    QCOMPARE(layer->topContent(), nullptr);
    QCOMPARE(focused() == m_pageField, fieldUsable);

    // The barrier is gone: the page takes clicks again, and the callback
    // never runs a second time.
    QSignalSpy pageClicks(m_pageButton, &QPushButton::clicked);
    QTRY_VERIFY(m_view->canvasWidgetAt(at(QPointF(100, 60))) == m_pageButton);
    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, at(QPointF(100, 60)));
    QCOMPARE(pageClicks.count(), 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(results.size(), 1);
}

// A fetch answered while the player holds a press on its opener: the list
// opens over the opener, and letting go presses nothing beneath it.
void TestModalLayer::aDialogOpenedOverAHeldPressVoidsIt()
{
    QSignalSpy pageClicks(m_pageButton, &QPushButton::clicked);
    // As the game's buttons, it takes no focus on a click (losing the focus
    // would end its press anyway).
    m_pageButton->setFocusPolicy(Qt::TabFocus);
    const QPointF onTheButton(100, 60);
    m_time += 10'000;
    test::pointerThroughView(*m_view, QEvent::MouseButtonPress, onTheButton, m_time);
    QVERIFY(m_pageButton->isDown());
    m_view->modalLayer()->open(makeDialog());
    test::pointerThroughView(*m_view, QEvent::MouseButtonRelease, onTheButton, m_time + 60);
    QCOMPARE(pageClicks.count(), 0);
    QVERIFY(!m_pageButton->isDown());

    // Closed again, the page's button takes the next click as ever.
    QVERIFY(ModalLayer::close(m_view->modalLayer()->topContent()));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    test::clickThroughView(*m_view, onTheButton, m_time += 10'000);
    QCOMPARE(pageClicks.count(), 1);
}

// A line that comes or goes in a dialog the player has seen moves nothing
// above it: the dialog keeps its top edge and grows or shrinks at the
// bottom, moving up only as far as it must to stay on the canvas.
void TestModalLayer::aShownDialogKeepsItsTopEdge_data()
{
    QTest::addColumn<int>("lines");      // the dialog's lines, before
    QTest::addColumn<int>("shownLines"); // and after
    QTest::addColumn<bool>("moves");     // it must move up to stay
    QTest::newRow("a line comes") << 3 << 4 << false;
    QTest::newRow("a line goes") << 4 << 2 << false;
    QTest::newRow("grows past the bottom") << 4 << 12 << true;
}

void TestModalLayer::aShownDialogKeepsItsTopEdge()
{
    QFETCH(int, lines);
    QFETCH(int, shownLines);
    QFETCH(bool, moves);
    auto* dialog = new QWidget;
    auto* layout = new QVBoxLayout(dialog);
    auto* button = new QPushButton(u"合意する"_s);
    layout->addWidget(button);
    QList<QLabel*> added;
    for (int i = 0; i < 12; ++i) {
        auto* line = new QLabel(u"行"_s + QString::number(i));
        line->setFixedHeight(50);
        line->setVisible(i < lines);
        layout->addWidget(line);
        added.append(line);
    }
    m_view->modalLayer()->open(dialog);
    QCoreApplication::processEvents();
    m_view->viewport()->repaint();
    const QPoint buttonAt = button->mapTo(m_view->canvas(), QPoint());
    const int top = dialog->y();

    for (int i = 0; i < 12; ++i)
        added[i]->setVisible(i < shownLines);
    QCoreApplication::processEvents();
    const QRect room = m_view->canvas()->rect().adjusted(40, 24, -40, -24);
    QVERIFY(room.contains(dialog->geometry()));
    if (moves) {
        QCOMPARE(dialog->geometry().bottom(), room.bottom());
        QVERIFY(dialog->y() < top);
    } else {
        QCOMPARE(dialog->y(), top);
        QCOMPARE(button->mapTo(m_view->canvas(), QPoint()), buttonAt);
    }
}

void TestModalLayer::aControlThatGoesLeavesTheKeyboardOnItsDialog_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("disabled, enabled again") << u"disable"_s;
    QTest::newRow("hidden, shown again") << u"hide"_s;
    QTest::newRow("hidden, a new one of its key shown") << u"replace"_s;
}

// The control holding the keyboard goes for a while (its command is out,
// or a refresh takes it away): the keyboard rests on its dialog, never on
// the neighbour, and comes back with a control of its key.
void TestModalLayer::aControlThatGoesLeavesTheKeyboardOnItsDialog()
{
    QFETCH(QString, how);
    auto* dialog = new QWidget;
    dialog->setFixedSize(400, 200);
    const auto button = [dialog](const QString& key, int x) {
        auto* made = new QPushButton(key, dialog);
        made->setObjectName(key);
        made->setFocusPolicy(Qt::TabFocus);
        made->setGeometry(x, 120, 120, 48);
        made->show();
        return made;
    };
    QPushButton* act = button(u"act"_s, 20);
    QPushButton* leave = button(u"leave"_s, 200);
    m_view->modalLayer()->open(dialog);
    QWidget* barrier = dialog->parentWidget();
    test::WindowKeys keys(*m_view);
    keys.click(Qt::Key_Tab);
    QCOMPARE(focused(), act);

    if (how == u"disable"_s)
        act->setEnabled(false);
    else
        act->hide();
    QCOMPARE(focused(), barrier);
    QVERIFY(!leave->hasFocus());

    QWidget* back = act;
    if (how == u"disable"_s) {
        act->setEnabled(true);
    } else if (how == u"hide"_s) {
        act->show();
    } else {
        act->deleteLater();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        back = button(u"act"_s, 20);
    }
    QCOMPARE(focused(), back);
}

// Tab goes through a dialog's controls as they stand, line by line, left
// to right, whatever order they were made in; the corner's buttons last.
void TestModalLayer::tabGoesInReadingOrder()
{
    auto* dialog = new QWidget;
    dialog->setFixedSize(400, 300);
    QList<QWidget*> made;
    // Made in an order of its own: the second line first, the corner first
    // of all.
    for (const auto& [key, place] : QList<std::pair<QString, QRect>>{{u"corner"_s, QRect(340, 4, 48, 48)},
                                                                     {u"right-below"_s, QRect(220, 200, 120, 48)},
                                                                     {u"left-below"_s, QRect(20, 204, 120, 40)},
                                                                     {u"field"_s, QRect(20, 60, 300, 48)}}) {
        QWidget* control = key == u"field"_s ? static_cast<QWidget*>(new QLineEdit(dialog)) : new QPushButton(key, dialog);
        control->setObjectName(key);
        if (key != u"field"_s)
            control->setFocusPolicy(Qt::TabFocus);
        control->setGeometry(place);
        if (key == u"corner"_s)
            markTabLast(control);
        made.append(control);
    }
    m_view->modalLayer()->open(dialog);
    test::WindowKeys keys(*m_view);
    QStringList order{focused()->objectName()};
    for (int i = 0; i < 4; ++i) {
        keys.click(Qt::Key_Tab);
        order.append(focused()->objectName());
    }
    QCOMPARE(order, (QStringList{u"field"_s, u"left-below"_s, u"right-below"_s, u"corner"_s, u"field"_s}));
}

void TestModalLayer::theLowerOfTwoDialogsClosesFirst_data()
{
    QTest::addColumn<bool>("pageFieldTyping"); // when the lower one opened
    QTest::addColumn<QString>("typedInto");    // after it closed
    QTest::newRow("nothing typed on the page") << false << u"upper"_s;
    QTest::newRow("the page's field typed in") << true << u"page"_s;
}

// The game opens a dialog over another while a field of the lower one has
// the keys (they stay there); then the lower one closes first. What is
// left looks and types as if it had been opened alone: the shade of one
// dialog, and the keys where they would go had it opened by itself.
void TestModalLayer::theLowerOfTwoDialogsClosesFirst()
{
    QFETCH(bool, pageFieldTyping);
    QFETCH(QString, typedInto);
    test::WindowKeys keys(*m_view);
    if (pageFieldTyping)
        test::clickThroughView(*m_view, QPointF(100, 120), m_time += 10'000);
    // The game opens them in turns of its own, after the player's input.
    QCoreApplication::processEvents();
    QLineEdit* lowerField = nullptr;
    QWidget* lower = makeDialog(&lowerField);
    m_view->modalLayer()->open(lower);
    QCoreApplication::processEvents();
    if (pageFieldTyping) {
        QCOMPARE(focused(), m_pageField);
        keys.click(Qt::Key_Tab);
    }
    QCOMPARE(focused(), lowerField);
    keys.type(u"a"_s);
    QCoreApplication::processEvents();
    const int alone = whiteOfThePage();

    QLineEdit* upperField = nullptr;
    QWidget* upper = makeDialog(&upperField);
    m_view->modalLayer()->open(upper);
    QCoreApplication::processEvents();
    QCOMPARE(focused(), lowerField);
    QVERIFY(whiteOfThePage() < alone);

    QVERIFY(ModalLayer::close(lower));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(m_view->modalLayer()->topContent(), upper);
    QCOMPARE(whiteOfThePage(), alone);
    keys.type(u"b"_s);
    QLineEdit* typed = typedInto == u"page"_s ? m_pageField : upperField;
    QCOMPARE(typed->text(), u"b"_s);
}

QTEST_MAIN(TestModalLayer)
#include "tst_modal_layer.moc"

void TestModalLayer::doubleClickAt(QPointF canvasPoint, bool pressBeforeDoubleClick, int hold, int gap)
{
    m_time += 10'000;
    test::clickThroughView(*m_view, canvasPoint, m_time, quint64(hold));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const quint64 second = m_time + quint64(gap);
    // Past the interval the window system makes no double click of it.
    const bool doubleClick = gap < QApplication::doubleClickInterval();
    if (pressBeforeDoubleClick || !doubleClick)
        test::pointerThroughView(*m_view, QEvent::MouseButtonPress, canvasPoint, second);
    if (doubleClick)
        test::pointerThroughView(*m_view, QEvent::MouseButtonDblClick, canvasPoint, second);
    test::pointerThroughView(*m_view, QEvent::MouseButtonRelease, canvasPoint, second + 40);
}

void TestModalLayer::secondPressOfADoubleClick_data()
{
    QTest::addColumn<QString>("firstPress"); // what the dialog's button does
    QTest::addColumn<bool>("pressBeforeDoubleClick");
    QTest::addColumn<int>("hold"); // how long the first press is held
    QTest::addColumn<int>("gap");  // from the first press to the second
    QTest::addColumn<int>("dialogClicks");  // the dialog's buttons, old and new
    QTest::addColumn<int>("beneathClicks"); // the page's button under the dialog

    // The toolkit's double click: a second press less than the interval
    // after the first press, however long the first was held.
    const int interval = QApplication::doubleClickInterval();
    QTest::newRow("closes its dialog: nothing beneath") << u"close"_s << false << 40 << 160 << 1 << 0;
    QTest::newRow("closes its dialog, press and double click") << u"close"_s << true << 40 << 160 << 1 << 0;
    QTest::newRow("held long, pressed again just inside the interval")
        << u"close"_s << true << interval - 60 << interval - 1 << 1 << 0;
    QTest::newRow("a second click at the interval acts") << u"close"_s << true << 40 << interval << 1 << 1;
    QTest::newRow("a quick player's click after a short hold acts")
        << u"close"_s << true << 40 << interval + 40 << 1 << 1;
    QTest::newRow("a quick player's click after a long hold acts")
        << u"close"_s << true << 120 << interval + 100 << 1 << 1;
    QTest::newRow("stays: a double click on it") << u"stay"_s << false << 40 << 160 << 2 << 0;
    // Its key is a name, not an identity: a list keyed by position puts
    // another row's control under the pointer with the same key.
    QTest::newRow("another control built there with its key") << u"sameKey"_s << true << 40 << 160 << 1 << 0;
    QTest::newRow("replaced by another control") << u"otherKey"_s << true << 40 << 160 << 1 << 0;
}

void TestModalLayer::secondPressOfADoubleClick()
{
    QFETCH(QString, firstPress);
    QFETCH(bool, pressBeforeDoubleClick);
    QFETCH(int, hold);
    QFETCH(int, gap);
    QFETCH(int, dialogClicks);
    QFETCH(int, beneathClicks);

    // A page button right under the dialog's own.
    auto* beneath = new QPushButton(u"下"_s, m_pageButton->parentWidget());
    beneath->setGeometry(540, 330, 200, 60);
    beneath->show();
    int beneathClicked = 0;
    connect(beneath, &QPushButton::clicked, this, [&] { ++beneathClicked; });

    auto* dialog = new QWidget;
    dialog->setFixedSize(400, 200);
    int dialogClicked = 0;
    const std::function<void(QPushButton*)> wire = [&](QPushButton* button) {
        connect(button, &QPushButton::clicked, dialog, [&, button] {
            ++dialogClicked;
            if (firstPress == u"close") {
                dialog->close();
            } else if (firstPress != u"stay" && dialogClicked == 1) {
                auto* next = new QPushButton(u"次"_s, dialog);
                next->setObjectName(firstPress == u"sameKey" ? button->objectName() : u"dialog-other"_s);
                next->setGeometry(button->geometry());
                wire(next);
                next->show();
                button->hide();
                button->deleteLater();
            }
        });
    };
    auto* button = new QPushButton(u"ボタン"_s, dialog);
    button->setObjectName(u"dialog-button"_s);
    button->setGeometry(dialog->rect());
    wire(button);
    m_view->modalLayer()->open(dialog);

    doubleClickAt(QPointF(640, 360), pressBeforeDoubleClick, hold, gap);
    QCOMPARE(dialogClicked, dialogClicks);
    QCOMPARE(beneathClicked, beneathClicks);
}

void TestModalLayer::handOnADialog()
{
    ModalLayer* layer = m_view->modalLayer();
    QLineEdit* field = nullptr;
    QWidget* dialog = makeDialog(&field);
    auto* dropdown = new CanvasDropdown(u"種類"_s, {{u"a"_s, u"A"_s, {}}, {u"b"_s, u"B"_s, {}}}, u"a"_s,
                                        [](const QString&) {}, dialog);
    dialog->layout()->addWidget(dropdown);
    layer->open(dialog);
    QSignalSpy lifted(layer, &ModalLayer::handLifted);
    QVERIFY(!layer->isHandOn(dialog));

    // A press held anywhere in the dialog.
    const QPoint centre = at(QPointF(640, 360));
    QTest::mousePress(m_view->viewport(), Qt::LeftButton, {}, centre);
    QVERIFY(layer->isHandOn(dialog));
    QTest::mouseRelease(m_view->viewport(), Qt::LeftButton, {}, centre);
    // Still on while the release is being handled, whatever it set off.
    QVERIFY(layer->isHandOn(dialog));
    QTRY_COMPARE(lifted.count(), 1);
    QVERIFY(!layer->isHandOn(dialog));

    // An input method composing in one of its fields.
    field->setFocus();
    QInputMethodEvent composing(u"か"_s, {});
    QApplication::sendEvent(field, &composing);
    QVERIFY(layer->isHandOn(dialog));
    QInputMethodEvent committed;
    committed.setCommitString(u"か"_s);
    QApplication::sendEvent(field, &committed);
    QVERIFY(!layer->isHandOn(dialog));
    QTRY_COMPARE(lifted.count(), 2);

    // One of its drop-downs open.
    dropdown->openList();
    QVERIFY(dropdown->isListOpen());
    QVERIFY(layer->isHandOn(dialog));
    dropdown->closeList();
    QVERIFY(!layer->isHandOn(dialog));
    QTRY_COMPARE(lifted.count(), 3);
}
