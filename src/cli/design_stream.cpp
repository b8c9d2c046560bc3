#include "cli/design_stream.h"

#include "cli/message_text.h"

namespace velm::cli {

std::string tooLongLineError() { return "the line is longer than " + std::to_string(kMaxLine) + " bytes"; }

bool readRequestMembers(std::span<const RequestMember> members, std::string_view commandWords,
                        std::string_view whyNoSave, DesignValues& values, RequestExtras& extras, std::string& error) {
    for (const RequestMember& m : members) {
        const RequestValue& v = m.value;
        const int option = designOptionOf(m.key);
        if (m.key == "command") {
            extras.command = &v;
        } else if (m.key == "inductance") {
            extras.inductance = &v;
        } else if (m.key == "adjust") {
            extras.adjust = &v;
        } else if (option < 0 || option == kDesignFile || option == kSaveFile) {
            error = "unknown key " + inQuotes(m.key) +
                    "; the keys are the design options without their dashes, command, inductance and adjust";
            if (option == kDesignFile)
                error = inQuotes(m.key) + " is not taken by " + std::string(commandWords) +
                        "; give --design on its command line";
            if (option == kSaveFile)
                error = inQuotes(m.key) + " is not taken by " + std::string(commandWords) +
                        ": " + std::string(whyNoSave);
            return false;
        } else if (v.kind == RequestValue::kOther) {
            error = std::string(m.key) + ": a text or a number";
            return false;
        } else {
            OptionValue& o = values[static_cast<std::size_t>(option)];
            o.given = true;
            o.isNumber = v.kind == RequestValue::kNumber;
            o.text = v.text;
            o.number = v.number;
        }
    }
    return true;
}

}  // namespace velm::cli
