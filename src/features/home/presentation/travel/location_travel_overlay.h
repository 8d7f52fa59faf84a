#pragma once

#include "features/home/presentation/kit/kit_services.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

class QLabel;

namespace ov {

class FramedSurface;
class InputBlock;

// The label under the destination's picture: its trimmed name and
// "に移動中", or "移動中" alone without a name.
QString travelingLabelText(const QString& destinationName);

// The destination's picture in a 3:2 frame, black where there is none.
class TravelPicture final : public QWidget {
    Q_OBJECT

public:
    explicit TravelPicture(QImage picture, QWidget* parent = nullptr);
    bool hasPicture() const { return !m_picture.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_picture;
};

// The travel screen: black over the whole home page, the destination's
// picture and name in a framed panel. While it stands nothing on the page
// takes a click, a key, a shortcut or the focus.
class LocationTravelOverlay final : public QWidget {
public:
    LocationTravelOverlay(const KitServices& kit, QWidget* blocked, const QString& destinationName, QImage picture,
                          QWidget* parent = nullptr);
    ~LocationTravelOverlay() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void place();

    QPointer<InputBlock> m_block;
    FramedSurface* m_panel = nullptr;
    QWidget* m_column = nullptr;
    TravelPicture* m_picture = nullptr;
    QLabel* m_label = nullptr;
};

} // namespace ov
