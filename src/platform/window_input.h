// What the plot window's backends (gdi_graphics.cpp, sdl_graphics.cpp) do
// alike with their input: the key texts of the keys without a character,
// the queue that keys wait in until readKey, and the buttons and wheel of
// readMouse. Each backend keeps its system's key codes and messages in one
// switch of its own that calls these; the vocabulary is input_events.h's
// and graphics_window.h's.
#pragma once

#include <deque>
#include <optional>
#include <string>

#include "platform/graphics_window.h"
#include "platform/input_decoder.h"
#include "platform/input_events.h"

namespace velm {

// The keys a window system names without a printable character.
enum class WindowKey : unsigned char {
    kEscape, kEnter, kBackspace, kTab,
    kUp, kDown, kLeft, kRight, kHome, kEnd, kPageUp, kPageDown, kInsert, kDelete,
    kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10,
};

// Function key n, 1 to 10.
constexpr WindowKey functionKey(int n) {
    return static_cast<WindowKey>(static_cast<int>(WindowKey::kF1) + (n - 1));
}

// The key's text: the control character of Escape, Enter, Backspace and
// Tab; for the others 255 and the scan code the console's keys have
// (input_decoder.h), so that both reach the handlers as the same key.
inline std::string windowKeyText(WindowKey key) {
    auto extended = [](ScanCode scan) { return std::string{kExtendedKey, static_cast<char>(scan)}; };
    switch (key) {
        case WindowKey::kEscape: return "\x1B";
        case WindowKey::kEnter: return "\r";
        case WindowKey::kBackspace: return "\b";
        case WindowKey::kTab: return "\t";
        case WindowKey::kUp: return extended(kScanUp);
        case WindowKey::kDown: return extended(kScanDown);
        case WindowKey::kLeft: return extended(kScanLeft);
        case WindowKey::kRight: return extended(kScanRight);
        case WindowKey::kHome: return extended(kScanHome);
        case WindowKey::kEnd: return extended(kScanEnd);
        case WindowKey::kPageUp: return extended(kScanPageUp);
        case WindowKey::kPageDown: return extended(kScanPageDown);
        case WindowKey::kInsert: return extended(kScanInsert);
        case WindowKey::kDelete: return extended(kScanDelete);
        default: break;
    }
    // F1 to F10: consecutive scan codes.
    return extended(static_cast<ScanCode>(kScanF1 + (static_cast<int>(key) - static_cast<int>(WindowKey::kF1))));
}

// A control character that arrives as a typed character (Windows' WM_CHAR)
// as its key: Escape, Enter (carriage return), Backspace and Tab; nullopt
// for every other character.
inline std::optional<WindowKey> controlCharacterKey(char32_t character) {
    switch (character) {
        case 27: return WindowKey::kEscape;
        case 13: return WindowKey::kEnter;
        case 8: return WindowKey::kBackspace;
        case 9: return WindowKey::kTab;
        default: return std::nullopt;
    }
}

class WindowInput {
public:
    // A window opened: no key and no press of an earlier one carries over.
    void reset() {
        keys_.clear();
        pressed_ = 0;
    }
    // The window closed: the keys waiting in it go with it.
    void dropKeys() { keys_.clear(); }

    // A typed character: printable ASCII is a key, anything else is
    // dropped (the plot reads no other character).
    void typed(char32_t character) {
        if (character >= 32 && character < 127) keys_.emplace_back(1, static_cast<char>(character));
    }
    void key(WindowKey key) { keys_.push_back(windowKeyText(key)); }
    // The window's close box, or the window gone from outside.
    void closeRequest() { keys_.emplace_back(kCloseRequestKey); }

    // The next waiting key, or nothing.
    std::optional<std::string> nextKey() {
        if (keys_.empty()) return std::nullopt;
        std::string key = std::move(keys_.front());
        keys_.pop_front();
        return key;
    }

    // Buttons (MouseButton bits) went down, and wheel notches turned (+1
    // away from the user).
    void pressed(unsigned buttons) { pressed_ |= buttons; }
    void wheelTurned(int notches) { wheel_ += notches; }

    // The reading's buttons and wheel: the buttons held now and those
    // pressed since the last reading (a press that came and went between
    // two readings still counts once), and the wheel's position since the
    // program began, like a mouse driver's.
    void read(WindowMouseReading& reading, unsigned held) {
        reading.buttons = held | pressed_;
        pressed_ = 0;
        reading.wheel = wheel_;
    }

private:
    std::deque<std::string> keys_;
    unsigned pressed_ = 0;
    int wheel_ = 0;
};

}  // namespace velm
