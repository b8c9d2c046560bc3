/*
 * Encodes the raster's shown page as a sixel image for the terminal, and turns the console's keys
 * and cell-based mouse readings into window input. Nothing is sent until open() has succeeded, and
 * close() gives the screen back to the console. The encoded image stays in image_ between calls,
 * so pause() can send it again without encoding it anew.
 */
#include "platform/sixel_window.h"

#include <algorithm>

#include "platform/sixel_encoder.h"

namespace velm {

bool SixelGraphicsWindow::open(int width, int height) {
    if (open_) close();
    // A refusal leaves the raster as it was, though a window open before is closed by then.
    if (!terminal_.sixelImages()) return false;
    raster_.reset(width, height);
    pixels_ = terminal_.pixelSize();
    limit_ = terminal_.imageLimit();
    terminal_.beginPictures();
    image_.clear();
    open_ = true;
    return true;
}

void SixelGraphicsWindow::close() {
    if (!open_) return;
    open_ = false;
    terminal_.endPictures();
}

void SixelGraphicsWindow::present() {
    if (!open_) return;
    const auto page = raster_.page(raster_.shownPage());
    const int width = raster_.width(), height = raster_.height();
    image_.clear();
    if (width > limit_.width || height > limit_.height) {
        // Larger than the terminal shows: its top left part, which the
        // terminal would otherwise drop whole or cut.
        const int w = std::min(width, limit_.width), h = std::min(height, limit_.height);
        // The encoder takes rows w apart while the page has them width apart, so each is copied on
        // its own: 1200 x 800 under a limit of 1000 x 1000 becomes 1000 x 800.
        cropped_.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        for (int y = 0; y < h; ++y)
            std::copy_n(page.begin() + static_cast<std::ptrdiff_t>(y) * width, w,
                        cropped_.begin() + static_cast<std::ptrdiff_t>(y) * w);
        appendSixel(w, h, cropped_, raster_.palette(), image_);
    } else {
        appendSixel(width, height, page, raster_.palette(), image_);
    }
    terminal_.showPicture(image_);
}

std::optional<std::string> SixelGraphicsWindow::readKey() {
    std::string text;
    if (!input_.readKey(text)) return std::nullopt;
    return text;
}

WindowMouseReading SixelGraphicsWindow::readMouse() {
    MouseReading cell;
    WindowMouseReading m;
    if (!input_.readMouse(cell)) return m;
    m.wheel = cell.wheel;
    m.buttons = cell.buttons;
    m.inWindow = true;
    if (pixels_ && pixels_->columns > 0 && pixels_->rows > 0) {
        // The middle of the cell, in the terminal's pixels, which are the
        // picture's: it starts at the top left cell.
        const long long cellWidth = pixels_->width / pixels_->columns, cellHeight = pixels_->height / pixels_->rows;
        // With 800 pixels over 80 columns a cell is 10 wide, so column 3 gives x = 35.
        m.x = static_cast<int>(cell.column * cellWidth + cellWidth / 2);
        m.y = static_cast<int>(cell.row * cellHeight + cellHeight / 2);
        m.inWindow = m.x < raster_.width() && m.y < raster_.height();
    }
    return m;
}

void SixelGraphicsWindow::pause() {
    input_.waitForInput(1);
    if (open_ && terminal_.pictureLost()) {
        // A resize may change the pixels per cell, which readMouse() works out from this.
        pixels_ = terminal_.pixelSize();
        if (!image_.empty()) terminal_.showPicture(image_);
    }
}

}  // namespace velm
