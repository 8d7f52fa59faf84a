#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QWidget>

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

} // namespace ov
