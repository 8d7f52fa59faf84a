#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QTextLayout>
#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace ov {

// A one-line text that a widget paints itself, as the picture checks measure
// it: what it needs and the room its box gives it, in canvas pixels. A text
// its design may cut (ellipsis, line limit) fits whatever its width.
struct PaintedText {
    QString key;
    QString text;
    double needed = 0;
    double room = 0;
    bool cutByDesign = false;
};

// The dynamic property under which a widget keeps its painted texts, as a
// list of maps with the fields above. Header-only, so that the picture
// checks can read it without linking the widgets.
inline constexpr const char* kPaintedTextsProperty = "ovPaintedTexts";

// Records the texts `widget` painted last, replacing what it recorded before.
inline void recordPaintedTexts(QWidget* widget, const QList<PaintedText>& texts)
{
    QVariantList list;
    list.reserve(texts.size());
    for (const PaintedText& text : texts) {
        list.append(QVariantMap{{QStringLiteral("key"), text.key},
                                {QStringLiteral("text"), text.text},
                                {QStringLiteral("needed"), text.needed},
                                {QStringLiteral("room"), text.room},
                                {QStringLiteral("cutByDesign"), text.cutByDesign}});
    }
    const QVariant value(list);
    if (widget->property(kPaintedTextsProperty) != value)
        widget->setProperty(kPaintedTextsProperty, value);
}

inline QList<PaintedText> paintedTexts(const QWidget* widget)
{
    QList<PaintedText> texts;
    const QVariantList list = widget->property(kPaintedTextsProperty).toList();
    for (const QVariant& entry : list) {
        const QVariantMap map = entry.toMap();
        texts.append({map.value(QStringLiteral("key")).toString(), map.value(QStringLiteral("text")).toString(),
                      map.value(QStringLiteral("needed")).toDouble(), map.value(QStringLiteral("room")).toDouble(),
                      map.value(QStringLiteral("cutByDesign")).toBool()});
    }
    return texts;
}

// Text a widget wraps itself, as the picture checks read it: each paragraph
// (the text between line breaks the author typed) as the lines it was
// broken into. A widget records only what it wrapped to its width, never
// lines cut to a line limit, whose break is by design.
inline constexpr const char* kWrappedParagraphsProperty = "ovWrappedParagraphs";

inline void recordWrappedParagraphs(QWidget* widget, const QList<QStringList>& paragraphs)
{
    QVariantList list;
    list.reserve(paragraphs.size());
    for (const QStringList& lines : paragraphs)
        list.append(lines);
    const QVariant value(list);
    if (widget->property(kWrappedParagraphsProperty) != value)
        widget->setProperty(kWrappedParagraphsProperty, value);
}

inline QList<QStringList> wrappedParagraphs(const QWidget* widget)
{
    QList<QStringList> paragraphs;
    for (const QVariant& entry : widget->property(kWrappedParagraphsProperty).toList())
        paragraphs.push_back(entry.toStringList());
    return paragraphs;
}

// The first `lineCount` lines of a finished `layout` as paragraphs: a line
// that ends in a line separator (a typed break) closes its paragraph.
inline QList<QStringList> paragraphsOf(const QTextLayout& layout, int lineCount)
{
    QList<QStringList> paragraphs{{}};
    const QString text = layout.text();
    for (int i = 0; i < std::min(lineCount, layout.lineCount()); ++i) {
        const QTextLine line = layout.lineAt(i);
        QString part = text.mid(line.textStart(), line.textLength());
        const bool closes = part.endsWith(QChar::LineSeparator) || part.endsWith(u'\n');
        while (!part.isEmpty() && (part.back() == QChar::LineSeparator || part.back().isSpace()))
            part.chop(1);
        paragraphs.back().append(part);
        if (closes)
            paragraphs.push_back({});
    }
    if (paragraphs.back().isEmpty())
        paragraphs.removeLast();
    return paragraphs;
}

} // namespace ov
