#include "interaction/value_entry.h"

#include <charconv>
#include <cmath>
#include <string>

#include "design/tables.h"
#include "design/units.h"

namespace velm {

namespace {

constexpr double kMetresPerInch = 0.0254;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Litz strand counts as typed: 3 to 9999 (fewer than 3 gives 3).
std::int16_t strandCount(double n) {
    if (!(n >= 3)) return 3;
    if (n > 9999) return 9999;
    return static_cast<std::int16_t>(n);
}

enum class Outcome {
    kStore,    // store v in the field
    kNoStore,  // the entry changed strands only
    kDiscard,  // rejected: nothing changes
};

// Steps from the typed text (prefix removed) to a value in the field's
// stored unit, changing strands on the way where the wire entry says so.
Outcome readValue(AppState& state, const std::string& text, double& v) {
    CoilDesign& d = state.design;
    const int field = state.loop.currentField;
    const std::size_t slash = text.find('/');
    const bool hasSlash = slash != std::string::npos;
    // A lone fraction bar at either end means something only for Litz wire.
    if (hasSlash && (slash == 0 || slash + 1 == text.size()) && d.strands <= 0) return Outcome::kDiscard;

    const std::string after = hasSlash ? text.substr(slash + 1) : text;
    const double a = leadingNumber(after);
    v = a;
    bool wireSize = field == kWireDiameter;

    if (hasSlash) {
        const std::string_view before(text.data(), slash);
        // "-" separates the whole part of a mixed number only ahead of the "/".
        const std::size_t dash = before.find('-');
        const bool mixed = dash != std::string_view::npos;
        const double n = std::nearbyint(leadingNumber(mixed ? before.substr(dash + 1) : before));
        if (field == kWireDiameter) {
            if (before.empty()) {  // "/46": the strand size only
                if (after.empty()) return Outcome::kNoStore;
            } else if (after.empty()) {  // "330/": the strand count only
                d.strands = strandCount(n);
                return Outcome::kNoStore;
            } else if (a == 0) {  // "2/0", "3/00": thick gauges
                v = 1 - n;
                if (d.strands > 0) d.strands = 0;
            } else if (a >= 1 && d.wireByDiameter != 0) {  // "1/16" of an inch or millimetre
                d.strands = 0;
                v = n / a;
            } else {  // "330/46", or "330/.08" in diameter mode
                d.strands = strandCount(n);
            }
        } else {
            const double whole = mixed ? leadingNumber(before.substr(0, dash)) : 0.0;
            v = whole + n / a;
        }
    } else if (field == kWireDiameter && d.strands > 0) {
        d.strands = 0;  // a plain number ends Litz wire; magnet wire stays magnet wire
    }

    if (wireSize) {
        updateParameterBounds(state.bounds, d);  // the wire maximum depends on strands
        if (d.wireByDiameter == 0 && v == 0 && text.find('.') == std::string::npos)
            v = 1.0 - static_cast<double>(after.size());  // 0, 00, 000, 0000: gauges 0 to -3
        v = wireSizeToDiameter(v, d);
        return Outcome::kStore;
    }

    switch (field) {
    case kTurns:
        if (!(d.turns >= 0)) {  // turns per centimetre or inch, stored as minus turns per metre
            if (v == 0) v = 0.000001;
            v = d.metricUnits != 0 ? -v * 100.0 : -v * kInchesPerMetre;
        }
        break;
    case kCoilDiameter:
    case kCoilLength:
    case kLeadLength:
    case kFormWall:
        v *= d.metricUnits != 0 ? 0.001 : kMetresPerInch;
        break;
    default:  // the frequency, in MHz as typed
        break;
    }
    return Outcome::kStore;
}

}  // namespace

double leadingNumber(std::string_view text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const std::size_t start = i;
    bool digits = false;
    while (i < text.size() && isDigit(text[i])) ++i, digits = true;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) ++i, digits = true;
    }
    if (!digits) return 0.0;
    double value = 0.0;
    // from_chars reads "5." and ".5" alike and, unlike strtod, ignores the locale.
    std::from_chars(text.data() + start, text.data() + i, value);
    return negative ? -value : value;
}

void commitEntry(AppState& state) {
    LoopState& loop = state.loop;
    std::string text = loop.entryText;
    loop.entryText.clear();
    const int field = loop.currentField;
    if (field < kFrequency || field > kFormWall) return;

    char prefix = 0;
    if (!text.empty() && (text[0] == 'I' || text[0] == 'O')) {
        prefix = text[0];
        text.erase(0, 1);
    }
    if (text.empty()) return;  // a prefix alone changes nothing

    double v = 0;
    const Outcome outcome = readValue(state, text, v);
    if (outcome == Outcome::kDiscard) return;
    if (outcome == Outcome::kStore) {
        const double outer = state.results.wireOuterDiameter;
        if (prefix == 'I') v += outer;
        if (prefix == 'O') v -= outer;
        setParameter(state.design, field, clampParameter(state.bounds, static_cast<float>(v), field));
    }
    if (loop.variedField == field) loop.variedField = 0;
    // A new frequency keeps an offered undo or redo: the history holds
    // dimensions only.
    if (field != kFrequency) state.history.offer = HistoryOffer::kNone;
}

}  // namespace velm
