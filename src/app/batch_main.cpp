// velm_batch FILE: batch mode alone, the program that the WebAssembly build
// makes (run under Node, the request's file reached through Node's own file
// system). The same start as velm's batch path: SIGXFSZ ignored (a size
// limit fails the write, which exit code 74 reports), the tables, the
// customisation files of the working directory, then answerBatchRequest
// with the request named. A file that is no 36-byte request is refused with exit code 64:
// this program has no interactive side to open it with.
#include <cstdio>
#include <string>

#include "app/batch.h"
#include "app/customization_files.h"
#include "design/tables.h"
#include "platform/files.h"
#include "platform/process.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("Usage: velm_batch FILE (a 36-byte request, answered in place)\n", stderr);
        return 64;
    }
    velm::ignoreFileSizeSignal();
    velm::FileSystem& files = velm::posixFileSystem();
    velm::Tables tables;
    velm::Calibration calibration;
    velm::buildTables(tables);
    (void)velm::readCustomizationFiles(files, tables, calibration);
    if (const auto code = velm::answerBatchRequest(files, argv[1], tables, calibration)) return *code;
    std::fprintf(stderr, "velm_batch: %s is no 36-byte request\n", argv[1]);
    return 64;
}
