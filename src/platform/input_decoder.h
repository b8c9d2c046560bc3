// Turns the bytes a terminal sends into keys, mouse events and window
// position reports. Knows the VT100/xterm key sequences (CSI and SS3
// cursor keys, "~" editing keys, function keys), xterm mouse reports in the
// SGR form and the older X10 form, and the answer to the window position
// query. Alt with a key (Escape and the key in one write) is the key alone,
// so that a slip of the Alt key does not read as Escape. The answers to the
// device-attributes and text-area-size queries are reports too. Text pasted
// between the bracketed-paste marks (ESC [ 200 ~ and ESC [ 201 ~) comes as
// keys marked pasted: its printable characters, and Enter for a line end;
// every other control character in it is dropped. Pure: the terminal
// backend feeds it what read() returned.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace velm {

struct MouseEvent {
    enum Kind { kPress, kRelease, kWheel, kMotion };
    Kind kind = kPress;
    unsigned button = 0;  // MouseButton bit for kPress and kRelease (0: all, X10 release)
    int wheel = 0;        // +1 away from the user, -1 towards, for kWheel
    int column = 0;       // 0-based cell
    int row = 0;          // 0-based cell
};

struct DecodedInput {
    // kDeviceAttributes: the answer to the primary device-attributes query
    // (ESC [ ? class ; attributes c); kTextAreaPixels: the answer to CSI 14 t
    // (ESC [ 4 ; height ; width t).
    // kImageLimit: the answer to the graphics-attributes query for the
    // largest sixel image (ESC [ ? 2 ; 0 ; width ; height S).
    enum Kind { kKey, kMouse, kWindowPosition, kDeviceAttributes, kTextAreaPixels, kImageLimit };
    Kind kind = kKey;
    std::string key;      // kKey: one character, or 255 and a scan code
    bool pasted = false;  // kKey: part of a bracketed paste
    MouseEvent mouse;     // kMouse
    int left = 0;         // kWindowPosition, pixels
    int top = 0;
    bool sixel = false;   // kDeviceAttributes: attribute 4, sixel graphics
    int width = 0;        // kTextAreaPixels, kImageLimit
    int height = 0;
};

// Scan codes of the extended keys.
inline constexpr char kExtendedKey = '\xFF';
enum ScanCode : unsigned char {
    kScanF1 = 59, kScanF10 = 68,
    kScanHome = 71, kScanUp = 72, kScanPageUp = 73, kScanLeft = 75, kScanRight = 77,
    kScanEnd = 79, kScanDown = 80, kScanPageDown = 81, kScanInsert = 82, kScanDelete = 83,
    kScanF11 = 133, kScanF12 = 134,
};

class InputDecoder {
public:
    // Decodes what it can; an incomplete sequence at the end is kept until
    // more bytes come or flush() gives it up.
    void feed(const char* bytes, std::size_t count, std::vector<DecodedInput>& out);
    // Bytes kept back, waiting for the rest of a sequence.
    bool pending() const { return !buffer_.empty(); }
    // The rest of a sequence did not come in time: a lone Escape is the
    // Escape key (and ends a paste whose end mark never came); anything else
    // kept back is dropped.
    void flush(std::vector<DecodedInput>& out);

private:
    // Decodes pasted bytes from buffer_[i]; returns where it stopped: after
    // the end mark, or at an incomplete tail.
    std::size_t feedPaste(std::size_t i, std::vector<DecodedInput>& out);

    std::string buffer_;
    bool inPaste_ = false;
    bool pasteAfterReturn_ = false;  // a line feed right after a return is the same line end
};

// How long a lone Escape waits for the rest of a sequence before it counts
// as the Escape key. Terminals send a sequence in one write, so this only
// matters on slow links; it is short enough not to be noticed.
inline constexpr int kEscapeWaitMilliseconds = 20;

}  // namespace velm
