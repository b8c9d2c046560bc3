// Files as the program needs them: whole binary files read at start-up and
// replaced whole at exit. Operating-system calls stay in the backends.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace velm {

class FileSystem {
public:
    virtual ~FileSystem() = default;

    // The length of a regular file, or nullopt when it cannot be opened.
    virtual std::optional<std::uint64_t> fileSize(const std::string& path) = 0;
    // At most maxBytes from offset 0; nullopt when the file cannot be opened.
    // A short file gives fewer bytes.
    virtual std::optional<std::vector<std::uint8_t>> readFile(const std::string& path, std::size_t maxBytes) = 0;
    // Writes the bytes to a new file in the same directory and renames it
    // over path, so that a reader sees either the old file whole or the new
    // one whole. False when any step failed; the old file is then untouched.
    virtual bool replaceFile(const std::string& path, std::span<const std::uint8_t> bytes) = 0;
    // Whether a file can be created in this directory.
    virtual bool directoryWritable(const std::string& directory) = 0;
    // Creates the directory and any missing parents (private to the user);
    // true when it exists afterwards.
    virtual bool makeDirectories(const std::string& directory) = 0;
};

// The real file system (POSIX calls).
FileSystem& posixFileSystem();

// Joins a directory and a file name with one separator.
std::string joinPath(const std::string& directory, const std::string& name);

}  // namespace velm
