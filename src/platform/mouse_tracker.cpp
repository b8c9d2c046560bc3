#include "platform/mouse_tracker.h"

namespace velm {

void MouseTracker::add(const MouseEvent& event) {
    latest_.column = event.column;
    latest_.row = event.row;
    bool buttonChange = false;
    switch (event.kind) {
    case MouseEvent::kPress:
        buttonChange = (latest_.buttons & event.button) == 0;
        latest_.buttons |= event.button;
        break;
    case MouseEvent::kRelease: {
        // An X10 release does not say which button: all of them are up.
        const unsigned released = event.button == 0 ? latest_.buttons : event.button;
        buttonChange = (latest_.buttons & released) != 0;
        latest_.buttons &= ~released;
        break;
    }
    case MouseEvent::kWheel:
        latest_.wheel += event.wheel;
        break;
    case MouseEvent::kMotion:
        break;
    }
    if (!buttonChange && !queue_.empty() && !queue_.back().buttonChange) {
        queue_.back().reading = latest_;  // collapse wheel and motion
        return;
    }
    queue_.push_back({latest_, buttonChange});
}

MouseReading MouseTracker::next() {
    if (!queue_.empty()) {
        current_ = queue_.front().reading;
        queue_.pop_front();
    }
    return current_;
}

}  // namespace velm
