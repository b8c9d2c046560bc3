// Map:
//   feed         - splits the byte stream into plain keys and sequences
//   decodeCsi    - ESC [ ... final byte: cursor keys, "~" keys, mouse, reports
//                  (window position, text-area pixels, device attributes)
//   decodeX10    - ESC [ M b x y, the older mouse report
//   utf8ToCp437  - typed characters beyond ASCII become code page 437 bytes
//   feedPaste    - the text between the bracketed-paste marks
#include "platform/input_decoder.h"

#include <cstdint>
#include <string_view>

#include "platform/console_input.h"
#include "platform/cp437.h"

namespace velm {

namespace {

DecodedInput keyOf(char c) {
    DecodedInput in;
    in.key = std::string(1, c);
    return in;
}

DecodedInput extendedKey(unsigned char scan) {
    DecodedInput in;
    in.key = std::string{kExtendedKey, static_cast<char>(scan)};
    return in;
}

// Parameters of a CSI sequence: numbers separated by ';'.
std::vector<int> parameters(const std::string& text) {
    std::vector<int> values{0};
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            if (values.back() < 100000) values.back() = values.back() * 10 + (c - '0');
        } else if (c == ';' || c == ':') {
            values.push_back(0);
        }
    }
    return values;
}

// xterm mouse button code (SGR or X10 after subtracting 32) to an event.
bool mouseEvent(int code, int column, int row, bool release, MouseEvent& event) {
    event.column = column;
    event.row = row;
    const int low = code & 3;
    if (code & 64) {  // wheel: 64 away from the user, 65 towards; 66, 67 sideways
        if (low > 1) return false;
        event.kind = MouseEvent::kWheel;
        event.wheel = low == 0 ? 1 : -1;
        return !release;
    }
    if (code & 32) {  // motion with or without a button
        event.kind = MouseEvent::kMotion;
        return true;
    }
    if (code & 128) return false;  // extra buttons
    static constexpr unsigned kButtons[4] = {kLeftButton, kMiddleButton, kRightButton, 0};
    event.button = kButtons[low];
    if (low == 3) {  // X10 release: no button named
        event.kind = MouseEvent::kRelease;
        return true;
    }
    event.kind = release ? MouseEvent::kRelease : MouseEvent::kPress;
    return true;
}

unsigned char tildeKey(int code) {
    switch (code) {
    case 1: case 7: return kScanHome;
    case 2: return kScanInsert;
    case 3: return kScanDelete;
    case 4: case 8: return kScanEnd;
    case 5: return kScanPageUp;
    case 6: return kScanPageDown;
    case 11: case 12: case 13: case 14: case 15: return static_cast<unsigned char>(kScanF1 + code - 11);
    case 17: case 18: case 19: case 20: case 21: return static_cast<unsigned char>(kScanF1 + 5 + code - 17);
    case 23: return kScanF11;
    case 24: return kScanF12;
    default: return 0;
    }
}

unsigned char letterKey(char final) {
    switch (final) {
    case 'A': return kScanUp;
    case 'B': return kScanDown;
    case 'C': return kScanRight;
    case 'D': return kScanLeft;
    case 'H': return kScanHome;
    case 'F': return kScanEnd;
    case 'P': return kScanF1;
    case 'Q': return kScanF1 + 1;
    case 'R': return kScanF1 + 2;
    case 'S': return kScanF1 + 3;
    default: return 0;
    }
}

