#include "core/presentation/canvas_view.h"
#include "core/presentation/modal_layer.h"
#include "core/presentation/steady_layer.h"
#include "support/canvas_picture.h"
#include "support/fake_clock.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QScreen>
#include <QStyleHints>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <chrono>

using namespace ov;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Paints a translucent fill and a line of text over it, and counts its
// paints: two blends on one pixel. The text is filled as an outline: Qt
// blends glyphs with a gamma correction over opaque pixels only, so glyphs
// drawn into a picture over nothing would not match the ones drawn on the
// window (the kit's cards draw theirs into pictures of their own anyway).
class CountedPart final : public QWidget {
public:
    CountedPart(QString text, QColor fill) : m_text(std::move(text)), m_fill(fill) { setMinimumSize(220, 36); }

    void setText(const QString& text)
    {
        m_text = text;
        update();
    }
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        ++paints;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_fill);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        QPainterPath outline;
        outline.addText(QPointF(16, 24), font(), m_text);
        painter.setBrush(QColor(255, 255, 255, 230));
        painter.drawPath(outline);
    }

private:
    QString m_text;
    QColor m_fill;
};

// A dialog of translucent glass holding two counted parts.
class GlassDialog final : public QWidget {
public:
    GlassDialog()
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(24, 24, 24, 24);
        title = new CountedPart(u"北の森の地図"_s, QColor(40, 90, 160, 150));
        button = new CountedPart(u"閉じる"_s, QColor(200, 120, 30, 170));
        layout->addWidget(title);
        layout->addWidget(button);
    }
    int partPaints() const { return title->paints + button->paints; }

    CountedPart* title = nullptr;
    CountedPart* button = nullptr;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0, 0, 0, 184));
    }
};

// The page beneath: stripes that move with every tick, as a battle or a
// chat pane scrolling under a dialog. It covers the canvas: at the view's
// scale Qt fills the canvas's own background around an opaque widget in
// bands that leave a seam along the widget's edges, with the layer or
// without it.
class MovingPage final : public QWidget {
public:
    void tick()
    {
        ++m_phase;
        update();
    }
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        ++paints;
        QPainter painter(this);
        painter.fillRect(event->rect(), QColor(24, 24, 32));
        for (int x = -40; x < width(); x += 40)
            painter.fillRect(QRect(x + m_phase * 7 % 40, 0, 20, height()) & event->rect(),
                             QColor::fromHsv(((x + 40) / 40 * 37 + m_phase * 11) % 360, 200, 230));
    }

private:
    int m_phase = 0;
};

struct ShownDialog {
    ShownDialog()
    {
        window.resize(1920, 1080);
        view = new CanvasView(clock, &window);
        view->setGeometry(window.rect());
        page = new MovingPage;
        view->setContent(page);
        dialog = new GlassDialog;
        view->modalLayer()->open(dialog);
        layer = qobject_cast<SteadyLayer*>(dialog->graphicsEffect());
    }

    bool show()
    {
        window.show();
        settle();
        return window.windowHandle() && window.windowHandle()->isExposed();
    }

    // Handles what has been posted, and what that posts in turn, until
    // `done` holds: a paint asked for (an update request, the scene's queued
    // work) is made without waiting for time to pass.
    template <typename Done>
    static bool settle(Done done)
    {
        for (int round = 0; round < 8; ++round) {
            if (done())
                return true;
            QCoreApplication::sendPostedEvents();
            if (done())
                return true;
            QCoreApplication::processEvents();
        }
        return done();
    }
    static void settle()
    {
        settle([] { return false; });
    }

    // One tick of the page, painted on the screen.
    bool tickPainted()
    {
        const int before = page->paints;
        page->tick();
        return settle([&] { return page->paints > before; });
    }

    // A part of the page painted again as it was (a chat line's row).
    bool partPainted(const QRect& part)
    {
        const int before = page->paints;
        page->update(part);
        return settle([&] { return page->paints > before; });
    }

    // Ends any rest, paints, and lets the picture the paint made last: the
    // dialog is drawn from a picture, and a change now does not come at once
    // after the last one.
    bool holdPicture()
    {
        clock.advance(SteadyLayer::kLongestRest);
        if (!tickPainted() || !layer->isHolding())
            return false;
        clock.advance(SteadyLayer::kFirstRest);
        return true;
    }

