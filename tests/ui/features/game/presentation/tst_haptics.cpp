/*
 * Clicks widgets placed on a canvas view and checks two effects of a press: whether it calls the
 * haptic callback, and where it leaves the keyboard focus. A new window, view, page and listener
 * are built for each test row, and a click is aimed by mapping a widget's centre through the
 * canvas to the viewport, so it takes the same way in as a real press. The callback raises a
 * counter that starts each row at zero. The window must be exposed, or active where focus matters,
 * before anything is pressed.
 */
#include "core/presentation/canvas_view.h"
#include "features/game/presentation/haptics.h"
#include "core/presentation/modal_layer.h"
#include "support/event_counter.h"
#include "support/fake_clock.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>

using namespace ov;
using namespace Qt::StringLiterals;

class TestHaptics : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void pulsesOnlyOnEnabledInteractiveElements_data();
    void pulsesOnlyOnEnabledInteractiveElements();
    void pressesOutsideTextFieldsTakeTheFocus();

private:
    // The widget has to sit somewhere below the canvas, because mapTo climbs from child to parent.
    QPoint centreOf(QWidget* widget) const
    {
        const QPoint inCanvas = widget->mapTo(m_view->canvas(), widget->rect().center());
        return m_view->mapFromCanvas(QPointF(inCanvas)).toPoint();
    }
    void press(QWidget* widget) { QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, centreOf(widget)); }

    test::FakeClock m_clock;
    std::unique_ptr<QWidget> m_window;
    CanvasView* m_view = nullptr;
    QWidget* m_page = nullptr;
    int m_pulses = 0;
};

void TestHaptics::init()
{
    m_pulses = 0;
    m_window = std::make_unique<QWidget>();
    m_window->resize(1600, 900);
    // The window owns the view as its child, so m_view stays valid just until cleanup resets the
    // window.
    m_view = new CanvasView(m_clock, m_window.get());
    m_view->setGeometry(0, 0, 1600, 900);
    m_page = new QWidget;
    m_view->setContent(m_page);
    new InteractiveHapticListener(m_view, [this] { ++m_pulses; });
}

void TestHaptics::cleanup()
{
    m_window.reset();
}

void TestHaptics::pulsesOnlyOnEnabledInteractiveElements_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("pulses");
    QTest::newRow("button") << u"button"_s << true << 1;
    // Differs from the row above in the enabled state alone, so a wrong count here points at that
    // state and not at the kind of widget.
    QTest::newRow("disabled button") << u"button"_s << false << 0;
    QTest::newRow("switch") << u"checkbox"_s << true << 1;
    QTest::newRow("slider") << u"slider"_s << true << 1;
    QTest::newRow("text field") << u"field"_s << true << 1;
    QTest::newRow("plain text") << u"label"_s << true << 0;
}

void TestHaptics::pulsesOnlyOnEnabledInteractiveElements()
{
    QFETCH(QString, kind);
    QFETCH(bool, enabled);
    QFETCH(int, pulses);

    QWidget* target = nullptr;
    if (kind == u"button")
        target = new QPushButton(u"購入"_s, m_page);
    else if (kind == u"checkbox")
        target = new QCheckBox(u"効果音"_s, m_page);
    else if (kind == u"slider")
        target = new QSlider(Qt::Horizontal, m_page);
    else if (kind == u"field")
        target = new QLineEdit(m_page);
    else
        target = new QLabel(u"説明"_s, m_page);
    // Each kind gets the same box, so the press lands at (219, 123) on the page whatever the
    // widget's own size hint is.
    target->setGeometry(100, 100, 240, 48);
    target->setEnabled(enabled);
    target->show();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));

    press(target);
    QCOMPARE(m_pulses, pulses);
}

// A press on no text field takes the keyboard from the field that had it:
// the field is told (its caret stops) and the keyboard rests on the canvas,
// or on the dialog the field is in, so that Tab goes on from there.
void TestHaptics::pressesOutsideTextFieldsTakeTheFocus()
{
    auto* field = new QLineEdit(m_page);
    field->setGeometry(100, 100, 300, 48);
    auto* background = new QLabel(u"背景"_s, m_page);
    background->setGeometry(100, 300, 300, 48);
    field->show();
    background->show();
    m_window->show();
    m_window->activateWindow();
    // Waits for activation, not just exposure as the pulse test does: hasFocus is true only in the
    // active window.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    test::EventCounter focusOuts(field, QEvent::FocusOut);

    press(field);
    QVERIFY(field->hasFocus());
    press(field); // a press inside the text field keeps its focus
    QVERIFY(field->hasFocus());
    // The count catches what hasFocus alone would miss, a field that loses the focus and gets it
    // straight back.
    QCOMPARE(focusOuts.count, 0);
    press(background);
    QVERIFY(!field->hasFocus());
    QCOMPARE(focusOuts.count, 1);
    QCOMPARE(m_view->canvas()->focusWidget(), m_view->canvas());
    // Over the black bars, outside the canvas, the focus goes as well.
    press(field);
    QVERIFY(field->hasFocus());
    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, QPoint(800, 890));
    QVERIFY(!field->hasFocus());
    QCOMPARE(focusOuts.count, 2);

    // In a dialog, the dialog itself keeps the keyboard.
    auto* dialog = new QWidget;
    dialog->setFixedSize(400, 200);
    auto* inDialog = new QLineEdit(dialog);
    inDialog->setGeometry(20, 20, 300, 48);
    auto* note = new QLabel(u"説明"_s, dialog);
    note->setGeometry(20, 100, 300, 48);
    // The field and the note need no show of their own, because a parent shown later also shows
    // the children it already has.
    m_view->modalLayer()->open(dialog);
    press(inDialog);
    QVERIFY(inDialog->hasFocus());
    press(note);
    QVERIFY(!inDialog->hasFocus());
    // The dialog was made without a parent, so this is the widget it was put into on opening; the
    // keyboard rests there and not on the canvas as before.
    QCOMPARE(m_view->canvas()->focusWidget(), dialog->parentWidget());
}

QTEST_MAIN(TestHaptics)
#include "tst_haptics.moc"
