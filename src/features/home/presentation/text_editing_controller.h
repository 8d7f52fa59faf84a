#pragma once

#include <QString>

namespace ov {

// The text of an input field that must outlive the field's widget (the chat
// input, the bazaar search): the field reads and writes it.
struct TextEditingController {
    QString text;
    int cursorPosition = 0;

    void clear()
    {
        text.clear();
        cursorPosition = 0;
    }
};

} // namespace ov
