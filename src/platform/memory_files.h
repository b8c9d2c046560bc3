// In-memory twin of FileSystem for tests: files are byte vectors by path,
// symbolic links map a path to their target, files and directories can be
// made read-only, and a countdown makes the Nth replaceFile fail (once or
// from then on) without touching the old file. A failure gives its reason
// as the system would: "Permission denied" for what is read-only, the
// injected reason for a failed replace.
#pragma once

#include <map>
#include <set>

#include "platform/files.h"

namespace velm {

class MemoryFileSystem final : public FileSystem {
public:
    std::map<std::string, std::vector<std::uint8_t>> files;
    std::map<std::string, std::string> links;  // link path -> target, as written in the link
    std::set<std::string> readOnlyFiles;
    std::set<std::string> readOnlyDirectories;
    std::set<std::string> inPlaceOnlyFiles;  // writable, but not replaceable (another owner)
    int failReplaceAfter = -1;  // replaceFile calls that still succeed; -1 never fails
    bool failForever = false;   // with failReplaceAfter: keep failing once reached
    int replaceCalls = 0;
    std::vector<std::string> writtenInPlace;  // paths overwriteFile wrote, in order
    std::string injectedReason = "No space left on device";  // of a replace failed by the countdown

    std::optional<std::uint64_t> fileSize(const std::string& path) override;
    std::optional<std::vector<std::uint8_t>> readFile(const std::string& path, std::size_t maxBytes) override;
    bool replaceFile(const std::string& path, std::span<const std::uint8_t> bytes) override;
    bool directoryWritable(const std::string& directory) override;
    // Recorded; fails under a read-only one, and where a file stands in the way.
    bool makeDirectories(const std::string& directory) override;
    std::string resolveLinks(const std::string& path) override;
    FileAccess fileAccess(const std::string& path) override;
    bool overwriteFile(const std::string& path, std::span<const std::uint8_t> bytes) override;
    std::string failureReason() override { return failure_; }
    std::set<std::string> directories;

private:
    std::string failure_;  // the reason of the last failure, as errno keeps it
};

}  // namespace velm
