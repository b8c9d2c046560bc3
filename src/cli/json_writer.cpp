#include "cli/json_writer.h"

#include "cli/message_text.h"

#include <bit>
#include <charconv>
#include <cmath>

namespace velm::cli {

namespace {

// The one positive float whose shortest decimal form (7.038531e-26) lies so
// close to the midpoint between it and its neighbour that the nearest double
// to that decimal rounds to the neighbour. Found by trying every float; it
// and its negative are written with the digits of the double instead.
constexpr std::uint32_t kDoubleRoundingTrap = 0x15ae43fd;

}  // namespace

void appendNumber(std::string& out, float value) {
    if (!std::isfinite(value)) return;
    if ((std::bit_cast<std::uint32_t>(value) & 0x7fffffffu) == kDoubleRoundingTrap) {
        appendNumber(out, static_cast<double>(value));
        return;
    }
    // Straight into the string: a float's shortest form has at most 15 characters.
    const std::size_t size = out.size();
    out.resize(size + 16);
    const auto r = std::to_chars(out.data() + size, out.data() + size + 16, value);
    out.resize(static_cast<std::size_t>(r.ptr - out.data()));
}

void appendNumber(std::string& out, double value) {
    if (!std::isfinite(value)) return;
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, r.ptr);
}

void appendJsonString(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    std::size_t from = 0;  // the start of the text not yet copied
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const bool plain = c >= 0x20 && c != '"' && c != '\\';
        if (plain && c < 0x80) {
            ++i;
            continue;
        }
        const std::size_t length = plain ? utf8SequenceLength(text, i) : 1;
        if (length > 0 && plain) {  // a valid multi-byte sequence, copied as it is
            i += length;
            continue;
        }
        out.append(text.data() + from, i - from);
        from = ++i;
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c >= 0x80) {
                    out += "\xEF\xBF\xBD";  // U+FFFD for a byte that is not UTF-8
                } else {
                    out += "\\u00";
                    out += kHex[c >> 4];
                    out += kHex[c & 15];
                }
        }
    }
    out.append(text.data() + from, text.size() - from);
    out += '"';
}

}  // namespace velm::cli