void decodeCsi(const std::string& body, char final, std::vector<DecodedInput>& out) {
    if (!body.empty() && body[0] == '<') {  // SGR mouse: ESC [ < b ; x ; y M|m
        const auto p = parameters(body.substr(1));
        if (p.size() < 3 || (final != 'M' && final != 'm')) return;
        DecodedInput in;
        in.kind = DecodedInput::kMouse;
        if (mouseEvent(p[0], p[1] - 1, p[2] - 1, final == 'm', in.mouse)) out.push_back(in);
        return;
    }
    if (!body.empty() && body[0] == '?' && final == 'c') {  // device attributes: ESC [ ? class ; a ; b ... c
        const auto p = parameters(body.substr(1));
        DecodedInput in;
        in.kind = DecodedInput::kDeviceAttributes;
        for (std::size_t k = 1; k < p.size(); ++k) in.sixel = in.sixel || p[k] == 4;  // after the class
        out.push_back(in);
        return;
    }
    if (!body.empty() && body[0] == '?' && final == 'S') {  // graphics attributes: ESC [ ? item ; status ; values S
        const auto p = parameters(body.substr(1));
        if (p.size() >= 4 && p[0] == 2 && p[1] == 0) {  // item 2, the sixel geometry; status 0, success
            DecodedInput in;
            in.kind = DecodedInput::kImageLimit;
            in.width = p[2];
            in.height = p[3];
            out.push_back(in);
        }
        return;
    }
    if (!body.empty() && (body[0] < '0' || body[0] > ';')) return;  // private forms we do not use
    const auto p = parameters(body);
    if (final == '~') {
        if (const auto scan = tildeKey(p[0])) out.push_back(extendedKey(scan));
        return;
    }
    if (final == 't') {  // answers to the position query (3) and the text-area size query (4)
        if (p.size() >= 3 && p[0] == 3) {
            DecodedInput in;
            in.kind = DecodedInput::kWindowPosition;
            in.left = p[1];
            in.top = p[2];
            out.push_back(in);
        } else if (p.size() >= 3 && p[0] == 4) {
            DecodedInput in;
            in.kind = DecodedInput::kTextAreaPixels;
            in.height = p[1];
            in.width = p[2];
            out.push_back(in);
        }
        return;
    }
    if (const auto scan = letterKey(final)) out.push_back(extendedKey(scan));
}

// Length of the UTF-8 sequence a lead byte starts, 0 if it is no lead byte.
std::size_t utf8Length(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// Decodes the UTF-8 character at text[i]: a character beyond ASCII becomes
// its code page 437 byte, or nothing if it has none. Returns the bytes
// used, 0 when the character is not complete yet.
std::size_t utf8Key(const std::string& text, std::size_t i, std::vector<DecodedInput>& out, bool pasted) {
    const auto c = static_cast<unsigned char>(text[i]);
    const std::size_t length = utf8Length(c);
    if (length == 0) return 1;  // stray continuation byte
    if (i + length > text.size()) return 0;
    char32_t code = c & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
    for (std::size_t k = 1; k < length; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        if ((b & 0xC0) != 0x80) return 1;
        code = (code << 6) | (b & 0x3F);
    }
    const int byte = unicodeToCp437(code);
    // 255 would read as the start of an extended key.
    if (byte > 0 && byte != 0xFF) {
        out.push_back(keyOf(static_cast<char>(byte)));
        out.back().pasted = pasted;
    }
    return length;
}

constexpr std::string_view kPasteStart = "\x1b[200~";
constexpr std::string_view kPasteEnd = "\x1b[201~";

}  // namespace

std::size_t InputDecoder::feedPaste(std::size_t i, std::vector<DecodedInput>& out) {
    const std::size_t n = buffer_.size();
    auto pasteKey = [&](char c) {
        out.push_back(keyOf(c));
        out.back().pasted = true;
    };
    while (i < n) {
        const auto c = static_cast<unsigned char>(buffer_[i]);
        const bool afterReturn = pasteAfterReturn_;
        pasteAfterReturn_ = c == '\r';
        if (c == 0x1B) {
            const std::string_view rest = std::string_view(buffer_).substr(i, kPasteEnd.size());
            if (rest == kPasteEnd) {
                inPaste_ = false;
                pasteAfterReturn_ = false;
                return i + kPasteEnd.size();
            }
            if (kPasteEnd.starts_with(rest)) return i;  // the end mark may be on its way
            ++i;  // a control character: dropped
            continue;
        }
        if (c == '\r' || (c == '\n' && !afterReturn)) {
            pasteKey('\r');
        } else if (c >= 0x20 && c < 0x7F) {
            pasteKey(static_cast<char>(c));
        } else if (c >= 0x80) {
            const std::size_t used = utf8Key(buffer_, i, out, true);
            if (used == 0) return i;
            i += used;
            continue;
        }
        ++i;
    }
    return i;
}

