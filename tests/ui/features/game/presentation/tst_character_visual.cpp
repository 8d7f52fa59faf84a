/*
 * Checks the widgets that show a character: portrait, round face icon, identity block, plain text
 * block and tinted asset icon, along with the function that fits a picture into a box. Drawing
 * tests render a widget into a clear image and probe single pixels chosen from worked-out
 * geometry. Layout tests put the widget in a shown parent and read its size. The text tests
 * compare line and height results with font metrics, and a counter of wrapped lines proves that
 * long text is not laid out more than needed.
 */
#include "core/presentation/limited_text_layout.h"
#include "features/game/presentation/character_visual.h"
#include "features/game/presentation/fitted_image.h"
#include "features/game/presentation/image_asset_icon.h"
#include "features/game/presentation/plain_text_block.h"
#include "support/fake_game_images.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QTest>

using namespace ov;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(ov::BoxFit)

namespace {

// The two colours differ by 208 in near()'s sum, far over its limit of 24, so a probe cannot
// mistake one for the other.
const QColor kPicture = QColor(200, 30, 30);
const QColor kBackground = QColor(0x26, 0x32, 0x38);

// The image takes the widget's current size, so a widget outside a layout must be resized first.
// The window background is left out, which keeps unpainted pixels at alpha 0.
QImage render(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, {}, {}, QWidget::DrawChildren);
    return image;
}

// Alpha counts in the sum as well, so a clear pixel never passes for an opaque colour, whatever
// its other channels hold.
bool near(const QColor& a, const QColor& b)
{
    return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue())
               + qAbs(a.alpha() - b.alpha())
           < 24;
}

TextStyle plainStyle()
{
    return TextStyle{AppTheme::kFontFamily, 20, Qt::white, QFont::Normal};
}

} // namespace

class TestCharacterVisual : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void fittedImageRect_data();
    void fittedImageRect();
    void portraitTakesNoSpaceWithoutAPicture_data();
    void portraitTakesNoSpaceWithoutAPicture();
    void portraitIsDrawnFittedAndAligned();
    void faceIconKey_data();
    void faceIconKey();
    void faceIconIsARoundPictureOnItsColour();
    void faceIconIsScaledDownWholeInANarrowParent();
    void identityLines_data();
    void identityLines();
    void identityKeysAndFooter();
    void textBlockLineLimits_data();
    void textBlockLineLimits();
    void longTextIsLaidOutOnlyAsFarAsShown();
    void textBlockFollowsItsFont();
    void imageAssetIcon();

private:
    test::FakeGameImages m_images;
};

void TestCharacterVisual::init()
{
    m_images = {};
    m_images.map(u"characters"_s, u"knight"_s, u"assets/images/characters/knight.png"_s);
    m_images.addImage(u"assets/images/characters/knight.png"_s, test::solidImage(20, 40, kPicture));
    // Mapped, but its file is gone.
    m_images.map(u"characters"_s, u"lost"_s, u"assets/images/characters/lost.png"_s);
    // The face icon is wide where the portrait is tall, so the tests see spare room above and
    // below one and beside the other.
    m_images.map(u"character_icons"_s, u"knight"_s, u"assets/images/icons/knight.png"_s);
    m_images.addImage(u"assets/images/icons/knight.png"_s, test::solidImage(40, 20, kPicture));
}

