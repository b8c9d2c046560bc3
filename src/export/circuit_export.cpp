// Map: names and the design in words; the SPICE subcircuit; the sweep
// points; the Touchstone file; the broadband subcircuit.
#include "export/circuit_export.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "design/settings_block.h"
#include "export/vector_fitting.h"
#include "model/sweep.h"

namespace velm {

namespace {

// The attribute makes the compiler check the arguments against the pattern. It sits on a separate
// declaration because GCC does not accept it in this place on a definition.
std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* pattern, ...) {
    char buffer[256];
    va_list args;
    va_start(args, pattern);
    const int n = std::vsnprintf(buffer, sizeof buffer, pattern, args);
    va_end(args);
    // vsnprintf returns the length the full text would have had, which can exceed the buffer. The
    // clamp cuts longer text to 255 characters, and an encoding error gives an empty string.
    return std::string(buffer, n < 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(n), sizeof buffer - 1));
}

// Removes the padding that padTableNames adds, so the names read normally inside a sentence. A
// name of spaces alone becomes empty.
std::string trimmed(const std::string& name) {
    const auto first = name.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return name.substr(first, name.find_last_not_of(' ') - first + 1);
}

double mm(float metres) { return static_cast<double>(metres) * 1000.0; }

// Text from a design file, the command line or a material name of Form.txt
// or Wire.txt goes into comment lines:
// no line break or control character may end the comment early.
std::string commentSafe(std::string_view text) {
    // The cast to unsigned keeps bytes from 0x80 up, such as UTF-8 text, which would otherwise be
    // negative and count as control characters. Replacement is byte for byte: CR LF becomes two
    // question marks.
    std::string out;
    for (const char c : text) out += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;
    return out;
}

constexpr const char* kShapes[] = {"round", "octagonal", "hexagonal", "square"};

std::string formText(const CoilDesign& d, const Tables& t) {
    const char* shape = d.formShape < 4 ? kShapes[d.formShape] : "round";
    const int row = d.dielectricIndex >= 1 && d.dielectricIndex <= 16 ? d.dielectricIndex : 1;
    const std::string material = commentSafe(trimmed(t.dielectric[row].name));
    const double size = mm(d.formWall);
    switch (d.formType) {
    case 1: return format("on %d %s rods of %.4g mm outside the winding", d.rodCount, material.c_str(), size);
    case 2: return format("on %d %s tubes of %.4g mm outside the winding", d.rodCount, material.c_str(), size);
    case 3: return format("on %d %s rods of %.4g mm inside the winding", d.rodCount, material.c_str(), size);
    case 4: return format("on %d %s tubes of %.4g mm inside the winding", d.rodCount, material.c_str(), size);
    default: return format("on a %s %s form, wall %.4g mm", shape, material.c_str(), size);
    }
}

std::string wireText(const CoilDesign& d, const Tables& t) {
    const int row = d.metalIndex >= 1 && d.metalIndex <= 16 ? d.metalIndex : 1;
    const std::string metal = commentSafe(trimmed(t.metal[row].name));
    if (d.strands > 0)
        return format("Litz wire of %d strands of %.4g mm %s", d.strands, mm(d.wireDiameter), metal.c_str());
    if (d.strands < 0)
        return format("%.4g mm %s magnet wire (build %d)", mm(d.wireDiameter), metal.c_str(), -d.strands);
    return format("%.4g mm solid %s wire", mm(d.wireDiameter), metal.c_str());
}

// The comment block's lines about the design, each after the marker.
std::string designLines(const char* marker, const CoilDesign& design, const Tables& tables, std::string_view source) {
    std::string out;
    // Joined as strings instead of through format, so a long source path is not cut at 255
    // characters.
    if (!source.empty()) out += std::string(marker) + " Design: " + commentSafe(source) + "\n";
    // A negative turns value is a winding density: -500 prints as 500 turns per metre.
    const std::string turns = design.turns >= 0 ? format("%.6g turns", design.turns)
                                                : format("%.6g turns per metre", -design.turns);
    out += format("%s   %s of %s,\n", marker, turns.c_str(), wireText(design, tables).c_str());
    out += format("%s   %.4g mm diameter, %.4g mm long, leads 2 x %.4g mm,\n", marker, mm(design.coilDiameter),
                  mm(design.coilLength), mm(design.leadLength));
    out += format("%s   %s\n", marker, formText(design, tables).c_str());
    return out;
}

