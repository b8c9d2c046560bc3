// The comma-separated text values of the customisation files, and the three
// files applied to the tables and calibration factors. No I/O: the caller
// hands over the file's bytes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "design/tables.h"

namespace velm {

struct Calibration;

// Reads values one after another. Values are separated by a comma or a line
// end (LF, CR LF or a lone CR); blanks before a value are skipped; a name
// containing a comma is written in double quotes. Records may span or share
// lines: only the order of the values counts.
class TextValueReader {
public:
    explicit TextValueReader(std::string_view text) : text_(text) {}

    bool atEnd() const { return pos_ >= text_.size(); }
    // The next value as a number: an optional sign, digits, an optional "."
    // with digits and an optional exponent. Empty or not a number reads as 0;
    // an empty value gives nullopt so that callers can tell it was absent.
    std::optional<double> readNumberIfPresent();
    double readNumber() { return readNumberIfPresent().value_or(0.0); }
    std::string readName();
    // Whether a value was asked for after the end of the text.
    bool overran() const { return overran_; }
    // The line the next value starts on, from 1.
    int line() const { return line_; }
    // Values read that the text held (those asked for after its end not counted).
    int valuesRead() const { return values_; }
    // Whether nothing but blanks and line ends is left.
    bool onlyBlanksLeft() const;

private:
    std::string_view nextField();  // up to the separator, which is consumed
    void skipBlanks();
    void skipSeparator();

    std::string_view text_;
    std::size_t pos_ = 0;
    bool overran_ = false;
    int line_ = 1;
    int values_ = 0;
};

// A file's bytes as the UTF-8 text the readers take: a leading UTF-8
// byte-order mark (as Notepad writes) is dropped, and a file that starts
// with a UTF-16 byte-order mark, little- or big-endian, is converted (an odd
// last byte and unpaired surrogates become U+FFFD).
std::string textOfFile(std::string_view bytes);

// What a file held that was not applied, and the line its record starts on.
struct SkippedRecord {
    int line = 0;
    std::string what;
};

// Each of the three takes a file's text; cut says that the text is only the
// first part of a longer file. A cut text ends inside a value or a record:
// that value and that record are not applied, and the records before it
// stand as they would in the whole file. A whole file that ends inside a
// record does not apply that record either (blanks and line ends after the
// last record are no record). Each returns what it did not apply: a record
// cut short, a row outside 1 to 16, a permittivity or resistivity that is not
// positive (the row keeps its values, so no such row becomes the surrounding
// medium) and a calibration factor that is not positive (it keeps 1.0).

// "Form.txt": records of row, name, permittivity, loss tangent at 1 MHz, loss
// tangent at the second frequency, second frequency in MHz.
std::vector<SkippedRecord> applyFormFile(Tables& t, std::string_view text, bool cut = false);
// "Wire.txt": records of row, name, resistivity in ohm metre.
std::vector<SkippedRecord> applyWireFile(Tables& t, std::string_view text, bool cut = false);
// "Cal.txt": up to five factors in order; a value that is absent (an empty
// value, such as a trailing blank line gives) leaves its factor at 1.0.
std::vector<SkippedRecord> applyCalibrationFile(Calibration& cal, std::string_view text, bool cut = false);

}  // namespace velm
