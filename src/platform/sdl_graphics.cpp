// The plot window through SDL2. The library is opened with dlopen when the
// first window is opened: linked directly it would add its start-up cost
// (dozens of shared libraries) to every run of the program, batch runs
// included. Only the SDL types and constants come from the header.
//
// Map: the loaded entry points (SdlApi), the key mapping (one switch), the
// window (SdlWindow: open/close, present, input).
#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <string_view>

#include "platform/graphics_window.h"

namespace velm {

namespace {

#define VELM_SDL_FUNCTIONS(X)                                                                           \
    X(SDL_SetHint) X(SDL_InitSubSystem) X(SDL_GetError) X(SDL_CreateWindow) X(SDL_DestroyWindow)       \
    X(SDL_SetWindowTitle) X(SDL_SetWindowPosition) X(SDL_GetWindowPosition) X(SDL_GetWindowSurface)    \
    X(SDL_UpdateWindowSurface) X(SDL_LockSurface) X(SDL_UnlockSurface) X(SDL_MapRGB) X(SDL_PollEvent)  \
    X(SDL_WaitEventTimeout) X(SDL_GetMouseState) X(SDL_GetMouseFocus) X(SDL_GetWindowID)               \
    X(SDL_StartTextInput) X(SDL_RaiseWindow) X(SDL_GetCurrentVideoDriver) X(SDL_QuitSubSystem)

struct SdlApi {
#define VELM_SDL_POINTER(name) decltype(&::name) name = nullptr;
    VELM_SDL_FUNCTIONS(VELM_SDL_POINTER)
#undef VELM_SDL_POINTER
    bool loaded = false;
    bool videoReady = false;

    bool load() {
        if (loaded) return true;
        void* library = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!library) library = dlopen("libSDL2.so", RTLD_NOW | RTLD_LOCAL);
        if (!library) return false;
        bool complete = true;
#define VELM_SDL_RESOLVE(name)                                                     \
    name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name));             \
    complete = complete && name != nullptr;
        VELM_SDL_FUNCTIONS(VELM_SDL_RESOLVE)
#undef VELM_SDL_RESOLVE
        if (!complete) {
            dlclose(library);
            return false;
        }
        loaded = true;
        return true;
    }

    // The video subsystem once per process; fails without a desktop
    // display. Over a plain terminal login SDL would otherwise fall back to
    // drivers that draw nowhere a user sees (or take over the text console),
    // and the plot would wait for input that never comes.
    bool initVideo() {
        if (videoReady) return true;
        if (!hasDesktopSession()) return false;
        if (!load()) return false;
        // The terminal side owns the signals; SDL must not install handlers.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
        const char* driver = SDL_GetCurrentVideoDriver();
        const std::string_view name = driver ? driver : "";
        if (name != "x11" && name != "wayland") {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return false;
        }
        videoReady = true;
        return true;
    }

    static bool hasDesktopSession() {
        const char* x11 = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        return (x11 && *x11) || (wayland && *wayland);
    }
};

SdlApi sdl;

// Native keys become key text here and only here: printable characters come
// from text input, control keys as their character, cursor and editing keys
// as 255 followed by the scan code.
std::string keyText(SDL_Keycode key) {
    auto extended = [](int scan) { return std::string{'\xFF', static_cast<char>(scan)}; };
    switch (key) {
        case SDLK_ESCAPE: return "\x1B";
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return "\r";
        case SDLK_BACKSPACE: return "\b";
        case SDLK_TAB: return "\t";
        case SDLK_UP: return extended(72);
        case SDLK_DOWN: return extended(80);
        case SDLK_LEFT: return extended(75);
        case SDLK_RIGHT: return extended(77);
        case SDLK_HOME: return extended(71);
        case SDLK_END: return extended(79);
        case SDLK_PAGEUP: return extended(73);
        case SDLK_PAGEDOWN: return extended(81);
        case SDLK_INSERT: return extended(82);
        case SDLK_DELETE: return extended(83);
        default: break;
    }
    if (key >= SDLK_F1 && key <= SDLK_F10) return extended(59 + (key - SDLK_F1));
    return {};
}