void TestCharacterVisual::fittedImageRect_data()
{
    QTest::addColumn<QSizeF>("image");
    QTest::addColumn<BoxFit>("fit");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<QRectF>("expected");
    const int bottomCentre = Qt::AlignBottom | Qt::AlignHCenter;
    // The box is always (10, 10, 100 x 200).
    QTest::newRow("contain, wide, bottom centre") << QSizeF(50, 25) << BoxFit::contain << bottomCentre
                                                  << QRectF(10, 160, 100, 50);
    // The smaller of the two scales counts, here 200 / 80 = 2.5 against 100 / 20 = 5. The picture
    // becomes 50 x 200 and the spare 50 px is split, so x is 10 + 25.
    QTest::newRow("contain, tall, bottom centre") << QSizeF(20, 80) << BoxFit::contain << bottomCentre
                                                  << QRectF(35, 10, 50, 200);
    // The larger scale counts, 4 against 2. The result is 200 wide, 100 more than the box, so it
    // starts 50 px to the left of it.
    QTest::newRow("cover reaches past the box") << QSizeF(50, 50) << BoxFit::cover << int(Qt::AlignCenter)
                                                << QRectF(-40, 10, 200, 200);
    QTest::newRow("fill stretches") << QSizeF(50, 25) << BoxFit::fill << int(Qt::AlignCenter)
                                    << QRectF(10, 10, 100, 200);
    QTest::newRow("none keeps the size, top left") << QSizeF(30, 20) << BoxFit::none
                                                   << int(Qt::AlignTop | Qt::AlignLeft) << QRectF(10, 10, 30, 20);
    QTest::newRow("scale down leaves a small one") << QSizeF(30, 20) << BoxFit::scaleDown << int(Qt::AlignCenter)
                                                   << QRectF(45, 100, 30, 20);
    // A picture bigger than the box is treated as for contain: a scale of 0.25 gives 100 x 50,
    // with 75 px above it.
    QTest::newRow("scale down shrinks a big one") << QSizeF(400, 200) << BoxFit::scaleDown
                                                  << int(Qt::AlignCenter) << QRectF(10, 85, 100, 50);
    QTest::newRow("fit width") << QSizeF(50, 50) << BoxFit::fitWidth << int(Qt::AlignCenter)
                               << QRectF(10, 60, 100, 100);
    // The scale comes from the height alone, 200 / 50 = 4. Right alignment holds the right edge at
    // 110, so x is 110 - 200 = -90.
    QTest::newRow("fit height") << QSizeF(50, 50) << BoxFit::fitHeight << int(Qt::AlignRight | Qt::AlignTop)
                                << QRectF(-90, 10, 200, 200);
    // A picture with no width has no scale to work out, so the answer is an empty rectangle.
    QTest::newRow("empty image") << QSizeF(0, 10) << BoxFit::contain << int(Qt::AlignCenter) << QRectF();
}

void TestCharacterVisual::fittedImageRect()
{
    QFETCH(QSizeF, image);
    QFETCH(BoxFit, fit);
    QFETCH(int, alignment);
    QFETCH(QRectF, expected);
    // The alignment travels through the table as a plain int and is turned back here. The
    // namespace keeps the call from finding this test's own slot.
    QCOMPARE(ov::fittedImageRect(image, QRectF(10, 10, 100, 200), fit, Qt::Alignment(alignment)), expected);
}

void TestCharacterVisual::portraitTakesNoSpaceWithoutAPicture_data()
{
    QTest::addColumn<QString>("imageId");
    QTest::addColumn<int>("width");
    QTest::newRow("mapped picture") << u"knight"_s << 20;
    QTest::newRow("no mapping") << u"stranger"_s << 0;
    QTest::newRow("missing file") << u"lost"_s << 0;
    QTest::newRow("empty id") << QString() << 0;
}