// A frequency in MHz as the design stores it, written in Hz: the shortest
// decimal that reads back to the same single-precision value in MHz, its
// decimal point moved six places, so that the text is exactly that decimal
// (no second rounding in Hz). The value is positive and finite.
std::string hertzText(float mhz) {
    char buffer[32];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, mhz, std::chars_format::scientific);
    const std::string_view text(buffer, static_cast<std::size_t>(r.ptr - buffer));  // d.ddde+XX
    const std::size_t e = text.find('e');
    std::string digits(1, text[0]);
    if (e > 2) digits += text.substr(2, e - 2);
    int exponent = 0;
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+'), text.data() + text.size(), exponent);
    const int point = exponent + 6 + 1;  // digits before the decimal point
    std::string out;
    if (point <= 0) {
        out = "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
    } else if (static_cast<std::size_t>(point) >= digits.size()) {
        out = digits + std::string(static_cast<std::size_t>(point) - digits.size(), '0');
    } else {
        out = digits.substr(0, static_cast<std::size_t>(point)) + "." + digits.substr(static_cast<std::size_t>(point));
    }
    return out;
}

}  // namespace

bool validSubcircuitName(std::string_view name) {
    if (name.empty() || name.size() > 64) return false;
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (!letter(name[0])) return false;
    for (const char c : name)
        if (!letter(c) && !(c >= '0' && c <= '9') && c != '_') return false;
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return !(name.size() == 3 && lower(name[0]) == 'g' && lower(name[1]) == 'n' && lower(name[2]) == 'd');
}

// With an empty marker the lines start with the pattern's spaces, and the empty source leaves out
// the design line.
std::string describeDesign(const CoilDesign& design, const Tables& tables) {
    return designLines("", design, tables, {});
}

std::string spiceSubcircuit(const CoilDesign& design, const CoilResults& r, const Tables& tables,
                            std::string_view name, std::string_view source) {
    // The view need not end in a null character, which %s requires, hence the copy.
    const std::string n(name);
    std::string out;
    out += format("* %s: RLC model of a single-layer air-core coil, from Velm %s\n", n.c_str(), kVersionText);
    out += designLines("*", design, tables, source);
    // The sign is printed apart from the magnitude, so a capacitive impedance reads as 12 - j340,
    // not 12 + j-340.
    out += format("* At %.9g MHz the lead ends show Z = %.7g %s j%.7g ohm (L %.6g uH, Q %.5g).\n",
                  static_cast<double>(design.frequency), static_cast<double>(r.inputImpedance.re),
                  r.inputImpedance.im < 0 ? "-" : "+", std::fabs(static_cast<double>(r.inputImpedance.im)),
                  r.effectiveInductance * 1e6, static_cast<double>(r.qualityFactor));
    out += "* The model gives that impedance at that frequency; elsewhere it approximates\n";
    out += format("* the coil. R = %.6g ohm, L = %.6g uH, C = %.6g pF, self-resonance %.6g MHz.\n",
                  static_cast<double>(r.modelResistance), r.modelInductance * 1e6, r.modelCapacitance * 1e12,
                  selfResonantFrequency(r) / 1e6);
    out += format(".subckt %s 1 2\n", n.c_str());
    // Node 3 is the internal joint of R and L; C1 bridges the outer nodes 1 and 2. The values are
    // in ohms, henries and farads without suffixes, and nine digits are enough to restore a
    // single-precision number exactly.
    out += format("R1 1 3 %.9g\n", static_cast<double>(r.modelResistance));
    out += format("L1 3 2 %.9g\n", static_cast<double>(r.modelInductance));
    out += format("C1 1 2 %.9g\n", static_cast<double>(r.modelCapacitance));
    out += format(".ends %s\n", n.c_str());
    return out;
}

