// Validity notes: each one compares a figure of the design with a limit of
// validity.h and, past it, says so in one line that ends with the section of
// the validation page where the comparison stands.
#include "model/validity.h"

#include <cstdio>

namespace velm {

namespace {

// The format must take exactly two doubles, the value first and the limit second, because both are
// passed to snprintf in that order whatever the text says.
ValidityNote note(const char* quantity, const char* section, const char* format, double value, double limit) {
    // Holds 159 characters and the terminator; snprintf cuts a longer sentence short instead of
    // overrunning, so a new message has to fit once its numbers are filled in.
    char why[160];
    std::snprintf(why, sizeof why, format, value, limit);
    std::string text = std::string(quantity) + ": " + why + " (" + kValidationPage + "#" + section + ")";
    return ValidityNote{quantity, section, std::move(text)};
}

}  // namespace

// Notes come out in the order of the checks. Each comparison is strict, so a figure equal to its
// limit, or a NaN, adds nothing.
std::vector<ValidityNote> validityNotes(const CoilDesign& design, const CoilResults& results) {
    std::vector<ValidityNote> notes;
    // Leaves before any computed figure is read, so an empty list can also mean that the design
    // had an error.
    if (results.errorCode != kValid) return notes;

    const char* capacitance = "Self-capacitance";
    // A coil 30 long and 20 across gives 1.5. The two limits exclude each other, so at most one
    // capacitance note is added.
    const double shape = static_cast<double>(design.coilLength) / design.coilDiameter;
    if (shape < kCapacitanceShortestCoil)
        notes.push_back(note(capacitance, kCapacitanceSection,
                             "length/diameter %.3g is below %g, where the model gives well under Medhurst's "
                             "measured values, so the SRF is likely too high",
                             shape, kCapacitanceShortestCoil));
    else if (shape > kCapacitanceLongestCoil)
        notes.push_back(note(capacitance, kCapacitanceSection,
                             "length/diameter %.3g is above %g, where the model gives about half of Medhurst's "
                             "measured values, so the SRF is likely too high",
                             shape, kCapacitanceLongestCoil));

    const double ratio = frequencyRatio(results);
    if (ratio > kHighestFrequencyRatio)
        notes.push_back(note("Inductance and Q", kResonanceSection,
                             "Freq/SRF %.2f is above %g, where they depend more on the self-capacitance than "
                             "its accuracy supports",
                             ratio, kHighestFrequencyRatio));

    if (design.strands <= 0) {
        // Length per effective turn, the turns taken from the results: length 30 over 20 turns is
        // 1.5, which with wire 1.2 thick gives a ratio of 1.25.
        const double pitch = static_cast<double>(design.coilLength) / results.effectiveTurns;
        const double pitchRatio = pitch / design.wireDiameter;
        if (pitchRatio < kClosestPitch)
            notes.push_back(note("Resistance", kResistanceSection,
                                 "a pitch of %.3g wire diameters is below %g, where proximity losses dominate",
                                 pitchRatio, kClosestPitch));
        // Tested independently of the pitch, so one design can get both resistance notes.
        const double skinRatio = static_cast<double>(design.wireDiameter) / results.skinDepth;
        if (skinRatio < kLowestSkinRatio)
            notes.push_back(note("Resistance", kResistanceSection,
                                 "the wire is %.2g skin depths thick, below %g, where the model keeps its "
                                 "high-frequency proximity loss and gives too much resistance",
                                 skinRatio, kLowestSkinRatio));
    }
    return notes;
}

}  // namespace velm
