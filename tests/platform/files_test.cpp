#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/files.h"
#include "support/test_support.h"

namespace velm {
namespace {

class PosixFilesTest : public ::testing::Test {
protected:
    std::filesystem::path dir;
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("velm-files-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
        std::filesystem::remove_all(dir);
    }
};

TEST_F(PosixFilesTest, ReplaceWritesWholeFilesAndKeepsPermissions) {
    FileSystem& fs = posixFileSystem();
    const std::string path = (dir / "last.vm").string();
    EXPECT_EQ(fs.fileSize(path), std::nullopt);
    EXPECT_EQ(fs.readFile(path, 100), std::nullopt);
    const std::vector<std::uint8_t> first(39, 0xAB), second(28, 0x01);
    ASSERT_TRUE(fs.replaceFile(path, first));
    EXPECT_EQ(fs.fileSize(path), 39u);
    ::chmod(path.c_str(), 0640);
    ASSERT_TRUE(fs.replaceFile(path, second));
    EXPECT_EQ(fs.readFile(path, 100), second);
    EXPECT_EQ(fs.readFile(path, 10)->size(), 10u);
    struct stat st{};
    ::stat(path.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator{}), 1);
}

TEST_F(PosixFilesTest, DirectoriesAreNotFiles) {
    FileSystem& fs = posixFileSystem();
    EXPECT_EQ(fs.fileSize(dir.string()), std::nullopt);
    EXPECT_EQ(fs.readFile(dir.string(), 10), std::nullopt);
}

TEST_F(PosixFilesTest, UnwritableDirectoryLeavesTheOldFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only directories";
    FileSystem& fs = posixFileSystem();
    const std::string path = (dir / "velm.ini").string();
    const std::vector<std::uint8_t> old(36, 7);
    ASSERT_TRUE(fs.replaceFile(path, old));
    std::filesystem::permissions(dir, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_FALSE(fs.directoryWritable(dir.string()));
    EXPECT_FALSE(fs.replaceFile(path, std::vector<std::uint8_t>(40, 1)));
    EXPECT_EQ(fs.readFile(path, 100), old);
}

}  // namespace
}  // namespace velm
