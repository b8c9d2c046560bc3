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
        if (parser_.iterate(line.data(), line.size(), line.size() + kRequestPadding).get(doc))
            return fail(line, members, error);
        simdjson::ondemand::object object;
        if (doc.get_object().get(object)) return fail(line, members, error);
        bool other = false;
        for (auto field : object) {
            RequestMember m;
            if (field.unescaped_key().get(m.key)) return fail(line, members, error);
            simdjson::ondemand::value v;
            if (field.value().get(v)) return fail(line, members, error);
            simdjson::ondemand::json_type type;
            if (v.type().get(type)) return fail(line, members, error);
            if (type == simdjson::ondemand::json_type::string) {
                m.value.kind = RequestValue::kString;
                if (v.get_string().get(m.value.text)) return fail(line, members, error);
            } else if (type == simdjson::ondemand::json_type::number) {
                m.value.kind = RequestValue::kNumber;
                if (v.get_double().get(m.value.number)) return fail(line, members, error);
            } else {
                m.value.kind = RequestValue::kOther;  // refused by the caller, whatever it holds
                other = true;
            }
            members.push_back(m);
        }
        // Past the object the document must end: a location there is more text.
        if (!doc.current_location().error()) return fail(line, members, error);
        // The values skipped over are not checked on demand: the whole line is,
        // so that a line this parser takes is one the other takes too.
        if (other && !validRequestObject(line)) return fail(line, members, error);
        return true;
    }

private:
    // A line this parser cannot take. The words come from the grammar, and a
    // line the grammar takes as an object that this parser still refuses
    // (nested deeper than simdjson's limit) is read by the other parser, so
    // that a line is answered the same by both.
    bool fail(std::string_view line, std::vector<RequestMember>& members, std::string& error) {
        members.clear();
        if (validRequestObject(line)) {
            if (!other_) other_ = makeNlohmannRequestParser();
            return other_->parse(line, members, error);
        }
        error = requestLineError(line);
        return false;
    }

    std::unique_ptr<RequestParser> other_;
    simdjson::ondemand::parser parser_;
};

}  // namespace

std::unique_ptr<RequestParser> makeSimdjsonRequestParser() { return std::make_unique<SimdjsonParser>(); }

}  // namespace velm::cli
