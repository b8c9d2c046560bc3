// The screen's single-byte character set, code page 437, and its Unicode
// equivalents for terminals that show Unicode.
#pragma once

#include <string>

namespace velm {

extern const char32_t kCp437[256];

char32_t cp437ToUnicode(unsigned char byte);
// The byte that shows a Unicode character, or -1 when the code page has none.
int unicodeToCp437(char32_t code);
// A plain ASCII stand-in for terminals that cannot show Unicode.
char asciiFallback(unsigned char byte);

// A character of the code page's Unicode equivalents (all in the Basic
// Multilingual Plane) appended to text in UTF-8.
inline void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace velm
