#include "platform/memory_files.h"

namespace velm {

std::string MemoryFileSystem::resolveLinks(const std::string& path) {
    std::string current = path;
    for (int hop = 0; hop < 40; ++hop) {
        const auto it = links.find(current);
        if (it == links.end()) return current;
        current = it->second[0] == '/' ? it->second : joinPath(parentDirectory(current), it->second);
    }
    return current;
}

std::optional<std::uint64_t> MemoryFileSystem::fileSize(const std::string& path) {
    const auto it = files.find(resolveLinks(path));
    if (it == files.end()) return std::nullopt;
    return it->second.size();
}

std::optional<std::vector<std::uint8_t>> MemoryFileSystem::readFile(const std::string& path, std::size_t maxBytes) {
    const auto it = files.find(resolveLinks(path));
    if (it == files.end()) return std::nullopt;
    const std::size_t n = it->second.size() < maxBytes ? it->second.size() : maxBytes;
    return std::vector<std::uint8_t>(it->second.begin(), it->second.begin() + static_cast<std::ptrdiff_t>(n));
}

bool MemoryFileSystem::replaceFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    const int call = replaceCalls++;
    if (failReplaceAfter >= 0 && (call == failReplaceAfter || (failForever && call > failReplaceAfter))) {
        failure_ = injectedReason;
        return false;
    }
    if (!directoryWritable(parentDirectory(path))) return false;
    // A rename replaces whatever stands at path, a link or a read-only file too.
    links.erase(path);
    readOnlyFiles.erase(path);
    inPlaceOnlyFiles.erase(path);
    files[path] = std::vector<std::uint8_t>(bytes.begin(), bytes.end());
    return true;
}

bool MemoryFileSystem::overwriteFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    const std::string target = resolveLinks(path);
    const auto it = files.find(target);
    if (it == files.end()) {
        failure_ = "No such file or directory";
        return false;
    }
    if (readOnlyFiles.count(target) != 0) {
        failure_ = "Permission denied";
        return false;
    }
    it->second.assign(bytes.begin(), bytes.end());
    writtenInPlace.push_back(target);
    return true;
}

FileAccess MemoryFileSystem::fileAccess(const std::string& path) {
    const std::string target = resolveLinks(path);
    if (files.count(target) == 0) return FileAccess::kMissing;
    if (readOnlyFiles.count(target) != 0) {
        failure_ = "Permission denied";
        return FileAccess::kReadOnly;
    }
    if (inPlaceOnlyFiles.count(target) != 0) return FileAccess::kWritableInPlace;
    return FileAccess::kWritable;
}

bool MemoryFileSystem::makeDirectories(const std::string& directory) {
    // A file where the directory or one of its parents would be.
    for (std::string part = directory; part != "/" && part != "."; part = parentDirectory(part))
        if (files.count(part) != 0) return false;
    if (readOnlyDirectories.count(parentDirectory(directory)) != 0 && directories.count(directory) == 0) return false;
    directories.insert(directory);
    return true;
}

bool MemoryFileSystem::directoryWritable(const std::string& directory) {
    if (readOnlyDirectories.count(directory) == 0) return true;
    failure_ = "Permission denied";
    return false;
}

}  // namespace velm
