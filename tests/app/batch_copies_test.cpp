// The model's two instruction-set copies, called one after the other in this
// process (modelCopies), and the vector lanes: for every batch request, in
// range or far out of it, the same error code and the same 28 reply bytes.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "app/batch.h"
#include "model/coil_model.h"
#include "support/test_support.h"

namespace velm {
namespace {

using Request = std::array<std::uint8_t, kRequestBytes>;

struct Answer {
    std::int32_t errorCode;
    BatchReply reply;
    bool operator==(const Answer&) const = default;
};

template <std::size_t N>
std::string hex(const std::array<std::uint8_t, N>& bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string s;
    for (std::uint8_t b : bytes) s += {kHex[b >> 4], kHex[b & 15]};
    return s;
}

Request fromHex(const char* text) {
    Request r{};
    for (std::size_t i = 0; i < r.size(); ++i) r[i] = static_cast<std::uint8_t>(std::stoi(std::string(text + 2 * i, 2), nullptr, 16));
    return r;
}

Request requestOf(const CoilDesign& d) {
    Request r;
    std::memcpy(r.data(), &d, r.size());
    return r;
}

// A float field at its worst: not a number of either sign, infinities,
// zeros of both signs, subnormals, the extremes, or any bits at all; else a
// value scaled by up to 10^±12 from where it was, either sign.
float hostile(float value, std::mt19937& gen) {
    const float infinity = std::numeric_limits<float>::infinity();
    static const std::uint32_t kBits[] = {0x7fc00000u, 0xffc00000u, 0x7f800001u, 0xff812345u, 0x00000001u,
                                          0x80000001u, 0x007fffffu, 0x00000000u, 0x80000000u, 0x7f7fffffu,
                                          0xff7fffffu, 0x00800000u};
    const int kind = std::uniform_int_distribution<int>(0, 9)(gen);
    if (kind == 0) return std::bit_cast<float>(kBits[gen() % std::size(kBits)]);
    if (kind == 1) return std::bit_cast<float>(static_cast<std::uint32_t>(gen()));
    if (kind == 2) return gen() % 2 ? infinity : -infinity;
    if (kind == 3) return gen() % 2 ? 1e30f : -1e30f;
    const double scale = std::pow(10.0, std::uniform_real_distribution<double>(-12, 12)(gen));
    return static_cast<float>(value * scale * (kind == 4 ? -1 : 1));
}

// Requests of every kind: the default design and random valid-looking ones
// with one or more fields made hostile, and requests of random bytes.
std::vector<Request> hostileRequests(std::size_t count, unsigned seed) {
    std::mt19937 gen(seed);
    std::vector<Request> requests;
    for (std::size_t i = 0; i < count; ++i) {
        CoilDesign d = defaultDesign();
        if (i % 8 == 7) {
            Request r;
            for (auto& b : r) b = static_cast<std::uint8_t>(gen());
            requests.push_back(r);
            continue;
        }
        d.strands = static_cast<std::int16_t>(std::array<int, 4>{0, -2, 40, 700}[gen() % 4]);
        if (d.strands > 0) d.wireDiameter = 0.0001f;
        d.dielectricIndex = static_cast<std::uint8_t>(gen() % 18);
        d.metalIndex = static_cast<std::uint8_t>(gen() % 18);
        d.formShape = static_cast<std::uint8_t>(gen() % 5);
        d.formType = static_cast<std::uint8_t>(gen() % 6);
        d.rodCount = static_cast<std::uint8_t>(gen() % 9);
        d.radiationMode = static_cast<std::uint8_t>(gen() % 4);
        for (int p = kFrequency; p <= kFormWall; ++p) {
            const float v = getParameter(d, p);
            if (gen() % 3 == 0) setParameter(d, p, hostile(v, gen));
        }
        requests.push_back(requestOf(d));
    }
    return requests;
}

class ModelPassesTest : public ::testing::Test {
protected:
    const Calibration cal{};
    const ModelContext context{&test::builtInTables(), &cal, false};
    const ModelCopies copies = modelCopies();

