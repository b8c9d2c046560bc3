// The plot window as the program needs it from the window system: open a
// fixed-size window over a Raster, show one of its pages, move it, read keys
// and the mouse. The pixels themselves live in the Raster, which does not
// depend on any window system.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/input_events.h"
#include "platform/raster.h"
#include "platform/window_position.h"

namespace velm {

// Keys arrive as text: one character for printable and control keys, the
// character 255 followed by the scan code for cursor and editing keys, and
// this for the window's close button.
inline constexpr std::string_view kCloseRequestKey = kCloseRequestText;


// The mouse as the graphics window sees it (the console's reading is a
// MouseReading of cells, console_input.h).
struct WindowMouseReading {
    bool inWindow = false;
    int x = 0, y = 0;        // pixels from the window's top left
    int wheel = 0;           // cumulative; +1 per notch away from the user
    unsigned buttons = 0;    // bit 0 left, bit 1 right, bit 2 middle
};

class GraphicsWindow {
public:
    virtual ~GraphicsWindow() = default;

    // Opens a window of width x height pixels that the user cannot resize and
    // resets the raster to that size. False when no graphics display can be
    // opened; nothing is left open then.
    virtual bool open(int width, int height) = 0;
    virtual void close() = 0;
    // The window closed and opened anew at another size, with the raster
    // reset to it (both pages cleared), and moved to `at`. A window may do
    // it in place, in one step; the keys waiting in it may then stay, and
    // keys typed meanwhile reach it. False, and nothing left open, when it
    // cannot be opened again.
    virtual bool reopen(int width, int height, WindowPosition at) {
        close();
        if (!open(width, height)) return false;
        move(at);
        return true;
    }
    // Whether a window of width x height pixels, opened in this one's place,
    // would be shown whole. A window on the desktop always is (the window
    // system places it); a picture on a terminal only within its room.
    virtual bool showsWhole(int width, int height) const {
        (void)width;
        (void)height;
        return true;
    }
    virtual void setTitle(std::string_view title) = 0;
    virtual void move(WindowPosition position) = 0;
    virtual WindowPosition position() = 0;
    virtual Raster& raster() = 0;
    // Puts the raster's shown page on the screen with its palette.
    virtual void present() = 0;
    // The next waiting key, or nothing.
    virtual std::optional<std::string> readKey() = 0;
    virtual WindowMouseReading readMouse() = 0;
    // Waits about a millisecond, less when input arrives.
    virtual void pause() = 0;
    // A window destroyed from outside, or whose display went away, reads as
    // the close request. Where the window system cannot survive the loss of
    // its display, exitSaved(context) runs instead (it must save and end the
    // process). A plain function and its context, for the window system's
    // handler, which is handed neither.
    virtual void setDisplayLossExit(void (*exitSaved)(void* context), void* context) {
        (void)exitSaved;
        (void)context;
    }
};

// The real window, through SDL2. The library is loaded when a window is
// first opened, so that programs that never open one do not pay for it.
GraphicsWindow& sdlGraphicsWindow();

}  // namespace velm
