// The page's plot window: the canvas #plot inside #plot-box, shown at the
// size the plot opens it with (one of its four sizes), the raster's shown
// page put into it with its palette. Keys typed while it is open, and its
// clicks and wheel, are queued by the JavaScript side (EM_JS below) as
// numbers and read through the same WindowInput as the other windows' (the
// key texts of graphics_window.h, presses that came and went between two
// readings counted once). pause() suspends the program (ASYNCIFY) until the
// next event, or for at most 50 ms.
#include <emscripten.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/browser_platform.h"

namespace {

// A key is 1, its name's code point count and code points; a mouse event
// is 2, its kind (0 press, 1 release, 3 motion, 4 entering, 5 leaving; 2
// the wheel), the button bit, x and y in the canvas's pixels and the wheel
// notch.
EM_JS(void, velm_plot_attach, (), {
    if (Module.velmPlot) return;
    const canvas = document.getElementById("plot");
    const plot = Module.velmPlot = {events: []};
    Module.velmWake = Module.velmWake || function() {
        const w = Module.velmWaiting;
        Module.velmWaiting = null;
        if (w) w();
    };
    const push = function(values) {
        for (const v of values) plot.events.push(v);
        Module.velmWake();
    };
    const at = function(e) {
        const r = canvas.getBoundingClientRect();
        return [Math.floor((e.clientX - r.left) * canvas.width / r.width),
                Math.floor((e.clientY - r.top) * canvas.height / r.height)];
    };
    const bit = function(button) { return button === 0 ? 1 : button === 2 ? 2 : button === 1 ? 4 : 0; };
    let held = 0;
    canvas.addEventListener("mousedown", function(e) {
        e.preventDefault();
        const b = bit(e.button);
        if (!b) return;
        held |= b;
        const p = at(e);
        push([2, 0, b, p[0], p[1], 0]);
    });
    window.addEventListener("mouseup", function(e) {
        const b = bit(e.button);
        if (!(held & b)) return;
        held &= ~b;
        const p = at(e);
        push([2, 1, b, p[0], p[1], 0]);
    });
    canvas.addEventListener("mousemove", function(e) { const p = at(e); push([2, 3, 0, p[0], p[1], 0]); });
    canvas.addEventListener("mouseenter", function(e) { const p = at(e); push([2, 4, 0, p[0], p[1], 0]); });
    canvas.addEventListener("mouseleave", function(e) { const p = at(e); push([2, 5, 0, p[0], p[1], 0]); });
    canvas.addEventListener("wheel", function(e) {
        e.preventDefault();
        if (e.deltaY === 0) return;
        const p = at(e);
        push([2, 2, 0, p[0], p[1], e.deltaY < 0 ? 1 : -1]);
    }, {passive: false});
    canvas.addEventListener("contextmenu", function(e) { e.preventDefault(); });
    canvas.addEventListener("auxclick", function(e) { e.preventDefault(); });
    document.addEventListener("keydown", function(e) {
        if (!Module.velmPlotOpen) return;
        const t = e.target && e.target.tagName;
        if (t === "INPUT" || t === "SELECT" || t === "TEXTAREA") return;
        if (e.ctrlKey || e.altKey || e.metaKey) return;
        const points = Array.from(e.key, function(ch) { return ch.codePointAt(0); });
        e.preventDefault();
        push([1, points.length].concat(points));
    });
});

EM_JS(void, velm_plot_open, (int width, int height), {
    const canvas = document.getElementById("plot");
    canvas.width = width;
    canvas.height = height;
    Module.velmPlot.events.length = 0;
    Module.velmPlotOpen = true;
    document.getElementById("plot-box").hidden = false;
    if (Module.velmPlotShown) Module.velmPlotShown(true);
});

EM_JS(void, velm_plot_close, (), {
    Module.velmPlotOpen = false;
    document.getElementById("plot-box").hidden = true;
    if (Module.velmPlotShown) Module.velmPlotShown(false);
});

EM_JS(void, velm_plot_title, (const char* title), {
    const t = document.getElementById("plot-title");
    if (t) t.textContent = UTF8ToString(title);
});

EM_JS(void, velm_plot_show, (const std::uint8_t* rgba, int width, int height), {
    const canvas = document.getElementById("plot");
    const image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4).slice(), width, height);
    canvas.getContext("2d").putImageData(image, 0, 0);
    Module.velmPlot.presents = (Module.velmPlot.presents || 0) + 1;
});