    // The device pixels inside `widget`, its edges left out.
    QRect insideOnScreen(const QWidget* widget) const
    {
        const QRectF box(QPointF(widget->mapTo(view->canvas(), QPoint())), QSizeF(widget->size()));
        return QRectF(view->mapFromCanvas(box.topLeft()), view->mapFromCanvas(box.bottomRight()))
            .toAlignedRect()
            .adjusted(1, 1, -1, -1);
    }

    // What the window shows now.
    QImage onScreen() const { return QGuiApplication::primaryScreen()->grabWindow(window.winId()).toImage(); }

    // The window drawn anew with every widget painted in place.
    QImage direct()
    {
        const bool enabled = layer->isEnabled();
        layer->setEnabled(false);
        const QImage image = view->grab().toImage();
        layer->setEnabled(enabled);
        return image;
    }

    test::FakeClock clock;
    QWidget window;
    CanvasView* view = nullptr;
    MovingPage* page = nullptr;
    GlassDialog* dialog = nullptr;
    SteadyLayer* layer = nullptr;
};

} // namespace

class TestSteadyLayer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void aSteadyDialogIsNotPaintedAgainForThePageBeneath();
    void aPartOfThePageBeneathShowsTheDialogOverIt();
    void aChangeInsideShowsAtOnce();
    void aDialogThatKeepsChangingRestsLongerEachTime();
    void aRestingDialogPaintsOnlyWhatIsPainted();
    void aFieldTakingTheKeysRests();
    void aTextViewScrolledShowsAtOnce();
    void typingInAWhiteTextViewShows();
};

void TestSteadyLayer::initTestCase()
{
    // A text cursor that blinks repaints on the wall clock's time; a steady
    // one leaves the window as the last paint left it.
    QGuiApplication::styleHints()->setCursorFlashTime(0);
}

void TestSteadyLayer::aSteadyDialogIsNotPaintedAgainForThePageBeneath()
{
    ShownDialog shown;
    QVERIFY(shown.layer);
    QVERIFY(shown.show());
    QVERIFY(shown.holdPicture());
    const int partPaints = shown.dialog->partPaints();
    const int pictures = shown.layer->picturesMade();
    for (int i = 0; i < 5; ++i)
        QVERIFY(shown.tickPainted());
    QCOMPARE(shown.dialog->partPaints(), partPaints);
    QCOMPARE(shown.layer->picturesMade(), pictures);

    // What the player sees is the dialog as drawn in place over the moved
    // page: a picture blended once differs from parts blended one by one
    // by the rounding of one blend at most.
    const QImage screen = shown.onScreen();
    QVERIFY(shown.layer->isHolding());
    QCOMPARE_LE(test::largestChannelDifference(screen, shown.direct()), 1);
}

// A part of the page beneath painted again, across the dialog's edge:
// the dialog is laid over it whole, as over the whole page.
void TestSteadyLayer::aPartOfThePageBeneathShowsTheDialogOverIt()
{
    ShownDialog shown;
    QVERIFY(shown.show());
    const QRect dialog(shown.dialog->mapTo(shown.view->canvas(), QPoint()), shown.dialog->size());
    for (const QRect& part : {QRect(dialog.right() - 40, dialog.top() + 20, 300, 60),
                              QRect(dialog.left() + 30, dialog.top() + 30, 50, 40)}) {
        QVERIFY(shown.holdPicture());
        QVERIFY(shown.partPainted(part));
        QCOMPARE_LE(test::largestChannelDifference(shown.onScreen(), shown.direct()), 1);
    }
}

void TestSteadyLayer::aChangeInsideShowsAtOnce()
{
    ShownDialog shown;
    QVERIFY(shown.show());
    QVERIFY(shown.holdPicture());
    const QImage before = shown.onScreen();
    const int pictures = shown.layer->picturesMade();

    shown.dialog->button->setText(u"受け取る"_s);
    QVERIFY(!shown.layer->isHolding());
    QVERIFY(shown.tickPainted());
    QCOMPARE(shown.layer->picturesMade(), pictures + 1);
    const QImage after = shown.onScreen();
    QVERIFY(after != before);
    QCOMPARE_LE(test::largestChannelDifference(after, shown.direct()), 1);

    // A hide inside tells as well.
    QVERIFY(shown.holdPicture());
    shown.dialog->title->hide();
    QVERIFY(!shown.layer->isHolding());
    QVERIFY(shown.tickPainted());
    QCOMPARE_LE(test::largestChannelDifference(shown.onScreen(), shown.direct()), 1);
}

