// Pictures on a text terminal: what a graphics window drawn as sixel
// images needs from the terminal it shares with the console. The terminal
// says whether it shows sixel images and how many pixels its text area has,
// lends its screen to pictures and gives it back to the console; keys and
// the mouse are read through the console's own input meanwhile.
#pragma once

#include <algorithm>
#include <optional>
#include <string_view>

namespace velm {

struct TerminalPixelSize {
    int width = 0, height = 0;    // the text area in pixels
    int columns = 0, rows = 0;    // and in character cells
    friend bool operator==(const TerminalPixelSize&, const TerminalPixelSize&) = default;
};

// The largest sixel image the terminal shows; a larger one it may cut or
// drop altogether.
struct SixelImageLimit {
    int width = 0, height = 0;
    friend bool operator==(const SixelImageLimit&, const SixelImageLimit&) = default;
};

// What a terminal that does not tell is taken to show: xterm's default
// (its maxGraphicSize resource), and xterm does not answer the query.
inline constexpr SixelImageLimit kUntoldSixelImageLimit{1000, 1000};

// The pixels a picture at the top left cell may take and still be shown
// whole: the text area less its last row (a picture reaching that row
// scrolls the screen and loses its top), and no more than the largest
// image. Where the terminal does not report its text area, the largest
// image alone.
struct PictureRoom {
    int width = 0, height = 0;
    bool holds(int w, int h) const { return w <= width && h <= height; }
};

inline PictureRoom pictureRoom(const std::optional<TerminalPixelSize>& pixels, SixelImageLimit limit) {
    PictureRoom room{limit.width, limit.height};
    if (pixels && pixels->rows > 0) {
        room.width = std::min(room.width, pixels->width);
        room.height = std::min(room.height, pixels->height - pixels->height / pixels->rows);
    }
    return room;
}

class TerminalGraphics {
public:
    virtual ~TerminalGraphics() = default;

    // Whether the terminal shows sixel images: attribute 4 in its answer to
    // the primary device-attributes query. The query goes out once per run,
    // at the first call, which waits at most 100 ms for the answer; a
    // terminal that has not answered by then counts as one without sixel
    // (an answer that comes later is taken for the next call).
    virtual bool sixelImages() = 0;
    // The text area as the terminal reports it (the pixel fields of the
    // window size, or its answer to CSI 14 t); nullopt when it does not.
    virtual std::optional<TerminalPixelSize> pixelSize() = 0;
    // The largest image, as the terminal answers the graphics-attributes
    // query (CSI ? 2 ; 1 S) asked with the device attributes, else
    // kUntoldSixelImageLimit.
    virtual SixelImageLimit imageLimit() = 0;
    // Lends the screen to pictures: it is cleared and the console's cells
    // are not painted until endPictures().
    virtual void beginPictures() = 0;
    // Shows a picture, a complete sixel image, at the top left cell.
    virtual void showPicture(std::string_view sixel) = 0;
    // True once after the screen lost what was shown on it (the terminal
    // changed its size, or the program was suspended and resumed).
    virtual bool pictureLost() = 0;
    // Gives the screen back to the console, which is painted whole.
    virtual void endPictures() = 0;
};

}  // namespace velm
