// The sixteen console colours and the roles they play on the main screen.
// The numbers go to the screen unchanged, for foreground and background alike.
#pragma once

namespace velm {

enum Colour : int {
    kBlack = 0,
    kBlue = 1,
    kGreen = 2,
    kCyan = 3,
    kRed = 4,
    kMagenta = 5,  // "purple" in the help text
    kBrown = 6,
    kLightGrey = 7,
    kDarkGrey = 8,
    kLightBlue = 9,
    kLightGreen = 10,
    kLightCyan = 11,
    kLightRed = 12,
    kLightMagenta = 13,
    kYellow = 14,
    kWhite = 15,
};

struct ColourPair {
    int foreground;
    int background;
};

// Roles, named once.
inline constexpr ColourPair kInputColours{kWhite, kBlue};
inline constexpr ColourPair kResultColours{kWhite, kRed};
inline constexpr ColourPair kDielectricColours{kWhite, kGreen};
inline constexpr ColourPair kMetalColours{kWhite, kMagenta};
inline constexpr ColourPair kCurrentChoiceColours{kBlack, kLightGrey};  // the design's row in a list; optimizing mark
inline constexpr ColourPair kDetailColours{kDarkGrey, kBlack};
inline constexpr ColourPair kPlainColours{kLightGrey, kBlack};          // cleared screen, help pages, action bar
inline constexpr ColourPair kInputMarkerColours{kLightCyan, kBlue};
inline constexpr ColourPair kVariedDigitColours{kBlack, kYellow};

}  // namespace velm
