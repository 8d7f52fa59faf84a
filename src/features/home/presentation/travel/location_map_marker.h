#pragma once

#include "features/home/presentation/kit/kit_services.h"

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QWidget>

class QPainter;

namespace ov {

// The look shared by the region and dungeon maps' markers and name labels.
namespace map_marker {

inline const QString kCurrentLocationImage = QStringLiteral("assets/images/actions/currentLocation.png");
inline constexpr double kInnerSize = 28;
inline constexpr double kLabelFontSize = 24;

// The name label's font at a text scale (24 bold).
QFont labelFont(double textScale);
// The name on one line in that font, measured once per text and scale.
double labelTextWidth(const QString& name, double textScale);
double labelTextHeight(double textScale);

// The circle: fill, accent border, soft shadow.
void paintMarkerCircle(QPainter& painter, const QRectF& cell, const QColor& fill, const QColor& accent);
// The map pin drawn in the circle of a location that is not the current one.
void paintMapPin(QPainter& painter, const QRectF& box, const QColor& color);
// The label box with its name: dark, rounded, a thin gold border.
void paintNameLabel(QPainter& painter, const QRectF& box, const QString& name, double textScale);

QColor gold();

} // namespace map_marker

// A marker's inside: the current-place picture, or the painted pin.
class MarkerInnerIcon final : public QWidget {
public:
    MarkerInnerIcon(QImage picture, QColor pinColor, QWidget* parent = nullptr);
    void setOpacity(double opacity);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_picture;
    QColor m_pinColor;
    double m_opacity = 1;
};

// The round marker of a location: keys prefix + "icon-" + id for the circle,
// prefix + "current-icon-" + id or prefix + "shape-" + id for its inside.
class LocationMapMarkerIcon final : public QWidget {
    Q_OBJECT

public:
    LocationMapMarkerIcon(const KitServices& kit, const QString& locationId, const QString& keyPrefix, bool isCurrent,
                          QColor fillColor, QColor accentColor, QWidget* parent = nullptr);

    bool isCurrent() const { return m_isCurrent; }
    double opacity() const { return m_opacity; }
    void setOpacity(double opacity);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_isCurrent;
    QColor m_fill;
    QColor m_accent;
    double m_opacity = 1;
    MarkerInnerIcon* m_inner = nullptr;
};

// A location's name under its marker, on one line.
class MapNameLabel final : public QWidget {
public:
    MapNameLabel(QString name, double textScale, QWidget* parent = nullptr);
    const QString& text() const { return m_name; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_name;
    double m_textScale;
};

// A round tap area holding a marker: reacts inside its circle only, an
// accessible button named after its location. The marker's icon covers it
// and draws its focus ring.
class MapMarkerButton final : public QAbstractButton {
public:
    MapMarkerButton(const QString& name, QWidget* parent = nullptr);

protected:
    bool hitButton(const QPoint& pos) const override;
    void paintEvent(QPaintEvent* event) override;
};

} // namespace ov
