#pragma once

#include <QFont>
#include <QRectF>
#include <QStaticText>
#include <QString>

#include <optional>

namespace ov {

// A line of text as drawn in a room: cut to it with an ellipsis (`elide`) or
// whole, shaped once, with the widths of the whole text and of what shows.
// Worked out again only when the text, the font or (eliding) the room
// changes: a label is painted again on every repaint beneath it, far more
// often than any of those change. A line is measured only as far as the
// canvas could show it: a text of a hundred thousand characters is cut to
// its visible start before anything shapes it.
class FittedLine {
public:
    struct Shown {
        QString text;
        QStaticText shaped;
        double advance = 0;      // of the whole text, or past the canvas: of its visible start
        double shownAdvance = 0; // of what shows
    };
    const Shown& fit(const QString& text, const QFont& font, double room, bool elide);
    // The width the text asks for on one line, measured as fit measures it.
    double naturalAdvance(const QString& text, const QFont& font);

private:
    // The start of a text that reaches past the canvas, and its width.
    struct Measured {
        QString text;
        QFont font;
        QString part;
        double advance = 0;
    };
    const Measured& measure(const QString& text, const QFont& font);
    std::optional<Measured> m_measured;
    struct Key {
        QString text;
        QFont font;
        double room = 0;
        bool elide = false;
        bool operator==(const Key&) const = default;
    };
    std::optional<Key> m_key;
    Shown m_shown;
};

// What a picture of text laid over `glyphBox` (its advances and line
// heights) must cover, within `bounds`: a glyph may stand out of its
// advance, by up to a quarter of the font's line height here.
QRectF glyphPictureArea(const QRectF& glyphBox, const QFont& font, const QRectF& bounds);

} // namespace ov