void TestCharacterVisual::portraitTakesNoSpaceWithoutAPicture()
{
    QFETCH(QString, imageId);
    QFETCH(int, width);

    QWidget row;
    auto* layout = new QHBoxLayout(&row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Made without a parent; adding it to the layout makes the row its parent, which then deletes
    // it.
    auto* portrait = new CharacterImageView(imageId, m_images);
    layout->addWidget(portrait);
    // The stretch takes the rest of the 300 px, so the portrait gets the width it asks for and no
    // more.
    layout->addStretch(1);
    row.resize(300, 100);
    row.show();
    QVERIFY(QTest::qWaitForWindowExposed(&row));

    QCOMPARE(portrait->hasImage(), width > 0);
    QCOMPARE(portrait->width(), width);
    if (width == 0)
        QCOMPARE(portrait->sizeHint(), QSize(0, 0));
}

void TestCharacterVisual::portraitIsDrawnFittedAndAligned()
{
    CharacterImageView portrait(u"knight"_s, m_images);
    // The scale is 100 / 40 = 2.5, so the picture covers columns 25 to 74. The probes at 27, 22
    // and 78 lie just inside and outside those edges.
    portrait.resize(100, 100);
    const QImage picture = render(portrait);
    // A 20 x 40 picture in 100 x 100: 50 wide, centred, touching the bottom.
    QVERIFY(near(picture.pixelColor(50, 98), kPicture));
    QVERIFY(near(picture.pixelColor(27, 50), kPicture));
    QCOMPARE(picture.pixelColor(22, 50).alpha(), 0);
    QCOMPARE(picture.pixelColor(78, 50).alpha(), 0);
}

void TestCharacterVisual::faceIconKey_data()
{
    QTest::addColumn<double>("size");
    QTest::addColumn<QString>("key");
    QTest::newRow("56") << 56.0 << u"character-face-icon-56.0"_s;
    QTest::newRow("68") << 68.0 << u"character-face-icon-68.0"_s;
    // A size of 42.5 keeps its fraction in the name and the radius, 21.25, while the size hint
    // rounds up to 43 so that the circle is not cut off.
    QTest::newRow("fraction") << 42.5 << u"character-face-icon-42.5"_s;
}

void TestCharacterVisual::faceIconKey()
{
    QFETCH(double, size);
    QFETCH(QString, key);
    CharacterFaceIcon icon(u"knight"_s, size, kBackground, m_images);
    QCOMPARE(icon.objectName(), key);
    QCOMPARE(icon.cornerRadius(), size / 2);
    QCOMPARE(icon.sizeHint(), QSize(int(std::ceil(size)), int(std::ceil(size))));
}

void TestCharacterVisual::faceIconIsARoundPictureOnItsColour()
{
    CharacterFaceIcon icon(u"knight"_s, 56, kBackground, m_images);
    QVERIFY(icon.hasImage());
    icon.resize(icon.sizeHint());
    QImage picture = render(icon);
    // A 40 x 20 picture fills the middle band; the colour shows above and
    // below it, and nothing outside the circle of radius 28.
    QVERIFY(near(picture.pixelColor(28, 28), kPicture));
    // The picture is scaled by 56 / 40 = 1.4 to 56 x 28 and covers rows 14 to 41, so row 6 shows
    // the background.
    QVERIFY(near(picture.pixelColor(28, 6), kBackground));
    // The corner pixel is about 36 px from the centre at 28, 28, well outside the radius.
    QCOMPARE(picture.pixelColor(2, 2).alpha(), 0);
    QCOMPARE(picture.pixelColor(53, 53).alpha(), 0);

    // Without a picture the icon keeps its place as a plain disc of the background colour, unlike
    // the portrait, which shrinks to nothing.
    CharacterFaceIcon unmapped(u"stranger"_s, 56, kBackground, m_images);
    QVERIFY(!unmapped.hasImage());
    unmapped.resize(56, 56);
    picture = render(unmapped);
    QVERIFY(near(picture.pixelColor(28, 28), kBackground));
    QCOMPARE(picture.pixelColor(2, 2).alpha(), 0);
}

void TestCharacterVisual::faceIconIsScaledDownWholeInANarrowParent()
{
    QWidget parent;
    auto* layout = new QHBoxLayout(&parent);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* icon = new CharacterFaceIcon(u"stranger"_s, 56, kBackground, m_images);
    layout->addWidget(icon);
    // The fixed width is under the 56 px the icon wants, which forces the layout to squeeze it.
    parent.setFixedSize(40, 56);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    QCOMPARE(icon->width(), 40);

    const QImage picture = render(*icon);
    const QRectF square = faceIconSquare(QSizeF(icon->size()), 56);
    QCOMPARE(square.size(), QSizeF(40, 40));
    // Still a circle, now of radius 20, centred on the taller side.
    QVERIFY(near(picture.pixelColor(icon->width() / 2, icon->height() / 2), kBackground));
    // The square's own top is used, so the probes follow the icon's height. In an icon 56 tall the
    // square starts at 8, and rows 6 and 11 fall on either side of the circle's top.
    QCOMPARE(picture.pixelColor(icon->width() / 2, int(square.top()) - 2).alpha(), 0);
    QVERIFY(near(picture.pixelColor(icon->width() / 2, int(square.top()) + 3), kBackground));
}

void TestCharacterVisual::identityLines_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("disconnectedLabel");
    QTest::addColumn<QString>("titleLine");    // "" for none
    QTest::addColumn<QString>("nameLine");
    QTest::addColumn<QString>("locationLine"); // "" for none

    // Trimming must take the ideographic space U+3000 as well as the ordinary one.
    QTest::newRow("all lines, trimmed") << u"\u3000見習い騎士 "_s << u"アリス"_s << u" 王都 "_s << u"未接続"_s
                                        << u"見習い騎士"_s << u"アリス"_s << u"現在地: 王都"_s;
    // A blank title gets no line at all, while a blank place is replaced by the disconnected
    // label.
    QTest::newRow("blank title, blank place") << u" \u3000 "_s << u"アリス"_s << u"  "_s << u"未接続"_s << QString()
                                              << u"アリス"_s << u"現在地: 未接続"_s;
    QTest::newRow("nine characters show eight") << QString() << u"ながいながいなまえ"_s << u"港町"_s << u"未接続"_s
                                                 << QString() << u"ながいながいなま"_s << u"現在地: 港町"_s;
    // With the label blank too, there is no location line, not even its prefix.
    QTest::newRow("nothing to say about the place") << QString() << u"アリス"_s << QString() << u" "_s << QString()
                                                    << u"アリス"_s << QString();
    // The tags must come out as typed. The name is exactly eight characters long, so the limit on
    // names does not cut it.
    QTest::newRow("markup stays text") << u"<b>王</b>"_s << u"<i>x</i>"_s << u"<br>"_s << u"未接続"_s
                                       << u"<b>王</b>"_s << u"<i>x</i>"_s << u"現在地: <br>"_s;
}

