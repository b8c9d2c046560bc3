// A small JSON writer that appends to a string: objects, arrays, keys and
// values, with commas placed as it goes. Numbers are written in their
// shortest form that reads back to the same value; a value that is not
// finite is null. A single-precision value is written so that a reader
// that takes it as a double and rounds that to single precision gets the
// same bits back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velm::cli {

// Appends the shortest decimal form of a float (or of a double) that reads
// back through a double to the same value. Nothing for a value that is not
// finite.
void appendNumber(std::string& out, float value);
void appendNumber(std::string& out, double value);

// Appends text as a JSON string, quotes and escapes included. The string is
// always valid UTF-8: a byte of the text that belongs to no valid UTF-8
// sequence (a material name from a customisation file may hold any bytes)
// is written as U+FFFD.
void appendJsonString(std::string& out, std::string_view text);

class JsonWriter {
public:
    explicit JsonWriter(std::string& out) : out_(out) {}

    void beginObject() { open('{'); }
    void endObject() { close('}'); }
    void beginArray() { open('['); }
    void endArray() { close(']'); }
    // The key of the next value: one of the program's own names, which need
    // no escapes.
    void key(std::string_view name) {
        separate();
        out_ += '"';
        out_ += name;
        out_ += "\":";
        afterKey_ = true;
    }
    void value(float v) { scalar(), finiteOrNull(v); }
    void value(double v) { scalar(), finiteOrNull(v); }
    void value(std::int64_t v) { scalar(), out_ += std::to_string(v); }
    void value(int v) { value(static_cast<std::int64_t>(v)); }
    void value(bool v) { scalar(), out_ += v ? "true" : "false"; }
    void value(std::string_view v) { scalar(), appendJsonString(out_, v); }
    void value(const char* v) { value(std::string_view(v)); }
    void null() { scalar(), out_ += "null"; }

    template <typename T>
    void field(std::string_view name, T v) {
        key(name);
        value(v);
    }
    void nullField(std::string_view name) {
        key(name);
        null();
    }

private:
    template <typename T>
    void finiteOrNull(T v) {
        if (v - v == 0) {
            appendNumber(out_, v);
        } else {
            out_ += "null";
        }
    }
    void separate() {
        if (needComma_) out_ += ',';
        needComma_ = false;
    }
    void scalar() {
        if (!afterKey_) separate();
        afterKey_ = false;
        needComma_ = true;
    }
    void open(char c) {
        if (!afterKey_) separate();
        afterKey_ = false;
        out_ += c;
        needComma_ = false;
    }
    void close(char c) {
        out_ += c;
        needComma_ = true;
    }

    std::string& out_;
    bool needComma_ = false;
    bool afterKey_ = false;
};

}  // namespace velm::cli
