// Requests read by simdjson's on-demand parser, straight from the input
// buffer (whose padding the server keeps).
#include <simdjson.h>

#include "cli/request_parser.h"

namespace velm::cli {

namespace {

static_assert(kRequestPadding >= simdjson::SIMDJSON_PADDING);

class SimdjsonParser final : public RequestParser {
public:
    bool parse(std::string_view line, std::vector<RequestMember>& members, std::string& error) override {
        members.clear();
        simdjson::ondemand::document doc;
        if (parser_.iterate(line.data(), line.size(), line.size() + kRequestPadding).get(doc)) return fail(error, line);
        simdjson::ondemand::object object;
        if (doc.get_object().get(object)) return fail(error, line);
        bool other = false;
        for (auto field : object) {
            RequestMember m;
            if (field.unescaped_key().get(m.key)) return fail(error, line);
            simdjson::ondemand::value v;
            if (field.value().get(v)) return fail(error, line);
            simdjson::ondemand::json_type type;
            if (v.type().get(type)) return fail(error, line);
            if (type == simdjson::ondemand::json_type::string) {
                m.value.kind = RequestValue::kString;
                if (v.get_string().get(m.value.text)) return fail(error, line);
            } else if (type == simdjson::ondemand::json_type::number) {
                m.value.kind = RequestValue::kNumber;
                if (v.get_double().get(m.value.number)) return fail(error, line);
            } else {
                m.value.kind = RequestValue::kOther;  // refused by the caller, whatever it holds
                other = true;
            }
            members.push_back(m);
        }
        // Past the object the document must end: a location there is more text.
        if (!doc.current_location().error()) return fail(error, line);
        // The values skipped over are not checked on demand: the whole line is,
        // so that a line this parser takes is one the other takes too.
        if (other && !validRequestObject(line)) return fail(error, line);
        return true;
    }

private:
    static bool fail(std::string& error, std::string_view line) {
        error = requestLineError(line);
        return false;
    }

    simdjson::ondemand::parser parser_;
};

}  // namespace

std::unique_ptr<RequestParser> makeSimdjsonRequestParser() { return std::make_unique<SimdjsonParser>(); }

}  // namespace velm::cli
