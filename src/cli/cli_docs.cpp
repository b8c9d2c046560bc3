// Writes the man page (velm.1) or the bash completion from the command
// table: cli_docs man|completion FILE; or makes the key list of
// docs/command-line.md again from the report's field table, in place:
// cli_docs keys docs/command-line.md.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "cli/command_line.h"
#include "cli/report.h"
#include "design/settings_block.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: velm_cli_docs man|completion|keys FILE\n", stderr);
        return 64;
    }
    const std::string_view what = argv[1];
    std::string text;
    if (what == "man") {
        text = velm::cli::manPage(velm::kVersionText);
    } else if (what == "completion") {
        text = velm::cli::bashCompletion();
    } else if (what == "keys") {
        std::ifstream in(argv[2], std::ios::binary);
        std::ostringstream document;
        document << in.rdbuf();
        const auto made = velm::cli::withOutputKeys(document.str());
        if (!in || !made) {
            std::fprintf(stderr, "velm_cli_docs: %s has no key list between the marker lines\n", argv[2]);
            return 65;
        }
        text = *made;
    } else {
        std::fputs("velm_cli_docs: the first argument is man, completion or keys\n", stderr);
        return 64;
    }
    std::FILE* f = std::fopen(argv[2], "wb");
    if (f == nullptr) return 73;
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && ok ? 0 : 73;
}
