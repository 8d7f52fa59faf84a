#include "core/presentation/device_scaled_image.h"
#include "support/canvas_picture.h"

#include <QPainter>
#include <QTest>
#include <QWidget>

using namespace ov;
using namespace Qt::StringLiterals;

namespace {

// A picture with a hard edge in both directions, so a misplaced or
// mis-sized copy shows as a large difference.
QImage checkerboard(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(QRect(QPoint(), size / 2), Qt::red);
    painter.fillRect(QRect(QPoint(size.width() / 2, size.height() / 2), size / 2), Qt::blue);
    return image;
}

// The bounds of what was painted, and how far two pictures differ per
// channel on average.
QRect paintedBounds(const QImage& image)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 128)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

QString rectText(const QRect& rect)
{
    return QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

double meanDifference(const QImage& a, const QImage& b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q)) +
                   std::abs(qAlpha(p) - qAlpha(q));
        }
    }
    return sum / (4.0 * a.width() * a.height());
}

// A widget that draws the picture as the kit's painters do, rendered the
// way the canvas view renders the canvas: through a painter that already
// carries the view's scale and the widget's place.
class PictureWidget final : public QWidget {
public:
    PictureWidget(QImage picture, QRectF target, QRectF source = {})
        : m_picture(std::move(picture)), m_target(target), m_source(source)
    {
        resize(200, 150);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        drawDeviceScaledImage(painter, m_target, m_picture, m_source);
    }

private:
    QImage m_picture;
    QRectF m_target;
    QRectF m_source;
};

// A translucent antialiased box drawn through a DevicePaintCache, its look
// the box's colour.
class PicturedBox final : public QWidget {
public:
    PicturedBox() { resize(77, 41); } // odd sizes: 1.5 of them are not whole

    QColor colour = QColor(40, 120, 255, 160);
    DevicePaintCache<QRgb> cache;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        cache.paint(painter, QRectF(rect()), colour.rgba(), [this](QPainter& box) {
            box.setRenderHint(QPainter::Antialiasing);
            box.setPen(QPen(Qt::white, 1));
            box.setBrush(colour);
            box.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        });
    }
};

// A box made anew for every page, as a map makes its markers, drawn
// through pictures shared by every box of its colour; counts its drawings.
class SharedBox final : public QWidget {
public:
    static inline SharedDevicePictures<QRgb> pictures;
    static inline int drawings = 0;

    explicit SharedBox(QColor colour) : m_colour(colour) { resize(77, 41); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        pictures.paint(painter, QRectF(rect()), m_colour.rgba(), [this](QPainter& box) {
            ++drawings;
            box.setRenderHint(QPainter::Antialiasing);
            box.setPen(QPen(Qt::white, 1));
            box.setBrush(m_colour);
            box.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        });
    }

private:
    QColor m_colour;
};

QImage renderThroughView(QWidget& widget, const QTransform& view, QPoint at = QPoint(10, 6),
                         QImage window = QImage())
{
    if (window.isNull()) {
        window = QImage(400, 300, QImage::Format_ARGB32_Premultiplied);
        window.fill(Qt::transparent);
    }
    QPainter painter(&window);
    painter.setTransform(view);
    widget.render(&painter, at, QRegion(), QWidget::DrawChildren);
    return window;
}

} // namespace

