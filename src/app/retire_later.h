#pragma once

#include <QWidget>

namespace ov {

// Takes a page's old content off screen at once and frees it once control
// is back in the event loop: the click that asked for new content may still
// be running inside it.
inline void retireLater(QWidget* content)
{
    if (!content)
        return;
    content->hide();
    content->setParent(nullptr);
    content->deleteLater();
}

} // namespace ov