void TestCharacterVisual::identityLines()
{
    QFETCH(QString, title);
    QFETCH(QString, name);
    QFETCH(QString, location);
    QFETCH(QString, disconnectedLabel);
    QFETCH(QString, titleLine);
    QFETCH(QString, nameLine);
    QFETCH(QString, locationLine);

    CharacterIdentityContent content;
    content.name = name;
    content.title = title;
    content.currentLocationName = location;
    content.disconnectedLabel = disconnectedLabel;
    content.titleStyle = content.nameStyle = content.locationStyle = plainStyle();
    CharacterIdentity identity(content, m_images);

    // A missing line is a null pointer, which is read as the table's "" for none. The name line
    // exists in each row and needs no such test.
    QCOMPARE(identity.titleLine() ? identity.titleLine()->text() : QString(), titleLine);
    QCOMPARE(identity.nameLine()->text(), nameLine);
    QCOMPARE(identity.locationLine() ? identity.locationLine()->text() : QString(), locationLine);
}

void TestCharacterVisual::identityKeysAndFooter()
{
    CharacterIdentityContent content;
    content.name = u"アリス"_s;
    content.title = u"見習い騎士"_s;
    content.currentLocationName = u"王都の中央広場から北へ続く長い長い大通りの突き当たり"_s;
    content.iconImageId = u"knight"_s;
    content.iconBackgroundColor = kBackground;
    // The icon and the gap add up to 98, where the text column must start.
    content.iconSize = 82;
    content.iconGap = 16;
    content.locationKey = u"profile-location"_s;
    content.titleStyle = content.nameStyle = content.locationStyle = plainStyle();
    content.locationMaxLines = 1;
    content.locationOverflow = TextOverflow::ellipsis;
    // The identity takes the footer as its child, as checked below, so nothing here deletes it.
    auto* footer = new PlainTextBlock(u"レベル 12"_s, plainStyle());
    CharacterIdentity identity(content, m_images, footer);
    identity.resize(400, 200);
    identity.show();
    QVERIFY(QTest::qWaitForWindowExposed(&identity));

    QCOMPARE(identity.faceIcon()->objectName(), u"character-face-icon-82.0"_s);
    QCOMPARE(identity.findChild<QWidget*>(u"profile-location"_s), identity.locationLine());
    // Icon at the top left, the column after the gap, lines stacked in order.
    QCOMPARE(identity.faceIcon()->geometry(), QRect(0, 0, 82, 82));
    QCOMPARE(identity.titleLine()->x(), 98);
    QCOMPARE(identity.titleLine()->y(), 0);
    // bottom() is the last row inside a rectangle, one less than y + height, so lines may touch
    // but not overlap.
    QVERIFY(identity.nameLine()->y() >= identity.titleLine()->geometry().bottom());
    QVERIFY(identity.locationLine()->y() >= identity.nameLine()->geometry().bottom());
    QCOMPARE(footer->parentWidget(), &identity);
    QVERIFY(footer->y() >= identity.locationLine()->geometry().bottom());
    // The long place name stays on one line that ends in an ellipsis.
    const QStringList shown = identity.locationLine()->visibleLines(identity.locationLine()->width());
    QCOMPARE(shown.size(), 1);
    QVERIFY(shown.first().endsWith(u'\u2026'));

    // A key given by the caller replaces the name made from the icon's size.
    content.iconKey = u"list-icon"_s;
    CharacterIdentity keyed(content, m_images);
    QCOMPARE(keyed.faceIcon()->objectName(), u"list-icon"_s);
}

