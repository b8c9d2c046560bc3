// Why a serve request line was refused, in words that do not depend on the
// parser: each parser that refuses a line asks requestLineError, which reads
// the line by the JSON grammar (RFC 8259) on its own.
#include <cmath>
#include <cstdlib>
#include <string>

#include "cli/message_text.h"
#include "cli/request_parser.h"

namespace velm::cli {

namespace {

class GrammarCheck {
public:
    explicit GrammarCheck(std::string_view text) : text_(text) {}

    // The reason, or an empty text for one valid JSON object.
    std::string check() {
        blanks();
        if (at_ == text_.size()) return "not valid JSON: the line is empty";
        const bool object = text_[at_] == '{';
        if (!value()) return tooLarge_ ? "not valid JSON: a number does not fit a double" : "not valid JSON";
        blanks();
        if (at_ != text_.size()) return "not valid JSON: text after the value";
        return object ? std::string() : "a request is a JSON object";
    }

private:
    bool more() const { return at_ < text_.size(); }
    char peek() const { return more() ? text_[at_] : '\0'; }
    void blanks() {
        while (more() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r')) ++at_;
    }
    bool literal(std::string_view word) {
        if (text_.substr(at_, word.size()) != word) return false;
        at_ += word.size();
        return true;
    }
    static bool digit(char c) { return c >= '0' && c <= '9'; }

    // One value, nested to any depth (as nlohmann-json reads it), with the
    // open objects and arrays on a stack of their own.
    bool value() {
        std::string open;  // '{' or '[' for each container entered
        for (;;) {
            blanks();
            const char c = peek();
            if (c == '{' || c == '[') {
                ++at_;
                blanks();
                if (peek() == (c == '{' ? '}' : ']')) {
                    ++at_;
                } else {
                    open += c;
                    if (c == '{' && !key()) return false;
                    continue;
                }
            } else if (!scalar()) {
                return false;
            }
            // After a value: the containers it ends, or the next member.
            for (;;) {
                if (open.empty()) return true;
                blanks();
                if (peek() == (open.back() == '{' ? '}' : ']')) {
                    ++at_;
                    open.pop_back();
                    continue;
                }
                if (peek() != ',') return false;
                ++at_;
                if (open.back() == '{' && !key()) return false;
                break;
            }
        }
    }
    bool key() {
        blanks();
        if (peek() != '"' || !string()) return false;
        blanks();
        if (peek() != ':') return false;
        ++at_;
        return true;
    }
    bool scalar() {
        switch (peek()) {
            case '"': return string();
            case 't': return literal("true");
            case 'f': return literal("false");
            case 'n': return literal("null");
            default: return number();
        }
    }
    bool string() {
        ++at_;
        while (more()) {
            const auto c = static_cast<unsigned char>(peek());
            if (c == '"') return ++at_, true;
            if (c < 0x20) return false;
            if (c == '\\') {
                ++at_;
                const char e = peek();
                if (e == 'u') {
                    for (std::size_t i = at_ + 1; i <= at_ + 4; ++i) {
                        const char h = i < text_.size() ? text_[i] : '\0';
                        if (!digit(h) && !((h | 0x20) >= 'a' && (h | 0x20) <= 'f')) return false;
                    }
                    at_ += 5;
                } else if (std::string_view("\"\\/bfnrt").find(e) != std::string_view::npos && e != '\0') {
                    ++at_;
                } else {
                    return false;
                }
                continue;
            }
            const std::size_t length = utf8SequenceLength(text_, at_);
            if (length == 0) return false;
            at_ += length;
        }
        return false;
    }
    bool number() {
        const std::size_t start = at_;
        if (peek() == '-') ++at_;
        if (peek() == '0') {
            ++at_;
        } else if (digit(peek())) {
            while (digit(peek())) ++at_;
        } else {
            return false;
        }
        if (peek() == '.') {
            ++at_;
            if (!digit(peek())) return false;
            while (digit(peek())) ++at_;
        }
        if (peek() == 'e' || peek() == 'E') {
            ++at_;
            if (peek() == '+' || peek() == '-') ++at_;
            if (!digit(peek())) return false;
            while (digit(peek())) ++at_;
        }
        // Beyond a double: refused by both parsers (one that vanishes below a
        // double both read as 0). The C locale's decimal point is JSON's.
        const std::string digits(text_.substr(start, at_ - start));
        const double v = std::strtod(digits.c_str(), nullptr);
        if (std::isinf(v)) {
            tooLarge_ = true;
            return false;
        }
        return true;
    }

    std::string_view text_;
    std::size_t at_ = 0;
    bool tooLarge_ = false;
};

}  // namespace

std::string requestLineError(std::string_view line) {
    std::string why = GrammarCheck(line).check();
    return why.empty() ? "not valid JSON" : why;
}

bool validRequestObject(std::string_view line) { return GrammarCheck(line).check().empty(); }

}  // namespace velm::cli
