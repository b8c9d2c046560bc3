// The material and wire tables: form dielectrics, wire metals, magnet-wire
// outside diameters and the Litz catalogue, with their lookups. Built once at
// start-up, customised from the text files, then read-only.
#pragma once

#include <cstdint>
#include <string>

#include "design/coil_design.h"

namespace velm {

struct Dielectric {
    std::string name;
    float permittivity = 0;
    float lossTangent1 = 0;  // at 1 MHz
    float lossTangent2 = 0;  // at frequency2
    float frequency2 = 0;    // MHz
};

struct Metal {
    std::string name;
    float resistivity = 0;  // ohm metre
};

struct LitzSegment {
    float strandDiameter = 0;  // m
    std::uint8_t firstRow = 0;
};

struct LitzRow {
    std::int16_t strands = 0;
    float outerDiameter = 0;      // m, over the serving
    float inverseStrandArea = 0;  // 1/m^2
};

inline constexpr int kMagnetGauges = 16;  // gauges 10, 12, ... 40
inline constexpr int kLitzSegments = 12;
inline constexpr int kLitzRows = 61;

struct MagnetWireTable {
    float bareDiameter[kMagnetGauges] = {};
    float outerDiameter[kMagnetGauges][5] = {};  // [gauge index][build 1..4]; column 0 unused
};

// Names are padded to these lengths behind one leading space.
inline constexpr int kDielectricNameWidth = 12;
inline constexpr int kMetalNameWidth = 19;

// Resistivity of annealed copper, the 100 % reference of conductivity.
inline constexpr double kReferenceResistivity = 1.7241e-8;

struct Tables {
    Dielectric dielectric[17];  // rows 1..16; row 0 unused
    Metal metal[17];            // rows 1..16; row 0 unused
    LitzSegment litzSegment[kLitzSegments];
    LitzRow litzRow[kLitzRows];
    MagnetWireTable magnetWire;
    int lowestPermittivityIndex = 1;
};

// Fills the built-in rows (customisation comes after, then padTableNames).
void buildTables(Tables& t);
void padTableNames(Tables& t);

double gaugeToDiameter(double gauge);
double diameterToGauge(double diameter);
// A wire size as the design presents it: a gauge, inches or millimetres.
double wireSizeToDiameter(double size, const CoilDesign& design);

double lossTangentAt(const Tables& t, int row, double frequencyMHz);
int findLitzSegment(const Tables& t, double strandDiameter);
int findLitzRow(const Tables& t, int segment, int strandCount);
double magnetWireOuterDiameter(const Tables& t, double bareDiameter, int build);

// Replaces one row from a customisation record; rows outside 1..16 are
// skipped and leave the tables untouched. Returns whether a row was written.
bool replaceDielectric(Tables& t, int row, const Dielectric& value);
bool replaceMetal(Tables& t, int row, const Metal& value);

}  // namespace velm