    Answer answer(EvaluateCoilFunction* copy, const Request& request) const {
        const CoilDesign design = designFromBytes(request.data(), kRequestBytes);
        CoilResults results{};
        copy(design, context, results);
        return {results.errorCode, batchReply(results)};
    }
};

class ModelCopiesTest : public ModelPassesTest {
protected:
    void SetUp() override {
        if (copies.x86_64_v3 == nullptr) {
            GTEST_SKIP() << "this build or this processor has the baseline copy of the model only";
        }
    }
};

TEST_F(ModelCopiesTest, AVeryLongCoilIsAnsweredAlikeByBothCopies) {
    // The default design with a coil length of 1e30 m: the reactance at the
    // leads lies where one rounding more or less decides error 5.
    const Request request = fromHex("0000604100009841a983063ba913503dcaf24971a913d03ca913503b00000b0400000400");
    const Answer baseline = answer(copies.baseline, request);
    EXPECT_EQ(baseline.errorCode, kValid);
    EXPECT_EQ(hex(baseline.reply), "10314f3514c108469e5fa868cd3c9655f2a75b61a6eeed5b0000807f");
    const Answer v3 = answer(copies.x86_64_v3, request);
    EXPECT_EQ(v3.errorCode, baseline.errorCode);
    EXPECT_EQ(hex(v3.reply), hex(baseline.reply));
}

TEST_F(ModelCopiesTest, EveryRequestGetsTheSameBytesAndErrorFromBothCopies) {
    const std::vector<Request> requests = hostileRequests(200000, 23);
    int differ = 0;
    int errors[6] = {};
    for (const Request& request : requests) {
        const Answer baseline = answer(copies.baseline, request);
        const Answer v3 = answer(copies.x86_64_v3, request);
        if (baseline.errorCode >= 0 && baseline.errorCode <= 5) ++errors[baseline.errorCode];
        if (v3 == baseline) continue;
        if (++differ <= 5) {
            ADD_FAILURE() << "request " << hex(request) << ": baseline " << baseline.errorCode << " "
                          << hex(baseline.reply) << ", x86-64-v3 " << v3.errorCode << " " << hex(v3.reply);
        }
    }
    EXPECT_EQ(differ, 0);
    // The mix reaches every outcome, valid results most of all.
    for (int code = 0; code <= 5; ++code) EXPECT_GT(errors[code], 100) << "error " << code;
}

// The vector lanes (evaluateCoils), in whichever copy the program picked,
// against the baseline copy of the single pass: runs of designs that share
// the lanes, their frequency, turns, wire and coil sizes hostile.
TEST_F(ModelPassesTest, TheVectorLanesGiveTheBaselineCopysBytes) {
    std::mt19937 gen(5);
    std::vector<CoilDesign> designs;
    for (const Request& base : hostileRequests(4000, 7)) {
        const CoilDesign d = designFromBytes(base.data(), kRequestBytes);
        for (int l = 0; l < 4; ++l) {
            CoilDesign v = d;
            for (int p = kFrequency; p <= kCoilLength; ++p) {
                if (gen() % 4 == 0) setParameter(v, p, hostile(getParameter(v, p), gen));
            }
            designs.push_back(v);
        }
    }
    std::vector<CoilResults> results(designs.size());
    evaluateCoils(designs, context, results);
    int differ = 0;
    for (std::size_t i = 0; i < designs.size(); ++i) {
        const Answer lanes{results[i].errorCode, batchReply(results[i])};
        const Answer baseline = answer(copies.baseline, requestOf(designs[i]));
        if (lanes == baseline) continue;
        if (++differ <= 5) {
            ADD_FAILURE() << "design " << i << ": baseline " << baseline.errorCode << " " << hex(baseline.reply)
                          << ", lanes " << lanes.errorCode << " " << hex(lanes.reply);
        }
    }
    EXPECT_EQ(differ, 0);
}

}  // namespace
}  // namespace velm
