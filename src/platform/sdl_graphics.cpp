// The plot window through SDL2. The library is opened with dlopen when the
// first window is opened: linked directly it would add its start-up cost
// (dozens of shared libraries) to every run of the program, batch runs
// included. Only the SDL types and constants come from the headers.
//
// The connection to the display lives only while a window is open: the
// video subsystem starts at each opening and stops at each closing, so a
// display that went away between two openings is met afresh (the next
// opening fails or reaches the display that is back) and nothing of an
// earlier window, such as a left-over close request, reaches the next one.
// While a window is open, Xlib's error and I/O-error handlers are the
// program's own: an error about the window, the window's destruction from
// outside and the loss of the connection all end up as the window's close
// request, never as Xlib's default exit(1). SDL does not expect Xlib to
// return from an I/O error (it goes on reading replies and properties that
// never came), so every SDL call that may reach the server runs under
// overX(): a broken connection jumps from the I/O-error handler straight
// back there, the call counts as failed, and SDL is asked for nothing more
// but its shut-down. Xlib marks a connection lost before it calls the
// handler and from then on answers every call on it at once with a failure,
// so that shut-down closes both of SDL's connections and frees what the
// window had, and the next opening starts the same copy of SDL afresh
// (endLostVideo). Where the shut-down itself breaks off (SDL's second
// connection found lost in the middle of it, when the server went away), or
// the loss came in the middle of starting SDL or making the window, that
// copy is dropped and the descriptors it opened are closed (dropVideo).
// What the libraries print on standard error meanwhile goes to /dev/null
// when standard error is the terminal, and a write to a closed connection
// fails instead of raising SIGPIPE.
//
// Map: the loaded entry points (SdlApi, XlibApi), the X watch and its
// handlers, the process while the display is in use (DisplayInUse),
// starting and stopping the video subsystem and ending it after a loss,
// the key mapping (one switch over window_input.h's keys), the window (SdlWindow: open/close,
// present, input).
#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <setjmp.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bitset>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "platform/graphics_window.h"
#include "platform/window_input.h"

namespace velm {

namespace {

#define VELM_SDL_FUNCTIONS(X)                                                                           \
    X(SDL_GetNumVideoDisplays) X(SDL_GetDisplayUsableBounds) X(SDL_GetWindowBordersSize)               \
    X(SDL_SetHint) X(SDL_InitSubSystem) X(SDL_GetError) X(SDL_CreateWindow) X(SDL_DestroyWindow)       \
    X(SDL_SetWindowTitle) X(SDL_SetWindowPosition) X(SDL_GetWindowPosition) X(SDL_GetWindowSurface)    \
    X(SDL_UpdateWindowSurface) X(SDL_LockSurface) X(SDL_UnlockSurface) X(SDL_MapRGB) X(SDL_PollEvent)  \
    X(SDL_WaitEventTimeout) X(SDL_GetMouseState) X(SDL_GetMouseFocus) X(SDL_GetWindowID)               \
    X(SDL_StartTextInput) X(SDL_RaiseWindow) X(SDL_GetCurrentVideoDriver) X(SDL_QuitSubSystem)         \
    X(SDL_GetWindowWMInfo) X(SDL_EventState) X(SDL_GetVersion) X(SDL_WasInit) X(SDL_PushEvent)

struct SdlApi {
#define VELM_SDL_POINTER(name) decltype(&::name) name = nullptr;
    VELM_SDL_FUNCTIONS(VELM_SDL_POINTER)
#undef VELM_SDL_POINTER
    bool loaded = false;
    void* library = nullptr;

