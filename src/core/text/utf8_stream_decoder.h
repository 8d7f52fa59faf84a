#pragma once

#include <QByteArrayView>
#include <QString>

#include <array>
#include <optional>

namespace ov {

// Strict UTF-8 (no over-long forms, surrogates or code points past
// U+10FFFF) that arrives in pieces cut anywhere, decoded as it comes: a
// character cut between two pieces is carried over to the next, and a byte
// that no UTF-8 text can hold at its place is an error the moment it
// arrives, whatever follows it. A byte order mark is a character like any
// other, wherever it stands.
class Utf8StreamDecoder {
public:
    // Appends what `bytes` complete to `text`. False at the first byte that
    // cannot be UTF-8; `text` then holds some of what came before it, and
    // the decoder must be reset before it is used again.
    bool decode(QByteArrayView bytes, QString& text);

    // Whether the bytes so far end on a character boundary: only there may
    // a text end.
    bool atCharacterBoundary() const { return m_cutLength == 0; }

    void reset() { m_cutLength = 0; }

private:
    bool completeCutCharacter(QByteArrayView& bytes, QString& text);

    // The start of a character that the last piece cut off.
    std::array<char, 4> m_cut{};
    qsizetype m_cutLength = 0;
};

// `bytes` as strict UTF-8, whole: none when a byte is not UTF-8 or the last
// character is cut off.
std::optional<QString> decodeStrictUtf8(QByteArrayView bytes);

} // namespace ov
