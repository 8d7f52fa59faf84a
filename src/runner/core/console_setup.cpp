/*
 * Derives the console steps from three flags; output handed in blocks the reopening but never the
 * allocation.
 */
#include "runner/core/console_setup.h"

namespace ov::runner {

ConsoleSetup consoleSetup(bool attached, bool debuggerPresent, bool outputHandedIn)
{
    ConsoleSetup setup;
    setup.allocate = !attached && debuggerPresent;
    setup.reopenStreams = (attached || setup.allocate) && !outputHandedIn;
    return setup;
}

} // namespace ov::runner
