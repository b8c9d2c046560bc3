// Display masks: how every number on the console is formatted.
//
// A mask is literal text with numeric fields in it. A field is a run of '#'
// with at most one '.' inside it ("###.###", ".####", "########"); the '#'
// before the point are its integer positions, those after it its decimals.
// Every other byte is literal, including "%", digits, letters and the code
// page 437 micro and ohm signs.
//
// Formatting one value into a field:
//   - the value is taken in double precision and first written with at most
//     16 significant digits (half up in the 16th), then rounded half away
//     from zero to the field's decimals;
//   - a minus sign stands just before the first digit and takes an integer
//     position; a zero integer part prints a lone "0" when a position is free;
//   - one to three positions too few: "%" and the whole number, longer than
//     the field; more than three: "%" and an exponent form, a mantissa with
//     one integer digit fewer than the field, "E", the exponent's sign and
//     one digit (a longer exponent is printed whole behind another "%");
//   - infinities and NaN keep the field's width and read "Inf", "-Inf" or
//     "NaN", right-aligned, or "?" in every position of a narrower field.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velm {

struct MaskField {
    int integerPositions = 0;
    int decimals = 0;
    bool hasPoint = false;
    int width() const { return integerPositions + (hasPoint ? 1 + decimals : 0); }
};

// A mask parsed once into its literal pieces and fields. literal(0) is the
// text before the first field, literal(i + 1) the text after field i.
class DisplayMask {
public:
    DisplayMask() = default;
    explicit DisplayMask(std::string_view text);

    const std::string& text() const { return text_; }
    int fieldCount() const { return static_cast<int>(fields_.size()); }
    const MaskField& field(int i) const { return fields_[static_cast<std::size_t>(i)]; }
    const std::string& literal(int i) const { return literals_[static_cast<std::size_t>(i)]; }

    // Appends the mask with the values filled in: the leading literal, then
    // for each value its field and the literal after it. Values beyond the
    // last field are ignored; fields beyond the last value are not printed.
    void format(std::string& out, std::span<const double> values) const;
    std::string format(std::initializer_list<double> values) const;

private:
    std::string text_;
    std::vector<MaskField> fields_;
    std::vector<std::string> literals_;
};

// Appends one value formatted into one field.
void formatField(std::string& out, double value, const MaskField& field);

}  // namespace velm