void TestCharacterVisual::textBlockLineLimits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maxLines"); // 0 for no limit
    QTest::addColumn<bool>("ellipsis");
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("endsInEllipsis");

    // The text has 21 characters. At six to a line that makes at least four lines, so limits of
    // one and two both cut it.
    const QString longText = u"東の森を抜けた先にある古い塔の最上階で待つ"_s;
    QTest::newRow("short text") << u"王都"_s << 1 << true << 1 << false;
    QTest::newRow("one line, ellipsis") << longText << 1 << true << 1 << true;
    QTest::newRow("two lines, clipped") << longText << 2 << false << 2 << false;
    QTest::newRow("no limit wraps") << longText << 0 << false << 4 << false;
    // The first typed line would fit by itself; the ellipsis stands for the second one, which the
    // limit drops.
    QTest::newRow("typed line break") << u"一行目\n二行目"_s << 1 << true << 1 << true;
}

void TestCharacterVisual::textBlockLineLimits()
{
    QFETCH(QString, text);
    QFETCH(int, maxLines);
    QFETCH(bool, ellipsis);
    QFETCH(int, lines);
    QFETCH(bool, endsInEllipsis);

    const TextStyle style = plainStyle();
    PlainTextBlock block(text, style, maxLines > 0 ? std::optional<int>(maxLines) : std::nullopt,
                         ellipsis ? TextOverflow::ellipsis : TextOverflow::clip);
    // Six characters of 20 px fit in 130 px.
    const int width = 130;
    const QStringList shown = block.visibleLines(width);
    // Without a limit the table's count is a minimum, since line breaking rules may leave a line
    // shorter than six characters.
    if (maxLines == 0)
        QVERIFY(shown.size() >= lines);
    else
        QCOMPARE(shown.size(), lines);
    QCOMPARE(shown.last().endsWith(u'\u2026'), endsInEllipsis);
    const QFontMetricsF metrics(style.font());
    // A line that ends in an ellipsis must fit with the ellipsis included.
    for (const QString& line : shown)
        QVERIFY2(metrics.horizontalAdvance(line) <= width, qPrintable(line));
    // The heights are added up before rounding; rounding each line up first could make a tall
    // block some pixels too high.
    QCOMPARE(block.heightForWidth(width), int(std::ceil(shown.size() * metrics.lineSpacing())));
}

