// The save rules shared by every backend; the backends supply the steps
// (and the path rules: joinPath and parentDirectory).
#include "platform/files.h"

namespace velm {

bool saveFile(FileSystem& files, const std::string& path, std::span<const std::uint8_t> bytes) {
    const std::string target = files.resolveLinks(path);
    switch (files.fileAccess(target)) {
    case FileAccess::kReadOnly:
        return false;
    case FileAccess::kWritableInPlace:
        return files.overwriteFile(target, bytes);
    case FileAccess::kMissing:
        return files.directoryWritable(parentDirectory(target)) && files.replaceFile(target, bytes);
    case FileAccess::kWritable:
        // The atomic replace wherever the directory allows it; a failed
        // replace (a full disk, a size limit) is not retried in place.
        if (files.directoryWritable(parentDirectory(target))) return files.replaceFile(target, bytes);
        return files.overwriteFile(target, bytes);
    }
    return false;
}

}  // namespace velm
