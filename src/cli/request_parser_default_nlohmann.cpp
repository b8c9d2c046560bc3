// The server's parser in a build without simdjson (Windows).
#include "cli/request_parser.h"

namespace velm::cli {

std::unique_ptr<RequestParser> makeRequestParser() { return makeNlohmannRequestParser(); }
std::unique_ptr<RequestParser> makeSimdjsonRequestParser() { return nullptr; }

}  // namespace velm::cli
