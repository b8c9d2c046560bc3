// The standard streams as the command line uses them: input read in
// whatever pieces arrive (a read waits only until some bytes are there),
// output written whole. A working in-memory twin of each for tests, whose
// source hands out its text in given pieces and whose sink records every
// write, so that a test can see when output was flushed.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velm {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Waits until at least one byte can be read, then reads at most size
    // bytes into buffer. 0 at the end of the input (or when it cannot be read).
    virtual std::size_t read(char* buffer, std::size_t size) = 0;
};

class ByteSink {
public:
    virtual ~ByteSink() = default;
    // Writes all of bytes, unchanged (no line ends translated); false when
    // they could not all be written, and then failure() says why.
    [[nodiscard]] virtual bool write(std::string_view bytes) = 0;
    // Why the last write that returned false failed, in the system's words
    // ("No space left on device", "Broken pipe").
    virtual std::string failure() const = 0;
};

// The process's standard input, output and error. Each lives for the whole
// program.
ByteSource& standardInput();
ByteSink& standardOutput();
ByteSink& standardError();

// Hands out its text in pieces of the given sizes (the last size repeats;
// none: all at once), then reports the end.
class MemorySource final : public ByteSource {
public:
    explicit MemorySource(std::string text, std::vector<std::size_t> pieces = {})
        : text_(std::move(text)), pieces_(std::move(pieces)) {}
    std::size_t read(char* buffer, std::size_t size) override;
    // Reads made so far, the one that found the end included.
    std::size_t reads() const { return reads_; }
    // Bytes handed out so far.
    std::size_t position() const { return position_; }

private:
    std::string text_;
    std::vector<std::size_t> pieces_;
    std::size_t position_ = 0;
    std::size_t reads_ = 0;
};

class MemorySink final : public ByteSink {
public:
    bool write(std::string_view bytes) override {
        text.append(bytes);
        writes.emplace_back(bytes);
        const bool fails = failWrites || (failAfter && writes.size() > *failAfter);
        return !fails;
    }
    std::string failure() const override { return failureReason; }
    std::string text;                 // everything written
    std::vector<std::string> writes;  // each write
    bool failWrites = false;          // report failure (the bytes are still recorded)
    std::optional<std::size_t> failAfter;  // or fail every write after this many
    std::string failureReason = "No space left on device";
};

}  // namespace velm
