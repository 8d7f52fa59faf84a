/*
 * Checks the app's frame, theme and fonts by building real widgets under QTest and reading back
 * geometry, styles and rendered pixels. initTestCase() applies the theme to the one application
 * object, and later tests rely on that shared state when they compare font families. The frame
 * tests give AppFrame a fake clock, show it and compare what they read with a 1280 x 720 canvas
 * scaled to the window. textSizes() runs once per row of textSizes_data(), while the last test
 * grabs the whole view and counts pixels that stand out from their background.
 */
#include "app/app_error_toast.h"
#include "app/app_frame.h"
#include "core/presentation/app_theme.h"
#include "core/presentation/canvas_view.h"
#include "core/presentation/modal_layer.h"
#include "core/presentation/scroll_indicator.h"
#include "support/canvas_picture.h"
#include "support/fake_clock.h"

#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace ov;
using namespace Qt::StringLiterals;

// Lets TextRole serve as a column type in textSizes_data(); the macro has to stand at global
// scope, outside the namespaces.
Q_DECLARE_METATYPE(ov::TextRole)

namespace {

// Pixels in `area` of `picture` that differ clearly from `background`.
int inkPixels(const QImage& picture, const QRect& area, const QColor& background)
{
    int count = 0;
    // Clipping keeps pixelColor() within the picture. An area wholly outside it gives an empty
    // rectangle, so neither loop runs and the count is 0.
    const QRect inside = area.intersected(picture.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            // The limit applies to the sum of the three channel differences. Against white, (225,
            // 225, 225) gives 90 and is not counted, while (220, 220, 220) gives 105 and is.
            if (qAbs(pixel.red() - background.red()) + qAbs(pixel.green() - background.green())
                    + qAbs(pixel.blue() - background.blue())
                > 90)
                ++count;
        }
    }
    return count;
}

} // namespace

class TestAppFrame : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void errorToastKeepsItsSizeAndLetsClicksThrough();
    void textSizes_data();
    void textSizes();
    void onboardingThemeScalesText();
    void fonts();
    void sampleCanvasIsDrawnInKleeOne();
};

void TestAppFrame::initTestCase()
{
    applyAppTheme(*qApp);
}

void TestAppFrame::errorToastKeepsItsSizeAndLetsClicksThrough()
{
    test::FakeClock clock;
    AppFrame frame(clock);
    QCOMPARE(frame.windowTitle(), u"OSTRELL VELMORA"_s);
    auto* page = new QWidget;
    auto* button = new QPushButton(u"ログイン"_s, page);
    button->setGeometry(0, 0, 1280, 200); // lies under the toast at any scale
    frame.setContent(page);
    QSignalSpy clicked(button, &QPushButton::clicked);
    frame.resize(960, 540);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));

    frame.setErrorToastMessage(u"ゲームデータを取得できませんでした"_s);
    AppErrorToast* toast = frame.errorToast();
    QVERIFY(toast->isVisible());
    QCOMPARE(toast->objectName(), u"app-error-toast"_s);
    // The scale is window width over canvas width: 960 / 1280 = 0.75 here, and 1920 / 1280 = 1.5
    // after the resize below.
    QCOMPARE(frame.canvasView()->placement().scale, 0.75);
    const QSize small = toast->size();
    const QRect smallGeometry = toast->geometry();

    frame.resize(1920, 1080);
    // Delivers pending resize and layout events before the new geometry is read.
    QCoreApplication::processEvents();
    QCOMPARE(frame.canvasView()->placement().scale, 1.5);
    // The toast keeps its pixel size though the canvas scale doubles. The centre check below takes
    // off 1 for an even width because QRect::center() rounds down: 400 px from x = 760 end at
    // 1159, and (760 + 1159) / 2 is 959.
    QCOMPARE(toast->size(), small);
    // Centred at the top.
    QCOMPARE(toast->geometry().center().x(), 1920 / 2 - (small.width() % 2 == 0 ? 1 : 0));
    QCOMPARE(toast->geometry().top(), smallGeometry.top());

    // A click on the toast reaches the button beneath it.
    QTest::mouseClick(frame.canvasView()->viewport(), Qt::LeftButton, {}, toast->geometry().center());
    QCOMPARE(clicked.count(), 1);

    // Clearing the message hides the toast without destroying it; the pointer taken earlier is
    // still read afterwards.
    frame.setErrorToastMessage(std::nullopt);
    QVERIFY(!toast->isVisible());
}

void TestAppFrame::textSizes_data()
{
    QTest::addColumn<TextRole>("role");
    QTest::addColumn<double>("size");
    QTest::newRow("display large") << TextRole::displayLarge << 114.0;
    QTest::newRow("headline small") << TextRole::headlineSmall << 48.0;
    QTest::newRow("title large") << TextRole::titleLarge << 44.0;
    QTest::newRow("body medium") << TextRole::bodyMedium << 28.0;
    QTest::newRow("label small") << TextRole::labelSmall << 22.0;
}

void TestAppFrame::textSizes()
{
    // QFETCH finds a column by the variable's name, so these names must match the strings in
    // textSizes_data().
    QFETCH(TextRole, role);
    QFETCH(double, size);
    QCOMPARE(appTextSize(role), size);
    QCOMPARE(AppTheme::standard().textStyle(role).family, u"Klee One"_s);
}

