// Keeps the mouse state from mouse events, as a series of readings. Every
// press or release makes a reading of its own, so that a click whose press
// and release arrive between two readings is still seen down once; wheel
// notches and motion between two button changes add up into one reading,
// so that a quick turn of several notches is one change of the wheel.
#pragma once

#include <deque>

#include "platform/console_input.h"
#include "platform/input_decoder.h"

namespace velm {

class MouseTracker {
public:
    void add(const MouseEvent& event);
    // The oldest reading not yet taken, or the current state.
    MouseReading next();
    // Readings waiting to be taken.
    bool pending() const { return !queue_.empty(); }
    // The buttons down after every event added, queued readings or not.
    unsigned heldButtons() const { return latest_.buttons; }

private:
    struct Entry {
        MouseReading reading;
        bool buttonChange;
    };
    MouseReading latest_;   // the state after every event added
    MouseReading current_;  // the last reading taken
    std::deque<Entry> queue_;
};

}  // namespace velm
