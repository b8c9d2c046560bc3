// Writes the man page (velm.1) or the bash completion from the command
// table: cli_docs man|completion FILE.
#include <cstdio>
#include <string>
#include <string_view>

#include "cli/command_line.h"
#include "design/settings_block.h"

// Builds the chosen text in memory, writes it to the named file in one call, and exits with 64 for
// bad arguments, 73 for a file that fails, else 0.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: velm_cli_docs man|completion FILE\n", stderr);
        return 64;
    }
    const std::string_view what = argv[1];
    std::string text;
    if (what == "man") {
        text = velm::cli::manPage(velm::kVersionText);
    } else if (what == "completion") {
        text = velm::cli::bashCompletion();
    } else {
        std::fputs("velm_cli_docs: the first argument is man or completion\n", stderr);
        return 64;
    }
    std::FILE* f = std::fopen(argv[2], "wb");
    if (f == nullptr) return 73;
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // fclose comes first so that it runs even after a short write; its result counts because
    // buffered bytes may only fail to reach the file then.
    return std::fclose(f) == 0 && ok ? 0 : 73;
}
