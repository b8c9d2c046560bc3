#include "design/e_series.h"

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace velm {
namespace {

// IEC 60063's tables as printed (one decade, 1 to 10), typed from the
// standard's lists, not from the rule: the test compares the program's
// tables with them and then checks how each series relates to 10^(i/n).
constexpr const char* kPublished[] = {
    "1.0 1.5 2.2 3.3 4.7 6.8",
    "1.0 1.2 1.5 1.8 2.2 2.7 3.3 3.9 4.7 5.6 6.8 8.2",
    "1.0 1.1 1.2 1.3 1.5 1.6 1.8 2.0 2.2 2.4 2.7 3.0 3.3 3.6 3.9 4.3 4.7 5.1 5.6 6.2 6.8 7.5 8.2 9.1",
    "1.00 1.05 1.10 1.15 1.21 1.27 1.33 1.40 1.47 1.54 1.62 1.69 1.78 1.87 1.96 2.05 2.15 2.26 2.37 2.49 "
    "2.61 2.74 2.87 3.01 3.16 3.32 3.48 3.65 3.83 4.02 4.22 4.42 4.64 4.87 5.11 5.36 5.62 5.90 6.19 6.49 "
    "6.81 7.15 7.50 7.87 8.25 8.66 9.09 9.53",
    "1.00 1.02 1.05 1.07 1.10 1.13 1.15 1.18 1.21 1.24 1.27 1.30 1.33 1.37 1.40 1.43 1.47 1.50 1.54 1.58 "
    "1.62 1.65 1.69 1.74 1.78 1.82 1.87 1.91 1.96 2.00 2.05 2.10 2.15 2.21 2.26 2.32 2.37 2.43 2.49 2.55 "
    "2.61 2.67 2.74 2.80 2.87 2.94 3.01 3.09 3.16 3.24 3.32 3.40 3.48 3.57 3.65 3.74 3.83 3.92 4.02 4.12 "
    "4.22 4.32 4.42 4.53 4.64 4.75 4.87 4.99 5.11 5.23 5.36 5.49 5.62 5.76 5.90 6.04 6.19 6.34 6.49 6.65 "
    "6.81 6.98 7.15 7.32 7.50 7.68 7.87 8.06 8.25 8.45 8.66 8.87 9.09 9.31 9.53 9.76",
};
constexpr ESeries kSeries[] = {ESeries::kE6, ESeries::kE12, ESeries::kE24, ESeries::kE48, ESeries::kE96};
constexpr int kSizes[] = {6, 12, 24, 48, 96};

// The published digits without the decimal point: "2.7" is 27, "2.74" is 274.
std::vector<int> digitsOf(const char* list) {
    std::vector<int> out;
    std::istringstream in(list);
    for (std::string word; in >> word;) {
        word.erase(word.find('.'), 1);
        out.push_back(std::stoi(word));
    }
    return out;
}

TEST(ESeriesTest, EveryTableIsTheStandardsList) {
    for (std::size_t s = 0; s < std::size(kSeries); ++s) {
        SCOPED_TRACE(std::string(eSeriesName(kSeries[s])));
        EXPECT_EQ(eSeriesName(kSeries[s]), "E" + std::to_string(kSizes[s]));
        const std::span<const int> table = eSeriesMantissas(kSeries[s]);
        EXPECT_EQ(std::vector<int>(table.begin(), table.end()), digitsOf(kPublished[s]));
        EXPECT_EQ(table.size(), static_cast<std::size_t>(kSizes[s]));
    }
}

TEST(ESeriesTest, SeriesNestAndOnlyE24sHistoricalValuesDepartFromTheRoundedGeometricSequence) {
    // Each series is every other value of the next finer one (E24 and E48
    // differ in their digits, so they do not nest).
    for (std::size_t s : {0u, 1u, 3u}) {
        const auto coarse = eSeriesMantissas(kSeries[s]), fine = eSeriesMantissas(kSeries[s + 1]);
        for (std::size_t i = 0; i < coarse.size(); ++i) EXPECT_EQ(coarse[i], fine[2 * i]) << kSizes[s] << " " << i;
    }
    // E48 and E96: 10^(i/n) to three significant digits, every value.
    for (std::size_t s : {3u, 4u})
        for (int i = 0; i < kSizes[s]; ++i)
            EXPECT_EQ(eSeriesMantissas(kSeries[s])[static_cast<std::size_t>(i)],
                      static_cast<int>(std::lround(100 * std::pow(10.0, i / static_cast<double>(kSizes[s])))))
                << kSizes[s] << " " << i;
    // E24: two significant digits of 10^(i/24) except for these eight.
    std::vector<int> departing;
    for (int i = 0; i < 24; ++i) {
        const int v = eSeriesMantissas(ESeries::kE24)[static_cast<std::size_t>(i)];
        if (v != static_cast<int>(std::lround(10 * std::pow(10.0, i / 24.0)))) departing.push_back(v);
    }
    EXPECT_EQ(departing, (std::vector<int>{27, 30, 33, 36, 39, 43, 47, 82}));
}

TEST(ESeriesTest, NeighboursAcrossDecadesAndAtStandardValues) {
    struct Case {
        ESeries series;
        double value, below, above;
    };
    const Case cases[] = {
        {ESeries::kE12, 51.6e-12, 47e-12, 56e-12},
        {ESeries::kE12, 47e-12, 47e-12, 56e-12},      // a standard value is its own lower neighbour
        {ESeries::kE12, 90e-12, 82e-12, 100e-12},     // above the decade's last: the next decade's first
        {ESeries::kE12, 9.9e-12, 8.2e-12, 10e-12},
        {ESeries::kE12, 10e-12, 10e-12, 12e-12},
        {ESeries::kE6, 1.2e-9, 1e-9, 1.5e-9},
        {ESeries::kE24, 3.1e-12, 3e-12, 3.3e-12},
        {ESeries::kE48, 98e-12, 95.3e-12, 100e-12},
        {ESeries::kE96, 1.234e-6, 1.21e-6, 1.24e-6},
        {ESeries::kE96, 0.5, 0.499, 0.511},
        {ESeries::kE12, 150.0, 150.0, 180.0},
    };
    for (const Case& c : cases) {
        const auto n = eSeriesNeighbours(c.series, c.value);
        ASSERT_TRUE(n.has_value()) << c.value;
        EXPECT_EQ(n->below, c.below) << eSeriesName(c.series) << " " << c.value;
        EXPECT_EQ(n->above, c.above) << eSeriesName(c.series) << " " << c.value;
    }
    EXPECT_FALSE(eSeriesNeighbours(ESeries::kE12, 0.0));
    EXPECT_FALSE(eSeriesNeighbours(ESeries::kE12, -1e-12));
    EXPECT_FALSE(eSeriesNeighbours(ESeries::kE12, std::nan("")));
}

}  // namespace
}  // namespace velm