// An animation: each picture is gone as soon as it is made. The layer rests
// for the first length, then twice as long each time, up to the longest;
// a picture that lasts brings the first length back. A rest ends without a
// paint: a layer set aside or back would have its dialog's barrier, and so
// the page beneath, repainted whole.
void TestSteadyLayer::aDialogThatKeepsChangingRestsLongerEachTime()
{
    ShownDialog shown;
    QVERIFY(shown.show());
    QVERIFY(shown.holdPicture());
    int step = 0;
    const auto change = [&] {
        shown.dialog->title->setText(u"残り %1"_s.arg(++step));
        return shown.tickPainted();
    };
    const auto restsFor = [&](std::chrono::milliseconds length) {
        if (!shown.layer->isResting())
            return false;
        shown.clock.advance(length - 1ms);
        ShownDialog::settle();
        if (!shown.layer->isResting())
            return false;
        const int pagePaints = shown.page->paints;
        shown.clock.advance(1ms);
        ShownDialog::settle();
        return !shown.layer->isResting() && shown.page->paints == pagePaints;
    };

    for (const std::chrono::milliseconds length : {250ms, 500ms, 1000ms, 2000ms, 4000ms, 4000ms}) {
        // A new picture, after a rest (or after one that lasted)...
        QVERIFY(change());
        QVERIFY(shown.layer->isHolding());
        // ...gone at once.
        QVERIFY(change());
        QVERIFY2(restsFor(length), qPrintable(u"a rest of %1 ms"_s.arg(length.count())));
    }
    QVERIFY(change());
    shown.clock.advance(SteadyLayer::kFirstRest);
    QVERIFY(change());
    QVERIFY(shown.layer->isHolding());
    QVERIFY(change());
    QVERIFY(restsFor(SteadyLayer::kFirstRest));
}

// Resting, the parts paint in place, and only those in the pixels painted,
// as without the layer.
void TestSteadyLayer::aRestingDialogPaintsOnlyWhatIsPainted()
{
    ShownDialog shown;
    QVERIFY(shown.show());
    QVERIFY(shown.holdPicture());
    shown.dialog->title->setText(u"残り 3"_s);
    QVERIFY(shown.tickPainted());
    shown.dialog->title->setText(u"残り 2"_s);
    QVERIFY(shown.tickPainted());
    QVERIFY(shown.layer->isResting());

    const int pictures = shown.layer->picturesMade();
    const int partPaints = shown.dialog->partPaints();
    shown.dialog->title->setText(u"残り 1"_s);
    QVERIFY(shown.tickPainted());
    QCOMPARE_GT(shown.dialog->partPaints(), partPaints);
    QCOMPARE(shown.layer->picturesMade(), pictures);
    // The page painted again under the title leaves the button alone.
    const int titlePaints = shown.dialog->title->paints;
    const int buttonPaints = shown.dialog->button->paints;
    QVERIFY(shown.partPainted(QRect(shown.dialog->title->mapTo(shown.view->canvas(), QPoint(20, 8)), QSize(60, 16))));
    QVERIFY(shown.layer->isResting());
    QCOMPARE_GT(shown.dialog->title->paints, titlePaints);
    QCOMPARE(shown.dialog->button->paints, buttonPaints);
    QCOMPARE_LE(test::largestChannelDifference(shown.onScreen(), shown.direct()), 0);
}

void TestSteadyLayer::aFieldTakingTheKeysRests()
{
    ShownDialog shown;
    auto* field = new QLineEdit(shown.dialog);
    shown.dialog->layout()->addWidget(field);
    QVERIFY(shown.show());
    QVERIFY(shown.holdPicture());
    field->setFocus();
    QVERIFY(shown.tickPainted());
    QVERIFY(shown.layer->isResting());
    // However long the player stays in the field.
    shown.clock.advance(4 * SteadyLayer::kLongestRest);
    QVERIFY(shown.layer->isResting());
    field->clearFocus();
    QVERIFY(shown.holdPicture());
}

