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

// Qt's raster engine hands every fill taller than 96 device rows to the
// global thread pool in pieces and waits for them. Nearly every fill of the
// scaled canvas is that tall, and waking eight threads for each costs more
// than the pieces save: with one helper thread a frame takes as long and
// the process spends a third to half less CPU (the UI benchmarks). Call once
// the application exists; nothing of ours uses the global pool.
void limitPaintHelperThreads();

} // namespace ov
