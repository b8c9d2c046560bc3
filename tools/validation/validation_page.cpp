// Map: text helpers (number formats, a markdown table); one function per
// section of the page, in its order (inductance, self-capacitance,
// self-resonance, AC resistance, sources); buildValidationPage joins them.
// The picture is drawn in validation_picture.cpp.
#include "validation_page.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "model/validity.h"

namespace velm::validation {

namespace {

std::string format(const char* f, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* f, ...) {
    va_list args;
    va_start(args, f);
    va_list again;
    va_copy(again, args);
    const int size = std::vsnprintf(nullptr, 0, f, args);
    va_end(args);
    std::string text(static_cast<std::size_t>(size > 0 ? size : 0) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), f, again);
    va_end(again);
    text.pop_back();
    return text;
}

// A relative difference in per cent with its sign, to two decimals.
std::string percent(double ratio) { return format("%+.2f %%", 100.0 * (ratio - 1.0)); }

class Table {
public:
    explicit Table(std::vector<std::string> header) : columns_(header.size()) { add(std::move(header)); }
    void add(std::vector<std::string> row) {
        text_ += "|";
        for (const std::string& cell : row) text_ += " " + cell + " |";
        text_ += "\n";
        if (!ruled_) {
            ruled_ = true;
            text_ += "|";
            for (std::size_t i = 0; i < columns_; ++i) text_ += "---:|";
            text_ += "\n";
        }
    }
    const std::string& text() const { return text_; }

private:
    std::size_t columns_;
    bool ruled_ = false;
    std::string text_;
};

std::string introduction() {
    return "# How far to trust the numbers\n"
           "\n"
           "Velm's model is one pass of closed-form approximations. This page holds it against exact results of\n"
           "classical electromagnetics and against published measurements, on coils whose every condition is\n"
           "stated, and says for each quantity where the model should not be trusted. Every command that prints\n"
           "a design (calc, sweep, solve, optimize, serve, compare) adds a note for a design that lies there,\n"
           "naming the section of this page.\n"
           "\n"
           "The page is generated from the model by `tools/validation` (`cmake --build build/release --target\n"
           "validation_page` rewrites it and its picture); a test fails while the committed page differs from\n"
           "what the model gives. Do not edit it by hand.\n"
           "\n"
           "Unless a table says otherwise the coils are round wire of annealed copper on a round form, with no\n"
           "leads and no radiation, in air (the ambient dielectric of the built-in table, permittivity 1.00059).\n";
}

std::string inductanceSection(const SheetComparison& sheet, const std::vector<WoundCoilRow>& wound) {
    std::string s =
        "\n## Inductance\n"
        "\n"
        "The model's inductance of the winding is that of a current sheet, mu0 pi D^2 N^2 K / (4 l), with\n"
        "Nagaoka's coefficient K in Lundin's closed form, less a correction for round wire and discrete turns,\n"
        "at a current diameter that moves inward as skin and proximity effects crowd the current.\n"
        "\n"
        "### The current sheet\n"
        "\n"
        "The exact coefficient comes from the complete elliptic integrals K(k), E(k) of modulus\n"
        "k = D / sqrt(D^2 + l^2), with k' = l / sqrt(D^2 + l^2):\n"
        "K = 4 / (3 pi k') [k'^2 (K(k) - E(k)) / k^2 + E(k) - k] (Nagaoka 1909), evaluated with Boost.Math.\n"
        "The model's coefficient is read from an evaluation at the coil's own length/diameter (it depends on\n"
        "nothing else). Wheeler's long-coil formula, K = 1 / (1 + 0.45 D / l), is shown for comparison.\n"
        "\n";
    auto wheeler = [](const SheetRow& r) { return 1.0 / (1.0 + 0.45 / r.lengthOverDiameter) / r.exact; };
    Table t({"length/diameter", "exact K", "model K", "model vs exact", "Wheeler vs exact"});
    // Wheeler's error: the largest from length/diameter 0.5 up, and where it
    // is at its shortest coils.
    double wheelerLong = 0;
    const SheetRow* at02 = nullptr;
    const SheetRow* at01 = nullptr;
    for (const SheetRow& r : sheet.rows) {
        t.add({format("%g", std::round(r.lengthOverDiameter * 1e4) / 1e4), format("%.7f", r.exact),
               format("%.7f", r.model), format("%+.1e", r.relativeDifference()), percent(wheeler(r))});
        if (r.lengthOverDiameter > 0.49) wheelerLong = std::fmax(wheelerLong, std::fabs(wheeler(r) - 1.0));
        if (std::fabs(r.lengthOverDiameter - 0.2) < 1e-6) at02 = &r;
        if (std::fabs(r.lengthOverDiameter - 0.1) < 1e-6) at01 = &r;
    }
    s += t.text();
    s += format(
        "\nThe largest relative difference between the model's coefficient and the exact one over "
        "length/diameter\n0.01 to 100 (%d points, evenly spaced in the logarithm) is %.1e, at length/diameter "
        "%.3g. The sheet\nformula can be trusted everywhere. Wheeler's formula is within %.1f %% from "
        "length/diameter 0.5 up,\nbut %.0f %% off at 0.2 and %.0f %% at 0.1.\n",
        sheet.gridPoints, std::fabs(sheet.largest.relativeDifference()), sheet.largest.lengthOverDiameter,
        100.0 * wheelerLong, at02 ? 100.0 * std::fabs(wheeler(*at02) - 1.0) : 0.0,
        at01 ? 100.0 * std::fabs(wheeler(*at01) - 1.0) : 0.0);

    s += "\n### Round wire, turns and frequency\n"
         "\n"
         "Coils of N turns of 1 mm wire at a 3 mm pitch on a diameter of 10 cm to the wire centres, of length\n"
         "l = N x 3 mm. The reference is N coaxial rings of round wire at the same spacing: each ring\n"
         "mu0 a (ln(8a/w) - 7/4) with uniform current (a the ring's radius, w the wire's), every pair the mutual\n"
         "inductance of two coaxial circles from the elliptic integrals (Maxwell), summed over all pairs. That is\n"
         "the winding at low frequency without its pitch angle (under 1 degree here). \"Sheet\" is the exact\n"
         "current sheet at the wire-centre diameter. The round-wire correction is how far the rings, and the\n"
         "model, lie from a sheet; the model's is measured from its own sheet term at its current diameter.\n"
         "At 10 MHz (wire 48 skin depths thick) the model's inductance changes through the wire's internal\n"
         "inductance (skin) and through current crowding to the inside of the turns (proximity), shown apart\n"
         "(the crowding switched off by a proximity calibration of 0).\n"
         "\n";
    Table w({"N", "length/diameter", "sheet (uH)", "rings (uH)", "model, 1 kHz (uH)", "model vs rings",
             "round wire: rings", "round wire: model", "10 MHz: skin", "10 MHz: proximity"});
    double worst = 0, correction = 0, skin = 0, crowding = 0;
    for (const WoundCoilRow& r : wound) {
        worst = std::fmax(worst, std::fabs(r.modelLow / r.rings - 1.0));
        correction = std::fmax(correction, std::fabs(r.modelLow / r.modelSheet - r.rings / r.sheetExact));
        skin = std::fmax(skin, std::fabs(r.modelHighUncrowded / r.modelLow - 1.0));
        crowding = std::fmax(crowding, std::fabs(r.modelHigh / r.modelHighUncrowded - 1.0));
        w.add({format("%d", r.turns), format("%.3g", r.lengthOverDiameter), format("%.4g", r.sheetExact * 1e6),
               format("%.4g", r.rings * 1e6), format("%.4g", r.modelLow * 1e6), format("%+.3f %%", 100.0 * (r.modelLow / r.rings - 1.0)),
               percent(r.rings / r.sheetExact), percent(r.modelLow / r.modelSheet),
               percent(r.modelHighUncrowded / r.modelLow), format("%+.3f %%", 100.0 * (r.modelHigh / r.modelHighUncrowded - 1.0))});
    }
    s += w.text();
    s += format(
        "\nThe model's low-frequency inductance lies within %.2f %% of the rings from %d to %d turns, and its\n"
        "round-wire correction follows the rings' to %.2f %% of the inductance. The skin effect lowers the\n"
        "inductance by up to %.1f %% at high frequency, most in coils of few turns; the model's current crowding\n"
        "changes it by at most %.3f %% at this pitch. The inductance of the winding can be trusted wherever the\n"
        "coil can be built; what the terminals show near the self-resonance is another matter (see\n"
        "Self-resonance).\n",
        100.0 * worst, wound.front().turns, wound.back().turns, 100.0 * correction, 100.0 * skin, 100.0 * crowding);
    return s;
}

// Where the page's data and the limits of the notes (model/validity.h)
// must agree; the page is not written while they do not.
void require(bool agrees, const std::string& what) {
    if (!agrees) throw std::runtime_error("the validity notes no longer follow the page: " + what);
}

std::string thickWireSection(const ThickWireComparison& thick) {
    std::string s = format(
        "\n### Thick wire on a small form\n"
        "\n"
        "The round-wire correction as the wire grows thick against the coil: %d turns at a pitch of %g wire\n"
        "diameters on a diameter of %g mm to the wire centres, the wire's diameter a share of the coil's from\n"
        "0.01 to 0.3, at 1 kHz, against the coaxial rings above. The rings' self-inductance is that of a thin\n"
        "ring; \"next term\" adds its next order in the wire's radius r over the ring's a,\n"
        "mu0 a r^2 / (8 a^2) (ln(8a/r) + 1/3) (Grover), to show how far the reference itself holds.\n"
        "\n",
        kThickWireTurns, kThickWirePitch, kThickWireCoilDiameter * 1e3);
    Table t({"wire/diameter", "wire (mm)", "length (mm)", "rings (nH)", "rings, next term (nH)", "model, 1 kHz (nH)",
             "model vs rings", "model vs next term"});
    auto add = [&t](const ThickWireRow& r) {
        t.add({format("%.3g", r.wireOverDiameter), format("%.3g", r.wireDiameter * 1e3), format("%.3g", r.coilLength * 1e3),
               format("%.4g", r.rings * 1e9), format("%.4g", r.ringsNextTerm * 1e9), format("%.4g", r.model * 1e9),
               percent(r.model / r.rings), percent(r.model / r.ringsNextTerm)});
    };
    for (const ThickWireRow& r : thick.rows) add(r);
    s += t.text();
    const ThickWireRow& e = thick.example;
    const ThickWireRow& last = thick.rows.back();
    s += format(
        "\nOne coil as built: 6 turns of #18 (%.3g mm) on 6 mm, 8 mm long, wire/diameter %.3g: rings %.4g nH,\n"
        "model %.4g nH, %s. The model's inductance falls more than 1 %% below the rings' from wire/diameter\n"
        "%.3g up (%d points evenly spaced in the logarithm from 0.01 to 0.3; %s at 0.3, where the\n"
        "rings' next term moves the reference by %s); up to 0.05 the two agree within 0.5 %%. From\n"
        "wire/diameter %g up a note says that the inductance is likely too low.\n",
        e.wireDiameter * 1e3, e.wireOverDiameter, e.rings * 1e9, e.model * 1e9, percent(e.model / e.rings).c_str(),
        thick.firstBeyond, 1001, percent(last.model / last.rings).c_str(), percent(last.ringsNextTerm / last.rings).c_str(),
        kThickestWire);
    require(std::fabs(thick.firstBeyond - kThickestWire) <= 0.15 * kThickestWire,
            format("the inductance departs by 1 %% from wire/diameter %.3g, the note from %g", thick.firstBeyond,
                   kThickestWire));
    for (const ThickWireRow& r : thick.rows)
        if (r.wireOverDiameter <= 0.05) require(std::fabs(r.model / r.rings - 1.0) < 0.005, "thin wire within 0.5 %");
    return s;
}

std::string capacitanceSection(const std::vector<CapacitanceRow>& rows) {
    std::string s =
        "\n## Self-capacitance\n"
        "\n"
        "Medhurst (1947) measured the self-capacitance of single-layer solenoids and tabulated it as C = K D\n"
        "(pF, D in cm) against length/diameter; his coils were wound on solid polystyrene rods, and he analysed\n"
        "them as if the former made no difference. Later analyses attribute part of his long-coil values to\n"
        "the polystyrene. The model is shown in air and on Medhurst's own set-up: form dielectric Polystyrene,\n"
        "a solid form (form type 0) whose wall is the coil's radius, that is a solid rod.\n"
        "\n"
        "Conditions: D = 10 cm, 1 mm wire at a 3 mm pitch, length = length/diameter x 10 cm, no leads,\n"
        "evaluated at 0.1 MHz; the model's value is the capacitance of its RLC model, which without leads is\n"
        "the self-capacitance alone. Medhurst's K as transcribed from the paper's table (`docs/data/medhurst-1947.csv`).\n"
        "\n";
    s += format("![Self-capacitance over diameter against length/diameter](%s)\n\n", kPictureFile);
    Table t({"length/diameter", "Medhurst (pF)", "model, air (pF)", "air / Medhurst", "model, rod (pF)",
             "rod / Medhurst"});
    for (const CapacitanceRow& r : rows)
        t.add({format("%g", r.lengthOverDiameter), format("%.3g", r.medhurstPf), format("%.3g", r.airPf),
               format("%.2f", r.airPf / r.medhurstPf), format("%.3g", r.rodPf), format("%.2f", r.rodPf / r.medhurstPf)});
    s += t.text();
    // The span of length/diameter where air is within 10 % of Medhurst, the
    // rod's largest excess, and both ratios beyond the limits of the notes.
    double closeFrom = 0, closeTo = 0, rodMost = 0, rodMostAt = 0;
    double shortAir = 0, longAir = 0, longRod = 0, farthest = 1;
    for (const CapacitanceRow& r : rows) {
        const double air = r.airPf / r.medhurstPf, rod = r.rodPf / r.medhurstPf;
        if (std::fabs(air - 1.0) <= 0.1) {
            closeFrom = closeFrom == 0 ? r.lengthOverDiameter : std::fmin(closeFrom, r.lengthOverDiameter);
            closeTo = std::fmax(closeTo, r.lengthOverDiameter);
        }
        if (rod > rodMost) rodMost = rod, rodMostAt = r.lengthOverDiameter;
        farthest = std::fmin(farthest, air);
        if (r.lengthOverDiameter <= kCapacitanceShortestCoil) shortAir = std::fmax(shortAir, air);
        if (r.lengthOverDiameter >= kCapacitanceLongestCoil) {
            longAir = std::fmax(longAir, air);
            longRod = std::fmax(longRod, rod);
        }
    }
    s += format(
        "\nIn air the model is within 10 %% of Medhurst for length/diameter %g to %g and departs from him by up\n"
        "to a factor of %.1f at the extremes; on the rod it is above him, by up to %.2f times at length/diameter\n"
        "%g, and below him for long coils. From a length/diameter of %g down the model in air gives at most\n"
        "%.2f of Medhurst's value, and from %g up at most %.2f in air and %.2f on the rod, whichever former is\n"
        "assumed. Outside %g to %g the self-capacitance, and the SRF made from it, should not be trusted\n"
        "(the notes say so).\n",
        closeFrom, closeTo, 1.0 / farthest, rodMost, rodMostAt, kCapacitanceShortestCoil, shortAir, kCapacitanceLongestCoil, longAir,
        longRod, kCapacitanceShortestCoil, kCapacitanceLongestCoil);
    return s;
}

std::string resonanceSection(const std::vector<CapacitanceRow>& rows, const SrfSensitivity& sensitivity) {
    std::string s =
        "\n## Self-resonance\n"
        "\n"
        "The figure many users check first is the quarter-wave resonance of the unwound wire, c / (4 x wire\n"
        "length). Beside it: the model's SRF (coil alone, read at 0.1 MHz), and the lumped estimate\n"
        "1 / (2 pi sqrt(L C)) with the model's inductance and Medhurst's self-capacitance. Same coils as above,\n"
        "in air.\n"
        "\n";
    Table t({"length/diameter", "turns", "wire (m)", "quarter-wave (MHz)", "model SRF (MHz)", "model / quarter-wave",
             "L with Medhurst's C (MHz)"});
    for (const CapacitanceRow& r : rows)
        t.add({format("%g", r.lengthOverDiameter), format("%.1f", r.turns), format("%.3g", r.wireLength),
               format("%.4g", r.quarterWaveHz * 1e-6), format("%.4g", r.airSrfHz * 1e-6),
               format("%.2f", r.airSrfHz / r.quarterWaveHz), format("%.4g", r.medhurstLumpedHz * 1e-6)});
    s += t.text();
    const CapacitanceRow& shortest = rows.front();
    const CapacitanceRow& longest = rows.back();
    s += format(
        "\nThe two part in both directions: the shortest coil resonates below the quarter-wave frequency (%.2f of\n"
        "it at length/diameter %g), the longest far above it (%.2f times at %g): the turns couple along the\n"
        "axis, and the wave does not simply follow the wire. The quarter-wave estimate is no check of an SRF.\n"
        "\n",
        shortest.airSrfHz / shortest.quarterWaveHz, shortest.lengthOverDiameter,
        longest.airSrfHz / longest.quarterWaveHz, longest.lengthOverDiameter);
    s += format(
        "How much the values at the terminals owe to the self-capacitance as the design frequency rises: the\n"
        "coil of length/diameter %g (model SRF %.4g MHz), its effective inductance (Inductance on the screen)\n"
        "over its value at 0.1 MHz, with the model's self-capacitance and with it %g times larger or smaller,\n"
        "the spread the comparison above leaves.\n\n",
        sensitivity.lengthOverDiameter, sensitivity.srfHz * 1e-6, kCapacitanceSpread);
    Table e({"Freq/SRF", "effective / low-frequency L", format("self-capacitance x %g", kCapacitanceSpread),
             format("self-capacitance / %g", kCapacitanceSpread)});
    for (const SrfSensitivityRow& r : sensitivity.rows)
        e.add({format("%.1f", r.frequencyRatio), format("%.3f", r.effectiveOverLow), format("%.3f", r.moreCapacitance),
               format("%.3f", r.lessCapacitance)});
    s += e.text();
    // The spread of the effective inductance at a low and at the noted ratio.
    auto spread = [&](double ratio, double& up, double& down) {
        for (const SrfSensitivityRow& r : sensitivity.rows)
            if (std::fabs(r.frequencyRatio - ratio) < 1e-9) {
                up = 100.0 * (r.moreCapacitance / r.effectiveOverLow - 1.0);
                down = 100.0 * (1.0 - r.lessCapacitance / r.effectiveOverLow);
            }
    };
    double lowUp = 0, lowDown = 0, highUp = 0, highDown = 0;
    spread(0.3, lowUp, lowDown);
    spread(kHighestFrequencyRatio, highUp, highDown);
    s += format(
        "\nAt a Freq/SRF of 0.3 an error of that size moves the inductance by %.0f %% up or %.0f %% down; at %g by\n"
        "%.0f %% up or %.0f %% down, and more beyond, and Q with it; and a lumped model of a winding that is\n"
        "becoming a resonant line grows less apt. Above Freq/SRF %g trust the inductance and Q only as far as\n"
        "the self-capacitance (the notes say so).\n",
        lowUp, lowDown, kHighestFrequencyRatio, highUp, highDown, kHighestFrequencyRatio);
    return s;
}

std::string resistanceSection(const std::vector<ResistanceRow>& rows) {
    std::string s =
        "\n## AC resistance\n"
        "\n"
        "The exact skin effect of a straight round wire: R_ac / R_dc = Re[(q/2) J0(q) / J1(q)] with\n"
        "q = (1 - j) d / (2 delta), d the wire's diameter and delta the skin depth (J1/J0 by Gauss's continued\n"
        "fraction). The model's own factor for one wire is read from a winding at a pitch of 100 wire\n"
        "diameters (D = 10 cm, 10 turns over 1 m), whose proximity terms do not change with frequency,\n"
        "relative to the same winding at 1 mHz, where the skin effect is nil. The coils are D = 10 cm,\n"
        "length 10 cm, at a pitch of 3 and of 1.05 wire diameters; their ratio is the model's winding\n"
        "resistance over the DC resistance of the wire in the winding, and coil / wire the part that the\n"
        "neighbouring turns add (proximity). Wire: 1 mm annealed copper, resistivity 1.7241e-8 ohm m, the\n"
        "frequency set so that d / delta takes the values shown.\n"
        "\n";
    Table t({"d / delta", "f (MHz)", "exact wire", "model wire", "model vs exact", "coil, pitch 3 d",
             "coil / wire", "coil, pitch 1.05 d", "coil / wire"});
    double worst = 0;
    for (const ResistanceRow& r : rows) {
        worst = std::fmax(worst, std::fabs(r.modelWire / r.exactWire - 1.0));
        t.add({format("%.3g", r.x), format("%.4g", r.frequencyHz * 1e-6), format("%.4f", r.exactWire),
               format("%.4f", r.modelWire), percent(r.modelWire / r.exactWire), format("%.3f", r.coilWide),
               format("%.3f", r.coilWide / r.exactWire), format("%.3f", r.coilClose),
               format("%.3f", r.coilClose / r.exactWire)});
    }
    s += t.text();
    const ResistanceRow& lowest = rows.front();
    s += format(
        "\nThe model's skin effect of one wire is within %.2f %% of the exact ratio over the whole range. Its\n"
        "proximity part is a constant factor, %.2f at a pitch of 3 d and %.2f at 1.05 d, the same at every\n"
        "frequency. At high frequency that is the classical picture; but as the wire grows thin against the\n"
        "skin depth, a real winding's resistance falls to the DC resistance of its wire (a ratio of 1), while\n"
        "the model keeps the factor: below d / delta = %g it gives too much resistance, up to the factor itself\n"
        "(%.2f and %.2f at d / delta = %.2g), and too little Q. At a pitch below %g wire diameters the proximity\n"
        "part dominates the resistance, and this page has no exact reference for it: treat resistance and Q\n"
        "there as estimates (the notes say so in both regions). Litz wire has its own formula and is not\n"
        "compared here.\n",
        100.0 * worst, lowest.coilWide / lowest.exactWire, lowest.coilClose / lowest.exactWire, kLowestSkinRatio,
        lowest.coilWide, lowest.coilClose, lowest.x, kClosestPitch);
    return s;
}

std::string measuredSection(const std::vector<FreeCoilRow>& free, const std::vector<LfCoilRow>& lf) {
    std::string s =
        "\n## Measured coils\n"
        "\n"
        "Published measurements of real coils, each with its source, what was measured and how, the design\n"
        "as entered in Velm, and Velm's values. \"velm fit\" is the calibration factor `velm fit`'s fit\n"
        "(`fit/calibration_fit.h`) finds for the coil from what was measured: for a self-resonance alone (a dip\n"
        "meter's), the resonanceCal that puts the model's SRF on it; for an inductance and a Q at one frequency,\n"
        "R and X of that one point, which tell skinResistanceCal. Such a factor fits Velm to that coil; it is not\n"
        "a correction of the model for every coil.\n"
        "\n"
        "### Medhurst's coils\n"
        "\n"
        "The self-capacitance of coils on solid polystyrene rods (Medhurst 1947, `docs/data/medhurst-1947.csv`):\n"
        "see Self-capacitance above. His values are the model's reference for the direction of a departure only\n"
        "for coils on such a former.\n"
        "\n"
        "### Self-resonance of free coils (Pettit)\n"
        "\n"
        "A. Pettit (KK4VB), reported by D. W. Knight (g3ynh.info, \"Solenoid self-resonance measurements by\n"
        "Alex Pettit, KK4VB\"; `docs/data/pettit-knight-srf.csv`): one 3.561 m length of #13 AWG wire (1.83 mm),\n"
        "close-wound to about 30 turns of about 38 mm and stretched; the first (parallel) self-resonance found\n"
        "with a dip meter and an AIM4170 impedance analyser coupled through a loop, so without leads. The two\n"
        "shorter coils rested on a polyethylene rod, the longest on Dacron string or hung in the air. Entered\n"
        "as: air, no former (form wall 0), no leads, annealed copper, the diameter from the published\n"
        "length/diameter and the turns from the wire length (N pi D and the length make the helix of the whole\n"
        "wire), for example\n"
        "\n";
    const FreeCoilRow& first = free.front();
    s += format("    velm calc --wire 1.83mm --turns %.3f --diameter %.2fmm --length %.1fmm --lead-length 0 \\\n"
                "              --form-wall 0 --dielectric air --frequency 1MHz\n\n",
                first.turns, first.diameter * 1e3, first.measured.coilLength * 1e3);
    Table t({"length (mm)", "length/diameter", "diameter (mm)", "turns", "measured SRF (MHz)", "model SRF (MHz)",
             "measured / model", "velm fit"});
    double low = 1e9, high = 0, shortest = 1e9, longest = 0;
    for (std::size_t i = 0; i < free.size(); ++i) {
        const FreeCoilRow& r = free[i];
        const double ratio = r.measured.srfHz / r.modelSrfHz;
        low = std::fmin(low, ratio), high = std::fmax(high, ratio);
        shortest = std::fmin(shortest, r.measured.lengthOverDiameter);
        longest = std::fmax(longest, r.measured.lengthOverDiameter);
        t.add({format("%.1f", r.measured.coilLength * 1e3), format("%g", r.measured.lengthOverDiameter),
               format("%.2f", r.diameter * 1e3), format("%.2f", r.turns), format("%.1f", r.measured.srfHz * 1e-6),
               format("%.1f", r.modelSrfHz * 1e-6), format("%.2f", ratio),
               r.resonanceCal > 0 ? format("resonanceCal %.3f", r.resonanceCal) : std::string("none within 0.1 to 10")});
    }
    s += t.text();
    s += format(
        "\nThe measured self-resonance lies %.2f to %.2f times above the model's at length/diameter %g to %g:\n"
        "for a coil without a former in that range the model's SRF is too low, by more than 10 %%, not too\n"
        "high. (Medhurst's coils, on polystyrene, lead the other way; his table cannot tell the direction for\n"
        "an air-wound coil.) For a coil without a former within %g to %g (that span, rounded outward) a note\n"
        "says so.\n",
        low, high, shortest, longest, kFreeCoilShortest, kFreeCoilLongest);
    require(format("%.2f", low) == format("%.2f", kFreeCoilRatioLow) &&
                format("%.2f", high) == format("%.2f", kFreeCoilRatioHigh),
            format("Pettit's coils resonate %.2f to %.2f times above the model", low, high));
    require(kFreeCoilShortest <= shortest && shortest - kFreeCoilShortest < 0.05 && kFreeCoilLongest >= longest &&
                kFreeCoilLongest - longest < 0.05,
            "the span of Pettit's coils, rounded outward");

    s += format(
        "\n### Q of close-wound LF coils (Phillips)\n"
        "\n"
        "E. Phillips (W6IZJ), LOWFER list, 16 March 2003 (\"[Lowfer] coil design validation\";\n"
        "`docs/data/phillips-lowfer-2003.csv`): loading coils for 160-190 kHz, close-wound on cardboard tubes:\n"
        "240 turns of #24 on 5.25 in, \"a bit over 5.2 mh with a Q of about 300\", and 220 turns of #18 on\n"
        "7.5 in, about the same inductance and a measured Q of about 600. Neither the instrument nor the\n"
        "frequency is stated, nor the wire's insulation. Entered as: magnet wire of each insulation build 1\n"
        "to 4, close-wound (the pitch the wire's outer diameter, the length the turns times it), the form's\n"
        "diameter plus the wire's to the wire centres, no leads, at %g kHz (the frequency the post works its\n"
        "example at), the form's dielectric left out; the range is over the four builds. For example\n"
        "\n",
        kLfFrequencyMHz * 1e3);
    const LfCoilRow& a = lf.front();
    s += format("    velm calc --wire %d --magnet-wire 2 --turns %d --inside-diameter %gin --length %.1fmm \\\n"
                "              --lead-length 0 --form-wall 0 --dielectric air --frequency %gkHz\n\n",
                a.measured.gauge, a.measured.turns, a.measured.formDiameter / 0.0254, a.lengthHeavy * 1e3,
                kLfFrequencyMHz * 1e3);
    Table q({"turns", "wire", "form (in)", "length (mm)", "measured L (mH)", "model L (mH)", "measured Q", "model Q",
             "model / measured Q", "wire / skin depth", "velm fit"});
    double shareLow = 1e9, shareHigh = 0, thinnest = 1e9, thickest = 0, widest = 0, lLow = 1e9, lHigh = 0;
    for (std::size_t i = 0; i < lf.size(); ++i) {
        const LfCoilRow& r = lf[i];
        const double qLow = r.qLow / r.measured.q, qHigh = r.qHigh / r.measured.q;
        shareLow = std::fmin(shareLow, qLow), shareHigh = std::fmax(shareHigh, qHigh);
        thinnest = std::fmin(thinnest, r.skinRatio), thickest = std::fmax(thickest, r.skinRatio);
        widest = std::fmax(widest, r.pitchRatio);
        lLow = std::fmin(lLow, r.inductanceLow / r.measured.inductance);
        lHigh = std::fmax(lHigh, r.inductanceHigh / r.measured.inductance);
        q.add({format("%d", r.measured.turns), format("#%d", r.measured.gauge),
               format("%g", r.measured.formDiameter / 0.0254),
               format("%.0f to %.0f", r.lengthLow * 1e3, r.lengthHigh * 1e3), format("%g", r.measured.inductance * 1e3),
               format("%.2f to %.2f", r.inductanceLow * 1e3, r.inductanceHigh * 1e3), format("%g", r.measured.q),
               format("%.0f to %.0f", r.qLow, r.qHigh), format("%.2f to %.2f", qLow, qHigh), format("%.2g", r.skinRatio),
               format("skinResistanceCal %.2f to %.2f", r.skinCalLow, r.skinCalHigh)});
    }
    s += q.text();
    s += format(
        "\nThe model gives %.2f to %.2f of the measured Q: about half; its inductance is %.2f to %.2f times the\n"
        "stated one. For solid or magnet wire close-wound at a pitch below %g wire diameters, the wire %g\n"
        "to %g skin depths thick (the span of these two coils, %.2g to %.2g), a note says that Q is likely too\n"
        "low.\n",
        shareLow, shareHigh, lLow, lHigh, kCloseWoundPitch, kCloseWoundThinnest, kCloseWoundThickest, thinnest, thickest);
    require(widest < kCloseWoundPitch, format("the pitch of Phillips' coils, up to %.3g wire diameters", widest));
    require(thinnest >= kCloseWoundThinnest && thickest <= kCloseWoundThickest, "the skin depths of Phillips' coils");
    require(std::fabs(shareLow - kCloseWoundQShare) < 0.1 && std::fabs(shareHigh - kCloseWoundQShare) < 0.1,
            format("the model gives %.2f to %.2f of Phillips' Q", shareLow, shareHigh));
    return s;
}

std::string sourcesSection() {
    return "\n## Sources\n"
           "\n"
           "- H. Nagaoka, \"The inductance coefficients of solenoids\", Journal of the College of Science,\n"
           "  Imperial University of Tokyo, 27 (1909), article 6: the coefficient of a current sheet.\n"
           "- R. Lundin, \"A handbook formula for the inductance of a single-layer circular coil\", Proceedings\n"
           "  of the IEEE 73 (1985), pp. 1428-1429: the closed form the model uses.\n"
           "- H. A. Wheeler, \"Simple inductance formulas for radio coils\", Proceedings of the IRE 16 (1928),\n"
           "  pp. 1398-1400.\n"
           "- F. W. Grover, Inductance Calculations (1946): the mutual inductance of coaxial circles and the\n"
           "  self-inductance of a ring of round wire.\n"
           "- R. G. Medhurst, \"H.F. resistance and self-capacitance of single-layer solenoids\", Wireless\n"
           "  Engineer 24 (1947), pp. 35-43 and 80-92: the table of self-capacitance.\n"
           "- S. Ramo, J. R. Whinnery, T. Van Duzer, Fields and Waves in Communication Electronics: the internal\n"
           "  impedance of a round wire in Bessel functions.\n"
           "- D. W. Knight, \"Solenoid self-resonance measurements by Alex Pettit, KK4VB\",\n"
           "  http://g3ynh.info/zdocs/magnetics/appendix/kk4vb_srf.html: the self-resonance of free coils.\n"
           "- E. Phillips, \"[Lowfer] coil design validation\", LOWFER mailing list, 16 March 2003,\n"
           "  http://mailman.qth.net/pipermail/lowfer/2003-March/007532.html: the Q of close-wound LF coils.\n"
           "- Boost.Math: the complete elliptic integrals K, E and D.\n";
}

}  // namespace

ValidationPage buildValidationPage(const Tables& tables, const MeasuredData& data) {
    ValidationPage page;
    const std::span<const MedhurstPoint> medhurst = data.medhurst;
    const std::vector<CapacitanceRow> capacitance = compareSelfCapacitance(tables, medhurst);
    page.markdown = introduction();
    page.markdown += inductanceSection(compareSheet(tables), compareWoundCoils(tables));
    page.markdown += thickWireSection(compareThickWire(tables));
    page.markdown += capacitanceSection(capacitance);
    page.markdown += resonanceSection(capacitance, srfSensitivity(tables, 1.0));
    page.markdown += resistanceSection(compareResistance(tables));
    if (!data.freeCoils.empty() && !data.lfCoils.empty())
        page.markdown += measuredSection(compareFreeCoils(tables, data.freeCoils), compareLfCoils(tables, data.lfCoils));
    page.markdown += sourcesSection();
    page.picture = drawSelfCapacitancePicture(selfCapacitanceCurve(tables, 0.1, 50.0, 241), medhurst);
    return page;
}

}  // namespace velm::validation