    bool load() {
        if (loaded) return true;
        library = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!library) library = dlopen("libSDL2.so", RTLD_NOW | RTLD_LOCAL);
        if (!library) return false;
        bool complete = true;
#define VELM_SDL_RESOLVE(name)                                                     \
    name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name));             \
    complete = complete && name != nullptr;
        VELM_SDL_FUNCTIONS(VELM_SDL_RESOLVE)
#undef VELM_SDL_RESOLVE
        if (!complete || SDL_WasInit(SDL_INIT_VIDEO) != 0) {  // not a fresh copy: see forget()
            dlclose(library);
            return false;
        }
        loaded = true;
        return true;
    }

    // Drops the library without letting it clean up, for a copy whose state
    // a loss broke in the middle of a change (dropVideo). The next load()
    // gets a fresh copy, whose state knows nothing of the old connection.
    void forget() {
        if (!loaded) return;
        loaded = false;
        dlclose(library);
        library = nullptr;
    }

    static bool hasDesktopSession() {
        const char* x11 = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        return (x11 && *x11) || (wayland && *wayland);
    }
};

SdlApi sdl;

// The few Xlib calls the program makes itself, from the libX11 that SDL
// loads too (the same library, so the handlers are the ones SDL's
// connections use).
struct XlibApi {
    decltype(&::XSetErrorHandler) XSetErrorHandler = nullptr;
    decltype(&::XSetIOErrorHandler) XSetIOErrorHandler = nullptr;
    decltype(&::XSync) XSync = nullptr;
    decltype(&::XPutBackEvent) XPutBackEvent = nullptr;
    bool loaded = false;

    bool load() {
        if (loaded) return true;
        void* library = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        if (!library) return false;
        XSetErrorHandler = reinterpret_cast<decltype(XSetErrorHandler)>(dlsym(library, "XSetErrorHandler"));
        XSetIOErrorHandler = reinterpret_cast<decltype(XSetIOErrorHandler)>(dlsym(library, "XSetIOErrorHandler"));
        XSync = reinterpret_cast<decltype(XSync)>(dlsym(library, "XSync"));
        XPutBackEvent = reinterpret_cast<decltype(XPutBackEvent)>(dlsym(library, "XPutBackEvent"));
        loaded = XSetErrorHandler && XSetIOErrorHandler && XSync && XPutBackEvent;
        return loaded;
    }
};

XlibApi xlib;

// What the X handlers found out, read by the window on the main thread
// (Xlib calls its handlers on the thread that made the call, and only the
// main thread calls SDL).
struct XWatch {
    Display* display = nullptr;      // SDL's connection while a window is open
    ::Window window = 0;             // the plot window's X id
    bool windowGone = false;         // destroyed from outside, or errors about it
    bool connectionLost = false;
    bool inCall = false;             // inside overX(): a broken connection jumps to `escape`
    sigjmp_buf escape{};
    void (*exitSaved)(void*) = nullptr;  // the program's saving exit, for a loss outside any SDL call
    void* exitContext = nullptr;         // and what it is handed
};

XWatch xwatch;

// Errors are expected once the window or the connection is gone (SDL goes
// on using them until it is told to stop); none of them is worth ending the
// program for, and nothing is printed over the console.
extern "C" int onXError(Display*, XErrorEvent* error) {
    if (xwatch.window != 0 && error->resourceid == xwatch.window) xwatch.windowGone = true;
    return 0;
}

// Called when a connection breaks, SDL's window connection or its second
// one (for waking its event wait) alike, once for each: Xlib has marked it
// lost by then. Inside an SDL call the handler leaves through `escape`:
// only C frames of SDL and Xlib lie between, and SDL is asked for nothing
// but its shut-down afterwards (endLostVideo). Xlib's own way out, exit(1),
// would lose the design; outside any SDL call (which no code path makes)
// the program's saving exit runs instead.
extern "C" int onXIOError(Display*) {
    xwatch.connectionLost = true;
    if (xwatch.inCall) {
        xwatch.inCall = false;
        siglongjmp(xwatch.escape, 1);
    }
    if (xwatch.exitSaved) xwatch.exitSaved(xwatch.exitContext);
    std::_Exit(0);
}

// Runs one SDL (or Xlib) call that may talk to the X server; false when
// a connection broke inside it. The call must leave nothing behind that
// needs undoing: a jump skips the rest of it.
template <class Call>
bool escapingX(Call call) {
    if (sigsetjmp(xwatch.escape, 0) != 0) return false;
    xwatch.inCall = true;
    call();
    xwatch.inCall = false;
    return true;
}

