#pragma once

#include <Qt>

class QAbstractScrollArea;

namespace ov {

// Makes `area` scroll along `axis` every way a desktop list does, on top of
// the wheel the toolkit gives it:
// - A drag of its content: a press anywhere on the content that then moves
//   more than the start-drag distance scrolls the innermost such list that
//   can scroll, with the pointer. The control that took the press is handed
//   a release away from itself and loses its hover look, and the real
//   release goes nowhere: a drag never taps anything, and nothing looks
//   pressed or hovered while it lasts; once it is let go, what is under the
//   pointer then looks hovered. A press on a control that takes drags
//   itself (text, sliders, scroll bars, drop-downs) never starts one.
// - Page Up, Page Down, Home and End, whenever the list or something in it
//   has the keyboard focus and leaves the key alone.
// The scroll indicator (scroll_indicator.h) enables it on what it wraps and
// adds the drag of its own thumb. Lives as long as `area`.
void enableListScrolling(QAbstractScrollArea* area, Qt::Orientation axis = Qt::Vertical);

// Scrolls `area` along `axis` for one of the keys above; false for another
// key, or when the list has nothing to scroll.
bool scrollListByKey(QAbstractScrollArea* area, Qt::Orientation axis, int key);

} // namespace ov