void TestAppFrame::onboardingThemeScalesText()
{
    const AppTheme onboarding = buildOnboardingTheme(AppTheme::standard(), 0.9);
    // 28 * 0.9 is 25.2; QCOMPARE compares doubles with a tolerance, so a rounding difference in
    // the last digits does not fail it.
    QCOMPARE(onboarding.textSize(TextRole::bodyMedium), 28 * 0.9);
    // The constants are in AARRGGBB order, so the leading FF is full opacity.
    QCOMPARE(onboarding.textStyle(TextRole::titleLarge).color, QColor::fromRgba(0xFFF5EEE7));
    QCOMPARE(onboarding.colors.primary, QColor::fromRgba(0xFFE0B765));
    QCOMPARE(onboarding.filledButton.background, QColor::fromRgba(0xFF785936));
    QCOMPARE(onboarding.outlinedButton.border, QColor::fromRgba(0xFF8B6A4D));
    QCOMPARE(startScreenFilledButtonStyle().minimumHeight, 56);
}

void TestAppFrame::fonts()
{
    // The font must really resolve to the family, not to a fallback.
    QCOMPARE(QFontInfo(QApplication::font()).family(), u"Klee One"_s);
    // A fresh, empty directory: the chat font cannot come from a file in it.
    QTemporaryDir noAssets;
    const QString chat = loadChatFont(noAssets.path());
    QCOMPARE(chat, u"Noto Sans Mono CJK JP"_s);
    // chatFontFamily() has to report the family that the load has just returned, so the order of
    // these calls matters.
    QCOMPARE(chatFontFamily(), chat);
    QCOMPARE(QFontInfo(QFont(chat)).family(), chat);
}

void TestAppFrame::sampleCanvasIsDrawnInKleeOne()
{
    test::FakeClock clock;
    AppFrame frame(clock);
    auto* page = new QWidget;
    // Fills the page with its own colour, which the pixel checks below sample as background.
    page->setAutoFillBackground(true);
    auto* panel = new QFrame(page);
    panel->setFrameShape(QFrame::Box);
    panel->setLineWidth(3);
    panel->setGeometry(80, 60, 560, 300);
    auto* heading = new QLabel(u"冒険の記録"_s, panel);
    heading->setTextFormat(Qt::PlainText);
    heading->setGeometry(24, 24, 500, 60);
    auto* list = new QListWidget;
    for (int i = 0; i < 40; ++i)
        list->addItem(u"アイテム %1"_s.arg(i));
    auto* scroller = new AlwaysVisibleScrollIndicator(Qt::Vertical, list, page);
    scroller->setGeometry(700, 60, 400, 400);
    frame.setContent(page);
    frame.resize(1920, 1080);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));

    auto* dialog = new QLabel(u"確認しますか"_s);
    dialog->setTextFormat(Qt::PlainText);
    dialog->setAutoFillBackground(true);
    dialog->setFixedSize(400, 120);
    dialog->setAlignment(Qt::AlignCenter);
    frame.canvasView()->modalLayer()->open(dialog);
    // Lets the newly opened dialog be laid out and polished before its font and pixels are read.
    QCoreApplication::processEvents();

    QCOMPARE(QFontInfo(heading->font()).family(), u"Klee One"_s);
    QCOMPARE(QFontInfo(dialog->font()).family(), u"Klee One"_s);
    QVERIFY(scroller->isIndicatorShown());

    // Through the view at 1.5: the heading's text leaves ink where it stands.
    const QImage window = frame.canvasView()->grab().toImage();
    QCOMPARE(window.size(), QSize(1920, 1080));
    // The heading stands at 80 + 24 = 104 and 60 + 24 = 84 on the canvas. Its 500 x 60 box covers
    // 750 x 90 window pixels at 1.5.
    const QRect headingArea(frame.canvasView()->mapFromCanvas(QPointF(104, 84)).toPoint(), QSize(500 * 3 / 2, 90));
    // Canvas point (20, 700) is bare page, clear of panel, list and dialog. Taking the colour from
    // the grab includes whatever the open modal layer does to the page's shade.
    const QColor dimmedPage = window.pixelColor(frame.canvasView()->mapFromCanvas(QPointF(20, 700)).toPoint());
    QVERIFY(inkPixels(window, headingArea, dimmedPage) > 200);
    // A 400 x 120 dialog centred on 1280 x 720 starts at (440, 300) and covers 600 x 180 window
    // pixels. It is measured against its own fill colour, not the page's.
    const QRect dialogArea(frame.canvasView()->mapFromCanvas(QPointF(440, 300)).toPoint(), QSize(600, 180));
    QVERIFY(inkPixels(window, dialogArea, dialog->palette().color(QPalette::Window)) > 200);

    // Grabbed from the canvas itself, so the size is 1280 x 720 whatever the view's scale.
    const QImage canvas = test::grabCanvas(frame.canvasView()->canvas());
    QCOMPARE(canvas.size(), QSize(1280, 720));
    QVERIFY(!test::savePagePicture(frame.canvasView()->canvas(), u"sample-canvas"_s).isEmpty());
}

// The test class has Q_OBJECT in a .cpp file, so the moc output is included below, after the class
// it needs to see.
QTEST_MAIN(TestAppFrame)
#include "tst_app_frame.moc"
