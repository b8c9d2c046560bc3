#include <atomic>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "model/coil_model.h"
#include "model/evaluation_pool.h"
#include "support/test_support.h"

namespace velm {
namespace {

using test::builtInTables;

// Designs of every wire kind, form and option, most of them valid and some
// of each error, with a few that are not finite.
std::vector<CoilDesign> randomDesigns(std::size_t count, unsigned seed) {
    std::mt19937 gen(seed);
    auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(gen); };
    auto logUniform = [&](double lo, double hi) { return static_cast<float>(lo * std::pow(hi / lo, uniform(0, 1))); };
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); };
    std::vector<CoilDesign> designs(count);
    for (CoilDesign& d : designs) {
        d = defaultDesign();
        d.frequency = logUniform(0.01, 300);
        d.turns = pick(0, 9) == 0 ? -logUniform(50, 5000) : logUniform(1.5, 200);
        d.coilDiameter = logUniform(0.002, 0.3);
        d.coilLength = logUniform(0.001, 0.5);
        d.leadLength = pick(0, 2) == 0 ? 0.0f : logUniform(0.001, 0.3);
        d.formWall = logUniform(0.0002, 0.02);
        const int kind = pick(0, 2);
        d.strands = static_cast<std::int16_t>(kind == 0 ? 0 : kind == 1 ? -pick(1, 4) : pick(2, 1000));
        d.wireDiameter = kind == 2 ? logUniform(0.00003, 0.0003) : logUniform(0.0001, 0.01);
        d.dielectricIndex = static_cast<std::uint8_t>(pick(1, 16));
        d.metalIndex = static_cast<std::uint8_t>(pick(1, 16));
        d.formShape = static_cast<std::uint8_t>(pick(0, 3));
        d.formType = static_cast<std::uint8_t>(pick(0, 4));
        d.rodCount = static_cast<std::uint8_t>(pick(2, 8));
        d.radiationMode = static_cast<std::uint8_t>(pick(0, 3));
        if (pick(0, 499) == 0) d.coilLength = std::numeric_limits<float>::infinity();
    }
    return designs;
}

// Runs of designs as a search or a sweep hands them over: each run one
// random design of the mix above with its frequency, turns, wire, coil
// diameter and length spread by a few or by many percent, so that runs pass
// through the vector lanes together, branch apart inside them (long and
// short coils, Bessel ranges, form losses), and stop at every error.
std::vector<CoilDesign> randomRuns(std::size_t runs, unsigned seed) {
    const std::vector<CoilDesign> bases = randomDesigns(runs, seed);
    std::mt19937 gen(seed + 1);
    auto spread = [&](float value, double share) {
        return static_cast<float>(value * std::uniform_real_distribution<double>(1 - share, 1 + share)(gen));
    };
    std::vector<CoilDesign> designs;
    for (std::size_t i = 0; i < runs; ++i) {
        const double share = i % 2 == 0 ? 0.05 : 0.6;
        const std::size_t length = 2 + i % 7;
        for (std::size_t k = 0; k < length; ++k) {
            CoilDesign d = bases[i];
            d.turns = spread(d.turns, share);
            d.wireDiameter = spread(d.wireDiameter, share);
            d.coilDiameter = spread(d.coilDiameter, share);
            d.coilLength = spread(d.coilLength, share);
            if (k % 3 == 1) d.frequency = spread(d.frequency, share);
            designs.push_back(d);
        }
    }
    return designs;
}

std::vector<CoilResults> oneByOne(const std::vector<CoilDesign>& designs, const ModelContext& context) {
    std::vector<CoilResults> results(designs.size());
    for (std::size_t i = 0; i < designs.size(); ++i) evaluateCoil(designs[i], context, results[i]);
    return results;
}

// Results records compared byte for byte, the fields an early stop leaves
// alone included (both start from the same zeroed records).
void expectSameRecords(const std::vector<CoilResults>& batch, const std::vector<CoilResults>& single) {
    ASSERT_EQ(batch.size(), single.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < batch.size(); ++i) {
        if (std::memcmp(&batch[i], &single[i], sizeof(CoilResults)) != 0) ++differing;
    }
    EXPECT_EQ(differing, 0u);
}

TEST(EvaluateCoilsTest, EqualsEvaluateCoilBitForBitWithAndWithoutThreads) {
    const std::vector<CoilDesign> designs = randomDesigns(20000, 19);
    const Calibration cal;
    EvaluationPool pool(4);
    for (const bool rlcView : {false, true}) {
        const ModelContext context{&builtInTables(), &cal, rlcView};
        const std::vector<CoilResults> single = oneByOne(designs, context);
        int valid = 0;
        for (const CoilResults& r : single) valid += r.errorCode == kValid;
        EXPECT_GT(valid, 2000);  // the mix reaches the whole pass, not only its early stops
        EXPECT_LT(valid, 18000);
        for (EvaluationPool* p : {static_cast<EvaluationPool*>(nullptr), &pool}) {
            ModelContext batchContext = context;
            batchContext.pool = p;
            std::vector<CoilResults> batch(designs.size());
            evaluateCoils(designs, batchContext, batch);
            expectSameRecords(batch, single);
        }
    }
}

