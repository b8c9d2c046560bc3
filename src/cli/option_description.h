// How an option of the command line is described once: its name, the
// placeholder of its value, its help line, an example, and the words it
// takes (for completion). The parser, --help, the man page and the bash
// completion are all made from these descriptions.
#pragma once

#include <span>
#include <string_view>

namespace velm::cli {

enum class ValueKind {
    kFlag,   // no value
    kText,   // any text
    kFile,   // a path (completed as a file name)
    kWords,  // one of the listed words, or as the help says
};

struct OptionSpec {
    std::string_view name;         // "--vary"
    std::string_view placeholder;  // "P"; empty for a flag
    std::string_view help;         // one sentence
    std::string_view example;      // "--vary length"
    ValueKind kind = ValueKind::kText;
    std::span<const std::string_view> words = {};  // completion words for kWords
    bool required = false;

    bool isFlag() const { return kind == ValueKind::kFlag; }
    // The name without its dashes: the key of a serve request.
    std::string_view key() const { return name.substr(2); }
};

}  // namespace velm::cli
