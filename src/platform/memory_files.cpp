#include "platform/memory_files.h"

namespace velm {

namespace {

std::string parentOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
}

}  // namespace

std::optional<std::uint64_t> MemoryFileSystem::fileSize(const std::string& path) {
    const auto it = files.find(path);
    if (it == files.end()) return std::nullopt;
    return it->second.size();
}

std::optional<std::vector<std::uint8_t>> MemoryFileSystem::readFile(const std::string& path, std::size_t maxBytes) {
    const auto it = files.find(path);
    if (it == files.end()) return std::nullopt;
    const std::size_t n = it->second.size() < maxBytes ? it->second.size() : maxBytes;
    return std::vector<std::uint8_t>(it->second.begin(), it->second.begin() + static_cast<std::ptrdiff_t>(n));
}

bool MemoryFileSystem::replaceFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    const int call = replaceCalls++;
    if (failReplaceAfter >= 0 && (call == failReplaceAfter || (failForever && call > failReplaceAfter))) return false;
    if (!directoryWritable(parentOf(path))) return false;
    files[path] = std::vector<std::uint8_t>(bytes.begin(), bytes.end());
    return true;
}

bool MemoryFileSystem::makeDirectories(const std::string& directory) {
    if (readOnlyDirectories.count(parentOf(directory)) != 0 && directories.count(directory) == 0) return false;
    directories.insert(directory);
    return true;
}

bool MemoryFileSystem::directoryWritable(const std::string& directory) {
    return readOnlyDirectories.count(directory) == 0;
}

}  // namespace velm
