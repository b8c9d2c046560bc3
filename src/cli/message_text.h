// Text that came from outside the program (a value typed on the command
// line, a path, a request's key, a material name from Form.txt or
// Wire.txt) on its way into a message or a text report: control characters
// and bytes that are not UTF-8 are written as escapes, so that the text
// stays on its line and cannot move the cursor or colour the terminal.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velm::cli {

// The text with \n, \t and \xNN for the C0 controls, DEL, the C1 controls
// (U+0080 to U+009F, which some terminals obey as escapes) and every byte
// that does not belong to a valid UTF-8 sequence. Other text stays as it is.
std::string escapedText(std::string_view text);

// escapedText in double quotes: how every message shows a value, a path or
// a name as given.
std::string inQuotes(std::string_view text);

// The length of the valid UTF-8 sequence that starts at text[at] (1 for
// ASCII), or 0 when the byte there starts none: a stray continuation byte,
// an overlong form, a surrogate, a code point above U+10FFFF or a sequence
// cut short.
std::size_t utf8SequenceLength(std::string_view text, std::size_t at);

}  // namespace velm::cli