// From 1 to 100 with three points, the middle one is 50.5 when evenly spaced and 10 in equal
// ratios. Fewer than one point gives an empty list.
std::vector<double> sweepPoints(double from, double to, int points, bool logarithmic) {
    std::vector<double> f;
    if (points < 1) return f;
    f.reserve(static_cast<std::size_t>(points));
    for (int i = 0; i < points; ++i) {
        if (points == 1 || i == 0) {
            f.push_back(from);
        } else if (i == points - 1) {
            // The end is stored as given, since computing it could miss it by a rounding error.
            f.push_back(to);
        } else {
            const double t = static_cast<double>(i) / (points - 1);
            f.push_back(logarithmic ? from * std::pow(to / from, t) : from + i * (to - from) / (points - 1));
        }
    }
    return f;
}

TouchstoneExport touchstoneOnePort(const CoilDesign& design, const ModelContext& context,
                                   std::span<const double> frequenciesMHz, std::string_view source,
                                   const TouchstoneOptions& options) {
    using P = TouchstoneOptions::Parameter;
    using Pairs = TouchstoneOptions::Pairs;
    TouchstoneExport e;
    std::vector<float> mhz(frequenciesMHz.size());
    for (std::size_t i = 0; i < mhz.size(); ++i) mhz[i] = static_cast<float>(frequenciesMHz[i]);
    std::vector<CoilResults> results(mhz.size());
    sweepFrequencies(design, context, mhz, results, SweepEnd::kAllPoints);

    std::string out;
    out += format("! One-port of a single-layer air-core coil at its lead ends, from Velm %s\n", kVersionText);
    out += designLines("!", design, *context.tables, source);
    out += "! Each point is a full evaluation of the coil; past its self-resonance the\n";
    out += "! impedance turns capacitive.\n";
    const double z0 = options.z0;
    const char* parameter = options.parameter == P::kS ? "S" : options.parameter == P::kZ ? "Z" : "Y";
    const char* pairs = options.pairs == Pairs::kRi ? "RI" : options.pairs == Pairs::kMa ? "MA" : "DB";
    const std::string optionLine = format("# Hz %s %s R %.12g\n", parameter, pairs, z0);
    // Version 1.1 normalises Z and Y to the reference impedance; 2.0 does not.
    const double zScale = options.version == 1 ? 1 / z0 : 1, yScale = options.version == 1 ? z0 : 1;
    std::string data;
    for (std::size_t i = 0; i < results.size(); ++i) {
        if (i > 0 && mhz[i] == mhz[i - 1]) continue;  // the same point again
        const CoilResults& r = results[i];
        const double re = r.inputImpedance.re, im = r.inputImpedance.im;
        const bool usable = (r.errorCode == kValid || r.errorCode == kNotInductive) && std::isfinite(re) &&
                            std::isfinite(im);
        if (!usable) {
            e.errorCode = r.errorCode != kValid ? r.errorCode : kNotInductive;
            e.failedMHz = mhz[i];
            return e;
        }
        double vr = 0, vi = 0;
        if (options.parameter == P::kS) {
            // S = (Z - z0) / (Z + z0)
            const double nr = re - z0, dr = re + z0;
            const double d = dr * dr + im * im;
            vr = (nr * dr + im * im) / d;
            vi = (im * dr - nr * im) / d;
        } else if (options.parameter == P::kZ) {
            vr = re * zScale;
            vi = im * zScale;
        } else {
            // Y = 1 / Z
            const double d = re * re + im * im;
            vr = re / d * yScale;
            vi = -im / d * yScale;
        }
        data += hertzText(mhz[i]);
        if (options.pairs == Pairs::kRi) {
            data += format(" %.12g %.12g\n", vr, vi);
        } else {
            const double magnitude = std::hypot(vr, vi), angle = std::atan2(vi, vr) * 180 / 3.14159265358979323846;
            // A magnitude of exactly 0 in dB: a level no double reads back above 0.
            const double first = options.pairs == Pairs::kMa ? magnitude
                                 : magnitude > 0            ? 20 * std::log10(magnitude)
                                                            : -1e300;
            data += format(" %.12g %.12g\n", first, angle);
        }
        ++e.points;
    }
    if (options.version == 1) {
        out += optionLine;
        out += data;
    } else {
        // No [Reference]: the option line's R is the reference impedance
        // then, and scikit-rf 0.15 misreads a [Reference] with its value
        // on the same line.
        out += "[Version] 2.0\n";
        out += optionLine;
        out += "[Number of Ports] 1\n";
        out += "[Number of Frequencies] " + std::to_string(e.points) + "\n";
        out += "[Network Data]\n";
        out += data;
        out += "[End]\n";
    }
    e.text = std::move(out);
    return e;
}

