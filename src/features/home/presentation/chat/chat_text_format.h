#pragma once

#include "core/time/instant.h"

#include <QString>
#include <QStringView>

namespace ov {

// Chat text sits on a grid: a line holds at most 15 width units (a narrow
// character counts half), a message at most 30 units on at most 2 lines.
inline constexpr double kChatLineWidthUnits = 15;

// Rewraps every line of `text` at 15 units, cluster by cluster: a break goes
// before the cluster that would pass 15, never at a line's start, so no
// cluster splits and no empty line appears. Breaks already there stay.
QString wrapChatText(QStringView text);

enum class TextAffinity { downstream, upstream };

// What a text field holds: its text, the selection and the range an input
// method is composing, offsets in UTF-16 code units (-1: none).
struct ChatEditValue {
    QString text;
    int selectionBase = 0;
    int selectionExtent = 0;
    TextAffinity affinity = TextAffinity::downstream;
    bool isSelectionDirectional = false;
    int composingStart = -1;
    int composingEnd = -1;

    bool isComposing() const { return composingStart >= 0 && composingEnd >= 0; }
    friend bool operator==(const ChatEditValue&, const ChatEditValue&) = default;
};

// Keeps the chat field on the grid while it is edited: an edit that would
// pass the width or the line count is refused whole (the old value is
// kept), an accepted one is rewrapped with its selection carried over.
// Text being composed is accepted as it stands, within the width.
class ChatInputFormatter {
public:
    int maxLines = 2;
    double maxWidthUnits = 30;

    ChatEditValue format(const ChatEditValue& oldValue, const ChatEditValue& newValue) const;
};

// The local time of day of a chat line, "HH:mm".
QString formatChatTime(Instant time);

// A received text as a bubble shows it: "\r\n" and "\r" break the line, any
// other control or separator character shows as U+FFFD. For display only.
QString chatDisplayText(const QString& text);

// Pasted text as the field takes it: "\r\n" and "\r" become "\n", other
// control and separator characters are dropped.
QString cleanPastedChatText(const QString& text);

} // namespace ov
