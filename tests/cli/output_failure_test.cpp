// Standard output that fails part way, through the in-memory sink: the
// command stops at the first failed write, says why in one line and exits
// 74; serve stops reading.
#include "cli_fixture.h"

namespace velm::cli::test {
namespace {

class OutputFailure : public CliTest {
protected:
    // Runs arguments with standard output failing after okWrites writes.
    CliRun runFailing(const std::vector<std::string>& arguments, std::size_t okWrites, const std::string& input = {},
                      std::vector<std::size_t> pieces = {}) {
        outputFailsAfter = okWrites;
        return run(arguments, input, std::move(pieces));
    }
};

TEST_F(OutputFailure, EachCommandStopsAtTheFirstFailedWriteWithOneLineAndExit74) {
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
        {{"calc", "--input", "-"}, "calc"},
    };
    for (const auto& c : cases) {
        const CliRun r = runFailing(c.arguments, 0, "{\"turns\": 12}\n");
        SCOPED_TRACE(c.arguments.front() + " " + (c.arguments.size() > 1 ? c.arguments[1] : ""));
        EXPECT_EQ(r.code, kExitIoError);
        EXPECT_EQ(r.err.substr(r.err.find("velm: " + std::string(c.word) + ": cannot")),
                  "velm: " + std::string(c.word) + ": cannot write the output: Broken pipe\n");
        EXPECT_EQ(r.outWrites, 1u);  // nothing tried after the failure
    }
}

TEST_F(OutputFailure, ALongSweepStopsComputingWhereItsOutputFailed) {
    // About 40 pieces of output; the third write fails.
    const CliRun r = runFailing(
        {"sweep", "--vary", "frequency", "--from", "1MHz", "--to", "30MHz", "--points", "20000", "--format", "csv"}, 2);
    EXPECT_EQ(r.code, kExitIoError);
    EXPECT_EQ(r.err, "velm: sweep: cannot write the output: Broken pipe\n");
    EXPECT_EQ(r.outWrites, 3u);
}

// serve, and calc --input on the same lines, which reads them alike.
TEST_F(OutputFailure, ServeAndCalcInputStopReadingAndAnsweringAtTheFirstFailedWrite) {
    std::string input;
    for (int i = 0; i < 20000; ++i) input += "{\"turns\": 12}\n";
    const std::vector<std::string> commands[] = {{"serve"}, {"calc", "--input", "-", "--format", "json"}};
    for (const auto& command : commands) {
        for (std::size_t okWrites : {0u, 1u, 2u}) {
            SCOPED_TRACE(command.front() + " " + std::to_string(okWrites));
            // A piece of 20 lines per read: one write of answers before each read.
            const CliRun r = runFailing(command, okWrites, input, {14 * 20});
            EXPECT_EQ(r.code, kExitIoError);
            EXPECT_EQ(r.err, "velm: " + command.front() + ": cannot write the output: Broken pipe\n");
            EXPECT_EQ(r.outWrites, okWrites + 1);
            EXPECT_EQ(r.inputReads, okWrites + 1);  // not one read after the failure
        }
    }
}

TEST_F(OutputFailure, OutputThatIsDroppedForBadInputIsNoWriteFailure) {
    const CliRun r = runFailing({"calc", "--wire", "13/0"}, 0);
    EXPECT_EQ(r.code, kExitUsage);
    EXPECT_EQ(r.outWrites, 0u);
    EXPECT_EQ(r.err.find("cannot write"), std::string::npos);
}

}  // namespace
}  // namespace velm::cli::test