class SdlWindow final : public GraphicsWindow {
public:
    bool open(int width, int height) override {
        close();
        if (!sdl.initVideo()) return false;
        window_ = sdl.SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, SDL_WINDOW_SHOWN);
        if (!window_) return false;
        id_ = sdl.SDL_GetWindowID(window_);
        raster_.reset(width, height);
        keys_.clear();
        pressed_ = 0;
        sdl.SDL_StartTextInput();
        sdl.SDL_RaiseWindow(window_);
        present();
        return true;
    }

    void close() override {
        if (!window_) return;
        sdl.SDL_DestroyWindow(window_);
        window_ = nullptr;
        pump();  // let the window system see it go
        keys_.clear();
    }

    void setTitle(std::string_view title) override {
        if (window_) sdl.SDL_SetWindowTitle(window_, std::string(title).c_str());
    }

    void move(WindowPosition p) override {
        if (window_) sdl.SDL_SetWindowPosition(window_, p.x, p.y);
    }

    WindowPosition position() override {
        WindowPosition p;
        if (window_) sdl.SDL_GetWindowPosition(window_, &p.x, &p.y);
        return p;
    }

    Raster& raster() override { return raster_; }

    void present() override {
        if (!window_) return;
        SDL_Surface* surface = sdl.SDL_GetWindowSurface(window_);
        if (!surface) return;
        std::uint32_t colours[256];
        const auto palette = raster_.palette();
        for (int i = 0; i < 256; ++i) colours[i] = sdl.SDL_MapRGB(surface->format, palette[i].r, palette[i].g, palette[i].b);
        if (SDL_MUSTLOCK(surface) && sdl.SDL_LockSurface(surface) != 0) return;
        const auto page = raster_.page(raster_.shownPage());
        const int w = std::min(surface->w, raster_.width()), h = std::min(surface->h, raster_.height());
        const int bytes = surface->format->BytesPerPixel;
        for (int y = 0; y < h; ++y) {
            const std::uint8_t* src = page.data() + static_cast<std::size_t>(y) * raster_.width();
            auto* row = static_cast<std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
            if (bytes == 4) {
                auto* dst = reinterpret_cast<std::uint32_t*>(row);
                for (int x = 0; x < w; ++x) dst[x] = colours[src[x]];
            } else if (bytes == 2) {
                auto* dst = reinterpret_cast<std::uint16_t*>(row);
                for (int x = 0; x < w; ++x) dst[x] = static_cast<std::uint16_t>(colours[src[x]]);
            } else {
                for (int x = 0; x < w; ++x)
                    for (int b = 0; b < bytes; ++b) row[x * bytes + b] = static_cast<std::uint8_t>(colours[src[x]] >> (8 * b));
            }
        }
        if (SDL_MUSTLOCK(surface)) sdl.SDL_UnlockSurface(surface);
        sdl.SDL_UpdateWindowSurface(window_);
    }

    std::optional<std::string> readKey() override {
        pump();
        if (keys_.empty()) return std::nullopt;
        std::string key = std::move(keys_.front());
        keys_.pop_front();
        return key;
    }

    WindowMouseReading readMouse() override {
        pump();
        WindowMouseReading r;
        if (!window_) return r;
        const std::uint32_t state = sdl.SDL_GetMouseState(&r.x, &r.y);
        r.inWindow = sdl.SDL_GetMouseFocus() == window_;
        // A press that came and went between two polls still counts once.
        const unsigned now = ((state & SDL_BUTTON_LMASK) ? 1u : 0u) | ((state & SDL_BUTTON_RMASK) ? 2u : 0u) |
                             ((state & SDL_BUTTON_MMASK) ? 4u : 0u);
        r.buttons = now | pressed_;
        pressed_ = 0;
        r.wheel = wheel_;
        return r;
    }

    void pause() override {
        if (window_) sdl.SDL_WaitEventTimeout(nullptr, 1);
    }

private:
    void pump() {
        if (!sdl.videoReady) return;
        SDL_Event e;
        while (sdl.SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT: keys_.emplace_back(kCloseRequestKey); break;
                case SDL_WINDOWEVENT:
                    if (e.window.windowID == id_ && e.window.event == SDL_WINDOWEVENT_CLOSE)
                        keys_.emplace_back(kCloseRequestKey);
                    else if (e.window.windowID == id_ && e.window.event == SDL_WINDOWEVENT_EXPOSED)
                        present();
                    break;
                case SDL_TEXTINPUT:
                    if (e.text.windowID == id_)
                        for (const char* c = e.text.text; *c; ++c)
                            if (static_cast<unsigned char>(*c) >= 32 && static_cast<unsigned char>(*c) < 127)
                                keys_.emplace_back(1, *c);
                    break;
                case SDL_KEYDOWN:
                    if (e.key.windowID == id_) {
                        std::string text = keyText(e.key.keysym.sym);
                        if (!text.empty()) keys_.push_back(std::move(text));
                    }
                    break;
                case SDL_MOUSEBUTTONDOWN:
                    if (e.button.windowID == id_) {
                        if (e.button.button == SDL_BUTTON_LEFT) pressed_ |= 1;
                        if (e.button.button == SDL_BUTTON_RIGHT) pressed_ |= 2;
                        if (e.button.button == SDL_BUTTON_MIDDLE) pressed_ |= 4;
                    }
                    break;
                case SDL_MOUSEWHEEL:
                    if (e.wheel.windowID == id_) {
                        const int y = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
                        wheel_ += y;
                    }
                    break;
                default: break;
            }
        }
    }

    SDL_Window* window_ = nullptr;
    std::uint32_t id_ = 0;
    Raster raster_;
    std::deque<std::string> keys_;
    unsigned pressed_ = 0;
    int wheel_ = 0;  // cumulative over the whole run, like a mouse driver's
};

}  // namespace

GraphicsWindow& systemGraphicsWindow() {
    static SdlWindow window;
    return window;
}

}  // namespace velm
