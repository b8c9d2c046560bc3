// The command line on in-memory files and streams: a run's exit code, its
// standard output and error, and the files it leaves.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "platform/byte_streams.h"
#include "platform/memory_files.h"
#include "platform/random_seed.h"

namespace velm::cli::test {

// The number after "key": in a JSON text (from the offset on), read as a double.
inline double jsonNumber(const std::string& json, const std::string& key, std::size_t from = 0) {
    const std::size_t at = json.find("\"" + key + "\":", from);
    EXPECT_NE(at, std::string::npos) << key << " in " << json;
    return at == std::string::npos ? NAN : std::strtod(json.c_str() + at + key.size() + 3, nullptr);
}

struct CliRun {
    int code = -1;
    std::string out;
    std::string err;
    std::size_t outWrites = 0;  // the writes standard output received
    std::size_t inputReads = 0; // the reads of standard input
};

class CliTest : public ::testing::Test {
protected:
    MemoryFileSystem files;
    FixedSeedSource seed{0x1234567890abcdefull, false};
    int threads = 1;  // evaluation threads the commands may use
    std::unique_ptr<RequestParser> (*requestParser)() = nullptr;  // serve's parser; none: the build's choice
    // Standard output fails ("Broken pipe") after so many writes; none: never.
    std::optional<std::size_t> outputFailsAfter;

    CliRun run(const std::vector<std::string>& arguments, const std::string& input = {},
               std::vector<std::size_t> pieces = {}) {
        MemorySource source(input, std::move(pieces));
        MemorySink out, err;
        out.failAfter = outputFailsAfter;
        out.failureReason = "Broken pipe";
        CommandEnvironment e;
        e.files = &files;
        e.input = &source;
        e.output = &out;
        e.errors = &err;
        e.seed = &seed;
        e.threads = threads;
        e.makeRequestParser = requestParser;
        CliRun r;
        r.code = runCommandLine(arguments, e);
        r.out = out.text;
        r.outWrites = out.writes.size();
        r.inputReads = source.reads();
        r.err = err.text;
        return r;
    }

    // The design a calc run leaves, through --save.
    CoilDesign designAfter(std::vector<std::string> arguments) {
        files.files.erase("saved.vm");
        arguments.insert(arguments.begin(), "calc");
        arguments.push_back("--save");
        arguments.push_back("saved.vm");
        const CliRun r = run(arguments);
        EXPECT_EQ(r.err, "");
        const auto& bytes = files.files["saved.vm"];
        EXPECT_EQ(bytes.size(), kDesignBytes);
        return bytes.size() == kDesignBytes ? designFromBytes(bytes.data(), kDesignBytes) : CoilDesign{};
    }
};

}  // namespace velm::cli::test
