// Validity notes: each one compares a figure of the design with a limit of
// validity.h and, past it, says so in one line that ends with the section of
// the validation page where the comparison stands.
#include "model/validity.h"

#include <cstdio>

namespace velm {

namespace {

// The line "quantity: why (page#section)", why written from the format and
// its numbers whole, however long.
template <typename... Numbers>
ValidityNote note(const char* quantity, const char* section, const char* format, Numbers... numbers) {
    const int size = std::snprintf(nullptr, 0, format, numbers...);
    std::string why(static_cast<std::size_t>(size > 0 ? size : 0) + 1, '\0');
    std::snprintf(why.data(), why.size(), format, numbers...);
    why.pop_back();
    std::string text = std::string(quantity) + ": " + why + " (" + kValidationPage + "#" + section + ")";
    return ValidityNote{quantity, section, std::move(text)};
}

}  // namespace

std::vector<ValidityNote> validityNotes(const CoilDesign& design, const CoilResults& results) {
    std::vector<ValidityNote> notes;
    if (results.errorCode != kValid) return notes;

    const double wireShare = static_cast<double>(design.wireDiameter) / design.coilDiameter;
    if (wireShare > kThickestWire)
        notes.push_back(note("Inductance", kInductanceSection,
                             "wire/diameter %.3g is above %g, where the model's inductance lies more than 1 %% below "
                             "that of coaxial round-wire rings, and further as the wire thickens",
                             wireShare, kThickestWire));

    const char* capacitance = "Self-capacitance";
    const double shape = static_cast<double>(design.coilLength) / design.coilDiameter;
    if (shape < kCapacitanceShortestCoil)
        notes.push_back(note(capacitance, kCapacitanceSection,
                             "length/diameter %.3g is below %g, where the model gives well under Medhurst's "
                             "values, measured on polystyrene rods, so the SRF of such a coil is likely too high",
                             shape, kCapacitanceShortestCoil));
    else if (shape > kCapacitanceLongestCoil)
        notes.push_back(note(capacitance, kCapacitanceSection,
                             "length/diameter %.3g is above %g, where the model gives about half of Medhurst's "
                             "values, measured on polystyrene rods, so the SRF of such a coil is likely too high",
                             shape, kCapacitanceLongestCoil));
    if (design.formWall <= 0 && shape >= kFreeCoilShortest && shape <= kFreeCoilLongest)
        notes.push_back(note("SRF", kMeasuredSection,
                             "a coil without a former at length/diameter %.3g, within %g to %g, where Pettit's free "
                             "coils resonated %.2f to %.2f times above the model's SRF, so the SRF is likely too low",
                             shape, kFreeCoilShortest, kFreeCoilLongest, kFreeCoilRatioLow, kFreeCoilRatioHigh));

    const double ratio = frequencyRatio(results);
    if (ratio > kHighestFrequencyRatio)
        notes.push_back(note("Inductance and Q", kResonanceSection,
                             "Freq/SRF %.2f is above %g, where they depend more on the self-capacitance than "
                             "its accuracy supports",
                             ratio, kHighestFrequencyRatio));

    if (design.strands <= 0) {
        const double pitch = static_cast<double>(design.coilLength) / results.effectiveTurns;
        const double pitchRatio = pitch / design.wireDiameter;
        if (pitchRatio < kClosestPitch)
            notes.push_back(note("Resistance", kResistanceSection,
                                 "a pitch of %.3g wire diameters is below %g, where proximity losses dominate",
                                 pitchRatio, kClosestPitch));
        const double skinRatio = static_cast<double>(design.wireDiameter) / results.skinDepth;
        if (skinRatio < kLowestSkinRatio)
            notes.push_back(note("Resistance", kResistanceSection,
                                 "the wire is %.2g skin depths thick, below %g, where the model keeps its "
                                 "high-frequency proximity loss and gives too much resistance",
                                 skinRatio, kLowestSkinRatio));
        if (pitchRatio < kCloseWoundPitch && skinRatio >= kCloseWoundThinnest && skinRatio <= kCloseWoundThickest)
            notes.push_back(note("Q", kMeasuredSection,
                                 "close-wound (a pitch of %.3g wire diameters, below %g) with the wire %.2g skin "
                                 "depths thick, within %g to %g, where the model gave about %g of the Q of Phillips' "
                                 "close-wound LF coils, so Q is likely too low",
                                 pitchRatio, kCloseWoundPitch, skinRatio, kCloseWoundThinnest, kCloseWoundThickest,
                                 kCloseWoundQShare));
    }
    return notes;
}

}  // namespace velm