// The same for the window's work: false at once when a connection had
// broken before, for nothing but the shut-down may follow a loss.
template <class Call>
bool overX(Call call) {
    return !xwatch.connectionLost && escapingX(call);
}

// What the process changes for itself while the display is in use.
// Standard error goes to /dev/null when it is the terminal, where the
// console is on show: the libraries' messages would land in the middle of
// its screen. And SIGPIPE is ignored: SDL's connections are sockets, and a
// request written after the server closed one (the window killed, the
// server gone) would end the process at once, where the failed write
// should come back as the loss of the connection (the I/O-error handler).
// It also notes the descriptors open before, so that the sockets a
// dropped copy of SDL opened meanwhile can be told apart and closed.
class DisplayInUse {
public:
    void start() {
        if (started_) return;
        started_ = true;
        openBefore_.reset();
        for (int fd = 0; fd < kNoted; ++fd)
            if (::fcntl(fd, F_GETFD) != -1) openBefore_.set(static_cast<std::size_t>(fd));
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        ::sigaction(SIGPIPE, &ignore, &pipeAction_);
        if (!::isatty(STDERR_FILENO)) return;
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null < 0) return;
        savedError_ = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
        if (savedError_ >= 0) ::dup2(null, STDERR_FILENO);
        ::close(null);
    }
    void stop() {
        if (!started_) return;
        started_ = false;
        ::sigaction(SIGPIPE, &pipeAction_, nullptr);
        if (savedError_ < 0) return;
        ::dup2(savedError_, STDERR_FILENO);
        ::close(savedError_);
        savedError_ = -1;
    }
    // Closes the sockets opened since start(): the connections of a copy
    // of SDL that is dropped, which nothing will use again.
    void closeNewSockets() const {
        if (!started_) return;
        for (int fd = 0; fd < kNoted; ++fd) {
            struct stat st {};
            if (openBefore_.test(static_cast<std::size_t>(fd)) || ::fstat(fd, &st) != 0 || !S_ISSOCK(st.st_mode))
                continue;
            ::close(fd);
        }
    }

private:
    static constexpr int kNoted = 1024;  // FD_SETSIZE: Xlib's connections lie below it
    bool started_ = false;
    int savedError_ = -1;
    struct sigaction pipeAction_ {};
    std::bitset<kNoted> openBefore_;
};

DisplayInUse displayInUse;

void stopVideo();
void dropVideo();
void endLostVideo(SDL_Window* window);

// Starts the video subsystem for one window; fails without a desktop
// display. Over a plain terminal login SDL would otherwise fall back to
// drivers that draw nowhere a user sees (or take over the text console),
// and the plot would wait for input that never comes.
bool startVideo() {
    if (!SdlApi::hasDesktopSession()) return false;
    if (!sdl.load()) return false;
    displayInUse.start();
    // Before SDL opens its connection: SDL keeps the handler it finds and
    // passes errors on to it.
    if (xlib.load()) {
        xlib.XSetErrorHandler(onXError);
        xlib.XSetIOErrorHandler(onXIOError);
    }
    xwatch = XWatch{.exitSaved = xwatch.exitSaved, .exitContext = xwatch.exitContext};
    // The terminal side owns the signals; SDL must not install handlers.
    sdl.SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Closing the one window is the plot's business, not a quit of the
    // program; and the raster goes to the screen through the window
    // surface, which needs no OpenGL (loading it costs a quarter second and
    // a hundred megabytes).
    sdl.SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    sdl.SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // The desktop the environment names (a driver named in SDL_VIDEODRIVER
    // still wins); without this SDL would go on to drivers that show nothing.
    const char* x11 = std::getenv("DISPLAY");
    sdl.SDL_SetHint(SDL_HINT_VIDEODRIVER, x11 && *x11 ? "x11" : "wayland");
    // An X server whose last client went resets itself and drops the
    // connections that arrive meanwhile: the window that was just closed
    // may have been that client. A second and third try get through.
    bool started = false;
    for (int attempt = 0; attempt < 3 && !started; ++attempt) {
        if (attempt > 0) ::usleep(30000);
        if (!overX([&] { started = sdl.SDL_InitSubSystem(SDL_INIT_VIDEO) == 0; })) {
            dropVideo();
            return false;
        }
    }
    if (!started) {
        displayInUse.stop();
        return false;
    }
    const char* driver = sdl.SDL_GetCurrentVideoDriver();
    const std::string_view name = driver ? driver : "";
    if (name != "x11" && name != "wayland") {
        stopVideo();
        return false;
    }
    // The window's destruction comes as an X event that SDL passes on only
    // as a window-manager message.
    sdl.SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    return true;
}

