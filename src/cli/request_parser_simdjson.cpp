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
        if (const auto e = parser_.iterate(line.data(), line.size(), line.size() + kRequestPadding).get(doc))
            return fail(error, e);
        simdjson::ondemand::object object;
        if (const auto e = doc.get_object().get(object)) return fail(error, e, line);
        for (auto field : object) {
            RequestMember m;
            if (const auto e = field.unescaped_key().get(m.key)) return fail(error, e);
            simdjson::ondemand::value v;
            if (const auto e = field.value().get(v)) return fail(error, e);
            simdjson::ondemand::json_type type;
            if (const auto e = v.type().get(type)) return fail(error, e);
            if (type == simdjson::ondemand::json_type::string) {
                m.value.kind = RequestValue::kString;
                if (const auto e = v.get_string().get(m.value.text)) return fail(error, e);
            } else if (type == simdjson::ondemand::json_type::number) {
                m.value.kind = RequestValue::kNumber;
                if (const auto e = v.get_double().get(m.value.number)) return fail(error, e);
            } else {
                m.value.kind = RequestValue::kOther;  // refused by the caller, whatever it holds
            }
            members.push_back(m);
        }
        // Past the object the document must end: a location there is more text.
        if (!doc.current_location().error()) {
            error = "not valid JSON: text after the object";
            return false;
        }
        return true;
    }

private:
    // A document that is no object: some other JSON value, or no JSON at all.
    static bool fail(std::string& error, simdjson::error_code e, std::string_view line = {}) {
        const std::size_t first = line.find_first_not_of(" \t");
        const bool otherValue = first != std::string_view::npos &&
                                std::string_view("[\"-0123456789tfn").find(line[first]) != std::string_view::npos;
        if (e == simdjson::INCORRECT_TYPE && otherValue)
            error = "a request is a JSON object";
        else if (e == simdjson::INCORRECT_TYPE)
            error = "not valid JSON";
        else
            error = std::string("not valid JSON: ") + simdjson::error_message(e);
        return false;
    }

    simdjson::ondemand::parser parser_;
};

}  // namespace

std::unique_ptr<RequestParser> makeSimdjsonRequestParser() { return std::make_unique<SimdjsonParser>(); }

}  // namespace velm::cli
