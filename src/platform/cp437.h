// The screen's single-byte character set, code page 437, and its Unicode
// equivalents for terminals that show Unicode.
#pragma once

namespace velm {

extern const char32_t kCp437[256];

char32_t cp437ToUnicode(unsigned char byte);
// The byte that shows a Unicode character, or -1 when the code page has none.
int unicodeToCp437(char32_t code);
// A plain ASCII stand-in for terminals that cannot show Unicode.
char asciiFallback(unsigned char byte);

}  // namespace velm
