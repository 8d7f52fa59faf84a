/*
 * Turns the bytes of an HTTP answer into text, with the character set picked from the Content-Type
 * value. decodeBodyText asks charsetFor for the set, which parses the value in one forward pass
 * with MediaTypeParser and looks its charset parameter up in kCharsetNames. A value that breaks
 * the grammar throws before any of the body is decoded, while a well-formed one that names an
 * unknown charset falls back to Latin-1.
 */
#include "core/net/body_text.h"

#include "core/json/json_errors.h"

#include <QStringDecoder>

#include <array>
#include <string_view>

namespace ov {

namespace {

enum class Charset { Utf8, Latin1, Ascii };

// The registered names and aliases of the three character sets we decode.
constexpr std::array<std::pair<std::string_view, Charset>, 21> kCharsetNames{{
    {"utf-8", Charset::Utf8},
    {"csutf8", Charset::Utf8},
    {"iso-8859-1", Charset::Latin1},
    {"iso_8859-1:1987", Charset::Latin1},
    {"iso-ir-100", Charset::Latin1},
    {"iso_8859-1", Charset::Latin1},
    {"latin1", Charset::Latin1},
    {"l1", Charset::Latin1},
    {"ibm819", Charset::Latin1},
    {"cp819", Charset::Latin1},
    {"csisolatin1", Charset::Latin1},
    {"us-ascii", Charset::Ascii},
    {"ansi_x3.4-1968", Charset::Ascii},
    {"iso-ir-6", Charset::Ascii},
    {"ansi_x3.4-1986", Charset::Ascii},
    {"iso_646.irv:1991", Charset::Ascii},
    {"iso646-us", Charset::Ascii},
    {"us", Charset::Ascii},
    {"ibm367", Charset::Ascii},
    {"cp367", Charset::Ascii},
    {"csascii", Charset::Ascii},
}};

[[noreturn]] void malformed(QByteArrayView text)
{
    throw JsonFormatError("unparsable Content-Type: " + text.toByteArray().toStdString());
}

bool isTokenChar(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Every step starts at m_pos and leaves it just past what it took, and nothing sets it back, so a
// parser is good for one parse.
class MediaTypeParser {
public:
    explicit MediaTypeParser(QByteArrayView text) : m_text(text) {}

    MediaType parse()
    {
        MediaType result;
        skipBlanks();
        result.type = token().toLower();
        expect('/');
        result.subtype = token().toLower();
        for (;;) {
            skipBlanks();
            if (atEnd())
                break;
            expect(';');
            skipBlanks();
            // The ';' seen here is left for expect in the next round: "a/b;;c=d" gives the one
            // parameter c, and a trailing "a/b;" gives none.
            if (atEnd() || peek() == ';')
                continue; // an empty parameter is allowed
            QByteArray name = token().toLower();
            expect('=');
            // A token cannot be empty, so "charset=" throws, while charset="" gives an empty
            // value.
            QByteArray value = !atEnd() && peek() == '"' ? quotedString() : token();
            result.parameters.append({std::move(name), std::move(value)});
        }
        return result;
    }

private:
    bool atEnd() const { return m_pos >= m_text.size(); }
    char peek() const { return m_text[m_pos]; }

    void skipBlanks()
    {
        while (!atEnd() && isBlank(peek()))
            ++m_pos;
    }

    void expect(char c)
    {
        if (atEnd() || peek() != c)
            malformed(m_text);
        ++m_pos;
    }

    QByteArray token()
    {
        const qsizetype start = m_pos;
        while (!atEnd() && isTokenChar(peek()))
            ++m_pos;
        if (m_pos == start)
            malformed(m_text);
        return m_text.sliced(start, m_pos - start).toByteArray();
    }

    QByteArray quotedString()
    {
        expect('"');
        QByteArray value;
        for (;;) {
            if (atEnd())
                malformed(m_text);
            const char c = m_text[m_pos++];
            if (c == '"')
                return value;
            if (c == '\\') {
                if (atEnd())
                    malformed(m_text);
                // The byte after a backslash is taken as it is, past the control check below, so
                // \" adds a quote instead of ending the value.
                value += m_text[m_pos++];
                continue;
            }
            // Where char is signed, bytes from 0x80 up are negative and would fail the test
            // against 0x20; as unsigned they pass.
            const auto byte = static_cast<unsigned char>(c);
            if ((byte < 0x20 && c != '\t') || byte == 0x7f)
                malformed(m_text);
            value += c;
        }
    }

    // Only a view: the bytes must outlive the parser, though the MediaType it returns holds
    // copies.
    QByteArrayView m_text;
    qsizetype m_pos = 0;
};

Charset charsetFor(const std::optional<QByteArray>& contentType)
{
    if (!contentType)
        return Charset::Latin1;
    const MediaType mediaType = MediaType::parse(*contentType);
    const std::optional<QByteArray> charset = mediaType.parameter("charset");
    // parse has put type and subtype in lower case, so == is enough here. The subtype must match
    // whole: "application/problem+json" gives Latin-1.
    if (!charset)
        return mediaType.type == "application" && mediaType.subtype == "json" ? Charset::Utf8 : Charset::Latin1;
    // parse keeps the case of values, and the table's names are lower case.
    const QByteArray name = charset->toLower();
    for (const auto& [alias, value] : kCharsetNames) {
        if (name == QByteArrayView(alias.data(), static_cast<qsizetype>(alias.size())))
            return value;
    }
    return Charset::Latin1;
}

} // namespace

std::optional<QByteArray> MediaType::parameter(QByteArrayView name) const
{
    std::optional<QByteArray> found;
    // No early return, so a later match replaces an earlier one: "text/plain; charset=utf-8;
    // charset=latin1" gives "latin1".
    for (const auto& [key, value] : parameters) {
        if (QByteArrayView(key).compare(name, Qt::CaseInsensitive) == 0)
            found = value;
    }
    return found;
}

MediaType MediaType::parse(QByteArrayView text)
{
    return MediaTypeParser(text).parse();
}

QString decodeBodyText(QByteArrayView body, const std::optional<QByteArray>& contentType)
{
    switch (charsetFor(contentType)) {
    case Charset::Utf8: {
        // A leading byte order mark stays in the text, as the server sent it.
        QStringDecoder decoder(QStringDecoder::Utf8,
                               QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        QString text = decoder.decode(body);
        // Asked only after the QString is made, since that is when the decoder runs. Being
        // stateless, it counts a sequence cut off at the end as an error instead of waiting for
        // more bytes.
        if (decoder.hasError())
            throw JsonFormatError("answer body is not valid UTF-8");
        return text;
    }
    case Charset::Ascii:
        for (const char c : body) {
            if (static_cast<unsigned char>(c) > 0x7f)
                throw JsonFormatError("answer body is not valid US-ASCII");
        }
        // Up to 0x7f, US-ASCII and Latin-1 agree.
        return QString::fromLatin1(body);
    case Charset::Latin1:
        break;
    }
    return QString::fromLatin1(body);
}

QString decodeBodyText(const HttpResponse& response)
{
    return decodeBodyText(response.body, response.header("Content-Type"));
}

} // namespace ov
