// The design record: one coil, seven single-precision dimensions and the byte
// choices, stored byte for byte in design files (39 bytes) and batch requests
// (the first 36 bytes). Also the bounds of the seven dimensions, which are
// compared as unsigned IEEE-754 bit patterns, not as numbers.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace velm {

static_assert(std::endian::native == std::endian::little,
              "the design and settings records are little-endian images of memory");

#pragma pack(push, 1)
struct CoilDesign {
    float frequency;        // MHz
    float turns;            // turn count, or minus the turns per metre
    float wireDiameter;     // m; the strand diameter for Litz wire
    float coilDiameter;     // m; corner-to-corner diagonal for polygons
    float coilLength;       // m, wire centre to wire centre
    float leadLength;       // m, one of two identical leads
    float formWall;         // m; rod or tube size for formType 1 to 4
    std::int16_t strands;   // <0 magnet wire build, 0 solid, >0 Litz strand count
    std::uint8_t dielectricIndex;  // Dielectric row 1..16
    std::uint8_t metalIndex;       // Metal row 1..16
    std::uint8_t formShape;        // 0 round, 1 octagon, 2 hexagon, 3 square
    std::uint8_t formType;         // 0 wall, 1 rods, 2 tubes, 3 inner rods, 4 inner tubes
    std::uint8_t rodCount;         // 2, 3, 4, 6 or 8 (round forms only)
    std::uint8_t radiationMode;    // bit 0 loop, bit 1 dipole
    std::uint8_t wireByDiameter;   // 0 gauge, 1 diameter
    std::uint8_t metricUnits;      // 0 inches, 1 millimetres
    std::uint8_t plotSpan;         // plot half-width in 5 % steps
};
#pragma pack(pop)

inline constexpr std::size_t kDesignBytes = 39;
inline constexpr std::size_t kRequestBytes = 36;
static_assert(sizeof(CoilDesign) == kDesignBytes);
static_assert(offsetof(CoilDesign, strands) == 28);
static_assert(offsetof(CoilDesign, radiationMode) == 35);

// Parameter numbers 1 to 7 address the seven floats in record order.
enum Parameter : int {
    kFrequency = 1,
    kTurns = 2,
    kWireDiameter = 3,
    kCoilDiameter = 4,
    kCoilLength = 5,
    kLeadLength = 6,
    kFormWall = 7,
};

float getParameter(const CoilDesign& design, int number);
void setParameter(CoilDesign& design, int number, float value);

using DesignBytes = std::array<std::uint8_t, kDesignBytes>;
DesignBytes designToBytes(const CoilDesign& design);
// Reading a record never validates or clamps it.
CoilDesign designFromBytes(const std::uint8_t* bytes, std::size_t count);

// The defaults: 19 turns of gauge-12 annealed copper, 2 by 4 inches on a PVC
// form with a 1/8-inch wall and 1-inch leads, at 14 MHz.
CoilDesign defaultDesign();

// The bounds of the seven dimensions, indexed by parameter number (entry 0
// unused), as start-up has them before the design is known. Entries 2 and 3
// follow the design through updateParameterBounds: the turns take other
// bounds per length, the wire a smaller maximum for Litz strands.
struct ParameterBounds {
    float min[8] = {0.0f, 0.001f, 2.0f, 0.00002f, 0.0001f, 0.0001f, 0.0f, 0.0f};
    float max[8] = {0.0f, 999.999f, 9999.99f, 0.02539746f, 9.9999f, 9.9999f, 9.9999f, 9.9999f};
};

float clampParameter(const ParameterBounds& bounds, float value, int number);
bool parameterOutOfBounds(const ParameterBounds& bounds, float value, int number);
void updateParameterBounds(ParameterBounds& bounds, const CoilDesign& design);

// The same turns in the other representation, for a coil of the given
// length: a count (0 included) as minus turns per metre, turns per length
// as a count. Not finite for a coil length of 0.
float turnsInOtherForm(float turns, float coilLength);

// The unsigned order of bit patterns used for every bounds comparison.
inline std::uint32_t boundKey(float value) { return std::bit_cast<std::uint32_t>(value); }

// Byte choices read from a file are never corrected in the record, but the
// model and the panels must not address a table or divide by a count outside
// the valid range. Every reader brings a choice to its nearest valid value
// through these functions, so the rule lives in one place.
int validDielectricRow(std::uint8_t index);   // 1..16
int validMetalRow(std::uint8_t index);        // 1..16
int validFormShape(std::uint8_t shape);       // 0..3
int validFormType(std::uint8_t type);         // 0..4
int validRodCount(std::uint8_t count);        // 2, 3, 4, 6 or 8
int validMagnetBuild(std::int16_t strands);   // 1..4, for strands < 0

}  // namespace velm
