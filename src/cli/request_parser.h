// A serve request: one line of JSON, an object whose members are read in
// order as a key and a string or a number. Two parsers stand behind this
// interface, simdjson's and nlohmann-json's (bench/cli_bench.cpp measures
// both on this job); the build picks the one the server uses, and a build
// without simdjson (Windows) has the other.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velm::cli {

struct RequestValue {
    enum Kind { kString, kNumber, kOther };
    Kind kind = kOther;
    std::string_view text;  // kString: the unescaped text
    double number = 0;      // kNumber
};

struct RequestMember {
    std::string_view key;
    RequestValue value;
};

class RequestParser {
public:
    virtual ~RequestParser() = default;
    // Parses one line into its members, in order; the views stay valid until
    // the next parse. The line must be followed by at least kRequestPadding
    // readable bytes (of any value). False, with the reason in error, when
    // the line is not one JSON object.
    virtual bool parse(std::string_view line, std::vector<RequestMember>& members, std::string& error) = 0;
};

// Bytes a parser may read past the end of a line.
inline constexpr std::size_t kRequestPadding = 64;

// The words for a line a parser refused, the same whatever the parser:
// "not valid JSON" (with what is wrong where a parser may not say it the
// same way: an empty line, a number that does not fit a double, text after
// the value), or "a request is a JSON object" for JSON that is no object.
std::string requestLineError(std::string_view line);
// Whether the line is one JSON object by the grammar.
bool validRequestObject(std::string_view line);

// The server's parser.
std::unique_ptr<RequestParser> makeRequestParser();
// Each parser by name; nullptr where the build has not got it.
std::unique_ptr<RequestParser> makeSimdjsonRequestParser();
std::unique_ptr<RequestParser> makeNlohmannRequestParser();

}  // namespace velm::cli
