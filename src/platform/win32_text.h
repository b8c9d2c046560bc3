// Text at the edge of the Win32 API: the program's strings are UTF-8, the
// wide ("W") calls take UTF-16. Invalid sequences become U+FFFD either way.
#pragma once

#include <string>
#include <string_view>

namespace velm {

std::wstring utf8ToWide(std::string_view text);
std::string wideToUtf8(std::wstring_view text);

}  // namespace velm
