/*
 * Drives a MessageWindow on a page widget and checks what it shows, how it scrolls and which
 * clicks count as taps. Each test fills a MessageWindowOptions and hands it to make(), which
 * places the window on m_page and lets its layout settle; the test then reads line widgets, the
 * scroll bar or its own counters. Later states are reached by editing the same options and passing
 * them to setOptions(). Scroll animation is stepped through m_clock instead of waiting, and
 * pointer input is sent directly to widgets.
 */
#include "core/presentation/app_theme.h"
#include "core/presentation/scroll_indicator.h"
#include "features/game/presentation/plain_text_block.h"
#include "features/home/presentation/kit/framed_surface.h"
#include "features/home/presentation/kit/message_window.h"
#include "features/home/presentation/kit/one_line_text.h"
#include "features/home/presentation/kit/rich_image_button.h"
#include "kit_test_images.h"
#include "support/canvas_picture.h"
#include "support/direct_input.h"
#include "support/fake_clock.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <memory>

using namespace ov;
using namespace Qt::StringLiterals;

namespace {

QStringList numberedLines(int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines.append(u"%1行目：旅人よ、よく来た。"_s.arg(i + 1));
    return lines;
}

// Lets queued layout and scroll work run.
void settle()
{
    // Handling one round of events can post more of them, such as a layout request that leads to a
    // resize, so a single pass may stop halfway.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

} // namespace

class TestMessageWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init() before and cleanup() after each test function, so no window or scroll
    // position carries over to the next test.
    void init();
    void cleanup();
    void noLinesShowsTheNotice();
    void defaultLinesAreCutToTwo();
    void speakerNamesArePlainAndElided();
    void keepsTheNewestLineInView();
    void aSlidingLogKeepsItsOtherLines();
    void theWholeWindowIsOneClickArea();
    void aDragScrollsTheLinesAndTapsNothing();
    void messageWindowPicture();

private:
    MessageWindow* make(MessageWindowOptions options);

    test::FakeClock m_clock;
    test::ShippedGameImages m_images;
    // Built from the two members above it. Members are initialised in declaration order, so this
    // one has to stay below them.
    KitServices m_kit{m_images, m_clock};
    std::unique_ptr<QWidget> m_page;
};

void TestMessageWindow::init()
{
    m_page = std::make_unique<QWidget>();
    m_page->resize(1280, 720);
    m_page->setAutoFillBackground(true);
    QPalette palette = m_page->palette();
    palette.setColor(QPalette::Window, QColor::fromRgba(0xFF3A5A4A));
    m_page->setPalette(palette);
    // The page is shown before it has children. A child reports isVisible() only when its
    // ancestors are shown too, which the speaker and grip checks depend on.
    m_page->show();
}

void TestMessageWindow::cleanup()
{
    // Deletes the page together with the window parented to it, while the kit that the window was
    // built with still exists.
    m_page.reset();
}

// The page owns the returned window, so a test need not delete it. The options arrive by value:
// moving them on leaves the test's own copy intact for a later setOptions().
MessageWindow* TestMessageWindow::make(MessageWindowOptions options)
{
    auto* window = new MessageWindow(m_kit, std::move(options), m_page.get());
    window->setGeometry(40, 360, 900, 320);
    // Needed because the page is already visible: a child added to a shown parent stays hidden
    // until it is shown itself.
    window->show();
    settle();
    return window;
}

void TestMessageWindow::noLinesShowsTheNotice()
{
    MessageWindow* window = make({});
    const QList<QWidget*> lines = window->lineWidgets();
    // The notice takes the place of a line and is counted as one, so an empty message list still
    // yields one widget.
    QCOMPARE(lines.size(), 1);
    QCOMPARE(static_cast<PlainTextBlock*>(lines[0])->text(), u"メッセージはありません。"_s);
    // The panel's name is this prefix followed by the speaker's name, which is empty here.
    QCOMPARE(window->panel()->objectName(), u"message-window-surface-"_s);
}