namespace {

// The band's frequencies as the design stores them, rising, each once.
std::vector<float> distinctMHz(std::vector<double> mhz) {
    std::vector<float> out;
    std::sort(mhz.begin(), mhz.end());
    for (const double m : mhz) {
        const float f = static_cast<float>(m);
        if (out.empty() || out.back() != f) out.push_back(f);
    }
    return out;
}

int pointsFor(double fromMHz, double toMHz, int perDecade, int least) {
    return std::max(least, static_cast<int>(std::ceil(std::log10(toMHz / fromMHz) * perDecade)) + 1);
}

// The impedance at each frequency, from a full evaluation there; false,
// with the point named, where the model gives none (as the Touchstone file).
bool sampled(const CoilDesign& design, const ModelContext& context, const std::vector<float>& mhz,
             ImpedanceSamples& out, BroadbandExport& e) {
    std::vector<CoilResults> results(mhz.size());
    sweepFrequencies(design, context, mhz, results, SweepEnd::kAllPoints);
    out.hz.clear();
    out.ohms.clear();
    for (std::size_t i = 0; i < mhz.size(); ++i) {
        const CoilResults& r = results[i];
        const double re = r.inputImpedance.re, im = r.inputImpedance.im;
        if (!((r.errorCode == kValid || r.errorCode == kNotInductive) && std::isfinite(re) && std::isfinite(im) &&
              (re != 0 || im != 0))) {
            e.errorCode = r.errorCode != kValid ? r.errorCode : kNotInductive;
            e.failedMHz = mhz[i];
            return false;
        }
        out.hz.push_back(static_cast<double>(mhz[i]) * 1e6);
        out.ohms.emplace_back(re, im);
    }
    return true;
}

}  // namespace