// A text view scrolls by QWidget::scroll, which Qt does not report to the
// widgets when the canvas is seen through a graphics view: its scroll bar
// tells, and the layer rests before the scroll is painted.
void TestSteadyLayer::aTextViewScrolledShowsAtOnce()
{
    ShownDialog shown;
    // As the game's text views: the dialog's glass shows through. Its
    // glyphs are not smoothed: text smoothed over the clear pixels of a
    // picture blends a little unlike text over the window (the kit's
    // cards share that), which is not what is checked here.
    auto* text = new QPlainTextEdit;
    text->setReadOnly(true);
    text->setFixedHeight(80);
    text->viewport()->setAutoFillBackground(false);
    // A scroll bar shown is itself repainted, which tells the layer; a
    // wheel turned over a view without one tells it nothing.
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont plain = text->font();
    plain.setStyleStrategy(QFont::NoAntialias);
    text->setFont(plain);
    QStringList lines;
    for (int i = 0; i < 40; ++i)
        lines.append(u"冒険の記録 "_s + QString::number(i));
    text->setPlainText(lines.join(u'\n'));
    shown.dialog->layout()->addWidget(text);
    QVERIFY(shown.show());
    QVERIFY(shown.holdPicture());
    const QImage before = shown.onScreen();

    // Qt paints the scroll at once, in the view's box only, before the
    // page's tick reaches the rest of the window.
    text->verticalScrollBar()->setValue(12);
    QVERIFY(!shown.layer->isHolding());
    QVERIFY(shown.tickPainted());
    const QImage after = shown.onScreen();
    const QRect onScreen = shown.insideOnScreen(text->viewport());
    QCOMPARE_NE(test::largestChannelDifference(after, before, onScreen), 0);
    QCOMPARE_LE(test::largestChannelDifference(after, shown.direct(), onScreen), 1);

    // Held again, the page moving beneath paints none of the parts.
    QVERIFY(shown.holdPicture());
    const int partPaints = shown.dialog->partPaints();
    QVERIFY(shown.tickPainted());
    QCOMPARE(shown.dialog->partPaints(), partPaints);
    QCOMPARE_LE(test::largestChannelDifference(shown.onScreen(), shown.direct()), 1);
}

// A text view with a white viewport is a widget Qt counts as opaque: it is
// repainted for its own changes alone, and left out of what is repainted
// for the page beneath. What the player types in it shows, whether the
// layer draws the first keys from a picture (the paint after the click
// into the field, before the layer rests) or the next ones in place.
void TestSteadyLayer::typingInAWhiteTextViewShows()
{
    ShownDialog shown;
    auto* text = new QPlainTextEdit;
    text->setFixedHeight(80);
    QPalette white = text->palette();
    white.setColor(QPalette::Base, Qt::white);
    text->setPalette(white);
    shown.dialog->layout()->addWidget(text);
    QVERIFY(shown.show());
    QVERIFY(text->viewport()->autoFillBackground());
    QVERIFY(shown.holdPicture());
    const QRect inside = shown.insideOnScreen(text->viewport());
    QImage shownBefore = shown.onScreen();

    text->setFocus();
    for (const QString& keys : {u"Adventure"_s, u" log"_s}) {
        QTest::keyClicks(text, keys);
        QVERIFY(shown.tickPainted());
        QVERIFY(shown.layer->isResting());
        const QImage typed = shown.onScreen();
        QCOMPARE_NE(test::largestChannelDifference(typed, shownBefore, inside), 0);
        QCOMPARE_LE(test::largestChannelDifference(typed, shown.direct()), 1);
        shownBefore = typed;
    }

    // Drawn from a picture again once the player leaves the field, the page
    // moving beneath leaves the text as typed.
    text->clearFocus();
    QVERIFY(shown.holdPicture());
    QVERIFY(shown.tickPainted());
    QVERIFY(shown.layer->isHolding());
    QCOMPARE_LE(test::largestChannelDifference(shown.onScreen(), shown.direct()), 1);
}

QTEST_MAIN(TestSteadyLayer)
#include "tst_steady_layer.moc"
