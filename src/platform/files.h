// Files as the program needs them: whole binary files read at start-up and
// written whole at exit, and a file read in pieces as it is taken in (velm
// calc --input). Operating-system calls stay in the backends.
//
// saveFile (below) is the one way the program writes a file the user owns:
// it follows symbolic links, leaves a file the user may not write alone, and
// replaces the file through a temporary one where the directory allows it,
// else writes it in place.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/byte_streams.h"

namespace velm {

// What may be done with a file that is about to be saved.
enum class FileAccess {
    kMissing,          // nothing there yet
    kReadOnly,         // the user may not write it: left exactly as it is
    kWritable,         // may be replaced by a new file
    kWritableInPlace,  // may be written, but only in place: a new file could not
                       // keep what the file is (another owner or group, more
                       // than one hard link)
};

class FileSystem {
public:
    virtual ~FileSystem() = default;

    // The length of a regular file, or nullopt when it cannot be opened.
    virtual std::optional<std::uint64_t> fileSize(const std::string& path) = 0;
    // At most maxBytes from offset 0; nullopt when the file cannot be opened.
    // A short file gives fewer bytes.
    virtual std::optional<std::vector<std::uint8_t>> readFile(const std::string& path, std::size_t maxBytes) = 0;
    // The file at path as a source read from its start in pieces, as
    // standard input is: a regular file, or a pipe or a device named by a
    // path (/dev/stdin, a shell's <(...)); nullptr when it cannot be opened
    // for reading. The default reads a regular file whole through readFile
    // and hands it out; the real backends read it as it is asked for.
    virtual std::unique_ptr<ByteSource> openSource(const std::string& path);
    // Writes the bytes to a new file in the same directory and renames it
    // over path, so that a reader sees either the old file whole or the new
    // one whole. False when any step failed; the old file is then untouched.
    // After a success, temporary files that earlier saves of the same path
    // left behind (a crash, a kill) are removed once they are a minute old.
    virtual bool replaceFile(const std::string& path, std::span<const std::uint8_t> bytes) = 0;
    // Whether a file can be created in this directory.
    virtual bool directoryWritable(const std::string& directory) = 0;
    // Creates the directory and any missing parents (private to the user);
    // true when it exists afterwards.
    virtual bool makeDirectories(const std::string& directory) = 0;

    // The file that path names once symbolic links are followed (it may not
    // exist yet); path itself when it is not a link. Backends without links
    // keep the default.
    virtual std::string resolveLinks(const std::string& path) { return path; }
    // What may be done with the file at path (links followed).
    virtual FileAccess fileAccess(const std::string& path) {
        return fileSize(path) ? FileAccess::kWritable : FileAccess::kMissing;
    }
    // Writes the bytes over an existing file in place and syncs it: for a
    // directory that cannot take a new file. False when the file cannot be
    // opened for writing, or when a write or the sync fails (a failure after
    // the first byte leaves the file damaged, which is why this is the last
    // resort).
    virtual bool overwriteFile(const std::string&, std::span<const std::uint8_t>) { return false; }
    // Why the last call of this interface that failed on this thread did
    // fail, in the system's words ("No space left on device"); empty when
    // the backend cannot tell.
    virtual std::string failureReason() { return {}; }
};

// What a save did: saved, or why not (the backend's words, else a phrase
// of saveFile's own).
struct SaveResult {
    bool saved = false;
    std::string reason;  // empty when saved
    explicit operator bool() const { return saved; }
};

// Saves bytes to the file the user keeps at path:
// - a symbolic link is followed and its target written; the link stays;
// - an existing file the user may not write is left as it is (false);
// - where the target's directory can take a new file, the file is replaced
//   through a temporary file renamed over it, never seen half written;
// - otherwise an existing writable file is written in place.
// False when nothing was saved, with the reason; the old file is then whole,
// except after a failed write in place.
SaveResult saveFile(FileSystem& files, const std::string& path, std::span<const std::uint8_t> bytes);

// The directory part of a path ("." for a bare name), by the separators of
// the system the backend serves (on Windows "\\" and "/").
std::string parentDirectory(const std::string& path);

// The real file system (POSIX calls).
FileSystem& posixFileSystem();

// Joins a directory and a file name with one separator.
std::string joinPath(const std::string& directory, const std::string& name);

}  // namespace velm
