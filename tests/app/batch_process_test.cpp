// The real executable answering a request on the real file system.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "app/batch.h"
#include "design/coil_design.h"
#include "batch_bytes.h"

namespace velm {
namespace {

using test::replyValues;
using test::requestFor;

// The real executable on the real file system.
TEST(BatchProcessTest, ExecutableAnswersARequestFileAndLeavesTheReplyAlone) {
    const auto dir = std::filesystem::temp_directory_path() / ("velm-batch-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto path = dir / "request.bin";
    {
        const auto request = requestFor(defaultDesign());
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(request.data()), 36);
    }
    auto runVelm = [&] {
        const pid_t pid = ::fork();
        if (pid == 0) {
            // No terminal: the second run must not open the interactive program on ours.
            if (!std::freopen("/dev/null", "r", stdin) || !std::freopen("/dev/null", "w", stdout)) ::_exit(126);
            ::execl(VELM_BINARY, VELM_BINARY, path.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(runVelm(), 0);
    ASSERT_EQ(std::filesystem::file_size(path), kReplyBytes);
    std::vector<std::uint8_t> reply(kReplyBytes);
    std::ifstream(path, std::ios::binary).read(reinterpret_cast<char*>(reply.data()), kReplyBytes);
    const auto v = replyValues(reply);
    EXPECT_NEAR(v[0], 8.75e-6, 0.005e-6);
    EXPECT_NEAR(v[1], 740, 0.5);
    runVelm();  // a second run must not take the reply for a request
    EXPECT_EQ(std::filesystem::file_size(path), kReplyBytes);
    std::vector<std::uint8_t> again(kReplyBytes);
    std::ifstream(path, std::ios::binary).read(reinterpret_cast<char*>(again.data()), kReplyBytes);
    EXPECT_EQ(again, reply);
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator{}), 1);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace velm