// The same bits in every field, except that two NaNs count as equal: which
// of two NaN operands an operation passes on depends on the order the
// compiler gives them, so a NaN's sign is not part of a result (a design
// with a NaN in a result the optimizer reads is an error 5).
void expectSameResults(const std::vector<CoilResults>& batch, const std::vector<CoilResults>& single) {
    ASSERT_EQ(batch.size(), single.size());
    constexpr std::size_t kWords = sizeof(CoilResults) / sizeof(float);
    std::size_t differing = 0;
    for (std::size_t i = 0; i < batch.size(); ++i) {
        float a[kWords], b[kWords];
        std::memcpy(a, &batch[i], sizeof a);
        std::memcpy(b, &single[i], sizeof b);
        bool same = batch[i].errorCode == single[i].errorCode;
        for (std::size_t w = 1; w < kWords; ++w) {
            same = same && (std::memcmp(&a[w], &b[w], sizeof(float)) == 0 || (std::isnan(a[w]) && std::isnan(b[w])));
        }
        differing += same ? 0 : 1;
    }
    EXPECT_EQ(differing, 0u);
}

TEST(EvaluateCoilsTest, RunsThroughTheVectorLanesEqualEvaluateCoilBitForBit) {
    const std::vector<CoilDesign> designs = randomRuns(4000, 23);
    const Calibration cal;
    for (const bool rlcView : {false, true}) {
        const ModelContext context{&builtInTables(), &cal, rlcView};
        const std::vector<CoilResults> single = oneByOne(designs, context);
        int valid = 0;
        for (const CoilResults& r : single) valid += r.errorCode == kValid;
        EXPECT_GT(valid, 3000);
        std::vector<CoilResults> batch(designs.size());
        evaluateCoils(designs, context, batch);
        expectSameResults(batch, single);
    }
}

// Given a record to start from, every record begins as a copy of it and not
// as it was: an early stop and the lead fields of a design without leads
// keep the start's values, as they keep the last results when evaluateCoil
// writes over them. Records of garbage beforehand, on the lanes and one by
// one, with and without threads.
TEST(EvaluateCoilsTest, RecordsStartAsTheGivenRecord) {
    const Calibration cal;
    ModelContext context{&builtInTables(), &cal, false};
    CoilDesign withLeads = defaultDesign();
    withLeads.leadLength = 0.05f;
    CoilResults start;
    evaluateCoil(withLeads, context, start);
    ASSERT_NE(start.leadSinh.re, 0.0f);
    std::vector<CoilDesign> designs = randomRuns(300, 31);
    const std::vector<CoilDesign> mixed = randomDesigns(300, 37);
    designs.insert(designs.end(), mixed.begin(), mixed.end());
    std::vector<CoilResults> single(designs.size(), start);
    for (std::size_t i = 0; i < designs.size(); ++i) evaluateCoil(designs[i], context, single[i]);
    EvaluationPool pool(3);
    for (EvaluationPool* p : {static_cast<EvaluationPool*>(nullptr), &pool}) {
        context.pool = p;
        std::vector<CoilResults> batch(designs.size());
        std::memset(static_cast<void*>(batch.data()), 0xAB, batch.size() * sizeof(CoilResults));
        PendingEvaluation pending;
        beginEvaluateCoils(designs, context, batch, pending, &start);
        endEvaluateCoils(pending);
        expectSameResults(batch, single);
    }
}

// Batches of every small size and a few odd ones, back to back on one pool,
// as a search hands them over; no design is left out or done twice.
TEST(EvaluateCoilsTest, BackToBackBatchesOfAnySizeOnOnePool) {
    const std::vector<CoilDesign> designs = randomDesigns(3000, 7);
    const Calibration cal;
    ModelContext context{&builtInTables(), &cal, false};
    const std::vector<CoilResults> single = oneByOne(designs, context);
    EvaluationPool pool(3);
    context.pool = &pool;
    std::size_t start = 0;
    for (std::size_t size = 0; start + size <= designs.size(); start += size, size = (size * 7 + 3) % 397) {
        std::vector<CoilResults> batch(size);
        evaluateCoils(std::span(designs).subspan(start, size), context, batch);
        for (std::size_t i = 0; i < size; ++i) {
            ASSERT_EQ(std::memcmp(&batch[i], &single[start + i], sizeof(CoilResults)), 0) << start + i;
        }
    }
}

