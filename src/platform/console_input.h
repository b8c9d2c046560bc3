// Console input: keys read without waiting and the state of the mouse.
//
// Keys come as text: printable and control keys as their one character
// (Enter 13, Backspace 8, Escape 27), cursor and editing keys as the
// character 255 followed by their scan code (Up 72, Down 80, Home 71,
// End 79, Page Up 73, Page Down 81), and a request to close the window as
// 255 followed by "k".
//
// Keys come in the order they arrived; what arrived together stays queued
// until read. Pasted text comes as keys too, one character after another
// (Enter for a line end), but a pasted key is not a key typed ahead: after
// a read that gave a key, the next read gives no pasted key, so that a wait
// that drops the keys typed ahead by reading until no key is left (the
// plot window's, the console's after the plot window) leaves the rest of a
// paste for the next wait.
//
// The mouse is read as a state: the cell under it (0-based), a cumulative
// wheel position (+1 per notch away from the user) and the buttons held.
// A backend that learns of the mouse through events must let every button
// change be seen by one reading at least: a press and a release that arrive
// together are read as two states, one after the other.
#pragma once

#include <cstdint>
#include <string>

#include "platform/input_events.h"

namespace velm {


struct MouseReading {
    int column = 0;     // 0-based cell
    int row = 0;        // 0-based cell
    int wheel = 0;      // cumulative notches, +1 away from the user
    unsigned buttons = 0;  // MouseButton bits held down
    friend bool operator==(const MouseReading&, const MouseReading&) = default;
};

class ConsoleInput {
public:
    virtual ~ConsoleInput() = default;

    // One key without waiting; false when none is pending.
    virtual bool readKey(std::string& text) = 0;
    // The mouse as it is now (or the next state not yet read); false when
    // no mouse can be read.
    virtual bool readMouse(MouseReading& reading) = 0;
    // The buttons down now, after every mouse event that has arrived, its
    // reading taken or not.
    virtual unsigned heldButtons() = 0;
    // Blocks in the operating system until input may have arrived, or until
    // timeoutMs milliseconds have passed (negative: no limit). Returns at
    // once while keys or mouse states are waiting to be read. A caller that
    // polls keys and mouse and then calls this sees every change as soon as
    // a one-millisecond poll would, without spending processor time idle.
    virtual void waitForInput(int timeoutMs) = 0;
    // Acts on what other threads asked of the console (the user suspended
    // the program, the window changed its size) without reading input: for
    // a wait that reads another window's input meanwhile.
    virtual void handleNotices() {}
};

}  // namespace velm
