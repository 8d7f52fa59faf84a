#include "support/canvas_picture.h"

#include <QDir>
#include <QPixmap>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace ov::test {

QImage grabCanvas(QWidget* canvas)
{
    // Rendering the canvas widget itself, not the window, gives canvas
    // pixels at scale 1 with every page and dialog on it.
    QPixmap pixmap(canvas->size());
    pixmap.setDevicePixelRatio(1);
    canvas->render(&pixmap);
    return pixmap.toImage();
}

QString saveCanvasPicture(QWidget* canvas, const QString& name)
{
    const QString folder = qEnvironmentVariableIsSet("OV_TEST_PICTURES") ? qEnvironmentVariable("OV_TEST_PICTURES")
                                                                           : QDir::tempPath();
    if (!QDir().mkpath(folder))
        return {};
    const QString path = QDir(folder).filePath(name + u".png"_s);
    return grabCanvas(canvas).save(path, "PNG") ? path : QString();
}

} // namespace ov::test
