/*
 * Runs the POSIX file system and saveFile against real files in a scratch directory that each test
 * gets for itself. replaceFile puts a new file in the place of the old one and needs a writable
 * directory, while overwriteFile keeps the existing file and changes its bytes. saveFile sits
 * above both: it follows links, refuses what may not be written and writes in place where a
 * replacement would break a hard link or cannot be made. Most setup and checking goes through
 * standard streams and system calls, so that the code under test does not vouch for itself. Checks
 * that rely on denied permissions are skipped for root, whom permissions do not stop.
 */
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "platform/files.h"
#include "support/test_support.h"

namespace velm {
namespace {

// The process id and test name in the directory name keep tests running at the same time out of
// each other's files.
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
        // Some tests take write permission from the directory, and its entries cannot be removed
        // until that is restored. TearDown also runs after a failed ASSERT or a skip, so this is
        // the place for it.
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
        std::filesystem::remove_all(dir);
    }
};

TEST_F(PosixFilesTest, ReplaceWritesWholeFilesAndKeepsPermissions) {
    FileSystem& fs = posixFileSystem();
    const std::string path = (dir / "last.vm").string();
    EXPECT_EQ(fs.fileSize(path), std::nullopt);
    EXPECT_EQ(fs.readFile(path, 100), std::nullopt);
    // The second content is shorter, so bytes left over from the first would show in the
    // comparison.
    const std::vector<std::uint8_t> first(39, 0xAB), second(28, 0x01);
    ASSERT_TRUE(fs.replaceFile(path, first));
    EXPECT_EQ(fs.fileSize(path), 39u);
    ::chmod(path.c_str(), 0640);
    ASSERT_TRUE(fs.replaceFile(path, second));
    EXPECT_EQ(fs.readFile(path, 100), second);
    // The limit cuts the result short and is not an error: 28 bytes read with a limit of 10 give
    // 10.
    EXPECT_EQ(fs.readFile(path, 10)->size(), 10u);
    struct stat st{};
    ::stat(path.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // A single entry means that no temporary file stayed behind after two replacements.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator{}), 1);
}

// stat succeeds on a directory and reports a size, so the answer has to come from the file type.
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
    // Execute permission stays so that the file inside can still be opened by path; only creating,
    // renaming and removing entries is denied.
    std::filesystem::permissions(dir, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_FALSE(fs.directoryWritable(dir.string()));
    // The file itself is still writable, but a replacement needs a new directory entry.
    // replaceFile does not fall back to writing in place; saveFile does, as a later test shows.
    EXPECT_FALSE(fs.replaceFile(path, std::vector<std::uint8_t>(40, 1)));
    EXPECT_EQ(fs.readFile(path, 100), old);
}

// Follows links, and gives an empty vector for a file that cannot be opened, which then differs
// from any non-empty expectation.
std::vector<std::uint8_t> bytesOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, so it is closed and its bytes are written out by the end of the
// statement.
void writeBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

TEST_F(PosixFilesTest, LinksAreFollowedAndStayLinks) {
    FileSystem& fs = posixFileSystem();
    std::filesystem::create_directories(dir / "keep");
    writeBytes(dir / "keep" / "design.vm", std::vector<std::uint8_t>(39, 1));
    // A relative target counts from the directory of the link, not from the working directory,
    // hence the joined path expected below.
    std::filesystem::create_symlink("keep/design.vm", dir / "last.vm");
    std::filesystem::create_symlink(dir / "keep" / "settings.ini", dir / "velm.ini");  // target not there yet
    const std::vector<std::uint8_t> design(39, 2), settings(36, 3);
    EXPECT_EQ(fs.resolveLinks((dir / "last.vm").string()), (dir / "keep" / "design.vm").string());
    ASSERT_TRUE(saveFile(fs, (dir / "last.vm").string(), design));
    ASSERT_TRUE(saveFile(fs, (dir / "velm.ini").string(), settings));
    // Renaming a new file onto the link's own path would turn the link into a regular file and
    // leave the target with its old bytes.
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "last.vm"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "velm.ini"));
    EXPECT_EQ(bytesOf(dir / "keep" / "design.vm"), design);
    EXPECT_EQ(bytesOf(dir / "keep" / "settings.ini"), settings);

    // A loop of links is never written.
    std::filesystem::create_symlink("b", dir / "a");
    std::filesystem::create_symlink("a", dir / "b");
    EXPECT_FALSE(saveFile(fs, (dir / "a").string(), design));
    // is_symlink looks at the link itself, so it works even on a loop that cannot be resolved.
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "a"));
}

TEST_F(PosixFilesTest, ReadOnlyFilesAndFilesThatAreNoFilesAreLeftAlone) {
    FileSystem& fs = posixFileSystem();
    const auto fifo = dir / "velm.ini";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(fs.readFile(fifo.string(), 100), std::nullopt);  // and does not wait for a writer
    // The mode 0600 would let the owner write; kReadOnly is reported because this is not a regular
    // file.
    EXPECT_EQ(fs.fileAccess(fifo.string()), FileAccess::kReadOnly);
    EXPECT_FALSE(saveFile(fs, fifo.string(), std::vector<std::uint8_t>(36, 1)));
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));

    // The skip stands here and not at the top so that the FIFO checks above run for root too.
    if (::geteuid() == 0) GTEST_SKIP() << "root may write a read-only file";
    const auto path = dir / "last.vm";
    const std::vector<std::uint8_t> old(39, 7);
    writeBytes(path, old);
    ::chmod(path.c_str(), 0444);
    EXPECT_EQ(fs.fileAccess(path.string()), FileAccess::kReadOnly);
    // The directory is writable, so a rename over this file would succeed; the refusal has to come
    // from the file's own mode.
    EXPECT_FALSE(saveFile(fs, path.string(), std::vector<std::uint8_t>(39, 8)));
    EXPECT_EQ(bytesOf(path), old);
    struct stat st{};
    ::stat(path.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0444u);
}

