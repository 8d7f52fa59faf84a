#pragma once

// What the battle drawing tests share: the effect rows and the measure of a
// picture's ink.

#include <QColor>
#include <QImage>
#include <QTest>

#include <initializer_list>

namespace ov::test {

inline const QColor kStrikeColour = QColor(0xFF, 0x70, 0x43);

// Rows "type" and "t" for every visual type at each of `times`, tagged by
// `format` from the type's name and the time.
inline void addEffectRows(const char* format, std::initializer_list<double> times)
{
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("t");
    const char* names[] = {"attackHit", "skillHit", "magicCast", "magicHit"};
    for (int type = 0; type < 4; ++type) {
        for (double t : times)
            QTest::addRow(format, names[type], t) << type << t;
    }
}

inline double totalAlpha(const QImage& image)
{
    double sum = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            sum += qAlpha(image.pixel(x, y));
    }
    return sum;
}

} // namespace ov::test
