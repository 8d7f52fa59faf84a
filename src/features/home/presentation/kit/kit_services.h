#pragma once

namespace ov {

class Clock;
class GameImageSource;

// What the kit's widgets draw with: the game's pictures (the synced copy of
// a file first, else the shipped one) and the clock their animations run on.
struct KitServices {
    const GameImageSource& images;
    Clock& clock;
};

} // namespace ov
