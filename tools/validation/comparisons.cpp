// Map: coils and evaluation helpers; the Medhurst table's parser; then one
// function per comparison, in the order of the page.
#include "comparisons.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <stdexcept>
#include <string>

#include "exact_references.h"
#include "design/tables.h"
#include "fit/calibration_fit.h"
#include "model/coil_model.h"
#include "model/constants.h"

namespace velm::validation {

namespace {

using model::kSpeedOfLight;

// The row of a dielectric or metal table by its name, as the tables spell it
// (padded with spaces).
template <typename Row, std::size_t kRows>
int rowNamed(const Row (&table)[kRows], std::string_view name, const char* what) {
    for (int row = 1; row < static_cast<int>(kRows); ++row) {
        std::string_view n = table[row].name;
        while (!n.empty() && n.front() == ' ') n.remove_prefix(1);
        while (!n.empty() && n.back() == ' ') n.remove_suffix(1);
        if (n == name) return row;
    }
    throw std::runtime_error(std::string("no ") + what + " named " + std::string(name));
}

int dielectricRow(const Tables& tables, std::string_view name) {
    return rowNamed(tables.dielectric, name, "dielectric");
}

// Annealed copper, the wire of every comparison.
int copperRow(const Tables& tables) { return rowNamed(tables.metal, "Annealed Copper", "metal"); }

// The coils of the comparisons: round wire on a round form, no leads, no
// radiation, annealed copper, in the ambient dielectric (air) unless a form
// is given.
CoilDesign coil(const Tables& tables, double diameter, double length, double turns, double wireDiameter,
                double frequencyMHz) {
    CoilDesign d{};
    d.frequency = static_cast<float>(frequencyMHz);
    d.turns = static_cast<float>(turns);
    d.wireDiameter = static_cast<float>(wireDiameter);
    d.coilDiameter = static_cast<float>(diameter);
    d.coilLength = static_cast<float>(length);
    d.dielectricIndex = static_cast<std::uint8_t>(tables.lowestPermittivityIndex);
    d.metalIndex = static_cast<std::uint8_t>(copperRow(tables));
    d.rodCount = 4;
    return d;
}

struct Evaluation {
    CoilResults results;
    ModelTrace trace;
};

// Every coil must be valid; a winding's own values (inductance, resistance)
// are complete before the check of the reactance at the leads, so those may
// come from a coil above its self-resonance.
enum class Above { refused, allowed };

Evaluation evaluate(const Tables& tables, const CoilDesign& design, const Calibration& cal = Calibration{},
                    Above above = Above::refused) {
    Evaluation e{};
    evaluateCoil(design, ModelContext{&tables, &cal, false, &e.trace}, e.results);
    const bool allowed = above == Above::allowed && e.results.errorCode == kNotInductive;
    if (e.results.errorCode != kValid && !allowed)
        throw std::runtime_error("a validation coil is not valid in the model (error " +
                                 std::to_string(e.results.errorCode) + "): " + std::to_string(design.turns) +
                                 " turns of " + std::to_string(design.wireDiameter) + " m wire, " +
                                 std::to_string(design.coilLength) + " m long, " + std::to_string(design.coilDiameter) +
                                 " m diameter");
    return e;
}

// A solid rod of polystyrene filling the winding: Medhurst's formers.
CoilDesign onPolystyreneRod(const Tables& tables, CoilDesign d) {
    d.dielectricIndex = static_cast<std::uint8_t>(dielectricRow(tables, "Polystyrene"));
    d.formType = 0;
    d.formWall = d.coilDiameter * 0.5f;
    return d;
}

// Medhurst's coils as the model sees them: D = 10 cm, 1 mm wire at a 3 mm
// pitch, at 0.1 MHz.
constexpr double kCoilDiameter = 0.1;
constexpr double kWire = 0.001;
constexpr double kPitch = 0.003;

CoilDesign medhurstCoil(const Tables& tables, double lengthOverDiameter, double frequencyMHz = 0.1) {
    const double length = lengthOverDiameter * kCoilDiameter;
    return coil(tables, kCoilDiameter, length, length / kPitch, kWire, frequencyMHz);
}

}  // namespace

std::vector<MedhurstPoint> parseMedhurstTable(std::string_view text) {
    std::vector<MedhurstPoint> points;
    bool header = true;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string line(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.front() == '#') continue;
        if (header) {
            header = false;
            continue;
        }
        MedhurstPoint p;
        char rest = 0;
        if (std::sscanf(line.c_str(), "%lf,%lf%c", &p.lengthOverDiameter, &p.kPfPerCm, &rest) != 2 ||
            !(p.lengthOverDiameter > 0) || !(p.kPfPerCm > 0))
            throw std::runtime_error("malformed line in Medhurst's table: " + line);
        points.push_back(p);
    }
    return points;
}