void InputDecoder::feed(const char* bytes, std::size_t count, std::vector<DecodedInput>& out) {
    buffer_.append(bytes, count);
    std::size_t i = 0;
    const std::size_t n = buffer_.size();
    while (i < n) {
        if (inPaste_) {
            const std::size_t stop = feedPaste(i, out);
            if (inPaste_) {  // the end mark has not come yet
                i = stop;
                break;
            }
            i = stop;
            continue;
        }
        const auto c = static_cast<unsigned char>(buffer_[i]);
        if (c == 0x1B) {
            if (i + 1 >= n) break;  // might be the start of a sequence
            const char next = buffer_[i + 1];
            if (next == '[') {
                if (i + 2 < n && buffer_[i + 2] == 'M') {  // X10 mouse: three raw bytes follow
                    if (i + 6 > n) break;
                    DecodedInput in;
                    in.kind = DecodedInput::kMouse;
                    const int code = static_cast<unsigned char>(buffer_[i + 3]) - 32;
                    const int x = static_cast<unsigned char>(buffer_[i + 4]) - 33;
                    const int y = static_cast<unsigned char>(buffer_[i + 5]) - 33;
                    if (mouseEvent(code, x, y, false, in.mouse)) out.push_back(in);
                    i += 6;
                    continue;
                }
                std::size_t j = i + 2;
                while (j < n && !(buffer_[j] >= 0x40 && buffer_[j] <= 0x7E)) ++j;
                if (j >= n) break;  // incomplete
                if (std::string_view(buffer_).substr(i, j + 1 - i) == kPasteStart) {
                    inPaste_ = true;
                    pasteAfterReturn_ = false;
                } else {
                    decodeCsi(buffer_.substr(i + 2, j - i - 2), buffer_[j], out);
                }
                i = j + 1;
                continue;
            }
            if (next == 'O') {  // SS3: application cursor keys and F1 to F4
                if (i + 2 >= n) break;
                if (const auto scan = letterKey(buffer_[i + 2])) out.push_back(extendedKey(scan));
                i += 3;
                continue;
            }
            const auto following = static_cast<unsigned char>(next);
            if (following >= 0x20 && following < 0x7F) {  // Alt with a key: the key alone
                out.push_back(keyOf(next));
                i += 2;
                continue;
            }
            out.push_back(keyOf('\x1B'));  // Escape, followed by a control key
            ++i;
            continue;
        }
        if (c == 0x7F) {  // the Backspace key of most terminals
            out.push_back(keyOf('\b'));
            ++i;
            continue;
        }
        if (c < 0x80) {
            out.push_back(keyOf(static_cast<char>(c)));
            ++i;
            continue;
        }
        const std::size_t used = utf8Key(buffer_, i, out, false);
        if (used == 0) break;  // the rest of the character has not come yet
        i += used;
    }
    buffer_.erase(0, i);
}

void InputDecoder::flush(std::vector<DecodedInput>& out) {
    if (inPaste_) {
        // Kept back inside a paste: part of an end mark that did not come.
        // A lone Escape there is the user's key: a paste without its end
        // mark must not swallow every key from then on.
        if (buffer_ == "\x1B") {
            inPaste_ = false;
            out.push_back(keyOf('\x1B'));
        }
        buffer_.clear();
        return;
    }
    if (!buffer_.empty() && buffer_[0] == '\x1B') {
        out.push_back(keyOf('\x1B'));
        const std::string rest = buffer_.substr(1);
        buffer_.clear();
        if (!rest.empty() && rest[0] != '[' && rest[0] != 'O') feed(rest.data(), rest.size(), out);
        return;
    }
    buffer_.clear();
}

}  // namespace velm
