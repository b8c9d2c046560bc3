// Mouse events to the readings the event wait polls.
#include <gtest/gtest.h>

#include "platform/mouse_tracker.h"

namespace velm {
namespace {

// Adds mouse events to a MouseTracker and checks the readings that next() hands out one at a time.
// Button changes are queued, so a click that starts and ends between two polls is still seen as
// two states. Wheel notches are instead summed into a running total. Once nothing is pending,
// next() repeats the last state.
MouseEvent event(MouseEvent::Kind kind, unsigned button = 0, int wheel = 0, int column = 0, int row = 0) {
    MouseEvent e;
    e.kind = kind;
    e.button = button;
    e.wheel = wheel;
    e.column = column;
    e.row = row;
    return e;
}

TEST(MouseTracker, PressAndReleaseTogetherAreReadAsTwoStates) {
    MouseTracker tracker;
    tracker.add(event(MouseEvent::kPress, kLeftButton, 0, 5, 17));
    tracker.add(event(MouseEvent::kRelease, kLeftButton, 0, 5, 17));
    const MouseReading first = tracker.next();
    EXPECT_EQ(first.buttons, kLeftButton);
    EXPECT_EQ(first.column, 5);
    EXPECT_EQ(first.row, 17);
    EXPECT_EQ(tracker.next().buttons, 0u);
    EXPECT_FALSE(tracker.pending());
    EXPECT_EQ(tracker.next().buttons, 0u);  // the state stays
}

TEST(MouseTracker, ReleaseAndPressAgainBetweenReadingsAreBothSeen) {
    MouseTracker tracker;
    tracker.add(event(MouseEvent::kPress, kRightButton));
    EXPECT_EQ(tracker.next().buttons, kRightButton);
    tracker.add(event(MouseEvent::kRelease, kRightButton));
    tracker.add(event(MouseEvent::kPress, kRightButton));
    // If just the latest state were kept, up and down again would look like a button held
    // throughout, and the second click would be lost.
    EXPECT_EQ(tracker.next().buttons, 0u);
    EXPECT_EQ(tracker.next().buttons, kRightButton);
}

TEST(MouseTracker, WheelNotchesBetweenReadingsAddUpToOneReading) {
    MouseTracker tracker;
    for (int i = 0; i < 3; ++i) tracker.add(event(MouseEvent::kWheel, 0, 1, 30, 12));
    EXPECT_EQ(tracker.next().wheel, 3);
    EXPECT_FALSE(tracker.pending());
    tracker.add(event(MouseEvent::kWheel, 0, -1));
    // Reading does not reset the wheel: 3 notches away and 1 back leave 2. A caller gets the
    // movement from the difference between readings.
    EXPECT_EQ(tracker.next().wheel, 2);
}

TEST(MouseTracker, WheelAfterAClickIsNotReadWithTheClick) {
    MouseTracker tracker;
    tracker.add(event(MouseEvent::kPress, kLeftButton, 0, 3, 4));
    tracker.add(event(MouseEvent::kWheel, 0, 1, 3, 4));
    const MouseReading click = tracker.next();
    EXPECT_EQ(click.buttons, kLeftButton);
    EXPECT_EQ(click.wheel, 0);
    EXPECT_EQ(tracker.next().wheel, 1);
}

TEST(MouseTracker, ReleaseWithoutButtonReleasesAll) {
    MouseTracker tracker;
    tracker.add(event(MouseEvent::kPress, kLeftButton));
    tracker.add(event(MouseEvent::kPress, kMiddleButton));
    // An X10 release decodes to button 0, so it has to clear both buttons held here.
    tracker.add(event(MouseEvent::kRelease, 0));
    // The two presses are separate readings and must be taken before the release shows.
    tracker.next();
    tracker.next();
    EXPECT_EQ(tracker.next().buttons, 0u);
}

}  // namespace
}  // namespace velm
