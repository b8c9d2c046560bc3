// Map: the lookups first, then buildTables and the name padding; the
// built-in rows are the constant tables at the end of the file.
#include "design/tables.h"

#include <cmath>

#include "model/kernels.h"

namespace velm {

namespace {

struct DielectricRow {
    const char* name;
    double permittivity, lossTangent1, lossTangent2, frequency2;
};
struct MetalRow {
    const char* name;
    double resistivity;
};
// Segment s covers the catalogue rows from its own firstRow up to the next entry's firstRow, so a
// closing entry is needed after the last real segment.
struct LitzSegmentRow {
    double gaugeOrDiameter;  // a gauge for entries 0..9, metres for 10, 1 for the end entry
    int firstRow;
};
struct LitzConstruction {
    int strands;
    double resistance;  // ohms per 1000 ft (rows 0..54) or per metre (55..60)
    double diameter;    // inches (rows 0..54) or millimetres (55..60)
};

// Declared here because the code above the data uses them. The extern is what lets a const array
// be declared without its initialiser.
extern const DielectricRow kDielectrics[16];
extern const MetalRow kMetals[16];
extern const LitzSegmentRow kLitzSegmentRows[kLitzSegments];
extern const LitzConstruction kLitzConstructions[kLitzRows];
extern const double kMagnetOuterInches[kMagnetGauges][4];

// Must equal the firstRow of segment entry 10. Inserting an earlier catalogue row moves this
// value, the later firstRow values and kLitzRows together.
constexpr int kFirstMetricLitzRow = 55;

// Names longer than the width keep their full length. A second call would add another leading
// space, so each name is padded once.
void padName(std::string& name, std::size_t width) {
    name.insert(name.begin(), ' ');
    if (name.size() < width + 1) name.resize(width + 1, ' ');
}

}  // namespace

// Gauge 36 gives 0.127 mm and gauge 10 about 2.588 mm. The result is rounded to single precision,
// as the table entries are, so a diameter computed from a gauge compares equal to the stored one.
double gaugeToDiameter(double gauge) {
    return static_cast<float>(0.000127 * velm::pow(92.0, (36.0 - gauge) / 39.0));
}

// Solves the gauge formula for the gauge: 8.6249 is 39 / ln 92 and 7874.0157 is 1 / 0.000127. The
// diameter must be above zero for the logarithm.
double diameterToGauge(double diameter) {
    return 36.0 - 8.62490568399192 * std::log(diameter * 7874.015748031496514);
}

double wireSizeToDiameter(double size, const CoilDesign& design) {
    if (design.wireByDiameter == 0) return gaugeToDiameter(size);
    return design.metricUnits == 0 ? size * 0.0254 : size * 0.001;
}

// Between 1 MHz and the row's second frequency the loss follows a 0.6 power of the distance
// covered. Styrofoam at 1500.5 MHz is halfway: 0.5^0.6 is 0.660, giving 0.000021 + 0.660 *
// 0.000079 = 0.000073. The two early returns also keep a row whose frequency2 is 1 from dividing
// by zero.
double lossTangentAt(const Tables& t, int row, double frequencyMHz) {
    const Dielectric& d = t.dielectric[row];
    if (frequencyMHz <= 1.0) return d.lossTangent1;
    if (frequencyMHz >= d.frequency2) return d.lossTangent2;
    const double share = velm::pow((frequencyMHz - 1.0) / (static_cast<double>(d.frequency2) - 1.0), 0.6);
    return d.lossTangent1 + share * (static_cast<double>(d.lossTangent2) - d.lossTangent1);
}

// Diameters fall as the index rises, so this finds the first entry from 1 on that is no thicker
// than the strand. A 0.1 mm strand lies between gauge 38 (0.1007 mm) and gauge 40 (0.0799 mm) and
// gives 5. Anything thicker than gauge 30 gives 1, anything thinner than gauge 48 gives 10.
int findLitzSegment(const Tables& t, double strandDiameter) {
    for (int s = 1; s <= 9; ++s)
        if (!(t.litzSegment[s].strandDiameter > strandDiameter)) return s;
    return 10;
}

// Returns the first row past the segment's first with more strands than asked for, so the row
// before it is the lower neighbour. In segment 4 (rows 20 to 27), 150 strands give row 23, which
// has 162. With no larger row the result is the negated end, here -28; end is at least 3, so the
// sign tells the cases apart. The segment must be 0 to 10, because the next entry is read too.
int findLitzRow(const Tables& t, int segment, int strandCount) {
    const int first = t.litzSegment[segment].firstRow;
    const int end = t.litzSegment[segment + 1].firstRow;
    // The comparison is on unsigned 16-bit values, so a count outside 0..65535 wraps first.
    const auto count = static_cast<std::uint16_t>(strandCount);
    for (int i = first + 1; i < end; ++i)
        if (static_cast<std::uint16_t>(t.litzRow[i].strands) > count) return i;
    return -end;
}

double magnetWireOuterDiameter(const Tables& t, double bareDiameter, int build) {
    const MagnetWireTable& m = t.magnetWire;
    int k = 0;
    while (k < kMagnetGauges && !(m.bareDiameter[k] < bareDiameter)) ++k;
    if (k == 0) return m.outerDiameter[0][build] * bareDiameter / m.bareDiameter[0];
    if (k == kMagnetGauges) {
        const int last = kMagnetGauges - 1;
        return m.outerDiameter[last][build] * bareDiameter / m.bareDiameter[last];
    }
    const double thin = m.bareDiameter[k];
    const double thick = m.bareDiameter[k - 1];
    const double share = (bareDiameter - thin) / (thick - thin);
    return (1.0 - share) * m.outerDiameter[k][build] + share * m.outerDiameter[k - 1][build];
}

// Leaves lowestPermittivityIndex alone; applyFormFile updates it after a successful replacement.
bool replaceDielectric(Tables& t, int row, const Dielectric& value) {
    if (row < 1 || row > 16) return false;
    t.dielectric[row] = value;
    return true;
}

bool replaceMetal(Tables& t, int row, const Metal& value) {
    if (row < 1 || row > 16) return false;
    t.metal[row] = value;
    return true;
}

void buildTables(Tables& t) {
    // Starting from a fresh value drops earlier customisation and padding, so this has to run
    // before the text files are applied.
    t = Tables{};
    for (int i = 0; i < 16; ++i) {
        const DielectricRow& r = kDielectrics[i];
        t.dielectric[i + 1] = Dielectric{r.name, static_cast<float>(r.permittivity), static_cast<float>(r.lossTangent1),
                                         static_cast<float>(r.lossTangent2), static_cast<float>(r.frequency2)};
    }
    for (int i = 0; i < 16; ++i)
        t.metal[i + 1] = Metal{kMetals[i].name, static_cast<float>(kMetals[i].resistivity)};
    for (int s = 0; s < kLitzSegments; ++s) {
        const LitzSegmentRow& r = kLitzSegmentRows[s];
        // Entries 0 to 9 hold gauges and are converted; the last two already hold metres.
        const double diameter = s <= 9 ? gaugeToDiameter(r.gaugeOrDiameter) : r.gaugeOrDiameter;
        t.litzSegment[s] = LitzSegment{static_cast<float>(diameter), static_cast<std::uint8_t>(r.firstRow)};
    }
    for (int i = 0; i < kLitzRows; ++i) {
        const LitzConstruction& c = kLitzConstructions[i];
        const bool metric = i >= kFirstMetricLitzRow;
        // The factor is 1 / 304.8, from ohms per 1000 ft to ohms per metre: 22.57 becomes 0.07405.
        const auto perMetre = static_cast<float>(metric ? c.resistance : c.resistance * 0.0032808398950131233);
        const double diameter = metric ? c.diameter * 0.001 : c.diameter * 0.0254;
        t.litzRow[i].strands = static_cast<std::int16_t>(c.strands);
        t.litzRow[i].outerDiameter = static_cast<float>(diameter);
        // A bundle's resistance per metre is resistivity / (strands * area), so 1 / area is
        // strands * resistance / resistivity. Row 0 gives 3 * 0.07405 / 1.7241e-8, about 1.29e7
        // per square metre.
        t.litzRow[i].inverseStrandArea =
            static_cast<float>(static_cast<double>(c.strands) * perMetre * (1.0 / kReferenceResistivity));
    }
    for (int k = 0; k < kMagnetGauges; ++k) {
        // Thickest first; the search in magnetWireOuterDiameter depends on this order.
        t.magnetWire.bareDiameter[k] = static_cast<float>(gaugeToDiameter(10 + 2 * k));
        for (int b = 1; b <= 4; ++b)
            t.magnetWire.outerDiameter[k][b] = static_cast<float>(kMagnetOuterInches[k][b - 1] * 0.0254);
    }
    // Row 1, air, has the lowest permittivity of the built-in rows.
    t.lowestPermittivityIndex = 1;
}

void padTableNames(Tables& t) {
    for (int i = 1; i <= 16; ++i) {
        padName(t.dielectric[i].name, kDielectricNameWidth);
        padName(t.metal[i].name, kMetalNameWidth);
    }
}

namespace {

// The position plus one is the row number that designs and customisation records use, so
// reordering changes what they refer to. Equal losses with a second frequency of 1 describe a
// constant loss tangent.
const DielectricRow kDielectrics[16] = {
    {"Air", 1.00059, 0.000001, 0.000001, 1},
    {"Styrofoam", 1.03, 0.000021, 0.0001, 3000},
    {"Teflon", 2.1, 0.0002, 0.00015, 3000},
    {"Polypropene", 2.2, 0.0003, 0.00008, 9400},
    {"HDPE", 2.3, 0.0005, 0.00015, 11300},
    {"Polystyrene", 2.56, 0.00007, 0.00033, 3000},
    {"PLA", 3.1, 0.0075, 0.001, 45},
    {"Plexiglas", 2.76, 0.014, 0.0057, 3000},
    {"Lexan", 2.96, 0.01, 0.012, 1000},
    {"ABS", 2.95, 0.01, 0.002, 70},
    {"PVC", 2.88, 0.016, 0.0055, 3000},
    {"PETE", 3, 0.016, 0.008, 1000},
    {"Delrin", 3.8, 0.0056, 0.0056, 1},
    {"Steatite", 5.77, 0.0007, 0.00089, 3000},
    {"Fiberglass", 4.5, 0.014, 0.016, 3000},
    {"Phenolic", 5.3, 0.04, 0.04, 1},
};

// Numbered like the dielectrics, from 1. Row 4 has the same resistivity as kReferenceResistivity.
const MetalRow kMetals[16] = {
    {"Silver", 1.591e-8},
    {"Ultra-Pure Copper", 1.677956e-8},
    {"Oxygen-Free Copper", 1.70703e-8},
    {"Annealed Copper", 1.7241e-8},
    {"Medium-Hard Copper", 1.78366e-8},
    {"Hard-Drawn Copper", 1.793e-8},
    {"HTW Copper", 1.849e-8},
    {"XHTW Copper", 1.945e-8},
    {"Aluminum 1199-O", 2.67e-8},
    {"Aluminum 1350-O", 2.79e-8},
    {"Aluminum 1100-O", 2.92e-8},
    {"Aluminum 5005-O", 3.32e-8},
    {"Aluminum 3003-O", 3.4e-8},
    {"Cartridge Brass", 6.158e-8},
    {"Phosphor Bronze", 1.15e-7},
    {"Stainless 316L", 7.398e-7},
};

// Strand gauges from the thickest to the thinnest, a 20 um metric strand, and
// the entry that closes the last segment.
const LitzSegmentRow kLitzSegmentRows[kLitzSegments] = {
    {28, 0}, {30, 3}, {33, 8}, {36, 16}, {38, 20}, {40, 28},
    {42, 35}, {44, 40}, {46, 45}, {48, 49}, {0.00002, 55}, {1, 61},
};

// Strand counts must rise within each gauge group, because findLitzRow stops at the first larger
// one.
const LitzConstruction kLitzConstructions[kLitzRows] = {
    // gauge 28 strands
    {3, 22.57, 0.027}, {66, 1.06, 0.14}, {420, 0.17, 0.431},
    // gauge 30
    {3, 35.98, 0.022}, {65, 1.71, 0.112}, {1250, 0.09, 0.631}, {1350, 0.083, 0.667}, {1950, 0.057, 0.794},
    // gauge 33
    {6, 35.99, 0.025}, {100, 2.22, 0.099}, {525, 0.44, 0.237}, {1320, 0.171, 0.484},
    {1800, 0.127, 0.558}, {2100, 0.107, 0.6}, {2700, 0.084, 0.675}, {3360, 0.067, 0.85},
    // gauge 36
    {4, 110.1, 0.013}, {65, 6.98, 0.059}, {420, 1.11, 0.158}, {3360, 0.14, 0.548},
    // gauge 38
    {7, 99.36, 0.017}, {66, 10.75, 0.045}, {100, 7.16, 0.059}, {162, 4.38, 0.069},
    {260, 2.76, 0.093}, {420, 1.74, 0.117}, {1050, 0.7, 0.2}, {2625, 0.29, 0.32},
    // gauge 40
    {4, 293.84, 0.008}, {66, 18.34, 0.038}, {108, 11.1, 0.045}, {270, 4.53, 0.069},
    {435, 2.84, 0.093}, {700, 1.78, 0.126}, {1800, 0.7, 0.236},
    // gauge 42
    {4, 459.26, 0.006}, {66, 28.39, 0.029}, {270, 7.15, 0.06}, {1050, 1.86, 0.127}, {1710, 1.15, 0.185},
    // gauge 44
    {4, 732.62, 0.005}, {66, 45.29, 0.024}, {405, 7.6, 0.058}, {1050, 2.96, 0.094}, {1650, 1.92, 0.12},
    // gauge 46
    {7, 662.13, 0.005}, {66, 71.63, 0.019}, {270, 18.03, 0.038}, {1725, 2.91, 0.094},
    // gauge 48
    {5, 1486.14, 0.004}, {66, 114.84, 0.016}, {180, 42.52, 0.026}, {300, 25.77, 0.031},
    {675, 11.57, 0.048}, {1725, 4.62, 0.074},
    // 20 um metric strands: ohms per metre, millimetres
    {10, 6.105, 0.1235}, {60, 1.0375, 0.2605}, {180, 0.3525, 0.4275}, {270, 0.235, 0.5165},
    {600, 0.1057, 0.7535}, {1000, 0.0634, 0.963},
};

// Outside diameters over the insulation, inches, builds 1 to 4, gauges 10 to 40.
const double kMagnetOuterInches[kMagnetGauges][4] = {
    {0.1037, 0.1054, 0.1064, 0.1088}, {0.0825, 0.0842, 0.0851, 0.0873}, {0.0659, 0.0675, 0.0691, 0.0707},
    {0.0524, 0.0539, 0.0553, 0.0568}, {0.0418, 0.0431, 0.0444, 0.0458}, {0.0335, 0.0346, 0.0358, 0.0371},
    {0.0266, 0.0276, 0.0287, 0.03},   {0.0213, 0.0223, 0.0232, 0.0244}, {0.017, 0.0178, 0.0187, 0.0198},
    {0.0137, 0.0144, 0.0152, 0.0162}, {0.0109, 0.0117, 0.0123, 0.0132}, {0.0088, 0.0094, 0.0099, 0.0107},
    {0.007, 0.0075, 0.008, 0.0086},   {0.0056, 0.006, 0.0064, 0.007},   {0.0045, 0.0049, 0.0052, 0.0056},
    {0.0035, 0.0038, 0.0041, 0.0045},
};

}  // namespace

}  // namespace velm
