// What serve and calc --input share, the two commands that answer a stream
// of designs: their input read line by line as it arrives (readLines), a
// JSON request's members as design values (readRequestMembers), and the
// designs evaluated together in order (DesignBatch).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/design_options.h"
#include "cli/report.h"
#include "cli/request_parser.h"
#include "platform/byte_streams.h"

namespace velm::cli {

inline constexpr std::size_t kReadSize = 1 << 16;
// A longer line (its line end aside) is answered as an error and skipped.
inline constexpr std::size_t kMaxLine = 1 << 20;
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";  // U+FEFF in UTF-8
// Answers written at once when this many bytes of them have piled up.
inline constexpr std::size_t kOutputFlush = 1 << 20;

// Reads the input to its end in whatever pieces arrive and calls
// line(text, tooLong) for every line, in order: text without its line end
// ("\n" or "\r\n"), followed in memory by at least kRequestPadding
// readable bytes; tooLong for a line longer than kMaxLine (its line end
// aside), whose text is then not to be read (the rest of such a line is
// skipped).
// A last line without its line end is a line too. beforeRead() is called
// whenever the reader is about to wait for more input, so that the answers
// so far can go out first. Either callback returns false to stop the read;
// readLines then returns false.
template <class Line, class BeforeRead>
bool readLines(ByteSource& input, Line&& line, BeforeRead&& beforeRead) {
    const auto take = [&line](const char* text, std::size_t size) {
        if (size > 0 && text[size - 1] == '\r') --size;
        return line(std::string_view(text, size), size > kMaxLine);
    };
    // The input as it arrives, with room after it for a parser to read past
    // the last line.
    std::vector<char> buffer(kReadSize + kRequestPadding);
    std::size_t begin = 0, end = 0;
    bool skipping = false;  // inside a line too long to take
    for (;;) {
        // Every complete line in the buffer.
        for (;;) {
            const void* found = std::memchr(buffer.data() + begin, '\n', end - begin);
            if (found == nullptr) break;
            const std::size_t newline = static_cast<std::size_t>(static_cast<const char*>(found) - buffer.data());
            // The buffer takes a little more than kMaxLine before it skips;
            // the limit is the same for every line however the input came.
            if (!skipping && !take(buffer.data() + begin, newline - begin)) return false;
            skipping = false;
            begin = newline + 1;
        }
        // The part of a line that remains goes to the front.
        std::memmove(buffer.data(), buffer.data() + begin, end - begin);
        end -= begin;
        begin = 0;
        if (end == buffer.size() - kRequestPadding) {
            if (end >= kMaxLine) {
                if (!skipping && !line(std::string_view(), true)) return false;
                skipping = true;
                end = 0;
            } else {
                buffer.resize(buffer.size() * 2);
            }
        }
        if (!beforeRead()) return false;
        const std::size_t n = input.read(buffer.data() + end, buffer.size() - kRequestPadding - end);
        if (n == 0) break;
        end += n;
    }
    if (end > 0 && !skipping) return take(buffer.data(), end);
    return true;
}

// The words for a line longer than kMaxLine.
std::string tooLongLineError();

// The members of a JSON request that are not design values.
struct RequestExtras {
    const RequestValue* command = nullptr;
    const RequestValue* inductance = nullptr;
    const RequestValue* adjust = nullptr;
};

// Reads a request's members into design values (a text as typed, a number
// in SI units) and the other members it knows; false with the reason for a
// key it does not know or a value that is neither a text nor a number.
// commandWords name the command in the reasons ("serve", "calc --input"),
// whyNoSave says why it takes no "save". The values' texts are views into
// the members.
bool readRequestMembers(std::span<const RequestMember> members, std::string_view commandWords,
                        std::string_view whyNoSave, DesignValues& values, RequestExtras& extras, std::string& error);

// Designs evaluated together, up to kMaxDesigns at a time (evaluateCoils,
// its vector lanes), each answered in the order it was added. An answer
// of another kind that is to come between them settles the batch first.
class DesignBatch {
public:
    static constexpr std::size_t kMaxDesigns = 256;

    void add(std::int64_t place, const CoilDesign& design, std::vector<std::string> notes) {
        places_.push_back({place, std::move(notes)});
        designs_.push_back(design);
    }
    bool full() const { return places_.size() >= kMaxDesigns; }
    bool empty() const { return places_.empty(); }

    // Evaluates the designs added so far and calls answer(place, report) for
    // each, in order; the batch is empty afterwards.
    template <class Answer>
    void settle(const ModelContext& context, Answer&& answer) {
        if (places_.empty()) return;
        results_.assign(places_.size(), CoilResults{});
        evaluateCoils(designs_, context, results_);
        for (std::size_t i = 0; i < places_.size(); ++i) {
            report_.design = designs_[i];
            report_.results = results_[i];
            report_.notes = std::move(places_[i].notes);
            answer(places_[i].place, report_);
        }
        places_.clear();
        designs_.clear();
    }

private:
    struct Place {
        std::int64_t place;
        std::vector<std::string> notes;
    };
    std::vector<Place> places_;
    std::vector<CoilDesign> designs_;
    std::vector<CoilResults> results_;
    Report report_;
};

}  // namespace velm::cli
