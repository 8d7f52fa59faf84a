/*
 * Checks what text a DecoratedTextField accepts, where the cursor ends up, and what an obscured
 * field gives away. The data-driven test sends text by key presses, Ctrl+V, the canvas menu or an
 * input method, and expects the same filtering from each route. Both tests place a new field on a
 * shown CanvasView through placeField, send their input to its inner QLineEdit and read the text
 * back from the field.
 */
#include "core/presentation/app_theme.h"
#include "core/presentation/canvas_context_menu.h"
#include "core/presentation/canvas_view.h"
#include "core/presentation/decorated_text_field.h"
#include "support/fake_clock.h"

#include <QClipboard>
#include <QInputMethodEvent>
#include <QSignalSpy>
#include <QTest>

using namespace ov;
using namespace Qt::StringLiterals;

namespace {

// The routes by which text can reach the field. A new value needs a case in enter as well as a
// data row.
enum class Entry { typed, pasted, canvasMenu, inputMethod };

// ASCII only, so the hyphen, the space and the あ of the test rows are all refused.
bool isLoginIdCharacter(char32_t c)
{
    return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9') || c == U'_';
}

// A field on a page of a shown canvas, so that its menu has a canvas to
// open in.
DecoratedTextField* placeField(CanvasView& view, const QString& label)
{
    auto* page = new QWidget;
    const TextStyle style = AppTheme::standard().textStyle(TextRole::bodyLarge);
    auto* field = new DecoratedTextField(onboardingInputDecoration(style, label), style, page);
    field->setGeometry(100, 100, 400, 64);
    view.setContent(page);
    view.resize(1280, 720);
    view.show();
    return field;
}

// A failing QVERIFY returns from this helper alone; the calling test still goes on to its own
// comparisons.
void enter(QLineEdit* edit, Entry entry, const QString& text)
{
    switch (entry) {
    case Entry::typed:
        // keyClicks sends one key press per character, so the filter meets the hyphen and the
        // space singly. The other routes deliver the string in one piece.
        QTest::keyClicks(edit, text);
        break;
    case Entry::pasted:
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        break;
    case Entry::canvasMenu: {
        QGuiApplication::clipboard()->setText(text);
        CanvasContextMenu* menu = CanvasContextMenu::openFor(edit, QPoint(40, 40));
        QVERIFY(menu);
        QVERIFY(menu->isActionEnabled(CanvasContextMenu::Action::paste));
        menu->trigger(CanvasContextMenu::Action::paste);
        break;
    }
    case Entry::inputMethod: {
        // The pre-edit is the input method's own and is left alone.
        QInputMethodEvent composing(text, {});
        QCoreApplication::sendEvent(edit, &composing);
        // This event carries no pre-edit, so it ends the composition, and its commit string is the
        // finished text that the filter applies to.
        QInputMethodEvent committed;
        committed.setCommitString(text);
        QCoreApplication::sendEvent(edit, &committed);
        break;
    }
    }
}

} // namespace

// Lets QTest keep an Entry in a data column. The macro has to stand at global scope, outside the
// unnamed namespace.
Q_DECLARE_METATYPE(Entry)

class TestDecoratedTextField : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { applyAppTheme(*qApp); }
    void filtersCommittedText_data();
    void filtersCommittedText();
    void obscuredFieldKeepsItsText();
};

void TestDecoratedTextField::filtersCommittedText_data()
{
    QTest::addColumn<Entry>("entry");
    QTest::addColumn<QString>("before"); // the cursor goes after its first two characters
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cursor");
    QTest::newRow("typed") << Entry::typed << QString() << u"a-b c"_s << u"abc"_s << 3;
    QTest::newRow("pasted") << Entry::pasted << QString() << u"a-b c"_s << u"abc"_s << 3;
    QTest::newRow("canvas menu paste") << Entry::canvasMenu << QString() << u"a-b c"_s << u"abc"_s << 3;
    QTest::newRow("input method") << Entry::inputMethod << QString() << u"a-b cあ"_s << u"abc"_s << 3;
    // The field already holds its 20 characters, so the u typed at position 2 is dropped and the
    // cursor stays at 2.
    QTest::newRow("21st character") << Entry::typed << u"abcdefghijklmnopqrst"_s << u"u"_s
                                    << u"abcdefghijklmnopqrst"_s << 2;
    // What does not fit is cut where it went in; the cursor stays after it.
    QTest::newRow("paste into the middle, too long")
        << Entry::pasted << u"abcdefghijklmnopqr"_s << u"X-Y-Z"_s << u"abXYcdefghijklmnopqr"_s << 4;
}

void TestDecoratedTextField::filtersCommittedText()
{
    QFETCH(Entry, entry);
    QFETCH(QString, before);
    QFETCH(QString, input);
    QFETCH(QString, text);
    QFETCH(int, cursor);
    test::FakeClock clock;
    CanvasView view(clock);
    DecoratedTextField* field = placeField(view, u"ログインID"_s);
    field->setCharacterFilter(&isLoginIdCharacter);
    // The long paste starts from 18 characters, which leaves room for two. X-Y-Z is filtered to
    // XYZ first, then XY goes in at position 2 and the cursor ends at 4. Cutting before filtering
    // would let in only X.
    field->setMaxLength(20);
    field->setText(before);
    // Has to follow setText, which leaves a QLineEdit's cursor at the end of the text.
    field->lineEdit()->setCursorPosition(before.isEmpty() ? 0 : 2);
    field->setFocus();

    enter(field->lineEdit(), entry, input);
    QCOMPARE(field->text(), text);
    QCOMPARE(field->lineEdit()->cursorPosition(), cursor);
}

void TestDecoratedTextField::obscuredFieldKeepsItsText()
{
    test::FakeClock clock;
    CanvasView view(clock);
    DecoratedTextField* field = placeField(view, u"パスワード"_s);
    field->setObscured(true);
    QSignalSpy submitted(field, &DecoratedTextField::submitted);

    QTest::keyClicks(field->lineEdit(), u"secret pw"_s);
    // No filter is set on this field, so the space must come through.
    QCOMPARE(field->text(), u"secret pw"_s);
    QVERIFY(!field->lineEdit()->displayText().contains(u"secret"_s));
    const Qt::InputMethodHints hints = field->lineEdit()->inputMethodHints();
    QVERIFY(hints.testFlags(Qt::ImhSensitiveData | Qt::ImhHiddenText | Qt::ImhNoPredictiveText));

    // Without a selection, copy and cut could be disabled for that reason alone, and the checks
    // below would prove nothing about obscuring.
    field->lineEdit()->selectAll();
    CanvasContextMenu* menu = CanvasContextMenu::openFor(field->lineEdit(), QPoint(40, 40));
    QVERIFY(menu);
    QVERIFY(!menu->isActionEnabled(CanvasContextMenu::Action::copy));
    QVERIFY(!menu->isActionEnabled(CanvasContextMenu::Action::cut));
    QVERIFY(!field->lineEdit()->dragEnabled());

    // While the menu is open the keys are its own; Escape closes it.
    QTest::keyClick(field->lineEdit(), Qt::Key_Escape);
    QCOMPARE(field->text(), u"secret pw"_s);
    // A count of exactly one also shows that the Escape before it submitted nothing.
    QTest::keyClick(field->lineEdit(), Qt::Key_Return);
    QCOMPARE(submitted.count(), 1);
}

QTEST_MAIN(TestDecoratedTextField)
#include "tst_decorated_text_field.moc"
