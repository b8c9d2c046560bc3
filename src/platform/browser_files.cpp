// The page's files: each file one item of localStorage, named "velm:" and
// the file's name (the directory part dropped: the page has one directory),
// its bytes held as a string of code units 0 to 255. A file is written by a
// single setItem, which the browser does whole or not at all, so a reader
// sees the old file or the new one, never half of either; a full storage
// fails the save and leaves the old item.
#include <emscripten.h>

#include <string>

#include "platform/browser_platform.h"

namespace {

// The item's length, or -1 when there is none (or no storage at all).
EM_JS(double, velm_storage_size, (const char* name), {
    try {
        const v = window.localStorage.getItem(UTF8ToString(name));
        return v === null ? -1 : v.length;
    } catch (e) {
        return -1;
    }
});

EM_JS(int, velm_storage_read, (const char* name, std::uint8_t* out, int capacity), {
    try {
        const v = window.localStorage.getItem(UTF8ToString(name));
        if (v === null) return -1;
        const n = Math.min(v.length, capacity);
        for (let i = 0; i < n; ++i) HEAPU8[out + i] = v.charCodeAt(i) & 255;
        return n;
    } catch (e) {
        return -1;
    }
});

// 0 when written; 1 when the storage is full; 2 when there is no storage.
EM_JS(int, velm_storage_write, (const char* name, const std::uint8_t* bytes, int count), {
    const parts = [];
    for (let i = 0; i < count; i += 8192)
        parts.push(String.fromCharCode.apply(null, HEAPU8.subarray(bytes + i, bytes + Math.min(count, i + 8192))));
    try {
        window.localStorage.setItem(UTF8ToString(name), parts.join(""));
        return 0;
    } catch (e) {
        return e && e.name === "QuotaExceededError" ? 1 : 2;
    }
});

std::string itemName(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return "velm:" + (slash == std::string::npos ? path : path.substr(slash + 1));
}

}  // namespace

namespace velm {

namespace {

class BrowserFileSystem final : public FileSystem {
public:
    std::optional<std::uint64_t> fileSize(const std::string& path) override {
        const double n = velm_storage_size(itemName(path).c_str());
        if (n < 0) return std::nullopt;
        return static_cast<std::uint64_t>(n);
    }
    std::optional<std::vector<std::uint8_t>> readFile(const std::string& path, std::size_t maxBytes) override {
        const auto size = fileSize(path);
        if (!size) return std::nullopt;
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::min<std::uint64_t>(*size, maxBytes)));
        const int n = velm_storage_read(itemName(path).c_str(), bytes.data(), static_cast<int>(bytes.size()));
        if (n < 0) return std::nullopt;
        bytes.resize(static_cast<std::size_t>(n));
        return bytes;
    }
    bool replaceFile(const std::string& path, std::span<const std::uint8_t> bytes) override {
        const int result = velm_storage_write(itemName(path).c_str(), bytes.data(), static_cast<int>(bytes.size()));
        reason_ = result == 0 ? "" : result == 1 ? "the browser's storage is full" : "the browser keeps no storage";
        return result == 0;
    }
    bool directoryWritable(const std::string&) override { return true; }
    bool makeDirectories(const std::string&) override { return true; }
    std::string failureReason() override { return reason_; }

private:
    std::string reason_;
};

}  // namespace

FileSystem& browserFileSystem() {
    static BrowserFileSystem files;
    return files;
}

}  // namespace velm
