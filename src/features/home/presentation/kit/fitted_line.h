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
// often than any of those change.
class FittedLine {
public:
    struct Shown {
        QString text;
        QStaticText shaped;
        double advance = 0;      // of the whole text
        double shownAdvance = 0; // of what shows
    };
    const Shown& fit(const QString& text, const QFont& font, double room, bool elide);

private:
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