void stopVideo() {
    // Errors still on their way about a window that is gone are taken by
    // the program's handler now, before SDL puts back the one it found.
    if (xwatch.display && xlib.XSync) overX([] { xlib.XSync(xwatch.display, False); });
    if (xwatch.connectionLost) {
        endLostVideo(nullptr);
        return;
    }
    if (!overX([] { sdl.SDL_QuitSubSystem(SDL_INIT_VIDEO); })) {
        dropVideo();
        return;
    }
    xwatch.display = nullptr;
    xwatch.window = 0;
    displayInUse.stop();
}

// After a loss that broke into a change of SDL's state (starting it, making
// the window, shutting down): that copy can be neither used nor shut down,
// so it goes, and with it the error handler it put in front of the
// program's. Its connections are closed here (one may still be live: the
// server goes on sending it events and keeps its resources); what it
// allocated stays behind.
void dropVideo() {
    sdl.forget();
    if (xlib.loaded) xlib.XSetErrorHandler(onXError);
    displayInUse.closeNewSockets();
    xwatch.display = nullptr;
    xwatch.window = 0;
    displayInUse.stop();
}

// After the loss of a connection with the window open and SDL between two
// calls (or with the window just destroyed: `window` null): SDL's own
// shut-down, on the same copy. Xlib answers the calls on the lost
// connection at once with a failure, except that one wait would never end:
// hiding the window waits for the server's UnmapNotify, and a lost
// connection reads no more events, so that event is put in its queue
// beforehand. The shut-down closes both connections (the second may still
// be live: only the window's client was killed) and frees the window's
// buffers; if it breaks off in turn, the copy goes (dropVideo).
// The second connection, for waking an event wait, is written to when an
// event is queued after a wait was broken off (the loss found in pause()),
// and that happens in the middle of destroying the window; so an event is
// queued first, on its own: a server that went away is found there, where
// nothing is left half done but the wake-up itself (its recursive lock
// stays taken by this thread until the shut-down frees it), and the
// shut-down that follows meets both connections marked lost. The queue
// goes with the shut-down.
void endLostVideo(SDL_Window* window) {
    escapingX([] {
        SDL_Event probe{};
        probe.type = SDL_USEREVENT;
        sdl.SDL_PushEvent(&probe);
    });
    if (window && xwatch.display && xwatch.window != 0 && xlib.XPutBackEvent) {
        XEvent unmapped{};
        unmapped.xunmap.type = UnmapNotify;
        unmapped.xunmap.display = xwatch.display;
        unmapped.xunmap.event = xwatch.window;
        unmapped.xunmap.window = xwatch.window;
        xlib.XPutBackEvent(xwatch.display, &unmapped);
    }
    if (!escapingX([window] { if (window) sdl.SDL_DestroyWindow(window); }) ||
        !escapingX([] { sdl.SDL_QuitSubSystem(SDL_INIT_VIDEO); })) {
        dropVideo();
        return;
    }
    if (xlib.loaded) xlib.XSetErrorHandler(onXError);
    xwatch.display = nullptr;
    xwatch.window = 0;
    displayInUse.stop();
}

