// Map: lines, words and numbers; the complex value of a data pair and the
// impedance it stands for; the Touchstone reader (option line, version 2.0
// keywords, data); the CSV reader; the choice between them.
#include "export/measurement.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <complex>
#include <optional>

namespace velm {

namespace {

constexpr double kPi = 3.14159265358979323846;

std::string_view trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

std::vector<std::string_view> lines(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            out.push_back(text.substr(start));
            break;
        }
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

std::vector<std::string_view> words(std::string_view s) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r')) ++i;
        const std::size_t start = i;
        while (i < s.size() && s[i] != ' ' && s[i] != '\t' && s[i] != '\r') ++i;
        if (i > start) out.push_back(s.substr(start, i - start));
    }
    return out;
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// A decimal number, the whole word (a leading + allowed); finite.
std::optional<double> number(std::string_view word) {
    if (!word.empty() && word[0] == '+') word.remove_prefix(1);
    double v = 0;
    const auto r = std::from_chars(word.data(), word.data() + word.size(), v);
    if (r.ec != std::errc() || r.ptr != word.data() + word.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::string quoted(std::string_view word) {
    std::string out = "\"";
    for (const char c : word.substr(0, 40)) out += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;
    return out + (word.size() > 40 ? "...\"" : "\"");
}

enum class Parameter { kS, kZ, kY };
enum class Form { kRi, kMa, kDb };

struct Options {
    double unit = 1e9;  // GHz unless given
    Parameter parameter = Parameter::kS;
    Form form = Form::kMa;
    double z0 = 50;
};

std::complex<double> pairValue(Form form, double a, double b) {
    switch (form) {
    case Form::kRi: return {a, b};
    case Form::kMa: return std::polar(a, b * kPi / 180);
    case Form::kDb: return std::polar(std::pow(10.0, a / 20), b * kPi / 180);
    }
    return {};
}

// The impedance a value of the parameter stands for, or the reason there is none.
std::optional<std::complex<double>> impedance(const Options& o, bool normalised, std::complex<double> v,
                                              std::string& why) {
    std::complex<double> z;
    switch (o.parameter) {
    case Parameter::kS:
        if (v == 1.0) {
            why = "S11 = 1 is an open circuit: no finite impedance";
            return std::nullopt;
        }
        z = o.z0 * (1.0 + v) / (1.0 - v);
        break;
    case Parameter::kZ: z = normalised ? v * o.z0 : v; break;
    case Parameter::kY:
        if (v == 0.0) {
            why = "Y11 = 0 is an open circuit: no finite impedance";
            return std::nullopt;
        }
        z = normalised ? o.z0 / v : 1.0 / v;
        break;
    }
    if (!std::isfinite(z.real()) || !std::isfinite(z.imag())) {
        why = "the impedance is not finite";
        return std::nullopt;
    }
    return z;
}

struct Reader {
    MeasurementRead result;
    bool fail(int line, std::string why) {
        result.points.clear();
        result.line = line;
        result.error = std::move(why);
        return false;
    }
    // A point after the others: its frequency positive and above the last.
    bool add(int line, double hertz, std::complex<double> z) {
        if (!(hertz > 0)) return fail(line, "the frequency must be above 0");
        if (!result.points.empty() && !(hertz > result.points.back().hertz))
            return fail(line, "the frequency must be above the previous point's (the frequencies rise)");
        result.points.push_back({hertz, z.real(), z.imag()});
        return true;
    }
};

// # <unit> <parameter> <format> R <z0>, the fields in any order.
bool readOptionLine(Reader& reader, int line, std::string_view text, Options& o) {
    const std::vector<std::string_view> w = words(text.substr(1));
    for (std::size_t i = 0; i < w.size(); ++i) {
        const std::string word = lower(w[i]);
        if (word == "hz") o.unit = 1;
        else if (word == "khz") o.unit = 1e3;
        else if (word == "mhz") o.unit = 1e6;
        else if (word == "ghz") o.unit = 1e9;
        else if (word == "s") o.parameter = Parameter::kS;
        else if (word == "z") o.parameter = Parameter::kZ;
        else if (word == "y") o.parameter = Parameter::kY;
        else if (word == "g" || word == "h")
            return reader.fail(line, std::string(word == "g" ? "G" : "H") +
                                         "-parameters describe a two-port; a coil is a one-port (S, Z or Y)");
        else if (word == "ri") o.form = Form::kRi;
        else if (word == "ma") o.form = Form::kMa;
        else if (word == "db") o.form = Form::kDb;
        else if (word == "r") {
            const std::optional<double> z0 = i + 1 < w.size() ? number(w[i + 1]) : std::nullopt;
            if (!z0 || !(*z0 > 0))
                return reader.fail(line, "R must be followed by the reference impedance in ohms, above 0");
            o.z0 = *z0;
            ++i;
        } else {
            return reader.fail(line, "the option line's " + quoted(w[i]) +
                                         " is none of Hz, kHz, MHz, GHz, S, Z, Y, RI, MA, DB or R");
        }
    }
    return true;
}

MeasurementRead readTouchstone(std::string_view text) {
    Reader reader;
    Options o;
    bool seenOption = false, seenData = false, seenAnything = false;
    bool version2 = false, inInformation = false, inNetworkData = false, ended = false, awaitingReference = false;
    int ports = 0;
    long frequencies = -1;
    bool referenceGiven = false;
    const std::vector<std::string_view> all = lines(text);
    int n = 0;
    for (const std::string_view raw : all) {
        ++n;
        const std::string_view line = trim(raw.substr(0, raw.find('!')));
        if (line.empty()) continue;
        if (ended) {
            reader.fail(n, "nothing may follow [End]");
            return reader.result;
        }
        if (line[0] == '[') {
            const std::size_t close = line.find(']');
            if (close == std::string_view::npos) {
                reader.fail(n, "a keyword's ] is missing");
                return reader.result;
            }
            const std::string key = lower(line.substr(1, close - 1));
            const std::string_view argument = trim(line.substr(close + 1));
            if (inInformation) {
                if (key == "end information") inInformation = false;
                continue;
            }
            if (key == "version") {
                if (seenAnything) {
                    reader.fail(n, "[Version] must be the first line that is not a comment");
                    return reader.result;
                }
                if (argument != "2.0" && argument != "2.1") {
                    reader.fail(n, "[Version] " + quoted(argument) + ": only 2.0 (or 2.1) is read here");
                    return reader.result;
                }
                version2 = true;
                seenAnything = true;
                continue;
            }
            if (!version2) {
                reader.fail(n, "[" + std::string(line.substr(1, close - 1)) +
                                   "] belongs to a version 2.0 file, which starts with [Version] 2.0");
                return reader.result;
            }
            seenAnything = true;
            if (inNetworkData && key != "end") {
                reader.fail(n, "[" + std::string(line.substr(1, close - 1)) +
                                   "] inside the network data: [End] expected");
                return reader.result;
            }
            if (key == "number of ports") {
                const std::optional<double> p = number(argument);
                if (!p || *p != 1) {
                    reader.fail(n, "[Number of Ports] " + quoted(argument) +
                                       ": a coil is a one-port, [Number of Ports] 1");
                    return reader.result;
                }
                ports = 1;
            } else if (key == "number of frequencies") {
                const std::optional<double> f = number(argument);
                if (!f || !(*f >= 1) || *f != std::floor(*f) || *f > 1e9) {
                    reader.fail(n, "[Number of Frequencies] " + quoted(argument) + " is not a whole number above 0");
                    return reader.result;
                }
                frequencies = static_cast<long>(*f);
            } else if (key == "reference") {
                if (argument.empty()) {
                    awaitingReference = true;
                } else {
                    const std::optional<double> z0 = number(argument);
                    if (!z0 || !(*z0 > 0)) {
                        reader.fail(n, "[Reference] " + quoted(argument) +
                                           ": one reference impedance in ohms, above 0, for the one port");
                        return reader.result;
                    }
                    o.z0 = *z0;
                }
                referenceGiven = true;
            } else if (key == "two-port data order" || key == "matrix format") {
                // Nothing to choose for a single value per frequency.
            } else if (key == "begin information") {
                inInformation = true;
            } else if (key == "network data") {
                if (!seenOption || ports != 1 || frequencies < 0) {
                    reader.fail(n, !seenOption   ? "[Network Data] before the option line (# ...)"
                                   : ports != 1  ? "[Network Data] before [Number of Ports] 1"
                                                 : "[Network Data] before [Number of Frequencies]");
                    return reader.result;
                }
                inNetworkData = true;
            } else if (key == "end") {
                if (!inNetworkData) {
                    reader.fail(n, "[End] before [Network Data]");
                    return reader.result;
                }
                if (static_cast<long>(reader.result.points.size()) != frequencies) {
                    reader.fail(n, std::to_string(reader.result.points.size()) +
                                       " frequencies, where [Number of Frequencies] says " +
                                       std::to_string(frequencies));
                    return reader.result;
                }
                ended = true;
            } else if (key == "number of noise frequencies" || key == "noise data" || key == "mixed-mode order") {
                reader.fail(n, "[" + std::string(line.substr(1, close - 1)) +
                                   "] belongs to a file of two or more ports; a coil is a one-port");
                return reader.result;
            } else {
                reader.fail(n, "[" + std::string(line.substr(1, close - 1)) + "] is not a Touchstone keyword");
                return reader.result;
            }
            continue;
        }
        if (inInformation) continue;
        if (awaitingReference) {
            const std::optional<double> z0 = number(line);
            if (!z0 || !(*z0 > 0)) {
                reader.fail(n, "the reference impedance " + quoted(line) + " is not a number of ohms above 0");
                return reader.result;
            }
            o.z0 = *z0;
            awaitingReference = false;
            continue;
        }
        if (line[0] == '#') {
            if (seenOption) continue;  // only the first option line counts
            if (seenData) {
                reader.fail(n, "the option line must come before the data");
                return reader.result;
            }
            const double z0 = o.z0;
            if (!readOptionLine(reader, n, line, o)) return reader.result;
            if (referenceGiven) o.z0 = z0;  // [Reference] overrides R
            seenOption = true;
            seenAnything = true;
            continue;
        }
        if (version2 && !inNetworkData) {
            reader.fail(n, "data before [Network Data]");
            return reader.result;
        }
        const std::vector<std::string_view> w = words(line);
        std::vector<double> v;
        for (const std::string_view word : w) {
            const std::optional<double> x = number(word);
            if (!x) {
                reader.fail(n, quoted(word) + " is not a number");
                return reader.result;
            }
            v.push_back(*x);
        }
        if (v.size() != 3) {
            reader.fail(n, std::to_string(v.size()) + (v.size() == 1 ? " number" : " numbers") +
                               ": a one-port's line is a frequency and two numbers" +
                               (v.size() == 9 ? " (this looks like a two-port's line)" : ""));
            return reader.result;
        }
        if (version2 && static_cast<long>(reader.result.points.size()) >= frequencies) {
            reader.fail(n, "more frequencies than [Number of Frequencies] " + std::to_string(frequencies));
            return reader.result;
        }
        std::string why;
        const std::optional<std::complex<double>> z = impedance(o, !version2, pairValue(o.form, v[1], v[2]), why);
        if (!z) {
            reader.fail(n, why);
            return reader.result;
        }
        if (!reader.add(n, v[0] * o.unit, *z)) return reader.result;
        seenData = seenAnything = true;
    }
    const int last = static_cast<int>(all.size());
    if (version2 && !ended) reader.fail(last, "the file ends before [End]");
    else if (reader.result.points.empty()) reader.fail(last == 0 ? 1 : last, "no data: not a single frequency");
    reader.result.form = version2 ? "Touchstone 2.0" : "Touchstone 1.1";
    return reader.result;
}

// The fields of a CSV line; a quoted field may hold commas and doubled quotes.
std::vector<std::string> csvFields(std::string_view line) {
    std::vector<std::string> out(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') out.back() += '"', ++i;
            else if (c == '"') quoted = false;
            else out.back() += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            out.emplace_back();
        } else if (c != '\r') {
            out.back() += c;
        }
    }
    return out;
}

MeasurementRead readCsv(std::string_view text) {
    Reader reader;
    reader.result.form = "CSV";
    const std::vector<std::string_view> all = lines(text);
    int n = 0;
    std::size_t headerAt = 0;
    while (headerAt < all.size() && trim(all[headerAt]).empty()) ++headerAt;
    const std::vector<std::string> header = csvFields(all[headerAt]);
    n = static_cast<int>(headerAt) + 1;
    const auto column = [&header](std::string_view key) -> long {
        for (std::size_t i = 0; i < header.size(); ++i)
            if (trim(header[i]) == key) return static_cast<long>(i);
        return -1;
    };
    const long f = column("frequency_hz"), r = column("resistance_ohm"), x = column("reactance_ohm"),
               l = column("effective_inductance_h"), q = column("q"), code = column("error_code");
    const bool impedanceColumns = r >= 0 && x >= 0;
    if (f < 0 || (!impedanceColumns && (l < 0 || q < 0))) {
        reader.fail(n, f < 0 ? "the header names no frequency_hz column"
                             : "the header names neither resistance_ohm and reactance_ohm nor "
                               "effective_inductance_h and q");
        return reader.result;
    }
    const long needed = std::max(f, impedanceColumns ? std::max(r, x) : std::max(l, q));
    for (std::size_t i = headerAt + 1; i < all.size(); ++i) {
        n = static_cast<int>(i) + 1;
        if (trim(all[i]).empty()) continue;
        const std::vector<std::string> row = csvFields(all[i]);
        if (static_cast<long>(row.size()) <= needed) {
            reader.fail(n, std::to_string(row.size()) + " fields, where the header names " +
                               std::to_string(header.size()));
            return reader.result;
        }
        const auto value = [&](long c, std::optional<double>& v) {
            v = number(trim(row[static_cast<std::size_t>(c)]));
            if (!v)
                reader.fail(n, std::string(trim(header[static_cast<std::size_t>(c)])) + " " +
                                   quoted(trim(row[static_cast<std::size_t>(c)])) + " is not a number");
            return v.has_value();
        };
        const auto empty = [&row](long c) { return trim(row[static_cast<std::size_t>(c)]).empty(); };
        const bool failed = code >= 0 && static_cast<long>(row.size()) > code && !empty(code) &&
                            trim(row[static_cast<std::size_t>(code)]) != "0";
        if (failed && (impedanceColumns ? empty(r) && empty(x) : empty(l) && empty(q))) {
            if (reader.result.rowsWithoutImpedance++ == 0) reader.result.firstRowWithoutImpedance = n;
            continue;
        }
        std::optional<double> hz, a, b;
        if (!value(f, hz) || !value(impedanceColumns ? r : l, a) || !value(impedanceColumns ? x : q, b))
            return reader.result;
        std::complex<double> z;
        if (impedanceColumns) {
            z = {*a, *b};
        } else {
            if (*b == 0) {
                reader.fail(n, "q 0 gives no resistance (R = X / Q)");
                return reader.result;
            }
            const double reactance = 2 * kPi * *hz * *a;
            z = {reactance / *b, reactance};
        }
        if (!reader.add(n, *hz, z)) return reader.result;
    }
    if (reader.result.points.empty())
        reader.fail(n, reader.result.rowsWithoutImpedance > 0 ? "no row with an impedance (every error_code is not 0)"
                                                               : "no data: the header and not a single row");
    return reader.result;
}

}  // namespace

MeasurementRead readMeasurement(std::string_view text) {
    // The first line that is not blank or a Touchstone comment decides.
    for (const std::string_view raw : lines(text)) {
        const std::string_view line = trim(raw.substr(0, raw.find('!')));
        if (line.empty()) continue;
        if (line.find("frequency_hz") != std::string_view::npos || line.find(',') != std::string_view::npos)
            return readCsv(text);
        break;
    }
    return readTouchstone(text);
}

double firstReactanceZero(std::span<const MeasuredPoint> points) {
    const auto susceptance = [](const MeasuredPoint& p) {
        return -p.reactance / (p.resistance * p.resistance + p.reactance * p.reactance);
    };
    for (std::size_t i = 1; i < points.size(); ++i) {
        const MeasuredPoint &a = points[i - 1], &b = points[i];
        if (a.reactance > 0 && b.reactance <= 0) {
            const double b0 = susceptance(a), b1 = susceptance(b);
            return a.hertz + (b.hertz - a.hertz) * b0 / (b0 - b1);
        }
    }
    return 0;
}

}  // namespace velm