void TestMessageWindow::defaultLinesAreCutToTwo()
{
    const QString three = u"一行目の言葉がここに続きます。\n二行目の言葉です。\n三行目<b>太字</b>"_s;
    MessageWindowOptions options;
    options.lines = {three};
    MessageWindow* window = make(options);
    auto* block = qobject_cast<PlainTextBlock*>(window->lineWidgets().first());
    QVERIFY(block);
    const QStringList shown = block->visibleLines(block->width());
    // The text has three lines separated by line feeds. Two are shown, and the ellipsis closing
    // the second stands for the third.
    QCOMPARE(shown.size(), 2);
    QVERIFY(shown.last().endsWith(u"…"_s));

    // A line builder gives its own element, uncut.
    options.lineBuilder = [](const QString& line, int index) -> QWidget* {
        auto* label = new QLabel(line);
        label->setObjectName(u"built-line-"_s + QString::number(index));
        label->setTextFormat(Qt::PlainText);
        return label;
    };
    // The line is the same as before and only the builder is new, yet the default block has to
    // give way to the builder's label.
    window->setOptions(options);
    auto* built = qobject_cast<QLabel*>(window->lineWidgets().first());
    QVERIFY(built);
    QCOMPARE(built->objectName(), u"built-line-0"_s);
    QCOMPARE(built->text(), three);
}

void TestMessageWindow::speakerNamesArePlainAndElided()
{
    MessageWindowOptions options;
    options.speakerName = QString(100, u'名') + u"<i>"_s;
    options.lines = {u"<b>太字にはならない</b>"_s};
    MessageWindow* window = make(options);
    auto* name = window->findChild<OneLineText*>(u"message-window-speaker"_s);
    QVERIFY(name && name->isVisible());
    QVERIFY(name->shownText().endsWith(u"…"_s));
    // The size hint asks for more than the name was given, which shows that the ellipsis comes
    // from a lack of room.
    QVERIFY(name->width() < name->sizeHint().width());
    QCOMPARE(window->panel()->objectName(), u"message-window-surface-"_s + *options.speakerName);
    // The tags come back as literal characters, so the line was not read as rich text.
    QCOMPARE(static_cast<PlainTextBlock*>(window->lineWidgets().first())->visibleLines(800).first(),
             u"<b>太字にはならない</b>"_s);
    OV_VERIFY_TEXTS_FIT(window);
    OV_VERIFY_WRAPS_BALANCED(window);
}

void TestMessageWindow::aSlidingLogKeepsItsOtherLines()
{
    // Lines built as labels named by their index; a label showing the same
    // line may serve again at another index.
    MessageWindowOptions options;
    options.lines = numberedLines(5);
    options.lineBuilder = [](const QString& line, int index) -> QWidget* {
        auto* label = new QLabel(line);
        label->setObjectName(u"built-line-"_s + QString::number(index));
        return label;
    };
    options.keepsLine = [](QWidget* built, const QString& line, int index) {
        auto* label = qobject_cast<QLabel*>(built);
        if (!label || label->text() != line)
            return false;
        label->setObjectName(u"built-line-"_s + QString::number(index));
        return true;
    };
    MessageWindow* window = make(options);
    const QList<QWidget*> first = window->lineWidgets();

    // One line in at the end, one out at the start: the four in both stay,
    // renamed; the new one is built; the one gone is dropped.
    options.lines = numberedLines(6).mid(1);
    window->setOptions(options);
    const QList<QWidget*> second = window->lineWidgets();
    QCOMPARE(second.size(), 5);
    // Compares pointers, not texts: the widgets at old indexes 1 to 4 must be the very ones now at
    // 0 to 3.
    QCOMPARE(second.mid(0, 4), first.mid(1, 4));
    QVERIFY(!first.contains(second.last()));
    for (int i = 0; i < 5; ++i) {
        auto* label = qobject_cast<QLabel*>(second[i]);
        QCOMPARE(label->text(), options.lines[i]);
        QCOMPARE(label->objectName(), u"built-line-"_s + QString::number(i));
    }
    QPointer<QWidget> dropped = first.first();
    // Deferred deletes are not delivered by processEvents() when no event loop is running, so they
    // are sent by hand. The QPointer becomes null once the widget is destroyed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!dropped);

    // A line the window may not keep (its look changed) is built again,
    // and a line that comes twice takes two widgets.
    options.keepsLine = [](QWidget*, const QString&, int) { return false; };
    options.lines = {options.lines[0], options.lines[0]};
    window->setOptions(options);
    const QList<QWidget*> third = window->lineWidgets();
    QCOMPARE(third.size(), 2);
    QVERIFY(!second.contains(third[0]) && !second.contains(third[1]) && third[0] != third[1]);
}

