// The server's parser where simdjson is there: the faster of the two on
// serve's requests (bench/cli_bench.cpp).
#include "cli/request_parser.h"

namespace velm::cli {

std::unique_ptr<RequestParser> makeRequestParser() { return makeSimdjsonRequestParser(); }

}  // namespace velm::cli
