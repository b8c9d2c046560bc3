// Requests read by nlohmann-json into a document of its own.
#include <nlohmann/json.hpp>

#include "cli/request_parser.h"

namespace velm::cli {

namespace {

class NlohmannParser final : public RequestParser {
public:
    bool parse(std::string_view line, std::vector<RequestMember>& members, std::string& error) override {
        members.clear();
        // nlohmann-json skips a byte-order mark before the text, which the
        // grammar (and simdjson) do not: serve has taken off the one mark a
        // line may start with, so a mark here is a second one.
        const bool mark = line.substr(0, 3) == "\xEF\xBB\xBF";
        if (!mark) document_ = nlohmann::json::parse(line, nullptr, false);
        if (mark || document_.is_discarded() || !document_.is_object()) {
            error = requestLineError(line);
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
                if (value.is_number_integer() && m.value.number == 0 && minusZero(line, key)) m.value.number = -0.0;
            }
            members.push_back(m);
        }
        return true;
    }

private:
    // Whether the key's value is written -0, which nlohmann-json reads as the
    // integer 0 without its sign. The keys served are plain words, found as
    // written.
    static bool minusZero(std::string_view line, std::string_view key) {
        const std::string quoted = "\"" + std::string(key) + "\"";
        for (std::size_t at = line.find(quoted); at != std::string_view::npos; at = line.find(quoted, at + 1)) {
            std::size_t i = at + quoted.size();
            while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
            if (i >= line.size() || line[i] != ':') continue;
            ++i;
            while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
            if (line.substr(i, 2) == "-0" &&
                (i + 2 == line.size() || std::string_view(".eE0123456789").find(line[i + 2]) == std::string_view::npos))
                return true;
        }
        return false;
    }

    // Keys and texts stay in the document until the next parse.
    nlohmann::json document_;
};

}  // namespace

std::unique_ptr<RequestParser> makeNlohmannRequestParser() { return std::make_unique<NlohmannParser>(); }

}  // namespace velm::cli
