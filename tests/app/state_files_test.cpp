// last.vm and velm.ini: what is read, what is refused, what is written,
// and where they live.
#include <gtest/gtest.h>

#include <cstring>

#include "app/state_files.h"
#include "platform/memory_files.h"

namespace velm {
namespace {

// Builds a velm.ini: the 36-byte block, then the picture bytes, all 0x5A behind a 4-byte header.
// The stated length and the number of bytes present are separate arguments, so a test can make
// them disagree.
std::vector<std::uint8_t> settingsFile(std::int32_t imageLength, std::size_t pictureBytes, std::uint16_t width = 0,
                                       std::uint16_t height = 0) {
    SettingsBlock block{};
    block.imageLength = imageLength;
    block.kindAndMode = 1 + 256 * 19;
    std::vector<std::uint8_t> bytes(sizeof block + pictureBytes, 0x5A);
    std::memcpy(bytes.data(), &block, sizeof block);
    if (pictureBytes >= 4) {
        // The header holds width times 8 plus 1, then the height, both with the low byte first.
        // For 800 by 600 that is 6401 or 0x1901, stored as 01 19, and 0x0258, stored as 58 02.
        const unsigned w8 = width * 8u + 1u;
        bytes[36] = static_cast<std::uint8_t>(w8);
        bytes[37] = static_cast<std::uint8_t>(w8 >> 8);
        bytes[38] = static_cast<std::uint8_t>(height);
        bytes[39] = static_cast<std::uint8_t>(height >> 8);
    }
    return bytes;
}

class SettingsFile : public ::testing::Test {
protected:
    MemoryFileSystem files;
    std::vector<std::uint8_t> image = std::vector<std::uint8_t>(kSavedCurveImageBytes);  // the state's picture storage
    // Declared after the vector because it takes its address; resizing the vector would leave it
    // dangling.
    std::uint8_t* const savedCurveImage = image.data();
    SettingsBlock block{};
};

TEST_F(SettingsFile, PictureOfEachWindowSizeIsRead) {
    const struct {
        // Kept in rising order: the last byte of each picture lies beyond the end of the one
        // before, so a 0x5A found there was not left over from an earlier round.
        std::uint16_t w, h;
    } sizes[] = {{512, 384}, {640, 480}, {800, 600}, {1024, 768}};
    for (const auto& size : sizes) {
        // One byte for each pixel and four for the header: 800 by 600 gives 480004.
        const std::int32_t length = size.w * size.h + 4;
        files.files["/s/velm.ini"] = settingsFile(length, static_cast<std::size_t>(length), size.w, size.h);
        block = SettingsBlock{};
        ASSERT_TRUE(readSettings(files, "/s/velm.ini", block, savedCurveImage));
        EXPECT_EQ(block.imageLength, length);
        EXPECT_EQ(savedCurveImage[static_cast<std::size_t>(length) - 1], 0x5A);
        EXPECT_EQ(settingsFileBytes(block, savedCurveImage), files.files["/s/velm.ini"]);
    }
}

// The length must belong to a known window size and the header must agree with it. 786437 is one
// more than the largest picture, 400000 lies between 307204 and 480004, and 480004 fits 800 by 600
// while the header says 640 by 480.
TEST_F(SettingsFile, PictureOfNoKnownSizeCountsAsNone) {
    const struct {
        const char* name;
        std::int32_t length;
        std::uint16_t w, h;
    } cases[] = {
        {"negative", -4, 800, 600},
        {"beyond the storage", 786437, 1024, 768},
        {"far beyond", 0x7FFFFFFF, 1024, 768},
        {"between sizes", 400000, 800, 600},
        {"header of another size", 480004, 640, 480},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A marker in the last byte of the storage: the file has 0x5A at that place, so a picture
        // copied in full would overwrite the zero.
        savedCurveImage[kSavedCurveImageBytes - 1] = 0;
        // 819200 picture bytes are more than the largest picture needs, so no case is refused
        // merely because the file is too short.
        files.files["/s/velm.ini"] = settingsFile(c.length, 800 * 1024, c.w, c.h);
        block = SettingsBlock{};
        ASSERT_TRUE(readSettings(files, "/s/velm.ini", block, savedCurveImage));
        EXPECT_EQ(block.imageLength, 0);
        EXPECT_EQ(block.kindAndMode, 1 + 256 * 19);  // the rest of the block is kept
        EXPECT_EQ(savedCurveImage[kSavedCurveImageBytes - 1], 0);
        EXPECT_EQ(settingsFileBytes(block, savedCurveImage).size(), 36u);
    }
}

TEST_F(SettingsFile, ShortFileLeavesWhatItLacksAsItWas) {
    // The first four bytes fill the console position with 1. The fifth is just the low byte of the
    // plot position, whose other three bytes stay zero, so it reads as 2.
    files.files["/s/velm.ini"] = {1, 0, 0, 0, 2};  // five bytes
    block.plotScreenMode = 19;
    ASSERT_TRUE(readSettings(files, "/s/velm.ini", block, savedCurveImage));
    EXPECT_EQ(block.consolePosition, 1);
    EXPECT_EQ(block.plotWindowPosition, 2);
    EXPECT_EQ(block.plotScreenMode, 19);

    // An empty file is a file with nothing in it, not a fault.
    files.files["/s/velm.ini"] = {};
    // A new block already has mode 19, so finding 19 after the read shows that the empty file
    // changed nothing.
    block = SettingsBlock{};
    ASSERT_TRUE(readSettings(files, "/s/velm.ini", block, savedCurveImage));
    EXPECT_EQ(block.plotScreenMode, 19);
    EXPECT_EQ(block.imageLength, 0);

    // A picture cut short keeps its header and zeros after the cut.
    auto cut = settingsFile(480004, 1000, 800, 600);
    files.files["/s/velm.ini"] = cut;
    ASSERT_TRUE(readSettings(files, "/s/velm.ini", block, savedCurveImage));
    EXPECT_EQ(block.imageLength, 480004);
    // Of the 480004 bytes announced, 1000 are there: index 999 is the last one read and index 1000
    // the first one missing.
    EXPECT_EQ(savedCurveImage[999], 0x5A);
    EXPECT_EQ(savedCurveImage[1000], 0);
}

// The false result sets a missing file apart from an empty one, which is read with success.
TEST_F(SettingsFile, MissingFileIsReportedAndChangesNothing) {
    block.plotScreenMode = 19;
    EXPECT_FALSE(readSettings(files, "/s/velm.ini", block, savedCurveImage));
    EXPECT_EQ(block.plotScreenMode, 19);
}

// The length alone decides the outcome. 28 bytes is the length of a batch answer, so a request
// already answered is not taken for a new one. One design object serves all the refused files, and
// its frequency must still be 0 after the last of them.
TEST(DesignFile, OutcomeByLength) {
    MemoryFileSystem files;
    const auto record = designToBytes(defaultDesign());
    files.files["/d/39"] = std::vector<std::uint8_t>(record.begin(), record.end());
    files.files["/d/36"] = std::vector<std::uint8_t>(36, 1);
    files.files["/d/28"] = std::vector<std::uint8_t>(28, 1);
    files.files["/d/0"] = {};
    CoilDesign design{};
    EXPECT_EQ(readDesignFile(files, "/d/39", design), DesignFileOutcome::kDesign);
    EXPECT_EQ(designToBytes(design), record);
    CoilDesign untouched{};
    EXPECT_EQ(readDesignFile(files, "/d/36", untouched), DesignFileOutcome::kBatchRequest);
    EXPECT_EQ(readDesignFile(files, "/d/28", untouched), DesignFileOutcome::kOtherLength);
    EXPECT_EQ(readDesignFile(files, "/d/0", untouched), DesignFileOutcome::kOtherLength);
    EXPECT_EQ(readDesignFile(files, "/d/none", untouched), DesignFileOutcome::kCannotOpen);
    EXPECT_EQ(untouched.frequency, 0.0f);
}

TEST(StateDirectory, ExecutableDirectoryFirstThenTheUsersStateDirectory) {
    MemoryFileSystem files;
    const auto posix = [&files](const std::string& xdgStateHome, const std::string& home) {
        return stateDirectory(files, "/opt/velm", xdgStateFallbacks(xdgStateHome, home));
    };
    EXPECT_EQ(posix("/x/state", "/home/u"), "/opt/velm");
    files.readOnlyDirectories.insert("/opt/velm");
    EXPECT_EQ(posix("/x/state", "/home/u"), "/x/state/velm");
    EXPECT_EQ(posix("", "/home/u"), "/home/u/.local/state/velm");
    EXPECT_EQ(posix("relative", "/home/u"), "/home/u/.local/state/velm");
    EXPECT_TRUE(files.directories.count("/home/u/.local/state/velm"));
    files.files["/x/file"] = {};  // XDG_STATE_HOME naming a file is skipped like a relative one
    EXPECT_EQ(posix("/x/file", "/home/u"), "/home/u/.local/state/velm");
    EXPECT_EQ(posix("", ""), "/opt/velm");  // nowhere else to go
    // One fallback, as Windows gives (%LOCALAPPDATA%\velm), that cannot be
    // made: the executable's directory after all.
    files.files["/local/velm"] = {};
    EXPECT_EQ(stateDirectory(files, "/opt/velm", {"/local/velm"}), "/opt/velm");
}

TEST(StateDirectory, FilesBesideTheProgramAreUsedWheneverTheyAreThere) {
    const struct {
        const char* name;
        void (*arrange)(MemoryFileSystem&);
    } cases[] = {
        {"last.vm", [](MemoryFileSystem& f) { f.files["/opt/velm/last.vm"] = {}; }},
        {"velm.ini alone", [](MemoryFileSystem& f) { f.files["/opt/velm/velm.ini"] = {}; }},
        {"a read-only last.vm",
         [](MemoryFileSystem& f) {
             f.files["/opt/velm/last.vm"] = {};
             f.readOnlyFiles.insert("/opt/velm/last.vm");
         }},
        {"a link, even to nothing yet", [](MemoryFileSystem& f) { f.links["/opt/velm/last.vm"] = "/keep/design.vm"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryFileSystem files;
        files.readOnlyDirectories.insert("/opt/velm");
        c.arrange(files);
        EXPECT_EQ(stateDirectory(files, "/opt/velm", xdgStateFallbacks("/x/state", "/home/u")), "/opt/velm");
        EXPECT_TRUE(files.directories.empty());  // no state directory made
    }
}

}  // namespace
}  // namespace velm