// The workers alone evaluate batches of every size, the short ones too,
// while the caller only waits.
TEST(EvaluateCoilsTest, BatchesWithoutTheCallersShare) {
    const std::vector<CoilDesign> designs = randomRuns(200, 41);
    const Calibration cal;
    ModelContext context{&builtInTables(), &cal, false};
    const std::vector<CoilResults> single = oneByOne(designs, context);
    for (const int threads : {2, 3}) {
        EvaluationPool pool(threads);
        context.pool = &pool;
        std::vector<CoilResults> batch(designs.size());
        std::size_t start = 0;
        for (std::size_t size = 1; start + size <= designs.size(); start += size, size = size % 41 + 1) {
            PendingEvaluation pending;
            beginEvaluateCoils(std::span(designs).subspan(start, size), context,
                               std::span(batch).subspan(start, size), pending, nullptr, false);
            endEvaluateCoils(pending);
        }
        batch.resize(start);
        expectSameResults(batch, std::vector<CoilResults>(single.begin(), single.begin() + static_cast<long>(start)));
    }
}

// Every item of every job runs exactly once, whether the workers spin or
// have gone to sleep between jobs, by themselves or when told to rest.
TEST(EvaluationPoolTest, RunsEveryItemOnceAcrossJobsAndPauses) {
    EvaluationPool pool(5);
    EXPECT_EQ(pool.threads(), 5);
    struct Counts {
        std::atomic<int> hits[EvaluationPool::kMaxItems + 1];
    } counts{};
    auto item = [](void* c, std::size_t i) { static_cast<Counts*>(c)->hits[i].fetch_add(1); };
    for (int job = 0; job < 400; ++job) {
        const std::size_t n = static_cast<std::size_t>(job) % (EvaluationPool::kMaxItems + 1);
        for (auto& h : counts.hits) h.store(0);
        pool.run(n, item, &counts);
        for (std::size_t i = 0; i <= EvaluationPool::kMaxItems; ++i) ASSERT_EQ(counts.hits[i].load(), i < n ? 1 : 0) << job << " " << i;
        if (job % 100 == 99) std::this_thread::sleep_for(std::chrono::milliseconds(30));  // workers sleep
        if (job % 100 == 49) pool.rest();  // and are sent to sleep
    }
}

// Jobs the workers hold alone: every item once, with one worker or several,
// across pauses.
TEST(EvaluationPoolTest, WorkersAloneRunEveryItemOnce) {
    struct Counts {
        std::atomic<int> hits[EvaluationPool::kMaxItems + 1];
    } counts{};
    auto item = [](void* c, std::size_t i) { static_cast<Counts*>(c)->hits[i].fetch_add(1); };
    for (const int threads : {2, 4}) {
        EvaluationPool pool(threads);
        for (int job = 0; job < 200; ++job) {
            const std::size_t n = static_cast<std::size_t>(job * 7) % (EvaluationPool::kMaxItems + 1);
            for (auto& h : counts.hits) h.store(0);
            pool.start(n, item, &counts, false);
            pool.finish();
            for (std::size_t i = 0; i <= EvaluationPool::kMaxItems; ++i) {
                ASSERT_EQ(counts.hits[i].load(), i < n ? 1 : 0) << threads << " " << job << " " << i;
            }
            if (job % 100 == 99) std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
    }
}

// The job count passes 2^32 as any other number: every item still runs once,
// shared with the caller or held by the workers alone, on items used before
// the count passed it and on items first used after.
TEST(EvaluationPoolTest, JobsPastTwoToTheThirtySecondRunEveryItemOnce) {
    struct Counts {
        std::atomic<int> hits[EvaluationPool::kMaxItems + 1];
    } counts{};
    auto item = [](void* c, std::size_t i) { static_cast<Counts*>(c)->hits[i].fetch_add(1); };
    for (const int threads : {2, 5}) {
        EvaluationPool pool(threads, (std::uint64_t{1} << 32) - 6);
        for (int job = 0; job < 12; ++job) {
            const std::size_t n = job < 6 ? 8 : EvaluationPool::kMaxItems;
            for (auto& h : counts.hits) h.store(0);
            pool.start(n, item, &counts, job % 2 == 0);
            pool.finish();
            for (std::size_t i = 0; i <= EvaluationPool::kMaxItems; ++i)
                ASSERT_EQ(counts.hits[i].load(), i < n ? 1 : 0) << threads << " " << job << " " << i;
        }
    }
}

TEST(EvaluationPoolTest, OneThreadRunsOnTheCaller) {
    EvaluationPool pool(1);
    EXPECT_EQ(pool.threads(), 1);
    std::thread::id ran;
    pool.run(1, [](void* c, std::size_t) { *static_cast<std::thread::id*>(c) = std::this_thread::get_id(); }, &ran);
    EXPECT_EQ(ran, std::this_thread::get_id());
}

}  // namespace
}  // namespace velm