class TestDeviceScaledImage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The copy lands where the plain drawing does, at the same size, with
    // the same colours; only the second sight of a size makes one, and the
    // ones after it reuse it.
    void copyMatchesThePlainDrawing_data()
    {
        QTest::addColumn<QTransform>("view");
        QTest::addColumn<QRectF>("target");
        QTest::addColumn<QRectF>("source");
        QTest::addColumn<bool>("copied");
        QTest::addColumn<bool>("opaqueChild");
        QTest::newRow("the canvas at 1.5") << QTransform::fromScale(1.5, 1.5) << QRectF(12, 8, 64, 48) << QRectF()
                                           << true << false;
        // The paint system clips the picture to the region around the child.
        QTest::newRow("around an opaque child")
            << QTransform::fromScale(1.5, 1.5) << QRectF(12, 8, 120, 90) << QRectF() << true << true;
        QTest::newRow("scaled and moved by a fraction")
            << QTransform(1.37, 0, 0, 1.37, 3.25, 7.5) << QRectF(20.5, 10.25, 90, 60) << QRectF() << true << false;
        QTest::newRow("a piece of the picture") << QTransform::fromScale(1.5, 1.5) << QRectF(5, 5, 120, 30)
                                                << QRectF(0, 16, 32, 16) << true << false;
        QTest::newRow("already the device size")
            << QTransform() << QRectF(4, 4, 64, 64) << QRectF() << false << false;
        QTest::newRow("rotated: drawn the plain way")
            << QTransform().rotate(10) << QRectF(40, 10, 64, 48) << QRectF() << false << false;
    }
    void copyMatchesThePlainDrawing()
    {
        QFETCH(QTransform, view);
        QFETCH(QRectF, target);
        QFETCH(QRectF, source);
        QFETCH(bool, copied);
        QFETCH(bool, opaqueChild);
        PictureWidget widget(checkerboard(QSize(64, 64)), target, source);
        if (opaqueChild) {
            auto* child = new QWidget(&widget);
            child->setGeometry(40, 30, 50, 40);
            child->setAutoFillBackground(true);
            QPalette palette = child->palette();
            palette.setColor(QPalette::Window, Qt::green);
            child->setPalette(palette);
            // Only a shown child is taken out of its parent's region.
            widget.show();
            QVERIFY(QTest::qWaitForWindowExposed(&widget));
        }

        // The copies of the rows before are of pictures gone with their
        // widgets: a new copy takes their place rather than joining them.
        const int before = deviceScaledImageCount();
        const QImage plain = renderThroughView(widget, view);
        QCOMPARE(deviceScaledImageCount(), before); // seen once: drawn the plain way
        const QImage second = renderThroughView(widget, view);
        QCOMPARE(deviceScaledImageCount(), copied ? 1 : before);
        const QImage third = renderThroughView(widget, view);
        QCOMPARE(deviceScaledImageCount(), copied ? 1 : before);

        const QRect plainBounds = paintedBounds(plain);
        QVERIFY(!plainBounds.isEmpty());
        for (const QImage& copy : {second, third}) {
            const QRect bounds = paintedBounds(copy);
            QVERIFY2(std::abs(bounds.left() - plainBounds.left()) <= 1 && std::abs(bounds.top() - plainBounds.top()) <= 1 &&
                         std::abs(bounds.right() - plainBounds.right()) <= 1 &&
                         std::abs(bounds.bottom() - plainBounds.bottom()) <= 1,
                     qPrintable(u"plain "_s + rectText(plainBounds) + u", copy "_s + rectText(bounds)));
            QVERIFY2(meanDifference(plain, copy) < 3, qPrintable(QString::number(meanDifference(plain, copy))));
        }
    }

    // Opacity and the clip the caller set still apply to the copy.
    void copyKeepsOpacityAndClip()
    {
        const QImage picture = checkerboard(QSize(40, 40));
        QImage device(120, 120, QImage::Format_ARGB32_Premultiplied);
        for (int pass = 0; pass < 2; ++pass) {
            device.fill(Qt::transparent);
            QPainter painter(&device);
            painter.scale(2, 2);
            painter.setClipRect(QRectF(0, 0, 20, 60));
            painter.setOpacity(0.5);
            drawDeviceScaledImage(painter, QRectF(0, 0, 40, 40), picture);
        }
        QVERIFY(std::abs(qAlpha(device.pixel(10, 10)) - 128) <= 1); // red quarter, half opacity
        QCOMPARE(qAlpha(device.pixel(60, 10)), 0);    // outside the clip
    }

    // Drawn on the helper thread, strokes and discs look as drawn in place:
    // through a picture under a plain scale, in place under a rotation.
    void helperThreadDrawingLooksAsDrawnInPlace_data()
    {
        QTest::addColumn<QTransform>("view");
        QTest::addColumn<double>("opacity");
        QTest::newRow("the canvas at 1.5") << QTransform::fromScale(1.5, 1.5) << 1.0;
        QTest::newRow("scaled, moved by a fraction, half opaque") << QTransform(1.37, 0, 0, 1.37, 3.25, 7.5) << 0.5;
        QTest::newRow("rotated") << QTransform().rotate(10) << 1.0;
    }
    void helperThreadDrawingLooksAsDrawnInPlace()
    {
        QFETCH(QTransform, view);
        QFETCH(double, opacity);
        // Overlapping translucent shapes: drawn apart, each is laid over the
        // other, as in place.
        const auto draw = [](QPainter& painter) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(QColor(255, 200, 40, 200), 6, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(QPointF(20, 20), QPointF(180, 130));
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(40, 120, 255, 160));
            painter.drawEllipse(QPointF(100, 70), 50, 50);
        };
        const auto render = [&](bool onHelper) {
            QImage device(400, 300, QImage::Format_ARGB32_Premultiplied);
            device.fill(Qt::darkGreen);
            {
                QPainter painter(&device);
                painter.setTransform(view);
                painter.setOpacity(opacity);
                if (onHelper)
                    paintOnHelperThread(painter, QRectF(0, 0, 200, 150), draw);
                else
                    draw(painter);
            }
            return device;
        };
        QImage backdrop(400, 300, QImage::Format_ARGB32_Premultiplied);
        backdrop.fill(Qt::darkGreen);
        const QImage inPlace = render(false);
        const QImage onHelper = render(true);
        QVERIFY(meanDifference(inPlace, backdrop) > 2);
        QVERIFY2(meanDifference(inPlace, onHelper) < 0.1, qPrintable(QString::number(meanDifference(inPlace, onHelper))));
    }

    // Filled in bands, a fill covers the very pixels of the plain fill,
    // each once: no seam between bands, no band blended twice.
    void bandedFillMatchesThePlainFill_data()
    {
        QTest::addColumn<QTransform>("view");
        QTest::addColumn<QRectF>("area");
        QTest::addColumn<double>("opacity");
        QTest::newRow("the canvas at 1.5, moved by a fraction")
            << QTransform(1.5, 0, 0, 1.5, 0.25, 0.75) << QRectF(3.3, 2.6, 180, 140) << 1.0;
        QTest::newRow("one band, half opaque") << QTransform::fromScale(1.5, 1.5) << QRectF(10, 10, 50, 20) << 0.5;
        QTest::newRow("rotated: the plain fill") << QTransform().rotate(10) << QRectF(40, 10, 150, 200) << 1.0;
    }
    void bandedFillMatchesThePlainFill()
    {
        QFETCH(QTransform, view);
        QFETCH(QRectF, area);
        QFETCH(double, opacity);
        const auto render = [&](bool banded) {
            QImage device = checkerboard(QSize(400, 400));
            QPainter painter(&device);
            painter.setTransform(view);
            painter.setOpacity(opacity);
            if (banded)
                fillRectInBands(painter, area, QColor(255, 255, 0, 90));
            else
                painter.fillRect(area, QColor(255, 255, 0, 90));
            painter.end();
            return device;
        };
        const QImage plain = render(false);
        QVERIFY(plain != checkerboard(QSize(400, 400)));
        QCOMPARE(render(true), plain);
    }

    // A steady drawing is pictured on its second frame and then looks as
    // drawn in place; a new look is drawn in place and drops the picture;
    // moved by one canvas pixel, where its device size rounds the other
    // way, it keeps the picture.
    void devicePictureCopiesASteadyDrawing()
    {
        const QTransform view = QTransform::fromScale(1.5, 1.5);
        PicturedBox box;
        const QImage plain = renderThroughView(box, view);
        QVERIFY(!box.cache.isPictured());
        const QImage pictured = renderThroughView(box, view);
        QVERIFY(box.cache.isPictured());
        QVERIFY2(meanDifference(plain, pictured) < 0.5, qPrintable(QString::number(meanDifference(plain, pictured))));

        const QImage moved = renderThroughView(box, view, QPoint(11, 7));
        QVERIFY(box.cache.isPictured());
        const QRect from = paintedBounds(pictured);
        const QRect to = paintedBounds(moved);
        QVERIFY2(std::abs(to.left() - from.left() - 2) <= 1 && std::abs(to.top() - from.top() - 2) <= 1 &&
                     std::abs(to.width() - from.width()) <= 1 && std::abs(to.height() - from.height()) <= 1,
                 qPrintable(rectText(from) + u" to "_s + rectText(to)));

        box.colour = QColor(255, 60, 40, 160);
        const QImage recoloured = renderThroughView(box, view);
        QVERIFY(!box.cache.isPictured());
        QVERIFY(meanDifference(recoloured, pictured) > 1);
        QVERIFY2(meanDifference(renderThroughView(box, view), recoloured) < 0.5, "the new look pictured");
        QVERIFY(box.cache.isPictured());
    }

    // Boxes made anew, one after another, share one picture per look: the
    // first is drawn in place, the second makes the picture, every later
    // one is a copy that looks as drawn in place. Another look is drawn
    // again, and the first look's picture stays.
    void sharedPicturesServeWidgetsMadeAnew()
    {
        const QTransform view = QTransform::fromScale(1.5, 1.5);
        const QColor blue(40, 120, 255, 160);
        QImage plain;
        for (int page = 0; page < 4; ++page) {
            SharedBox box(blue);
            const QImage shown = renderThroughView(box, view);
            if (page == 0)
                plain = shown;
            QVERIFY2(meanDifference(plain, shown) < 0.5, qPrintable(QString::number(meanDifference(plain, shown))));
        }
        QCOMPARE(SharedBox::drawings, 2);
        SharedBox red(QColor(255, 60, 40, 160));
        renderThroughView(red, view);
        QCOMPARE(SharedBox::drawings, 3);
        SharedBox again(blue);
        renderThroughView(again, view);
        QCOMPARE(SharedBox::drawings, 3);
        QCOMPARE(SharedBox::pictures.size(), std::size_t(2));
    }

    // A drawing taller than any screen (a card grown by a long server text)
    // is drawn in place every time, never pictured whole.
    void aHugeDrawingIsNeverPictured()
    {
        DevicePicture picture;
        QImage device(200, 200, QImage::Format_ARGB32_Premultiplied);
        int drawn = 0;
        for (int frame = 0; frame < 3; ++frame) {
            device.fill(Qt::white);
            QPainter painter(&device);
            painter.scale(1.5, 1.5);
            picture.paint(painter, QRectF(0, 0, 1200, 60'000), true, [&](QPainter& p) {
                ++drawn;
                p.fillRect(QRectF(0, 0, 1200, 60'000), Qt::red);
            });
            painter.end();
            QCOMPARE(device.pixelColor(100, 100), QColor(Qt::red));
        }
        QVERIFY(!picture.isPictured());
        QCOMPARE(drawn, 3);
    }

    // A picture's flat middle is filled rather than copied: over a busy
    // page it blends as the copied pixels would, with no seam at its edge.
    void flatMiddleBlendsAsTheDrawing()
    {
        const QTransform view = QTransform::fromScale(1.5, 1.5);
        const QImage page = checkerboard(QSize(400, 300));
        PicturedBox box;
        box.resize(301, 161);
        const QImage plain = renderThroughView(box, view, QPoint(10, 6), page);
        const QImage pictured = renderThroughView(box, view, QPoint(10, 6), page);
        QVERIFY(box.cache.isPictured());
        // Inside the box's border, which may move by a device pixel, and
        // away from its round corners: the seams of the middle lie there.
        const QRect bounds = view.mapRect(QRectF(QPointF(10, 6), QSizeF(box.size()))).toAlignedRect();
        int largest = 0;
        for (const QRect& strip : {bounds.adjusted(3, 16, -3, -16), bounds.adjusted(16, 3, -16, -3)})
            largest = std::max(largest, test::largestChannelDifference(plain, pictured, strip));
        QVERIFY2(largest <= 2, qPrintable(QString::number(largest)));
    }
};

QTEST_MAIN(TestDeviceScaledImage)
#include "tst_device_scaled_image.moc"
