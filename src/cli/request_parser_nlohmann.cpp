// Requests read by nlohmann-json into a document of its own.
#include <nlohmann/json.hpp>

#include "cli/request_parser.h"

namespace velm::cli {

namespace {

class NlohmannParser final : public RequestParser {
public:
    bool parse(std::string_view line, std::vector<RequestMember>& members, std::string& error) override {
        members.clear();
        document_ = nlohmann::json::parse(line, nullptr, false);
        if (document_.is_discarded()) {
            error = "not valid JSON";
            return false;
        }
        if (!document_.is_object()) {
            error = "a request is a JSON object";
            return false;
        }
        for (const auto& [key, value] : document_.items()) {
            RequestMember m;
            m.key = key;
            if (value.is_string()) {
                m.value.kind = RequestValue::kString;
                m.value.text = value.get_ref<const std::string&>();
            } else if (value.is_number()) {
                m.value.kind = RequestValue::kNumber;
                m.value.number = value.get<double>();
            }
            members.push_back(m);
        }
        return true;
    }

private:
    // Keys and texts stay in the document until the next parse.
    nlohmann::json document_;
};

}  // namespace

std::unique_ptr<RequestParser> makeNlohmannRequestParser() { return std::make_unique<NlohmannParser>(); }

}  // namespace velm::cli