void TestCharacterVisual::longTextIsLaidOutOnlyAsFarAsShown()
{
    // Player-written text of 100,000 characters under a line limit: a list
    // asks for heights at several widths, and each answer once laid the
    // whole text out (seconds a frame). Counted in lines, not time.
    QString text;
    while (text.size() < 100'000)
        text += u"とても長い報告の本文が続きます words and more words "_s;
    text.truncate(100'000);
    const int limit = 3;
    PlainTextBlock block(text, plainStyle(), limit, TextOverflow::ellipsis);
    const double advance = QFontMetricsF(plainStyle().font()).lineSpacing();
    for (const int width : {130, 420, 1000}) {
        // The counter runs on across blocks and tests, so just the difference between two readings
        // means anything.
        const quint64 before = wrappedLinesMade();
        QCOMPARE(block.heightForWidth(width), int(std::ceil(limit * advance)));
        // One line past the limit is allowed, enough to find out that text is left over: four
        // lines here, whatever the text's length.
        QVERIFY2(wrappedLinesMade() - before <= quint64(limit + 1), qPrintable(QString::number(width)));
        // Asked again at the same width, nothing is laid out.
        const quint64 again = wrappedLinesMade();
        QCOMPARE(block.heightForWidth(width), int(std::ceil(limit * advance)));
        QCOMPARE(wrappedLinesMade(), again);
    }
    const quint64 before = wrappedLinesMade();
    const QSize hint = block.sizeHint();
    QVERIFY(hint.width() <= 1280);
    // The hint may lay the text out twice under the limit, which makes eight lines at most.
    QVERIFY2(wrappedLinesMade() - before <= quint64(limit + 1) * 2, qPrintable(QString::number(wrappedLinesMade() - before)));
    const QStringList shown = block.visibleLines(420);
    QCOMPARE(shown.size(), limit);
    QVERIFY(shown.last().endsWith(u'\u2026'));

    // Without a limit the whole text shows; once broken at a width, it is
    // painted as it was broken, with no layout made again.
    PlainTextBlock whole(text, plainStyle());
    const int height = whole.heightForWidth(420);
    QVERIFY(height > 100 * advance);
    // The width must be the one just measured, because the lines kept from that call are valid for
    // it alone.
    whole.resize(420, height);
    QImage picture(420, 300, QImage::Format_ARGB32_Premultiplied);
    const quint64 beforePaint = wrappedLinesMade();
    whole.render(&picture, QPoint(), QRegion(0, 0, 420, 300));
    QCOMPARE(wrappedLinesMade(), beforePaint);
}

void TestCharacterVisual::textBlockFollowsItsFont()
{
    // The heights kept per width belong to the font they were measured in.
    // Six characters of 20 px fit in 130 px on one line; at 40 px they take two.
    PlainTextBlock block(u"古い塔の上で"_s, plainStyle(), 3);
    // At 40 px three characters fit in 130, so six need two lines. The limit of three leaves room
    // for them and does not hide a stale height.
    const int width = 130;
    QCOMPARE(block.heightForWidth(width), int(std::ceil(QFontMetricsF(block.font()).lineSpacing())));
    QFont larger = block.font();
    larger.setPixelSize(larger.pixelSize() * 2);
    block.setFont(larger);
    QCOMPARE(block.heightForWidth(width), int(std::ceil(2 * QFontMetricsF(larger).lineSpacing())));
}

void TestCharacterVisual::imageAssetIcon()
{
    // A picture half transparent: the tint colours only what is drawn.
    QImage halfDrawn(20, 20, QImage::Format_ARGB32_Premultiplied);
    halfDrawn.fill(Qt::transparent);
    // The painter is a temporary that ends with this statement, so painting is finished before the
    // image is handed on.
    QPainter(&halfDrawn).fillRect(0, 0, 10, 20, kPicture);
    m_images.addImage(u"assets/images/icons/sword.png"_s, halfDrawn);

    ImageAssetIcon icon(u"assets/images/icons/sword.png"_s, 40, m_images, QColor(Qt::blue));
    QCOMPARE(icon.objectName(), u"image-icon-assets/images/icons/sword.png"_s);
    QCOMPARE(icon.size(), QSize(40, 40));
    QImage picture = render(icon);
    // At twice the size the drawn half covers columns 0 to 19. Column 10 must take the tint, while
    // column 30 stays clear, so the tint is not a filled square.
    QVERIFY(near(picture.pixelColor(10, 20), QColor(Qt::blue)));
    QCOMPARE(picture.pixelColor(30, 20).alpha(), 0);

    ImageAssetIcon untinted(u"assets/images/icons/sword.png"_s, 40, m_images);
    picture = render(untinted);
    QVERIFY(near(picture.pixelColor(10, 20), kPicture));

    // A missing file leaves an empty box of the full size, so what stands next to the icon does
    // not move.
    ImageAssetIcon missing(u"assets/images/icons/gone.png"_s, 24, m_images);
    QVERIFY(!missing.hasImage());
    QCOMPARE(missing.size(), QSize(24, 24));
    QCOMPARE(missing.sizeHint(), QSize(24, 24));
}

QTEST_MAIN(TestCharacterVisual)
#include "tst_character_visual.moc"
