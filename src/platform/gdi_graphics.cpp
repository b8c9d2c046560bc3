// The plot window through GDI. The raster's shown page goes to the window
// as an 8-bit device-independent bitmap whose colour table is the raster's
// palette (StretchDIBits at one to one). Keys and the mouse come from the
// window's messages, pumped on the program's thread whenever it reads input
// or pauses; the close box is the close request, not the end of the window.
//
// Map: key mapping (one switch over window_input.h's keys), the window class and procedure, the window
// (GdiWindow: open/close, present, input).
#include <windows.h>
#include <windowsx.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/gdi_graphics.h"
#include "platform/win32_text.h"
#include "platform/window_input.h"

namespace velm {

namespace {

// Shows a raster in a fixed-size window and turns the window's messages into queued key texts and
// mouse state. Messages reach the object through procedure() and handle(), which run only while
// the thread dispatches messages or a Windows call sends one directly. readKey, readMouse and
// pause therefore pump first and then look at the queue and counters that handle() filled. Drawing
// goes the other way: present() and WM_PAINT both call draw(), which reads the raster's shown page
// and palette afresh. open() comes first; without a window the other calls do nothing or return
// defaults, though keys already queued can still be read.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;  // no sizing, no maximize
constexpr wchar_t kClassName[] = L"VelmPlotWindow";

// Keys without a character become the shared keys here and only here
// (window_input.h gives their text). Keys with one, the control characters
// among them, arrive as WM_CHAR.
std::optional<WindowKey> windowKeyFor(WPARAM key) {
    switch (key) {
        case VK_UP: return WindowKey::kUp;
        case VK_DOWN: return WindowKey::kDown;
        case VK_LEFT: return WindowKey::kLeft;
        case VK_RIGHT: return WindowKey::kRight;
        case VK_HOME: return WindowKey::kHome;
        case VK_END: return WindowKey::kEnd;
        case VK_PRIOR: return WindowKey::kPageUp;
        case VK_NEXT: return WindowKey::kPageDown;
        case VK_INSERT: return WindowKey::kInsert;
        case VK_DELETE: return WindowKey::kDelete;
        default: break;
    }
    if (key >= VK_F1 && key <= VK_F10) return functionKey(1 + static_cast<int>(key - VK_F1));
    return std::nullopt;
}

class GdiWindow final : public GraphicsWindow {
public:
    bool open(int width, int height) override {
        close();
        if (!registerClass()) return false;
        RECT frame{0, 0, width, height};
        ::AdjustWindowRectEx(&frame, kStyle, FALSE, 0);
        window_ = ::CreateWindowExW(0, kClassName, L"", kStyle, CW_USEDEFAULT, CW_USEDEFAULT, frame.right - frame.left,
                                    frame.bottom - frame.top, nullptr, nullptr, ::GetModuleHandleW(nullptr), this);
        if (window_ == nullptr) return false;
        raster_.reset(width, height);
        input_.reset();
        down_ = 0;
        ::ShowWindow(window_, SW_SHOW);
        ::SetForegroundWindow(window_);
        present();
        pump();
        return true;
    }

    // In place: the same window at the new size and place, in one step,
    // keeping its focus and the keys that wait in it. A window destroyed
    // and made anew cost wine without a window manager about two seconds
    // (it waits for the manager to confirm the old window withdrawn), and
    // the keys typed meanwhile reached no window: a + or - seemed to act
    // one press late, and the key after it was lost.
    bool reopen(int width, int height, WindowPosition at) override {
        RECT frame{0, 0, width, height};
        ::AdjustWindowRectEx(&frame, kStyle, FALSE, 0);
        const int frameWidth = frame.right - frame.left, frameHeight = frame.bottom - frame.top;
        if (window_ != nullptr) {
            const WindowPosition p = titleBarOnScreen(at, frameWidth);
            if (::SetWindowPos(window_, nullptr, p.x, p.y, frameWidth, frameHeight, SWP_NOZORDER | SWP_NOACTIVATE)) {
                raster_.reset(width, height);
                present();
                return true;
            }
        }
        close();
        if (!open(width, height)) return false;
        move(at);
        return true;
    }

    void close() override {
        if (window_ == nullptr) return;
        HWND window = window_;
        window_ = nullptr;
        ::DestroyWindow(window);
        pump();
        input_.dropKeys();
    }

