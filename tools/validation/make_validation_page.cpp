// Writes docs/validation.md and its picture from the model:
//   velm_validation_page DATA_DIRECTORY OUTPUT_DIRECTORY
// (DATA_DIRECTORY holds the published measurements, docs/data)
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
        std::fprintf(stderr, "usage: %s DATA_DIRECTORY OUTPUT_DIRECTORY\n", argv[0]);
        return 2;
    }
    try {
        const std::filesystem::path dataDir = argv[1];
        std::string texts[3];
        const char* names[3] = {"medhurst-1947.csv", "pettit-knight-srf.csv", "phillips-lowfer-2003.csv"};
        for (int i = 0; i < 3; ++i) {
            std::ifstream in(dataDir / names[i], std::ios::binary);
            if (!in) {
                std::fprintf(stderr, "cannot read %s\n", (dataDir / names[i]).c_str());
                return 1;
            }
            texts[i].assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        velm::Tables tables;
        velm::buildTables(tables);
        velm::padTableNames(tables);
        const velm::validation::MeasuredData measured{velm::validation::parseMedhurstTable(texts[0]),
                                                      velm::validation::parseFreeCoils(texts[1]),
                                                      velm::validation::parseLfCoils(texts[2])};
        const auto page = velm::validation::buildValidationPage(tables, measured);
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
