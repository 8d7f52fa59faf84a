#include "core/text/utf8_stream_decoder.h"

#include <QStringDecoder>

#include <algorithm>

namespace ov {

namespace {

// How many bytes the character that `lead` starts has; 0 when no character
// starts with it.
qsizetype characterLength(quint8 lead)
{
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

bool isContinuation(quint8 byte)
{
    return (byte & 0xC0) == 0x80;
}

// Whether `start`, shorter than the character its first byte begins, can
// still become that character. The second byte's range shuts out over-long
// forms, surrogates and code points past U+10FFFF.
bool canStartCharacter(QByteArrayView start)
{
    const auto lead = static_cast<quint8>(start[0]);
    if (characterLength(lead) <= start.size())
        return false;
    for (qsizetype i = 1; i < start.size(); ++i) {
        const auto byte = static_cast<quint8>(start[i]);
        quint8 low = 0x80;
        quint8 high = 0xBF;
        if (i == 1 && lead == 0xE0)
            low = 0xA0;
        else if (i == 1 && lead == 0xED)
            high = 0x9F;
        else if (i == 1 && lead == 0xF0)
            low = 0x90;
        else if (i == 1 && lead == 0xF4)
            high = 0x8F;
        if (byte < low || byte > high)
            return false;
    }
    return true;
}

// Where a character that `bytes` cut off at their end starts; their end
// when they end on a boundary or with bytes no character could begin with.
qsizetype cutCharacterStart(QByteArrayView bytes)
{
    const qsizetype earliest = std::max<qsizetype>(0, bytes.size() - 3);
    for (qsizetype at = bytes.size() - 1; at >= earliest; --at) {
        const auto byte = static_cast<quint8>(bytes[at]);
        if (!isContinuation(byte))
            return characterLength(byte) > bytes.size() - at ? at : bytes.size();
    }
    return bytes.size();
}

// Appends `bytes`, which must not end inside a character, to `text`. Qt's
// decoder decides, so a text read in pieces is held to the rules a whole
// one is.
bool appendWhole(QByteArrayView bytes, QString& text)
{
    if (bytes.isEmpty())
        return true;
    // Without ConvertInitialBom a mark at the start of each piece would be
    // dropped.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const qsizetype start = text.size();
    text.resize(start + decoder.requiredSpace(bytes.size()));
    const QChar* end = decoder.appendToBuffer(text.data() + start, bytes);
    text.resize(end - text.constData());
    return !decoder.hasError();
}

} // namespace

bool Utf8StreamDecoder::decode(QByteArrayView bytes, QString& text)
{
    if (m_cutLength > 0) {
        if (!completeCutCharacter(bytes, text))
            return false;
        if (m_cutLength > 0)
            return true; // still cut: `bytes` went into it
    }
    const qsizetype whole = cutCharacterStart(bytes);
    if (!appendWhole(bytes.first(whole), text))
        return false;
    const QByteArrayView cut = bytes.sliced(whole);
    if (cut.isEmpty())
        return true;
    if (!canStartCharacter(cut))
        return false;
    std::copy(cut.begin(), cut.end(), m_cut.begin());
    m_cutLength = cut.size();
    return true;
}

bool Utf8StreamDecoder::completeCutCharacter(QByteArrayView& bytes, QString& text)
{
    const qsizetype length = characterLength(static_cast<quint8>(m_cut[0]));
    const qsizetype take = std::min(length - m_cutLength, bytes.size());
    std::copy_n(bytes.begin(), take, m_cut.begin() + m_cutLength);
    m_cutLength += take;
    bytes = bytes.sliced(take);
    const QByteArrayView character(m_cut.data(), m_cutLength);
    if (m_cutLength < length)
        return canStartCharacter(character);
    m_cutLength = 0;
    return appendWhole(character, text);
}

std::optional<QString> decodeStrictUtf8(QByteArrayView bytes)
{
    Utf8StreamDecoder decoder;
    QString text;
    if (!decoder.decode(bytes, text) || !decoder.atCharacterBoundary())
        return std::nullopt;
    return text;
}

} // namespace ov