TEST_F(PosixFilesTest, WriteInPlaceKeepsTheFileAndTakesTheNewLength) {
    FileSystem& fs = posixFileSystem();
    const auto path = dir / "velm.ini";
    writeBytes(path, std::vector<std::uint8_t>(100, 1));
    struct stat before{}, after{};
    ::stat(path.c_str(), &before);
    // From 100 bytes the file shrinks, grows and shrinks again, so both extending and truncating
    // are needed. The fill byte is the length modulo 256, 36 or 40, which tells each content from
    // the one before.
    for (const std::size_t length : {36u, 480040u, 36u}) {
        const std::vector<std::uint8_t> bytes(length, static_cast<std::uint8_t>(length));
        ASSERT_TRUE(fs.overwriteFile(path.string(), bytes));
        EXPECT_EQ(bytesOf(path), bytes);
    }
    ::stat(path.c_str(), &after);
    // The same inode number shows that the file was rewritten and not replaced by another.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_FALSE(fs.overwriteFile((dir / "none").string(), std::vector<std::uint8_t>(3, 1)));  // never creates
    EXPECT_FALSE(std::filesystem::exists(dir / "none"));

    // A second hard link is kept by writing in place.
    std::filesystem::create_hard_link(path, dir / "copy");
    // Replacing would give this name a new file and leave the other name with the old bytes, so a
    // second link rules it out.
    EXPECT_EQ(fs.fileAccess(path.string()), FileAccess::kWritableInPlace);
    ASSERT_TRUE(saveFile(fs, path.string(), std::vector<std::uint8_t>(36, 9)));
    EXPECT_EQ(bytesOf(dir / "copy"), std::vector<std::uint8_t>(36, 9));
}

// Writing into an existing file needs permission on the file only, so saveFile can still succeed
// where replaceFile cannot.
TEST_F(PosixFilesTest, ReadOnlyDirectoryWithWritableFileIsWrittenInPlace) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only directories";
    FileSystem& fs = posixFileSystem();
    const auto path = dir / "last.vm";
    writeBytes(path, std::vector<std::uint8_t>(39, 1));
    std::filesystem::permissions(dir, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    ASSERT_TRUE(saveFile(fs, path.string(), std::vector<std::uint8_t>(39, 2)));
    EXPECT_EQ(bytesOf(path), std::vector<std::uint8_t>(39, 2));
    EXPECT_FALSE(saveFile(fs, (dir / "velm.ini").string(), std::vector<std::uint8_t>(36, 2)));  // cannot be created
}

TEST_F(PosixFilesTest, LeftoverTemporaryFilesGoWithTheNextSaveOnlyWhenOldAndOurs) {
    FileSystem& fs = posixFileSystem();
    // Makes a ten-byte file with the given mode; an old one gets access and modification times two
    // minutes back.
    const auto make = [&](const char* name, mode_t mode, bool old) {
        writeBytes(dir / name, std::vector<std::uint8_t>(10, 1));
        ::chmod((dir / name).c_str(), mode);
        if (old) {
            const timeval times[2] = {{::time(nullptr) - 120, 0}, {::time(nullptr) - 120, 0}};
            ::utimes((dir / name).c_str(), times);
        }
    };
    // Each file after this one differs from it in one respect: age, suffix, mode, base name, shape
    // or type. The suffix "backup" also has six characters, so length alone must not decide.
    make("last.vm.a8Kq2Z", 0600, true);       // a crashed save's: removed
    make("last.vm.b7Lr3Y", 0600, false);      // a save in progress: kept
    make("last.vm.backup", 0600, true);       // the user's: kept
    make("last.vm.Copy01", 0644, true);       // the user's (not private): kept
    make("velm.ini.c9Ms4X", 0600, true);      // another file's: kept until that one is saved
    make("last.vm.d1Nt5W.x", 0600, true);     // not the shape: kept
    // The link's target is itself old and private, so the check has to look at the link and not
    // through it.
    std::filesystem::create_symlink("last.vm.backup", dir / "last.vm.e2Ou6V");  // a link: kept
    // The cleanup is part of replaceFile and goes by the name being saved, here last.vm, which
    // does not exist yet.
    ASSERT_TRUE(fs.replaceFile((dir / "last.vm").string(), std::vector<std::uint8_t>(39, 1)));
    std::set<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) left.insert(entry.path().filename().string());
    // Seven names: the new last.vm and six of the seven entries made above. A set makes the order
    // of the directory listing irrelevant.
    EXPECT_EQ(left, (std::set<std::string>{"last.vm", "last.vm.b7Lr3Y", "last.vm.backup", "last.vm.Copy01",
                                           "velm.ini.c9Ms4X", "last.vm.d1Nt5W.x", "last.vm.e2Ou6V"}));
}

}  // namespace
}  // namespace velm
