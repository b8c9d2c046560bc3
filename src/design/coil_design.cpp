#include "design/coil_design.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "design/tables.h"

namespace velm {

namespace {

constexpr float kInitialMin[8] = {0.0f, 0.001f, 2.0f, 0.00002f, 0.0001f, 0.0001f, 0.0f, 0.0f};
constexpr float kInitialMax[8] = {0.0f, 999.999f, 9999.99f, 0.02539746f, 9.9999f, 9.9999f, 9.9999f, 9.9999f};

constexpr float kTurnsPerLengthMin = -1.0f;
constexpr float kTurnsPerLengthMax = -393700.4f;  // 9999.99 turns per inch, per metre
constexpr float kLitzWireMax = 0.00032109389f;    // gauge 28
constexpr float kSolidWireMax = 0.02539746f;      // just under one inch

std::size_t parameterOffset(int number) { return static_cast<std::size_t>(number - 1) * sizeof(float); }

}  // namespace

float parameterMin[8] = {kInitialMin[0], kInitialMin[1], kInitialMin[2], kInitialMin[3],
                         kInitialMin[4], kInitialMin[5], kInitialMin[6], kInitialMin[7]};
float parameterMax[8] = {kInitialMax[0], kInitialMax[1], kInitialMax[2], kInitialMax[3],
                         kInitialMax[4], kInitialMax[5], kInitialMax[6], kInitialMax[7]};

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
    d.plotSpan = 10;
    return d;
}

void resetParameterBounds() {
    std::memcpy(parameterMin, kInitialMin, sizeof parameterMin);
    std::memcpy(parameterMax, kInitialMax, sizeof parameterMax);
}

float clampParameter(float value, int number) {
    if (boundKey(value) < boundKey(parameterMin[number])) return parameterMin[number];
    if (boundKey(value) > boundKey(parameterMax[number])) return parameterMax[number];
    return value;
}

bool parameterOutOfBounds(float value, int number) {
    return boundKey(value) < boundKey(parameterMin[number]) || boundKey(value) > boundKey(parameterMax[number]);
}

void updateParameterBounds(const CoilDesign& design) {
    // A NaN turn count fails the test and takes the turns-per-length bounds.
    if (design.turns >= 0.0f) {
        parameterMin[kTurns] = kInitialMin[kTurns];
        parameterMax[kTurns] = kInitialMax[kTurns];
    } else {
        parameterMin[kTurns] = kTurnsPerLengthMin;
        parameterMax[kTurns] = kTurnsPerLengthMax;
    }
    parameterMax[kWireDiameter] = design.strands > 0 ? kLitzWireMax : kSolidWireMax;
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
    return 8;
}

int validMagnetBuild(std::int16_t strands) {
    const int build = -static_cast<int>(strands);
    return build < 1 ? 1 : build > 4 ? 4 : build;
}

}  // namespace velm
