#pragma once

#include <QImage>
#include <QString>

class QWidget;

namespace ov::test {

// The canvas as drawn, at its own 1280x720 whatever the window's size.
QImage grabCanvas(QWidget* canvas);

// Saves the canvas picture as `name`.png in the folder named by the
// environment variable OV_TEST_PICTURES (the system's temporary folder when
// unset) and answers the file's path, empty when it could not be written.
QString saveCanvasPicture(QWidget* canvas, const QString& name);

} // namespace ov::test