void TestMessageWindow::keepsTheNewestLineInView()
{
    MessageWindowOptions options;
    options.lines = numberedLines(20);
    MessageWindow* window = make(options);
    QScrollBar* bar = window->list()->verticalScrollBar();
    // Twenty lines must overflow the list; with nothing to scroll, the comparisons below would
    // pass at 0 without proving anything.
    QVERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), bar->maximum()); // a new window jumps
    QVERIFY(window->hasScrolledToEnd());

    // Equal lines do not scroll.
    bar->setValue(0);
    window->setOptions(options);
    settle();
    // Longer than the 180 ms glide, so a scroll started by mistake would have run to its end and
    // shown in the value.
    m_clock.advance(std::chrono::milliseconds(200));
    QCOMPARE(bar->value(), 0);

    // A new line glides to the end over 180 ms.
    options.lines.append(u"新しい行"_s);
    window->setOptions(options);
    settle();
    // Half of the glide: the bar has left 0 but is not yet at its maximum. The second 90 ms
    // completes it.
    m_clock.advance(std::chrono::milliseconds(90));
    QVERIFY(bar->value() > 0);
    QVERIFY(bar->value() < bar->maximum());
    m_clock.advance(std::chrono::milliseconds(90));
    QCOMPARE(bar->value(), bar->maximum());

    // A window made anew jumps again.
    delete window;
    MessageWindow* fresh = make(options);
    QCOMPARE(fresh->list()->verticalScrollBar()->value(), fresh->list()->verticalScrollBar()->maximum());
}

void TestMessageWindow::theWholeWindowIsOneClickArea()
{
    int taps = 0;
    int pressed = 0;
    MessageWindowOptions options;
    options.speakerName = u"案内人"_s;
    options.lines = {u"こんにちは"_s};
    options.tapKey = u"npc-message-tap"_s;
    options.onTap = [&taps] { ++taps; };
    options.actions = {new RichImageButton(m_kit, u"assets/images/actions/quest.png"_s, {}, u"受ける"_s,
                                           [&pressed] { ++pressed; })};
    MessageWindow* window = make(options);
    // The tap key serves as the object name of the widget that takes the tap.
    QWidget* tap = window->findChild<QWidget*>(u"npc-message-tap"_s);
    QVERIFY(tap);

    // An empty part of the action strip, then the panel beside the text.
    test::sendClickAt(m_page.get(), window->mapTo(m_page.get(), QPoint(20, 20)));
    QCOMPARE(taps, 1);
    // Clicks are given in page coordinates. With the window at (40, 360), its point (700, 250) is
    // (740, 610) on the page.
    test::sendClickAt(m_page.get(), window->mapTo(m_page.get(), QPoint(700, 250)));
    QCOMPARE(taps, 2);
    // The action takes its own click.
    QWidget* action = options.actions.first();
    test::sendClickAt(m_page.get(), action->mapTo(m_page.get(), action->rect().center()));
    QCOMPARE(pressed, 1);
    QCOMPARE(taps, 2);

    // Without an action the window is inert.
    options.onTap = {};
    options.actions = {};
    // The tap key is still set; the missing onTap alone makes the window inert. The count stays at
    // 2 for a click at the point that counted before.
    window->setOptions(options);
    test::sendClickAt(m_page.get(), window->mapTo(m_page.get(), QPoint(700, 250)));
    QCOMPARE(taps, 2);
}