// Learns SDL's connection and the window's X id.
void watchWindow(SDL_Window* window) {
    SDL_SysWMinfo info{};
    sdl.SDL_GetVersion(&info.version);
    if (!sdl.SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    xwatch.display = info.info.x11.display;
    xwatch.window = info.info.x11.window;
}

// SDL's keys without a character become the shared keys here and only
// here (window_input.h gives their text); printable characters come from
// text input.
std::optional<WindowKey> windowKeyFor(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE: return WindowKey::kEscape;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return WindowKey::kEnter;
        case SDLK_BACKSPACE: return WindowKey::kBackspace;
        case SDLK_TAB: return WindowKey::kTab;
        case SDLK_UP: return WindowKey::kUp;
        case SDLK_DOWN: return WindowKey::kDown;
        case SDLK_LEFT: return WindowKey::kLeft;
        case SDLK_RIGHT: return WindowKey::kRight;
        case SDLK_HOME: return WindowKey::kHome;
        case SDLK_END: return WindowKey::kEnd;
        case SDLK_PAGEUP: return WindowKey::kPageUp;
        case SDLK_PAGEDOWN: return WindowKey::kPageDown;
        case SDLK_INSERT: return WindowKey::kInsert;
        case SDLK_DELETE: return WindowKey::kDelete;
        default: break;
    }
    if (key >= SDLK_F1 && key <= SDLK_F10) return functionKey(1 + (key - SDLK_F1));
    return std::nullopt;
}

class SdlWindow final : public GraphicsWindow {
public:
    bool open(int width, int height) override {
        close();
        if (!startVideo()) return false;
        SDL_Window* window = nullptr;
        if (!overX([&] {
                window = sdl.SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                              SDL_WINDOW_SHOWN);
            })) {
            dropVideo();
            return false;
        }
        if (!window) {
            stopVideo();
            return false;
        }
        window_ = window;
        watchWindow(window_);
        id_ = sdl.SDL_GetWindowID(window_);
        raster_.reset(width, height);
        input_.reset();
        closeRequested_ = false;
        overX([this] {
            sdl.SDL_StartTextInput();
            sdl.SDL_RaiseWindow(window_);
        });
        present();
        return true;
    }

    void close() override {
        if (!window_) return;
        SDL_Window* window = window_;
        window_ = nullptr;
        input_.dropKeys();
        if (xwatch.connectionLost) {
            endLostVideo(window);
            return;
        }
        if (!overX([window] { sdl.SDL_DestroyWindow(window); })) {
            dropVideo();
            return;
        }
        stopVideo();
    }

    void setTitle(std::string_view title) override {
        if (!usable()) return;
        const std::string text(title);
        overX([&] { sdl.SDL_SetWindowTitle(window_, text.c_str()); });
    }

    void move(WindowPosition p) override {
        if (!usable()) return;
        overX([&] {
            const WindowPosition at = titleBarOnScreen(p);
            sdl.SDL_SetWindowPosition(window_, at.x, at.y);
        });
    }

    WindowPosition position() override {
        WindowPosition p;
        if (window_) sdl.SDL_GetWindowPosition(window_, &p.x, &p.y);
        return p;
    }

    Raster& raster() override { return raster_; }

    void present() override {
        if (usable()) overX([this] { draw(); });
    }

    std::optional<std::string> readKey() override {
        pump();
        return input_.nextKey();
    }

    WindowMouseReading readMouse() override {
        pump();
        WindowMouseReading r;
        if (!window_) return r;
        // SDL's own record of the pointer: no call to the server.
        const std::uint32_t state = sdl.SDL_GetMouseState(&r.x, &r.y);
        r.inWindow = sdl.SDL_GetMouseFocus() == window_;
        const unsigned held = ((state & SDL_BUTTON_LMASK) ? kLeftButton : 0u) |
                              ((state & SDL_BUTTON_RMASK) ? kRightButton : 0u) |
                              ((state & SDL_BUTTON_MMASK) ? kMiddleButton : 0u);
        input_.read(r, held);
        return r;
    }

    void pause() override {
        if (!usable() || !overX([] { sdl.SDL_WaitEventTimeout(nullptr, 1); })) ::usleep(1000);
    }

    void setDisplayLossExit(void (*exitSaved)(void*), void* context) override {
        xwatch.exitSaved = exitSaved;
        xwatch.exitContext = context;
    }

