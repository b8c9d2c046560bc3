// The input vocabulary both event waits share. The console and the plot
// window deliver keys as the same text (one character, or 255 and a scan
// code; a request to close the window is 255 and "k") and the mouse as a
// state of buttons held and a cumulative wheel. keyEvent turns the text
// into the key code the handlers read; InputEdges turns mouse states into
// presses and wheel steps.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velm {

inline constexpr std::string_view kCloseRequestText = "\xFFk";

// The buttons of a mouse reading, the console's and the plot window's alike.
enum MouseButton : unsigned {
    kLeftButton = 1,
    kRightButton = 2,
    kMiddleButton = 4,
};

// Key codes both waits deliver and both loops end on.
inline constexpr std::int32_t kEscapeKeyCode = 27;
inline constexpr std::int32_t kCloseKeyCode = -107;  // the close request

// A key as the handlers see it: letters in upper case, the code of the
// first character, an extended key as minus its scan code.
struct KeyEvent {
    std::int32_t code = 0;  // 0 for an extended key without its scan code
    std::string text;
    bool closeRequest = false;
};

KeyEvent keyEvent(std::string text);

// Presses and wheel steps from successive mouse states. A button counts as
// pressed only when a reading sees it down after an earlier reading saw it
// up, and it was not held as the wait began, so a button still held from the
// last action is not a new press; the wheel steps by the sign of its
// movement since the previous reading, so a quick turn of several notches is
// one step. The wheel position carries over from one wait to the next.
//
// The console's backends queue every button change, so its readings go on
// from one wait to the next (beginWait): a click that arrived, press and
// release, while the program was busy with the event before is read in the
// next wait. The plot window's backend keeps no queue, and its wait starts
// afresh each time (startAfresh), as the console's does after the plot
// window, whose time at the console nobody read.
class InputEdges {
public:
    struct Edges {
        unsigned presses = 0;  // button bits newly down
        int wheelStep = 0;     // -1, 0, +1; +1 away from the user
    };

    // A new wait of the console: the buttons held as it begins (after every
    // event that has arrived) are no presses until released.
    void beginWait(unsigned held) { released_ &= ~held; }
    // Buttons down at the next reading are no presses.
    void startAfresh() { released_ = 0; }
    // The next reading's wheel position is taken as the start, not a step
    // (a window just opened reports where its wheel stands).
    void disarmWheel() { wheelArmed_ = false; }

    Edges read(unsigned buttons, int wheel) {
        Edges e;
        e.presses = buttons & released_;
        released_ = ~buttons;
        if (wheelArmed_) e.wheelStep = (wheel > previousWheel_) - (wheel < previousWheel_);
        wheelArmed_ = true;
        previousWheel_ = wheel;
        return e;
    }

    int previousWheel() const { return previousWheel_; }

private:
    unsigned released_ = ~0u;  // buttons seen up by the last reading
    int previousWheel_ = 0;
    bool wheelArmed_ = true;
};

}  // namespace velm