BroadbandExport broadbandSubcircuit(const CoilDesign& design, const ModelContext& context, double fromMHz,
                                    double toMHz, std::string_view name, std::string_view source) {
    BroadbandExport e;
    std::vector<double> fitMHz = sweepPoints(fromMHz, toMHz, pointsFor(fromMHz, toMHz, kFitPointsPerDecade,
                                                                       kFitPointsLeast), true);
    std::vector<double> checkMHz = sweepPoints(fromMHz, toMHz, pointsFor(fromMHz, toMHz, kCheckPointsPerDecade,
                                                                         kCheckPointsLeast), true);
    ImpedanceSamples check, fit;
    std::vector<float> checkFloats = distinctMHz(checkMHz);
    if (!sampled(design, context, checkFloats, check, e)) return e;
    // A sharp resonance can fall between the check points: around each
    // peak and dip of |Z| among them, more points of both kinds, the check
    // points between the fit points.
    int extrema = 0;
    for (std::size_t i = 1; i + 1 < check.hz.size() && extrema < 16; ++i) {
        const double before = std::abs(check.ohms[i - 1]), here = std::abs(check.ohms[i]),
                     after = std::abs(check.ohms[i + 1]);
        if (!((here > before && here > after) || (here < before && here < after))) continue;
        ++extrema;
        const std::vector<double> around = sweepPoints(check.hz[i - 1] / 1e6, check.hz[i + 1] / 1e6,
                                                       kPointsAroundExtremum, true);
        for (std::size_t k = 0; k < around.size(); ++k) {
            fitMHz.push_back(around[k]);
            if (k > 0) checkMHz.push_back(std::sqrt(around[k - 1] * around[k]));
        }
    }
    if (extrema > 0) {
        checkFloats = distinctMHz(checkMHz);
        if (!sampled(design, context, checkFloats, check, e)) return e;
    }
    if (!sampled(design, context, distinctMHz(fitMHz), fit, e)) return e;

    const PassiveFit f = fitPassiveNetwork(fit, check, kBroadbandTolerance, kBroadbandMaxOrder);
    e.met = f.met;
    e.order = f.order;
    e.poles = f.poles;
    e.largestError = f.largestError;
    e.largestErrorMHz = f.largestErrorHz / 1e6;
    e.impedanceError = f.impedanceError;
    e.impedanceErrorMHz = f.impedanceErrorHz / 1e6;
    e.resistanceError = f.resistanceError;
    e.resistanceErrorMHz = f.resistanceErrorHz / 1e6;
    e.checkedPoints = check.hz.size();
    if (!f.met) return e;

    const std::string n(name);
    std::string out;
    out += format("* %s: broadband model of a single-layer air-core coil, from Velm %s\n", n.c_str(), kVersionText);
    out += designLines("*", design, *context.tables, source);
    out += format("* Band %.9g MHz to %.9g MHz: the impedance at the lead ends, from full\n", fromMHz, toMHz);
    out += format("* evaluations at %d frequencies (in equal ratios, closer around each resonance),\n",
                  static_cast<int>(fit.hz.size()));
    out += format("* fitted by vector fitting of order %d (%d pole%s in all) and built as %d branches\n",
                  f.order, f.poles, f.poles == 1 ? "" : "s", static_cast<int>(f.network.size()));
    out += "* of positive R, L and C in parallel between the lead ends.\n";
    out += format("* Checked at %d frequencies between them: largest error %.3g %% (at %.7g MHz);\n",
                  static_cast<int>(check.hz.size()), f.largestError * 100, f.largestErrorHz / 1e6);
    out += format("* of Z %.3g %% (at %.7g MHz), of its resistance %.3g %% (at %.7g MHz).\n",
                  f.impedanceError * 100, f.impedanceErrorHz / 1e6, f.resistanceError * 100,
                  f.resistanceErrorHz / 1e6);
    out += "* Outside the band it approximates the coil.\n";
    out += format(".subckt %s 1 2\n", n.c_str());
    int node = 3, rs = 0, ls = 0, cs = 0;
    for (const NetworkBranch& b : f.network) {
        // The branch's elements in series from 1 to 2, R then L then C.
        const bool shunted = b.shuntResistance > 0;
        const int count = (b.resistance > 0) + (b.inductance > 0) + (b.capacitance > 0);
        int placed = 0;
        std::string from = "1";
        const auto put = [&](char kind, int& index, double value) {
            ++placed;
            const std::string to = placed == count ? "2" : std::to_string(node++);
            out += format("%c%d %s %s %.9g\n", kind, ++index, from.c_str(), to.c_str(), value);
            from = to;
        };
        if (b.resistance > 0) put('R', rs, b.resistance);
        if (b.inductance > 0) put('L', ls, b.inductance);
        if (shunted) out += format("R%d %s 2 %.9g\n", ++rs, from.c_str(), b.shuntResistance);  // across C
        if (b.capacitance > 0) put('C', cs, b.capacitance);
    }
    out += format(".ends %s\n", n.c_str());
    e.text = std::move(out);
    return e;
}

}  // namespace velm
