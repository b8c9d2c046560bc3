// In-memory twin of FileSystem for tests: files are byte vectors by path,
// directories can be made read-only, and a countdown makes the Nth
// replaceFile fail (once or from then on) without touching the old file.
#pragma once

#include <map>
#include <set>

#include "platform/files.h"

namespace velm {

class MemoryFileSystem final : public FileSystem {
public:
    std::map<std::string, std::vector<std::uint8_t>> files;
    std::set<std::string> readOnlyDirectories;
    int failReplaceAfter = -1;  // replaceFile calls that still succeed; -1 never fails
    bool failForever = false;   // with failReplaceAfter: keep failing once reached
    int replaceCalls = 0;

    std::optional<std::uint64_t> fileSize(const std::string& path) override;
    std::optional<std::vector<std::uint8_t>> readFile(const std::string& path, std::size_t maxBytes) override;
    bool replaceFile(const std::string& path, std::span<const std::uint8_t> bytes) override;
    bool directoryWritable(const std::string& directory) override;
    bool makeDirectories(const std::string& directory) override;  // recorded; fails under a read-only one
    std::set<std::string> directories;
};

}  // namespace velm
