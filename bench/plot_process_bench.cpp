// velm plot --png as a whole process, as a script or a web page would run
// it: start, sweep and draw the 800 x 600 page, encode it as PNG,
// write the file, exit. Against it, velm calc for the same design: what a
// process of the program costs before the picture.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

bool runProcess(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string scratchFile(const char* name) {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/" + name + "-" + std::to_string(::getpid());
}

void BM_PlotPngProcess(benchmark::State& state) {
    const std::string png = scratchFile("velm-bench-q.png");
    for (auto _ : state)
        if (!runProcess({VELM_BINARY, "plot", "--png", png})) {
            state.SkipWithError("velm plot --png failed");
            break;
        }
    ::unlink(png.c_str());
}
BENCHMARK(BM_PlotPngProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

void BM_PlotPngToStandardOutputProcess(benchmark::State& state) {
    for (auto _ : state)
        if (!runProcess({VELM_BINARY, "plot", "--png", "-"})) {
            state.SkipWithError("velm plot --png - failed");
            break;
        }
}
BENCHMARK(BM_PlotPngToStandardOutputProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

void BM_CalcProcess(benchmark::State& state) {
    for (auto _ : state)
        if (!runProcess({VELM_BINARY, "calc"})) {
            state.SkipWithError("velm calc failed");
            break;
        }
}
BENCHMARK(BM_CalcProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

}  // namespace