// The lines scroll by a drag of their own and of the indicator beside
// them; neither is a tap on the window.
void TestMessageWindow::aDragScrollsTheLinesAndTapsNothing()
{
    int taps = 0;
    MessageWindowOptions options;
    options.lines = numberedLines(20);
    options.onTap = [&taps] { ++taps; };
    MessageWindow* window = make(options);
    QScrollBar* bar = window->list()->verticalScrollBar();
    QCOMPARE(bar->value(), bar->maximum());
    QWidget* viewport = window->list()->viewport();

    // Down over the lines: the list follows the pointer back.
    const QPoint from(viewport->width() / 2, 20);
    // The press goes to the widget under the pointer, not to the viewport, since a real press
    // would land on a line and the drag has to work from there.
    QWidget* under = viewport->childAt(from);
    QVERIFY(under);
    test::sendMouse(under, QEvent::MouseButtonPress, under->mapFrom(viewport, from));
    // Each position is mapped from the viewport anew, because the widget underneath moves as the
    // list scrolls and a fixed local point would drift with it.
    for (int step = 1; step <= 6; ++step)
        test::sendMouse(under, QEvent::MouseMove, under->mapFrom(viewport, from + QPoint(0, step * 20)));
    test::sendMouse(under, QEvent::MouseButtonRelease, under->mapFrom(viewport, from + QPoint(0, 120)));
    // Six steps of 20 px make 120, and the list follows one to one: no part of the drag is lost to
    // a start threshold.
    QCOMPARE(bar->value(), bar->maximum() - 120);
    QCOMPARE(taps, 0);

    // The thumb, at the end of its track, taken and pulled to the top.
    auto* indicator = window->findChild<AlwaysVisibleScrollIndicator*>();
    QVERIFY(indicator && indicator->grip()->isVisible());
    QWidget* grip = indicator->grip();
    const QRectF thumb = indicator->currentGeometry().thumb;
    // The thumb's rectangle is in the indicator's coordinates, while the mouse events need the
    // grip's.
    const QPoint taken = grip->mapFrom(indicator, thumb.center().toPoint());
    test::sendMouse(grip, QEvent::MouseButtonPress, taken);
    // Pulling up by the grip's full height goes at least as far as the thumb can travel, so the
    // value must stop at 0.
    test::sendMouse(grip, QEvent::MouseMove, taken - QPoint(0, grip->height()));
    test::sendMouse(grip, QEvent::MouseButtonRelease, taken - QPoint(0, grip->height()));
    QCOMPARE(bar->value(), 0);
    QCOMPARE(taps, 0);
}

void TestMessageWindow::messageWindowPicture()
{
    MessageWindowOptions options;
    options.speakerName = u"ギルドの受付係"_s;
    options.lines = {u"ようこそ、冒険者ギルドへ。"_s,
                     u"北の森で魔物が増えているの。討伐に協力してくれる人を探しているのだけれど、あなたにお願いできるかしら。報酬はきちんと用意してあるわ。森の奥には古い遺跡もあるから、気をつけてね。"_s,
                     u"準備ができたら声をかけてちょうだい。"_s};
    options.showNextIndicator = true;
    options.tapKey = u"message-tap"_s;
    options.onTap = [] {};
    RichImageButton::Options emphasized;
    emphasized.emphasized = true;
    options.actions = {new RichImageButton(m_kit, u"assets/images/actions/quest.png"_s, emphasized, u"引き受ける"_s,
                                           [] {}),
                       new RichImageButton(m_kit, u"assets/images/actions/dialogCancel.png"_s, {}, u"また今度"_s,
                                           [] {})};
    // The returned pointer is not needed: the page owns the window, and the picture and checks
    // below take the whole page.
    make(options);
    QVERIFY(!test::savePagePicture(m_page.get(), u"kit-message-window"_s).isEmpty());
    OV_VERIFY_PAINTED(test::grabCanvas(m_page.get()));
    OV_VERIFY_TEXTS_FIT(m_page.get());
    OV_VERIFY_WRAPS_BALANCED(m_page.get());
}

// Supplies main() with an application object. The class is defined in this source, so its moc
// output has to be included after it.
QTEST_MAIN(TestMessageWindow)
#include "tst_message_window.moc"
