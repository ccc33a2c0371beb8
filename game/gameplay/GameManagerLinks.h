#pragma once
// What the attempt's controller asks of the pieces around it that are built later: the
// screen flow (which screens follow a win, closing popups after a revive) and the
// progression chest (one step per win). The app implements them; the controller only
// talks through these, so an attempt can be played before those screens exist.

namespace vistrel {

class GameFlow {
public:
    virtual ~GameFlow() = default;
    // The level is won: advance the level number and run the win screens.
    virtual void Win(bool wonOnFirstTry) = 0;
    // Close every popup (the revive offer among them) and go back to the level.
    virtual void ClosePopups() = 0;
};

class ChestProgress {
public:
    virtual ~ChestProgress() = default;
    // One won level's step towards the next chest.
    virtual void IncrementProgress() = 0;
};

} // namespace vistrel
