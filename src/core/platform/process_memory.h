#pragma once

namespace ov {

// Readies the process's allocator for the client's large pixel buffers
// (decoded pictures, cross-fade pictures, the window's backing image). On
// virtual machines the first write to fresh memory is slow, page by page: a
// page-sized picture made in fresh memory costs tens of milliseconds in one
// loop turn. So blocks of that size are served from the heap and stay there
// when freed, to be reused rather than mapped afresh, and the heap's next
// stretch is backed by huge pages where the system offers them on request
// (one fault where ordinary pages take hundreds). Only the first call acts;
// elsewhere than on glibc it does nothing.
void preparePixelMemory();

} // namespace ov