    void setTitle(std::string_view title) override {
        if (window_ != nullptr) ::SetWindowTextW(window_, utf8ToWide(title).c_str());
    }

    void move(WindowPosition p) override {
        if (window_ == nullptr) return;
        RECT frame{};
        if (!::GetWindowRect(window_, &frame)) return;
        const WindowPosition at = titleBarOnScreen(p, frame.right - frame.left);
        ::SetWindowPos(window_, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    WindowPosition position() override {
        RECT rect{};
        // These are screen coordinates of the outer frame, the same ones move() takes, so a
        // position read here can be handed back to move().
        if (window_ == nullptr || !::GetWindowRect(window_, &rect)) return {};
        return WindowPosition{rect.left, rect.top};
    }

    Raster& raster() override { return raster_; }

    void present() override {
        if (window_ == nullptr) return;
        HDC dc = ::GetDC(window_);
        if (dc == nullptr) return;
        draw(dc);
        ::ReleaseDC(window_, dc);
    }

    std::optional<std::string> readKey() override {
        pump();
        return input_.nextKey();
    }

    WindowMouseReading readMouse() override {
        pump();
        WindowMouseReading r;
        if (window_ == nullptr) return r;
        POINT cursor{};
        ::GetCursorPos(&cursor);
        POINT client = cursor;
        ::ScreenToClient(window_, &client);
        RECT area{};
        ::GetClientRect(window_, &area);
        r.x = client.x;
        r.y = client.y;
        r.inWindow = ::PtInRect(&area, client) && ::WindowFromPoint(cursor) == window_;
        input_.read(r, down_);
        return r;
    }

    void pause() override {
        if (window_ == nullptr) return;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
        pump();
    }

private:
    // The position nearest to p (the frame's corner) at which the title bar
    // (the frame above the client area, frameWidth wide) lies whole on the
    // work area of the monitor the window would be on there, or the nearest.
    WindowPosition titleBarOnScreen(WindowPosition p, int frameWidth) const {
        RECT frame{};
        POINT client{0, 0};
        if (!::GetWindowRect(window_, &frame) || !::ClientToScreen(window_, &client)) return p;
        const TitleBar bar{0, 0, frameWidth, static_cast<int>(client.y - frame.top)};
        const RECT wanted{p.x, p.y, p.x + bar.width, p.y + std::max(bar.height, 1)};
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        if (!::GetMonitorInfoW(::MonitorFromRect(&wanted, MONITOR_DEFAULTTONEAREST), &monitor)) return p;
        const RECT& work = monitor.rcWork;
        const ScreenArea area{work.left, work.top, work.right - work.left, work.bottom - work.top};
        return keepTitleBarOnScreen(p, bar, std::span<const ScreenArea>(&area, 1));
    }

    bool registerClass() {
        if (registered_) return true;
        WNDCLASSEXW c{};
        c.cbSize = sizeof c;
        c.lpfnWndProc = &GdiWindow::procedure;
        c.hInstance = ::GetModuleHandleW(nullptr);
        c.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        c.hbrBackground = static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
        c.lpszClassName = kClassName;
        // A class that is already registered under this name counts as success. GetLastError is
        // consulted only when registration returned 0.
        registered_ = ::RegisterClassExW(&c) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
        return registered_;
    }

    void draw(HDC dc) {
        const int w = raster_.width(), h = raster_.height();
        if (w <= 0 || h <= 0) return;
        // BITMAPINFO declares room for one colour only; this struct puts the full table of 256
        // directly behind the header, where GDI expects it.
        struct {
            BITMAPINFOHEADER header;
            RGBQUAD colours[256];
        } info{};
        info.header.biSize = sizeof info.header;
        info.header.biWidth = w;
        info.header.biHeight = -h;  // top row first
        info.header.biPlanes = 1;
        info.header.biBitCount = 8;
        info.header.biCompression = BI_RGB;
        info.header.biClrUsed = 256;
        const auto palette = raster_.palette();
        // RGBQUAD stores blue first, then green, red and a reserved zero.
        for (int i = 0; i < 256; ++i) info.colours[i] = RGBQUAD{palette[i].b, palette[i].g, palette[i].r, 0};
        const auto page = raster_.page(raster_.shownPage());
        const void* bits = page.data();
        // Rows of a bitmap start on four-byte boundaries.
        const int stride = (w + 3) & ~3;
        if (stride != w) {
            padded_.assign(static_cast<std::size_t>(stride) * h, 0);
            for (int y = 0; y < h; ++y)
                std::copy_n(page.data() + static_cast<std::size_t>(y) * w, w,
                            padded_.data() + static_cast<std::size_t>(y) * stride);
            bits = padded_.data();
        }
        ::StretchDIBits(dc, 0, 0, w, h, 0, 0, w, h, bits, reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS,
                        SRCCOPY);
    }

    void pump() {
        MSG message;
        // The null window handle takes messages for every window of this thread, until none is
        // waiting. TranslateMessage is what posts WM_CHAR for character keys.
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
    }

    void button(unsigned bit, bool down) {
        if (down) {
            down_ |= bit;
            input_.pressed(bit);
            ::SetCapture(window_);
        } else {
            down_ &= ~bit;
            if (down_ == 0) ::ReleaseCapture();
        }
    }

    LRESULT handle(HWND window, UINT message, WPARAM w, LPARAM l) {
        switch (message) {
            case WM_CLOSE: input_.closeRequest(); return 0;
            case WM_DESTROY:
                // Destroyed from outside (not by close()): the close request.
                if (window == window_) {
                    window_ = nullptr;
                    input_.closeRequest();
                }
                return 0;
            case WM_PAINT: {
                PAINTSTRUCT paint;
                HDC dc = ::BeginPaint(window, &paint);
                draw(dc);
                ::EndPaint(window, &paint);
                return 0;
            }
            case WM_ERASEBKGND: return 1;  // the bitmap covers the whole client area
            case WM_CHAR: {
                // A UTF-16 unit: never beyond 0xFFFF.
                const auto character = static_cast<char32_t>(w);
                if (const auto key = controlCharacterKey(character))
                    input_.key(*key);
                else
                    input_.typed(character);
                return 0;
            }
            case WM_KEYDOWN:
                if (const auto key = windowKeyFor(w)) input_.key(*key);
                return 0;
            case WM_LBUTTONDOWN: button(kLeftButton, true); return 0;
            case WM_LBUTTONUP: button(kLeftButton, false); return 0;
            case WM_RBUTTONDOWN: button(kRightButton, true); return 0;
            case WM_RBUTTONUP: button(kRightButton, false); return 0;
            case WM_MBUTTONDOWN: button(kMiddleButton, true); return 0;
            case WM_MBUTTONUP: button(kMiddleButton, false); return 0;
            case WM_MOUSEWHEEL:
                wheelRemainder_ += GET_WHEEL_DELTA_WPARAM(w);
                while (wheelRemainder_ >= WHEEL_DELTA || wheelRemainder_ <= -WHEEL_DELTA) {
                    const int notch = wheelRemainder_ > 0 ? 1 : -1;
                    wheelRemainder_ -= notch * WHEEL_DELTA;
                    input_.wheelTurned(notch);
                }
                return 0;
            case WM_CAPTURECHANGED: down_ = 0; return 0;
            default: break;
        }
        return ::DefWindowProcW(window, message, w, l);
    }

    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
        // WM_NCCREATE carries the this pointer that open() gave CreateWindowExW. It is stored with
        // the window so that later messages find their object.
        if (message == WM_NCCREATE) {
            auto* create = reinterpret_cast<CREATESTRUCTW*>(l);
            ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        }
        auto* self = reinterpret_cast<GdiWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
        // Some messages arrive before WM_NCCREATE, when no object is stored yet; they get the
        // default handling.
        if (self == nullptr) return ::DefWindowProcW(window, message, w, l);
        return self->handle(window, message, w, l);
    }

    HWND window_ = nullptr;
    bool registered_ = false;
    Raster raster_;
    std::vector<std::uint8_t> padded_;
    WindowInput input_;  // the keys waiting, the presses since the last reading, the wheel
    unsigned down_ = 0;  // the buttons held, as the messages tell
    int wheelRemainder_ = 0;  // part of a notch (WHEEL_DELTA) from high-resolution wheels
};

}  // namespace

GraphicsWindow& gdiGraphicsWindow() {
    // Built on the first call; every caller shares this one window object.
    static GdiWindow window;
    return window;
}

}  // namespace velm