private:
    // A window whose display still answers.
    bool usable() const { return window_ && !xwatch.connectionLost && !xwatch.windowGone; }

    // The position nearest to p (the client area's corner, as SDL places
    // windows) at which the window manager's title bar lies on one of the
    // screens' usable areas. A window not framed yet, or without a window
    // manager, keeps its top 24 pixels on the screen instead. Under overX:
    // plain data only.
    WindowPosition titleBarOnScreen(WindowPosition p) {
        int top = 0, left = 0, bottom = 0, right = 0;
        if (sdl.SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) top = left = right = 0;
        const TitleBar bar{-left, -top, raster_.width() + left + right, top > 0 ? top : 24};
        ScreenArea screens[16];
        int count = 0;
        const int displays = std::min(sdl.SDL_GetNumVideoDisplays(), 16);
        for (int i = 0; i < displays; ++i) {
            SDL_Rect r{};
            if (sdl.SDL_GetDisplayUsableBounds(i, &r) == 0) screens[count++] = ScreenArea{r.x, r.y, r.w, r.h};
        }
        return keepTitleBarOnScreen(p, bar, std::span<const ScreenArea>(screens, static_cast<std::size_t>(count)));
    }

    // The raster onto the window surface (under overX: every automatic
    // here is plain data).
    void draw() {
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

    void pump() {
        if (!window_) return;
        if (!usable()) {
            // Gone from outside or with its display: the window's close
            // request, once, as if the user had pressed its close button.
            if (!closeRequested_) input_.closeRequest();
            closeRequested_ = true;
            return;
        }
        SDL_Event e;
        int got = 0;
        while (usable() && overX([&] { got = sdl.SDL_PollEvent(&e); }) && got) {
            switch (e.type) {
                // A quit is no business of the plot's: the close button of its
                // window is the window event below.
                case SDL_QUIT: break;
                case SDL_SYSWMEVENT:
                    if (e.syswm.msg && e.syswm.msg->subsystem == SDL_SYSWM_X11 &&
                        e.syswm.msg->msg.x11.event.type == DestroyNotify &&
                        e.syswm.msg->msg.x11.event.xdestroywindow.window == xwatch.window)
                        xwatch.windowGone = true;
                    break;
                case SDL_WINDOWEVENT:
                    if (e.window.windowID == id_ && e.window.event == SDL_WINDOWEVENT_CLOSE)
                        input_.closeRequest();
                    else if (e.window.windowID == id_ && e.window.event == SDL_WINDOWEVENT_EXPOSED)
                        present();
                    break;
                case SDL_TEXTINPUT:
                    if (e.text.windowID == id_)
                        for (const char* c = e.text.text; *c; ++c) input_.typed(static_cast<unsigned char>(*c));
                    break;
                case SDL_KEYDOWN:
                    if (e.key.windowID == id_)
                        if (const auto key = windowKeyFor(e.key.keysym.sym)) input_.key(*key);
                    break;
                case SDL_MOUSEBUTTONDOWN:
                    if (e.button.windowID == id_) {
                        if (e.button.button == SDL_BUTTON_LEFT) input_.pressed(kLeftButton);
                        if (e.button.button == SDL_BUTTON_RIGHT) input_.pressed(kRightButton);
                        if (e.button.button == SDL_BUTTON_MIDDLE) input_.pressed(kMiddleButton);
                    }
                    break;
                case SDL_MOUSEWHEEL:
                    if (e.wheel.windowID == id_) {
                        const int y = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
                        input_.wheelTurned(y);
                    }
                    break;
                default: break;
            }
        }
        if (!usable()) pump();
    }

    SDL_Window* window_ = nullptr;
    std::uint32_t id_ = 0;
    Raster raster_;
    WindowInput input_;  // the keys waiting, the presses since the last reading, the wheel
    bool closeRequested_ = false;
};

}  // namespace

GraphicsWindow& sdlGraphicsWindow() {
    static SdlWindow window;
    return window;
}

}  // namespace velm
