#include "app/state_files.h"

#include <algorithm>
#include <cstring>

namespace velm {

DesignFileOutcome readDesignFile(FileSystem& files, const std::string& path, CoilDesign& design) {
    const auto size = files.fileSize(path);
    if (!size) return DesignFileOutcome::kCannotOpen;
    if (*size == kRequestBytes) return DesignFileOutcome::kBatchRequest;
    if (*size != kDesignBytes) return DesignFileOutcome::kOtherLength;
    const auto bytes = files.readFile(path, kDesignBytes);
    if (!bytes) return DesignFileOutcome::kCannotOpen;
    // A file that shrank since its length was taken leaves the rest as it was.
    std::uint8_t record[kDesignBytes];
    // The record starts as a copy of the current design and the file's bytes go over it: if only
    // 10 bytes arrive, bytes 10 to 38 keep their old values.
    std::memcpy(record, &design, kDesignBytes);
    std::copy_n(bytes->begin(), bytes->size(), record);
    design = designFromBytes(record, kDesignBytes);
    return DesignFileOutcome::kDesign;
}

namespace {

struct PictureSize {
    std::uint16_t width;
    std::uint16_t height;
};
// The largest entry needs 1024 * 768 + 4 = 786436 bytes, exactly kSavedCurveImageBytes. A larger
// size added here needs larger picture storage too.
constexpr PictureSize kPictureSizes[] = {{512, 384}, {640, 480}, {800, 600}, {1024, 768}};

std::int32_t pictureLength(const PictureSize& size) { return size.width * size.height + 4; }

}  // namespace

bool isPictureLength(std::int32_t imageLength) {
    for (const auto& size : kPictureSizes)
        if (imageLength == pictureLength(size)) return true;
    return false;
}

bool readSettings(FileSystem& files, const std::string& path, SettingsBlock& block, std::uint8_t* image) {
    // The block is read on its own first, because its imageLength tells how much to ask for in the
    // second read.
    const auto head = files.readFile(path, kSettingsBlockBytes);
    if (!head) return false;
    std::uint8_t raw[kSettingsBlockBytes];
    std::memcpy(raw, &block, sizeof raw);
    std::copy_n(head->begin(), head->size(), raw);  // an empty file holds no data pointer
    std::memcpy(&block, raw, sizeof raw);
    if (block.imageLength == 0) return true;
    // This test must come before the second read: it bounds the copy into image and keeps a
    // negative length from becoming a huge unsigned one.
    if (!isPictureLength(block.imageLength)) {
        block.imageLength = 0;
        return true;
    }
    const auto whole = files.readFile(path, kSettingsBlockBytes + static_cast<std::size_t>(block.imageLength));
    if (whole && whole->size() > kSettingsBlockBytes)
        std::memcpy(image, whole->data() + kSettingsBlockBytes, whole->size() - kSettingsBlockBytes);
    // Both header values are stored low byte first, the width as width * 8 + 1. For 640 by 480
    // that is 5121 and 480, so the bytes are 01 14 E0 01 in hexadecimal.
    const unsigned width8 = image[0] | (image[1] << 8);
    const unsigned height = image[2] | (image[3] << 8);
    bool described = false;
    for (const auto& size : kPictureSizes)
        if (width8 == size.width * 8u + 1u && height == size.height && block.imageLength == pictureLength(size))
            described = true;
    // Clearing covers the full storage, not just the length read, so image must point to
    // kSavedCurveImageBytes bytes.
    if (!described) {
        block.imageLength = 0;
        std::memset(image, 0, kSavedCurveImageBytes);
    }
    return true;
}

// Works on a copy, so dropping a bad picture length leaves the caller's block alone. A 640 by 480
// picture gives 36 + 307204 = 307240 bytes; without a picture, image is not read.
std::vector<std::uint8_t> settingsFileBytes(const SettingsBlock& block, const std::uint8_t* image) {
    SettingsBlock written = block;
    if (written.imageLength != 0 && !isPictureLength(written.imageLength)) written.imageLength = 0;
    std::vector<std::uint8_t> bytes(kSettingsBlockBytes + static_cast<std::size_t>(written.imageLength));
    std::memcpy(bytes.data(), &written, kSettingsBlockBytes);
    if (written.imageLength > 0)
        std::memcpy(bytes.data() + kSettingsBlockBytes, image, static_cast<std::size_t>(written.imageLength));
    return bytes;
}

std::string stateDirectory(FileSystem& files, const std::string& executableDirectory,
                           const std::vector<std::string>& fallbacks) {
    // Files the user keeps beside the program are read, and saved back there
    // (in place if need be), whenever they exist, a link among them.
    for (const char* name : {kLastDesignName, kSettingsName}) {
        const std::string path = joinPath(executableDirectory, name);
        if (files.resolveLinks(path) != path || files.fileAccess(path) != FileAccess::kMissing)
            return executableDirectory;
    }
    if (files.directoryWritable(executableDirectory)) return executableDirectory;
    // A fallback only where a directory can be had (not a file of that name).
    for (const std::string& fallback : fallbacks)
        if (files.makeDirectories(fallback)) return fallback;
    return executableDirectory;
}

std::vector<std::string> xdgStateFallbacks(const std::string& xdgStateHome, const std::string& home) {
    std::vector<std::string> fallbacks;
    if (!xdgStateHome.empty() && xdgStateHome[0] == '/') fallbacks.push_back(joinPath(xdgStateHome, "velm"));
    if (!home.empty()) fallbacks.push_back(joinPath(joinPath(joinPath(home, ".local"), "state"), "velm"));
    return fallbacks;
}

}  // namespace velm
