// Writes docs/validation.md and its picture from the model:
//   velm_validation_page MEDHURST_CSV OUTPUT_DIRECTORY
// (the build's validation_page target runs it on the source tree).
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "validation_page.h"

namespace {

bool writeFile(const std::filesystem::path& path, const void* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    return static_cast<bool>(out.flush());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s MEDHURST_CSV OUTPUT_DIRECTORY\n", argv[0]);
        return 2;
    }
    try {
        std::ifstream in(argv[1], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "cannot read %s\n", argv[1]);
            return 1;
        }
        const std::string csv{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        velm::Tables tables;
        velm::buildTables(tables);
        velm::padTableNames(tables);
        const auto medhurst = velm::validation::parseMedhurstTable(csv);
        const auto page = velm::validation::buildValidationPage(tables, medhurst);
        const std::filesystem::path dir = argv[2];
        for (const auto& [name, data, size] :
             {std::tuple{velm::validation::kPageFile, static_cast<const void*>(page.markdown.data()), page.markdown.size()},
              std::tuple{velm::validation::kPictureFile, static_cast<const void*>(page.picture.data()), page.picture.size()}}) {
            if (!writeFile(dir / name, data, size)) {
                std::fprintf(stderr, "cannot write %s\n", (dir / name).c_str());
                return 1;
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
