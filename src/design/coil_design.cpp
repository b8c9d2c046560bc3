/*
 * Reads, writes and bounds the design record, and converts it to and from its stored bytes. Values
 * enter the record as they are; limits apply when a caller uses the clamp functions or one of the
 * valid... readers. The turn and wire bounds depend on the design, so updateParameterBounds has to
 * run after a change of turns or strands and before the next bounds check.
 */
#include "design/coil_design.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "design/tables.h"

namespace velm {

namespace {

// The minimum is numerically the larger value. Among negative floats the bit pattern grows with
// the magnitude, so -1 sorts below -393700.4 in boundKey order.
constexpr float kTurnsPerLengthMin = -1.0f;
constexpr float kTurnsPerLengthMax = -393700.4f;  // 9999.99 turns per inch, per metre
constexpr float kLitzWireMax = 0.00032109389f;    // gauge 28
constexpr float kSolidWireMax = 0.02539746f;      // just under one inch

// Parameter 1 lies at byte 0 and parameter 7 at byte 24. Nothing checks the number: 8 would
// address the strand count and the bytes after it.
std::size_t parameterOffset(int number) { return static_cast<std::size_t>(number - 1) * sizeof(float); }

}  // namespace

float getParameter(const CoilDesign& design, int number) {
    float value;
    std::memcpy(&value, reinterpret_cast<const unsigned char*>(&design) + parameterOffset(number), sizeof value);
    return value;
}

void setParameter(CoilDesign& design, int number, float value) {
    std::memcpy(reinterpret_cast<unsigned char*>(&design) + parameterOffset(number), &value, sizeof value);
}

DesignBytes designToBytes(const CoilDesign& design) {
    DesignBytes bytes;
    std::memcpy(bytes.data(), &design, kDesignBytes);
    return bytes;
}

// The record starts zeroed, so a short input leaves its missing fields at 0: a 36-byte request
// sets neither wireByDiameter, metricUnits nor plotSpan. Bytes beyond 39 are ignored.
CoilDesign designFromBytes(const std::uint8_t* bytes, std::size_t count) {
    CoilDesign design{};
    // copy_n, not memcpy: no bytes may come with a null pointer.
    std::copy_n(bytes, count < kDesignBytes ? count : kDesignBytes, reinterpret_cast<std::uint8_t*>(&design));
    return design;
}

CoilDesign defaultDesign() {
    CoilDesign d{};
    d.frequency = 14.0f;
    d.turns = 19.0f;
    d.wireDiameter = static_cast<float>(gaugeToDiameter(12));
    d.coilDiameter = 0.0508f;
    d.coilLength = 0.1016f;
    d.leadLength = 0.0254f;
    d.formWall = 0.003175f;
    d.strands = 0;
    d.dielectricIndex = 11;
    d.metalIndex = 4;
    d.formShape = 0;
    d.formType = 0;
    d.rodCount = 4;
    d.radiationMode = 0;
    d.wireByDiameter = 0;
    d.metricUnits = 0;
    // Ten steps of 5 %, a half-width of 50 %.
    d.plotSpan = 10;
    return d;
}

// Sign matters in the bit order: against positive bounds a negative value has the larger key and
// returns the maximum, as does a NaN. Against the turns-per-length bounds a positive count sorts
// below -1 and returns the minimum, -1.
float clampParameter(const ParameterBounds& bounds, float value, int number) {
    if (boundKey(value) < boundKey(bounds.min[number])) return bounds.min[number];
    if (boundKey(value) > boundKey(bounds.max[number])) return bounds.max[number];
    return value;
}

bool parameterOutOfBounds(const ParameterBounds& bounds, float value, int number) {
    return boundKey(value) < boundKey(bounds.min[number]) || boundKey(value) > boundKey(bounds.max[number]);
}

void updateParameterBounds(ParameterBounds& bounds, const CoilDesign& design) {
    // A NaN turn count fails the test and takes the turns-per-length bounds.
    constexpr ParameterBounds kInitial;
    if (design.turns >= 0.0f) {
        bounds.min[kTurns] = kInitial.min[kTurns];
        bounds.max[kTurns] = kInitial.max[kTurns];
    } else {
        bounds.min[kTurns] = kTurnsPerLengthMin;
        bounds.max[kTurns] = kTurnsPerLengthMax;
    }
    bounds.max[kWireDiameter] = design.strands > 0 ? kLitzWireMax : kSolidWireMax;
}

// The sign marks the form, so each conversion flips it: 19 turns on 0.1016 m become about -187 per
// metre, and -187 times 0.1016 negated gives 19 again.
float turnsInOtherForm(float turns, float coilLength) {
    const double t = turns;
    const double length = coilLength;
    return static_cast<float>(t >= 0 ? -t / length : -t * length);
}

int validDielectricRow(std::uint8_t index) { return index < 1 ? 1 : index > 16 ? 16 : index; }
int validMetalRow(std::uint8_t index) { return index < 1 ? 1 : index > 16 ? 16 : index; }
int validFormShape(std::uint8_t shape) { return shape > 3 ? 3 : shape; }
int validFormType(std::uint8_t type) { return type > 4 ? 4 : type; }

int validRodCount(std::uint8_t count) {
    // Nearest of 2, 3, 4, 6, 8; the counts between take the smaller neighbour.
    if (count <= 2) return 2;
    if (count == 3 || count == 4 || count == 6 || count == 8) return count;
    if (count == 5) return 4;
    if (count == 7) return 6;
    // The counts up to 8 have returned by now, so this is for 9 and above.
    return 8;
}

int validMagnetBuild(std::int16_t strands) {
    // Negated as an int, since 32768, the opposite of the lowest strand value, does not fit 16
    // bits. A strands value of -7 gives 7 and is limited to build 4.
    const int build = -static_cast<int>(strands);
    return build < 1 ? 1 : build > 4 ? 4 : build;
}

}  // namespace velm
