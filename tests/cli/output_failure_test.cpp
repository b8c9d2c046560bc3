// Standard output that fails part way, through the in-memory sink: the
// command stops at the first failed write, says why in one line and exits
// 74; serve stops reading.
#include "cli_fixture.h"

namespace velm::cli::test {
namespace {

struct FailedRun {
    int code = -1;
    std::string err;
    std::size_t writes = 0;  // writes tried, the failed one included
    std::size_t reads = 0;   // reads of the input
};

// Runs arguments with standard output failing after okWrites writes.
FailedRun runFailing(MemoryFileSystem& files, const std::vector<std::string>& arguments, std::size_t okWrites,
                     const std::string& input = {}, std::vector<std::size_t> pieces = {}) {
    MemorySource source(input, std::move(pieces));
    MemorySink out, err;
    out.failAfter = okWrites;
    out.failureReason = "Broken pipe";
    FixedSeedSource seed{1, false};
    CommandEnvironment e;
    e.files = &files;
    e.input = &source;
    e.output = &out;
    e.errors = &err;
    e.seed = &seed;
    const int code = runCommandLine(arguments, e);
    return {code, err.text, out.writes.size(), source.reads()};
}

TEST(OutputFailure, EachCommandStopsAtTheFirstFailedWriteWithOneLineAndExit74) {
    const struct {
        std::vector<std::string> arguments;
        const char* word;  // in the message
    } cases[] = {
        {{"calc"}, "calc"},
        {{"calc", "--turns", "1", "--format", "json"}, "calc"},  // a clamp note and a model error code: still 74
        {{"calc", "--help"}, "calc"},
        {{"solve", "--inductance", "5uH"}, "solve"},
        {{"optimize", "--vary", "turns,length", "--seed", "1"}, "optimize"},
        {{"sweep", "--vary", "frequency", "--from", "1MHz", "--to", "30MHz"}, "sweep"},
        {{"sweep", "--vary", "turns", "--from", "5", "--to", "40", "--points", "20000", "--format", "csv"}, "sweep"},
        {{"sweep", "--vary", "frequency", "--from", "1MHz", "--to", "30MHz", "--points", "20000", "--format", "json"},
         "sweep"},
        {{"export", "spice"}, "export spice"},
        {{"export", "touchstone", "--from", "1MHz", "--to", "60MHz"}, "export touchstone"},
        {{"plot", "--terminal"}, "plot"},
        {{"serve"}, "serve"},
    };
    for (const auto& c : cases) {
        MemoryFileSystem files;
        const FailedRun r = runFailing(files, c.arguments, 0, "{\"turns\": 12}\n");
        SCOPED_TRACE(c.arguments.front() + " " + (c.arguments.size() > 1 ? c.arguments[1] : ""));
        EXPECT_EQ(r.code, kExitIoError);
        EXPECT_EQ(r.err.substr(r.err.find("velm: " + std::string(c.word) + ": cannot")),
                  "velm: " + std::string(c.word) + ": cannot write the output: Broken pipe\n");
        EXPECT_EQ(r.writes, 1u);  // nothing tried after the failure
    }
}

TEST(OutputFailure, ALongSweepStopsComputingWhereItsOutputFailed) {
    MemoryFileSystem files;
    // About 40 pieces of output; the third write fails.
    const FailedRun r = runFailing(files,
                                   {"sweep", "--vary", "frequency", "--from", "1MHz", "--to", "30MHz", "--points",
                                    "20000", "--format", "csv"},
                                   2);
    EXPECT_EQ(r.code, kExitIoError);
    EXPECT_EQ(r.err, "velm: sweep: cannot write the output: Broken pipe\n");
    EXPECT_EQ(r.writes, 3u);
}

TEST(OutputFailure, ServeStopsReadingAndAnsweringAtTheFirstFailedWrite) {
    std::string input;
    for (int i = 0; i < 20000; ++i) input += "{\"turns\": 12}\n";
    for (std::size_t okWrites : {0u, 1u, 2u}) {
        SCOPED_TRACE(okWrites);
        MemoryFileSystem files;
        // A piece of 20 lines per read: one write of answers before each read.
        const FailedRun r = runFailing(files, {"serve"}, okWrites, input, {14 * 20});
        EXPECT_EQ(r.code, kExitIoError);
        EXPECT_EQ(r.err, "velm: serve: cannot write the output: Broken pipe\n");
        EXPECT_EQ(r.writes, okWrites + 1);
        EXPECT_EQ(r.reads, okWrites + 1);  // not one read after the failure
    }
}

TEST(OutputFailure, OutputThatIsDroppedForBadInputIsNoWriteFailure) {
    MemoryFileSystem files;
    const FailedRun r = runFailing(files, {"calc", "--wire", "13/0"}, 0);
    EXPECT_EQ(r.code, kExitUsage);
    EXPECT_EQ(r.writes, 0u);
    EXPECT_EQ(r.err.find("cannot write"), std::string::npos);
}

}  // namespace
}  // namespace velm::cli::test