EM_JS(int, velm_plot_take, (int* out, int capacity), {
    const events = Module.velmPlot.events;
    let n = 0;
    while (n < events.length && n < capacity) {
        const size = events[n] === 1 ? 2 + events[n + 1] : 6;
        if (n + size > capacity) break;
        n += size;
    }
    HEAP32.set(events.splice(0, n), out >> 2);
    return n;
});

EM_ASYNC_JS(void, velm_plot_wait, (int timeoutMs), {
    if (Module.velmPlot.events.length) return;
    await new Promise(function(resolve) {
        Module.velmWaiting = resolve;
        setTimeout(resolve, timeoutMs);
    });
    Module.velmWaiting = null;
});

}  // namespace

namespace velm {

namespace {

class BrowserGraphicsWindow final : public GraphicsWindow {
public:
    bool open(int width, int height) override {
        velm_plot_attach();
        raster_.reset(width, height);
        rgba_.assign(static_cast<std::size_t>(width) * height * 4, 255);
        input_.reset();
        held_ = 0;
        velm_plot_open(width, height);
        return true;
    }
    void close() override {
        input_.dropKeys();
        velm_plot_close();
    }
    void setTitle(std::string_view title) override { velm_plot_title(std::string(title).c_str()); }
    void move(WindowPosition position) override { position_ = position; }  // the page places the canvas
    WindowPosition position() override { return position_; }
    Raster& raster() override { return raster_; }

    void present() override {
        const auto page = raster_.page(raster_.shownPage());
        for (std::size_t i = 0; i < page.size(); ++i) {
            const Rgb c = raster_.paletteEntry(page[i]);
            rgba_[i * 4] = c.r;
            rgba_[i * 4 + 1] = c.g;
            rgba_[i * 4 + 2] = c.b;
        }
        velm_plot_show(rgba_.data(), raster_.width(), raster_.height());
    }

    std::optional<std::string> readKey() override {
        take();
        return input_.nextKey();
    }
    WindowMouseReading readMouse() override {
        take();
        WindowMouseReading reading = mouse_;
        input_.read(reading, held_);
        return reading;
    }
    void pause() override { velm_plot_wait(50); }

private:
    void take() {
        int buffer[256];
        for (int n; (n = velm_plot_take(buffer, 256)) > 0;) {
            for (int i = 0; i < n;) {
                if (buffer[i] == 1) {
                    const int count = buffer[i + 1];
                    key(std::u32string(buffer + i + 2, buffer + i + 2 + count));
                    i += 2 + count;
                    continue;
                }
                const int kind = buffer[i + 1];
                const auto button = static_cast<unsigned>(buffer[i + 2]);
                mouse_.x = buffer[i + 3];
                mouse_.y = buffer[i + 4];
                switch (kind) {
                case 0: held_ |= button; input_.pressed(button); mouse_.inWindow = true; break;
                case 1: held_ &= ~button; break;
                case 2: input_.wheelTurned(buffer[i + 5]); mouse_.inWindow = true; break;
                case 3: case 4: mouse_.inWindow = true; break;
                case 5: mouse_.inWindow = false; break;
                default: break;
                }
                i += 6;
            }
        }
    }

    void key(const std::u32string& name) {
        if (name.size() == 1) {
            if (const auto control = controlCharacterKey(name[0])) input_.key(*control);
            else input_.typed(name[0]);
            return;
        }
        std::string ascii;
        for (const char32_t c : name) ascii += c < 128 ? static_cast<char>(c) : '?';
        if (const auto k = browserNamedKey(ascii)) input_.key(*k);
    }

    Raster raster_;
    std::vector<std::uint8_t> rgba_;
    WindowInput input_;
    WindowMouseReading mouse_{true, 0, 0, 0, 0};
    unsigned held_ = 0;
    WindowPosition position_{};
};

}  // namespace

GraphicsWindow& browserGraphicsWindow() {
    static BrowserGraphicsWindow window;
    return window;
}

}  // namespace velm
