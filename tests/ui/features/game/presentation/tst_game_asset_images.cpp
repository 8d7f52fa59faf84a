#include "features/game/presentation/game_asset_images.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace ov;
using namespace Qt::StringLiterals;

namespace {

bool writePicture(const QString& file, QSize size, QColor colour)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    return image.save(file, "PNG");
}

bool setModified(const QString& file, const QDateTime& when)
{
    QFile handle(file);
    return handle.open(QIODevice::ReadWrite) && handle.setFileTime(when, QFileDevice::FileModificationTime);
}

} // namespace

class TestGameAssetImages : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A file read before comes back as the same decoded picture (which the
    // painters' scaled copies are keyed on); a changed file is read again,
    // whether its size or only its time changed; an unreadable one is not
    // kept, so it shows once it can be read.
    void aFileIsDecodedOnceWhileItStaysTheSame()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath(u"icon.png"_s);
        DecodedPictureFiles pictures;

        QVERIFY(pictures.image(file).isNull());
        QVERIFY(writePicture(file, QSize(8, 8), Qt::red));
        const QImage first = pictures.image(file);
        QCOMPARE(first.size(), QSize(8, 8));
        QCOMPARE(first.format(), QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(pictures.image(file).cacheKey(), first.cacheKey());

        QVERIFY(writePicture(file, QSize(16, 8), Qt::blue));
        const QImage bigger = pictures.image(file);
        QCOMPARE(bigger.size(), QSize(16, 8));
        QCOMPARE(QColor(bigger.pixel(0, 0)), QColor(Qt::blue));

        // Same size, new content: only the time tells.
        const QDateTime before = QFileInfo(file).lastModified();
        QVERIFY(writePicture(file, QSize(16, 8), Qt::green));
        QVERIFY(setModified(file, before.addSecs(5)));
        QCOMPARE(QColor(pictures.image(file).pixel(0, 0)), QColor(Qt::green));

        QVERIFY(QFile::remove(file));
        QVERIFY(pictures.image(file).isNull());
    }
};

QTEST_GUILESS_MAIN(TestGameAssetImages)
#include "tst_game_asset_images.moc"