std::vector<std::vector<double>> parseNumberTable(std::string_view text, std::size_t columns, const char* what) {
    std::vector<std::vector<double>> rows;
    bool header = true;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string line(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.front() == '#') continue;
        if (header) {
            header = false;
            continue;
        }
        std::vector<double> row;
        const char* at = line.c_str();
        for (;;) {
            char* next = nullptr;
            const double v = std::strtod(at, &next);
            if (next == at || !(v > 0)) throw std::runtime_error(std::string("malformed line in ") + what + ": " + line);
            row.push_back(v);
            if (*next == '\0') break;
            if (*next != ',') throw std::runtime_error(std::string("malformed line in ") + what + ": " + line);
            at = next + 1;
        }
        if (row.size() != columns) throw std::runtime_error(std::string("malformed line in ") + what + ": " + line);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<FreeCoilPoint> parseFreeCoils(std::string_view text) {
    std::vector<FreeCoilPoint> out;
    for (const auto& r : parseNumberTable(text, 5, "Pettit's table"))
        out.push_back({r[0], r[1] * 1e-3, r[2] * 1e-3, r[3], r[4] * 1e6});
    return out;
}

std::vector<LfCoilPoint> parseLfCoils(std::string_view text) {
    std::vector<LfCoilPoint> out;
    for (const auto& r : parseNumberTable(text, 5, "Phillips' table"))
        out.push_back({static_cast<int>(r[0]), static_cast<int>(r[1]), r[2] * 0.0254, r[3] * 1e-3, r[4]});
    return out;
}

SheetComparison compareSheet(const Tables& tables) {
    // The coefficient depends on length/diameter alone; five turns of a wire
    // a third of the pitch keep every coil buildable.
    auto row = [&](double lengthOverDiameter) {
        const double diameter = 0.05, length = lengthOverDiameter * diameter;
        const double wire = std::fmin(length / 15.0, 0.001);
        const CoilDesign d = coil(tables, diameter, length, 5, wire, 0.001);
        const Evaluation e = evaluate(tables, d);
        const double actual = d.coilLength / e.trace.equivalentDiameter;  // as stored, in float32
        return SheetRow{actual, nagaokaCoefficient(actual), e.trace.nagaoka};
    };
    SheetComparison out;
    for (double r : {0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1.0, 2.0, 5.0, 10.0, 20.0, 50.0, 100.0}) out.rows.push_back(row(r));
    out.gridPoints = 2001;
    for (int i = 0; i < out.gridPoints; ++i) {
        const SheetRow r = row(std::pow(10.0, -2.0 + 4.0 * i / (out.gridPoints - 1)));
        if (std::fabs(r.relativeDifference()) > std::fabs(out.largest.relativeDifference()) || i == 0)
            out.largest = r;
    }
    return out;
}

std::vector<WoundCoilRow> compareWoundCoils(const Tables& tables) {
    std::vector<WoundCoilRow> rows;
    Calibration uncrowded;
    uncrowded.proximityCal = 0.0f;
    for (int n : {2, 3, 5, 10, 20, 50, 100, 200, 500, 1000, 1666}) {
        const CoilDesign low = coil(tables, kCoilDiameter, n * kPitch, n, kWire, 0.001);
        CoilDesign high = low;
        high.frequency = 10.0f;
        const Evaluation e = evaluate(tables, low);
        const double pitch = static_cast<double>(low.coilLength) / n;
        const double dm = e.trace.currentDiameter;
        WoundCoilRow r;
        r.turns = n;
        r.lengthOverDiameter = static_cast<double>(low.coilLength) / low.coilDiameter;
        const double d = low.coilDiameter;
        r.sheetExact = kMu0 * std::numbers::pi * d * d * n * n * nagaokaCoefficient(r.lengthOverDiameter) /
                       (4.0 * low.coilLength);
        r.rings = coaxialRingsInductance(n, 0.5 * d, 0.5 * low.wireDiameter, pitch);
        r.modelLow = e.results.coilInductance;
        r.modelSheet = 6.2831853106e-07 * n * dm * e.trace.nagaoka * 1.570796326794895 * dm / pitch;
        r.modelHigh = evaluate(tables, high, Calibration{}, Above::allowed).results.coilInductance;
        r.modelHighUncrowded = evaluate(tables, high, uncrowded, Above::allowed).results.coilInductance;
        rows.push_back(r);
    }
    return rows;
}

namespace {

// Coaxial rings with the ring's self-inductance to the next order in the
// wire's radius r over the loop's a (Grover, a ring of round section with
// uniform current): mu0 a [ln(8a/r) - 7/4 + r^2 / (8 a^2) (ln(8a/r) + 1/3)].
double ringsWithNextTerm(int rings, double radius, double wireRadius, double spacing) {
    const double u = wireRadius / radius, ln = std::log(8.0 / u);
    const double extra = rings * kMu0 * radius * (u * u / 8.0) * (ln + 1.0 / 3.0);
    return coaxialRingsInductance(rings, radius, wireRadius, spacing) + extra;
}

ThickWireRow thickWireRow(const Tables& tables, double diameter, double length, int turns, double wire) {
    const CoilDesign d = coil(tables, diameter, length, turns, wire, 0.001);
    const Evaluation e = evaluate(tables, d);
    ThickWireRow r;
    r.wireOverDiameter = static_cast<double>(d.wireDiameter) / d.coilDiameter;
    r.wireDiameter = d.wireDiameter;
    r.coilLength = d.coilLength;
    const double pitch = static_cast<double>(d.coilLength) / turns;
    r.rings = coaxialRingsInductance(turns, 0.5 * d.coilDiameter, 0.5 * d.wireDiameter, pitch);
    r.ringsNextTerm = ringsWithNextTerm(turns, 0.5 * d.coilDiameter, 0.5 * d.wireDiameter, pitch);
    r.model = e.results.coilInductance;
    return r;
}

}  // namespace

ThickWireComparison compareThickWire(const Tables& tables) {
    ThickWireComparison out;
    auto row = [&](double share) {
        const double wire = share * kThickWireCoilDiameter;
        return thickWireRow(tables, kThickWireCoilDiameter, kThickWireTurns * kThickWirePitch * wire, kThickWireTurns,
                            wire);
    };
    for (double share : {0.01, 0.02, 0.05, 0.1, 0.15, 0.2, 0.25, 0.3}) out.rows.push_back(row(share));
    out.example = thickWireRow(tables, 0.006, 0.008, 6, 0.0010237);
    for (int i = 0; i <= 1000; ++i) {
        const double share = 0.01 * std::pow(30.0, i / 1000.0);
        const ThickWireRow r = row(share);
        if (std::fabs(r.model / r.rings - 1.0) > 0.01) {
            out.firstBeyond = share;
            break;
        }
    }
    return out;
}

std::vector<FreeCoilRow> compareFreeCoils(const Tables& tables, std::span<const FreeCoilPoint> coils) {
    std::vector<FreeCoilRow> rows;
    for (const FreeCoilPoint& m : coils) {
        FreeCoilRow r;
        r.measured = m;
        r.diameter = m.coilLength / m.lengthOverDiameter;
        // The helix of the whole wire: N^2 (pi D)^2 + l^2 = wire length^2.
        r.turns = std::sqrt(m.wireLength * m.wireLength - m.coilLength * m.coilLength) / (std::numbers::pi * r.diameter);
        const CoilDesign d = coil(tables, r.diameter, m.coilLength, r.turns, m.wireDiameter, 1.0);
        r.modelSrfHz = selfResonantFrequency(evaluate(tables, d).results);
        // A dip meter's measurement is the self-resonance alone: the fit of
        // resonanceCal to it.
        r.resonanceCal = resonanceCalForSelfResonance(d, tables, Calibration{}, m.srfHz);
        rows.push_back(r);
    }
    return rows;
}

std::vector<LfCoilRow> compareLfCoils(const Tables& tables, std::span<const LfCoilPoint> coils) {
    std::vector<LfCoilRow> rows;
    for (const LfCoilPoint& m : coils) {
        LfCoilRow r;
        r.measured = m;
        const double bare = 0.127e-3 * std::pow(92.0, (36.0 - m.gauge) / 39.0);
        bool first = true;
        for (int build = 1; build <= 4; ++build) {
            const double outer = magnetWireOuterDiameter(tables, bare, build);
            // Close-wound: turns touching along the helix, the pitch d C /
            // sqrt(C^2 - d^2) for a circumference C, a hair over it so that
            // the design's single precision still leaves them apart.
            const double diameter = m.formDiameter + outer, c = std::numbers::pi * diameter;
            const double length = m.turns * outer * c / std::sqrt(c * c - outer * outer) * (1.0 + 1e-6);
            CoilDesign d = coil(tables, diameter, length, m.turns, bare, kLfFrequencyMHz);
            d.strands = static_cast<std::int16_t>(-build);
            const Evaluation e = evaluate(tables, d);
            const double l = e.results.effectiveInductance, q = e.results.qualityFactor;
            // The measurement as one point: X from the stated inductance, R
            // from X and the stated Q; fitted as velm fit fits it.
            const double x = 2 * std::numbers::pi * kLfFrequencyMHz * 1e6 * m.inductance;
            const MeasuredPoint point{kLfFrequencyMHz * 1e6, x / m.q, x};
            const CalibrationFit fit = fitCalibration(d, std::span(&point, 1), tables);
            double skin = 1;
            for (const FittedFactor& f : fit.factors)
                if (f.factor == kSkinResistanceCal && f.fitted) skin = f.value;
            if (!fit.ok()) throw std::runtime_error("Phillips' coil cannot be fitted");
            if (first) {
                r.skinCalLow = r.skinCalHigh = skin;
                r.lengthLow = r.lengthHigh = length;
                r.inductanceLow = r.inductanceHigh = l;
                r.qLow = r.qHigh = q;
                r.skinRatio = bare / e.results.skinDepth;
                first = false;
            }
            r.lengthLow = std::fmin(r.lengthLow, length), r.lengthHigh = std::fmax(r.lengthHigh, length);
            r.inductanceLow = std::fmin(r.inductanceLow, l), r.inductanceHigh = std::fmax(r.inductanceHigh, l);
            r.qLow = std::fmin(r.qLow, q), r.qHigh = std::fmax(r.qHigh, q);
            r.skinCalLow = std::fmin(r.skinCalLow, skin), r.skinCalHigh = std::fmax(r.skinCalHigh, skin);
            r.pitchRatio = std::fmax(r.pitchRatio, length / m.turns / bare);
            if (build == 2) r.lengthHeavy = length;
        }
        rows.push_back(r);
    }
    return rows;
}

std::vector<CapacitanceRow> compareSelfCapacitance(const Tables& tables, std::span<const MedhurstPoint> medhurst) {
    std::vector<CapacitanceRow> rows;
    std::vector<MedhurstPoint> ordered(medhurst.begin(), medhurst.end());
    std::sort(ordered.begin(), ordered.end(),
              [](const MedhurstPoint& a, const MedhurstPoint& b) { return a.lengthOverDiameter < b.lengthOverDiameter; });
    for (const MedhurstPoint& m : ordered) {
        const CoilDesign air = medhurstCoil(tables, m.lengthOverDiameter);
        const Evaluation a = evaluate(tables, air);
        const Evaluation rod = evaluate(tables, onPolystyreneRod(tables, air));
        CapacitanceRow r;
        r.lengthOverDiameter = m.lengthOverDiameter;
        r.medhurstPf = m.kPfPerCm * kCoilDiameter * 100.0;
        r.airPf = a.results.modelCapacitance * 1e12;
        r.rodPf = rod.results.modelCapacitance * 1e12;
        r.turns = a.results.effectiveTurns;
        r.wireLength = wireLength(air, a.results);
        r.quarterWaveHz = kSpeedOfLight / (4.0 * r.wireLength);
        r.airSrfHz = selfResonantFrequency(a.results);
        r.medhurstLumpedHz =
            1.0 / (2.0 * std::numbers::pi * std::sqrt(a.results.coilInductance * r.medhurstPf * 1e-12));
        rows.push_back(r);
    }
    return rows;
}

std::vector<CapacitanceCurvePoint> selfCapacitanceCurve(const Tables& tables, double from, double to, int points) {
    std::vector<CapacitanceCurvePoint> curve;
    for (int i = 0; i < points; ++i) {
        const double r = from * std::pow(to / from, static_cast<double>(i) / (points - 1));
        const CoilDesign air = medhurstCoil(tables, r);
        const double perCm = 1e12 / (kCoilDiameter * 100.0);
        curve.push_back({r, evaluate(tables, air).results.modelCapacitance * perCm,
                         evaluate(tables, onPolystyreneRod(tables, air)).results.modelCapacitance * perCm});
    }
    return curve;
}

SrfSensitivity srfSensitivity(const Tables& tables, double lengthOverDiameter) {
    SrfSensitivity out;
    out.lengthOverDiameter = lengthOverDiameter;
    const Evaluation low = evaluate(tables, medhurstCoil(tables, lengthOverDiameter));
    out.srfHz = selfResonantFrequency(low.results);
    // The self-capacitance varies as the inverse square of the resonance
    // calibration.
    Calibration more, less;
    more.resonanceCal = static_cast<float>(1.0 / std::sqrt(kCapacitanceSpread));
    less.resonanceCal = static_cast<float>(std::sqrt(kCapacitanceSpread));
    auto effective = [&](double ratio, const Calibration& cal) {
        const CoilDesign d = medhurstCoil(tables, lengthOverDiameter, ratio * out.srfHz * 1e-6);
        return evaluate(tables, d, cal).results.effectiveInductance / low.results.effectiveInductance;
    };
    for (double ratio : {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7})
        out.rows.push_back({ratio, effective(ratio, Calibration{}), effective(ratio, more), effective(ratio, less)});
    return out;
}

std::vector<ResistanceRow> compareResistance(const Tables& tables) {
    const double rho = tables.metal[copperRow(tables)].resistivity;
    const double dcPerMetre = rho / (std::numbers::pi * kWire * kWire / 4.0);
    auto winding = [&](const CoilDesign& d) { return evaluate(tables, d, Calibration{}, Above::allowed); };
    auto perDc = [&](const Evaluation& e) { return e.results.coilImpedance.re / (dcPerMetre * e.trace.windingWireLength); };
    // One wire: a winding at 100 wire diameters' pitch, whose proximity terms
    // do not change with frequency, relative to itself at 1 mHz, where the
    // skin factor is 1.
    const CoilDesign lone = coil(tables, kCoilDiameter, 1.0, 10, kWire, 1e-9);
    const double loneDc = perDc(winding(lone));
    std::vector<ResistanceRow> rows;
    for (double x : {0.5, 1.0, 1.5, 2.0, 3.0, 4.0, 5.0, 7.0, 10.0, 20.0, 50.0, 100.0, 200.0}) {
        const double mhz = rho * x * x / (std::numbers::pi * kMu0 * kWire * kWire) * 1e-6;
        CoilDesign wire = lone;
        wire.frequency = static_cast<float>(mhz);
        const Evaluation w = winding(wire);
        ResistanceRow r;
        r.x = kWire / w.results.skinDepth;
        r.frequencyHz = w.results.frequencyHz;
        r.exactWire = roundWireResistanceRatio(r.x);
        r.modelWire = perDc(w) / loneDc;
        r.coilWide = perDc(winding(coil(tables, kCoilDiameter, 0.1, 0.1 / (3.0 * kWire), kWire, mhz)));
        r.coilClose = perDc(winding(coil(tables, kCoilDiameter, 0.1, 0.1 / (1.05 * kWire), kWire, mhz)));
        rows.push_back(r);
    }
    return rows;
}

}  // namespace velm::validation
