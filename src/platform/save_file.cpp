// The save rules shared by every backend; the backends supply the steps
// (and the path rules: joinPath and parentDirectory). Also the default of
// openSource, over readFile.
#include "platform/files.h"

namespace velm {

std::unique_ptr<ByteSource> FileSystem::openSource(const std::string& path) {
    const auto size = fileSize(path);
    if (!size) return nullptr;
    auto bytes = readFile(path, static_cast<std::size_t>(*size));
    if (!bytes) return nullptr;
    return std::make_unique<MemorySource>(std::string(bytes->begin(), bytes->end()));
}

namespace {

// A failed step, with the backend's reason for it, else the phrase.
SaveResult failed(FileSystem& files, const char* phrase) {
    std::string reason = files.failureReason();
    return {false, reason.empty() ? phrase : std::move(reason)};
}

}  // namespace

SaveResult saveFile(FileSystem& files, const std::string& path, std::span<const std::uint8_t> bytes) {
    const std::string target = files.resolveLinks(path);
    switch (files.fileAccess(target)) {
    case FileAccess::kReadOnly:
        return failed(files, "the file may not be written");
    case FileAccess::kWritableInPlace:
        if (files.overwriteFile(target, bytes)) return {true, {}};
        return failed(files, "the file could not be written");
    case FileAccess::kMissing:
        if (!files.directoryWritable(parentDirectory(target))) return failed(files, "its directory may not be written");
        if (files.replaceFile(target, bytes)) return {true, {}};
        return failed(files, "the file could not be written");
    case FileAccess::kWritable:
        // The atomic replace wherever the directory allows it; a failed
        // replace (a full disk, a size limit) is not retried in place.
        if (files.directoryWritable(parentDirectory(target))) {
            if (files.replaceFile(target, bytes)) return {true, {}};
        } else if (files.overwriteFile(target, bytes)) {
            return {true, {}};
        }
        return failed(files, "the file could not be written");
    }
    return {false, "the file could not be written"};
}

}  // namespace velm
