/*
 * Answers a frame drag by passing the dragged edge, the proposed rectangle and the window's
 * current frame size to applyAspectSizing, then writing the result back.
 */
#include "runner/win32/sizing_message.h"

#include "runner/core/aspect_sizing.h"
#include "runner/win32/window_frame.h"

namespace ov::runner::win32 {

std::optional<LRESULT> handleSizingMessage(HWND window, WPARAM edge, LPARAM proposedRectangle)
{
    auto* proposed = reinterpret_cast<RECT*>(proposedRectangle);
    if (!proposed)
        return std::nullopt;
    const auto frame = readWindowFrame(window);
    if (!frame)
        return std::nullopt;
    // The edge is compared while still a WPARAM, so a huge value becomes 0 and is not cut down to
    // a valid-looking int.
    const Rect sized = applyAspectSizing(edge <= 9 ? int(edge) : 0,
                                         {std::int32_t(proposed->left), std::int32_t(proposed->top),
                                          std::int32_t(proposed->right), std::int32_t(proposed->bottom)},
                                         frame->frame.width, frame->frame.height);
    proposed->left = sized.left;
    proposed->top = sized.top;
    proposed->right = sized.right;
    proposed->bottom = sized.bottom;
    return TRUE;
}

} // namespace ov::runner::win32
