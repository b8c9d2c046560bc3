// The search drawn ahead (Optimizer::Ahead): the same decisions as the
// search in order (optimizer.cpp), with candidates and trials drawn ahead in
// batches, evaluated together by evaluateCoils and taken in order. First
// what sizes and paces the batches (BatchSizes, Pace) and the lowest merit
// kept up to date (LowestMerit), then the search: the members, drawn ahead
// and shared with the pool, then the generations of trials on the calling
// thread, and the ending when the evaluations run out.
#include <bit>
#include <chrono>
#include <cmath>
#include <span>

#include "model/evaluation_pool.h"
#include "optimize/optimizer_run.h"

namespace velm::optimizer_detail {

// The helpers below are fields of Optimizer::Ahead, a class of this named
// namespace, so they stand in it too rather than in an anonymous one (whose
// types a class with linkage may not hold when the file is compiled in a
// batch with others). No other file defines them.

// The search drawn ahead, batch by batch. The batch size adapts to how
// often the draws change the search: the search keeps the mean run of draws
// up to a change in each phase and picks the batch that brings the most
// draws taken per unit of time. Candidates rarely make a new best member, so
// their batches grow long and are shared with the pool. Trials succeed about
// one time in four, so a batch of one pass of the lanes takes nearly as many
// as a longer one would before the next success: their batches stay on the
// calling thread, where no hand-over (about a pass's time) is paid.
constexpr int kMaxBatch = 256;
constexpr int kLanes = static_cast<int>(kModelLanes);
// Costs in evaluateCoil times: one pass of the vector lanes, and a batch's
// hand-over to the pool (the job itself, and the designs and results that
// pass between the processors' caches), which grows with the threads that
// take part.
constexpr double kLanePass = 2.0;
constexpr double kHandOverBase = 0.4;
constexpr double kHandOverPerThread = 0.15;

// The batch for each mean run of draws up to a change, on a pool of so many
// threads. A batch of b is taken up to its first change, which follows each
// draw with the chance 1 / meanRun. One draw costs one evaluation; a batch
// of k lane passes on t threads ceil(k / t) passes, and a hand-over once it
// needs more than the caller. The table holds the batch of the best rate
// for mean runs spaced by a constant factor.
class BatchSizes {
public:
    explicit BatchSizes(int threads) {
        for (int i = 0; i < kEntries; ++i) {
            // The middle of the entry's span of mean runs.
            const double lower = std::ldexp(1.0 + (i % kPerOctave) / double(kPerOctave), i / kPerOctave);
            batch_[i] = best(lower * (1.0 + 0.5 / kPerOctave), threads);
        }
    }

    // Entries by the exponent and the top mantissa bits of the mean run:
    // eight to an octave, found without a logarithm.
    int forMeanRun(double meanRun) const {
        if (!(meanRun >= 1.0)) return batch_[0];
        const std::uint64_t bits = std::bit_cast<std::uint64_t>(meanRun);
        const int octave = static_cast<int>(bits >> 52) - 1023;
        const int i = octave * kPerOctave + static_cast<int>((bits >> (52 - kOctaveBits)) & (kPerOctave - 1));
        return batch_[i < kEntries ? i : kEntries - 1];
    }

private:
    static constexpr int kOctaveBits = 3;
    static constexpr int kPerOctave = 1 << kOctaveBits;
    static constexpr int kEntries = 18 * kPerOctave;  // mean runs up to 2^18

    static int best(double meanRun, int threads) {
        const double q = meanRun > 1.0 ? 1.0 - 1.0 / meanRun : 0.0;  // a draw changes nothing
        double qLanes = 1.0;
        for (int i = 0; i < kLanes; ++i) qLanes *= q;
        int bestBatch = 1;
        double bestRate = 1.0, qb = 1.0;
        for (int passes = 1; passes * kLanes <= kMaxBatch; ++passes) {
            qb *= qLanes;
            const int b = passes * kLanes;
            const int used = passes < threads ? passes : threads;
            const int rounds = (passes + threads - 1) / threads;
            const double cost = rounds * kLanePass + (used > 1 ? kHandOverBase + kHandOverPerThread * used : 0.0);
            const double taken = q < 1.0 ? (1.0 - qb) / (1.0 - q) : b;
            const double rate = taken / cost;
            if (rate > bestRate) {
                bestRate = rate;
                bestBatch = b;
            }
        }
        return bestBatch;
    }

    int batch_[kEntries];
};

// Whether sharing batches with the pool pays on this machine as it is
// loaded now: from time to time a window of draws is timed each way (as
// sized, and no longer than one pass of the lanes on the calling thread),
// and the faster way runs the windows in between. On a busy machine a
// worker that loses its processor holds up every batch it has a part of.
// Only the speed depends on this, never a decision.
class Pace {
public:
    bool shared() const { return shared_; }

    void taken(int draws) {
        drawn_ += draws;
        if (drawn_ < kWindow) return;
        const auto now = std::chrono::steady_clock::now();
        const double rate = drawn_ / std::chrono::duration<double>(now - start_).count();
        drawn_ = 0;
        start_ = now;
        if (step_ == 0) {
            sharedRate_ = rate;
            shared_ = false;
        } else if (step_ == 1) {
            shared_ = sharedRate_ >= rate;
        }
        if (++step_ == 2 + kWindowsBetweenTimings) {
            step_ = 0;
            shared_ = true;
        }
    }

private:
    static constexpr int kWindow = 1024;  // draws
    static constexpr int kWindowsBetweenTimings = 8;
    bool shared_ = true;
    int step_ = 0;  // 0 timing shared, 1 timing on the caller, then the faster way
    int drawn_ = 0;
    double sharedRate_ = 0;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// The member with the lowest merit, as indexOfSmallest finds it (the bit
// patterns compared as unsigned words, the first of equals), kept up to date
// one replaced member at a time by a tournament over the patterns: a
// generation then costs a few comparisons instead of a scan of 200.
class LowestMerit {
public:
    explicit LowestMerit(const float (&merits)[kPopulationSize]) {
        for (int i = 0; i < kLeaves; ++i) {
            key_[i] = i < kPopulationSize ? std::bit_cast<std::uint32_t>(merits[i]) : 0xFFFFFFFFu;
            winner_[kLeaves + i] = static_cast<std::uint16_t>(i);
        }
        for (int node = kLeaves - 1; node >= 1; --node) play(node);
    }

    int member() const { return winner_[1]; }

    void replace(int member, float merit) {
        key_[member] = std::bit_cast<std::uint32_t>(merit);
        for (int node = (kLeaves + member) / 2; node >= 1; node /= 2) play(node);
    }

private:
    static constexpr int kLeaves = 256;
    static_assert(kPopulationSize <= kLeaves);

    // The left side holds the lower members, so it wins a tie; the spare
    // leaves lie right of every member.
    void play(int node) {
        const std::uint16_t left = winner_[2 * node], right = winner_[2 * node + 1];
        winner_[node] = key_[right] < key_[left] ? right : left;
    }

    std::uint32_t key_[kLeaves];
    std::uint16_t winner_[2 * kLeaves];
};

// The same search as searchInOrder with candidates and trials drawn ahead,
// evaluated together and taken in order. Some 100 kB of batch storage, fixed
// in size, for one run.
class Optimizer::Ahead {
public:
    Ahead(Optimizer& o, float held, float tolerance)
        : o_(o),
          held_(held),
          tolerance_(tolerance),
          fixedBatch_(o.options_.fixedBatch < kMaxBatch ? o.options_.fixedBatch : kMaxBatch),
          threads_(o.context_.pool != nullptr
                       ? (o.context_.pool->threads() < kMaxBatch ? o.context_.pool->threads() : kMaxBatch)
                       : 1),
          callerDraws_(threads_ >= kDrawWhileWorkersEvaluate),
          memberSizes_(callerDraws_ ? threads_ - 1 : threads_),
          trialSizes_(1) {}

    bool search(int& best) { return drawMembers(best) && runGenerations(best); }

private:
    bool keeps(const CoilResults& r) const {
        return std::fabs(static_cast<double>(r.optimizerInductance) - held_) <= tolerance_;
    }

    // The batch for the next draws, or 0 when the evaluations have run out
    // (pending: those drawn and not yet counted).
    int nextBatch(int wanted, int pending = 0) const {
        if (fixedBatch_ > 0) wanted = fixedBatch_;
        const std::int64_t left = o_.limit_ - o_.run_.evaluations - pending;
        if (left <= 0) return 0;
        return left < wanted ? static_cast<int>(left) : wanted;
    }

    // One batch of candidates: its designs, results and the generator
    // before each draw.
    struct Batch {
        CoilDesign* designs;
        CoilResults* results;
        RandomGenerator* before;
        int count = 0;
    };

    // Each record starts as the current results, as the one evaluateCoil
    // writes in order does: fields a pass leaves alone (the leads' without
    // leads) keep what they held.
    void evaluateBatch(int count) {
        for (int k = 0; k < count; ++k) results_[k] = o_.run_.results;
        evaluateCoils(std::span<const CoilDesign>(designs_, static_cast<std::size_t>(count)), o_.context_,
                      std::span<CoilResults>(results_, static_cast<std::size_t>(count)));
        ++o_.run_.batches;
    }

    // Taken in order up to draw k of a batch of count: what was evaluated
    // after it is thrown away, and the generator goes back to just after it.
    void stopAfter(int k, int count) {
        Batch b{designs_, results_, before_, count};
        stopAfter(b, k, nullptr);
    }
    // The same for a batch b; after: the generator after b's draws, when a
    // batch drawn after b is thrown away with b's rest.
    void stopAfter(const Batch& b, int k, const RandomGenerator* after) {
        pace_.taken(k + 1);
        o_.run_.design = b.designs[k];
        o_.run_.results = b.results[k];
        o_.run_.thrownAway += b.count - 1 - k;
        if (k + 1 < b.count) {
            o_.random_ = b.before[k + 1];
        } else if (after != nullptr) {
            o_.random_ = *after;
        }
    }

    // The mean run of draws up to a change, moved a quarter of the way to
    // each new run; a run still going counts with what it has reached.
    struct MeanRun {
        double draws = 2.0;
        const BatchSizes& sizes;
        int next(bool changed, int length) {
            if (changed) {
                draws += 0.25 * (length - draws);
                return sizes.forMeanRun(draws);
            }
            return sizes.forMeanRun(length > draws ? length : draws);
        }
    };

    void drawBatch(Batch& b, int count, int best) {
        for (int k = 0; k < count; ++k) {
            b.before[k] = o_.random_;
            b.designs[k] = o_.design();
            o_.drawCandidate(b.designs[k], best);
        }
        b.count = count;
    }

    // Each record starts as the current results, copied where it is
    // evaluated: the records then pass between the processors once.
    void beginBatch(Batch& b, PendingEvaluation& pending) {
        beginEvaluateCoils(std::span<const CoilDesign>(b.designs, static_cast<std::size_t>(b.count)), o_.context_,
                           std::span<CoilResults>(b.results, static_cast<std::size_t>(b.count)), pending,
                           &o_.run_.results, !(callerDraws_ && pace_.shared()));
        ++o_.run_.batches;
    }

    // While the pool evaluates one batch, the next is drawn, on the
    // assumption that the first changes nothing; if it does, the next is
    // thrown away unevaluated and the generator goes back as for any batch.
    // With one worker the caller's share waits for the drawing, and nothing
    // is gained: the batches then follow each other. From four threads on
    // the caller takes no share of a shared batch: drawing the next takes
    // it about as long as the workers take to evaluate this one, and a
    // share of its own would only hold them up.
    bool drawMembers(int& best) {
        if (o_.context_.pool != nullptr) o_.context_.pool->wake();  // the batches to come are shared
        MeanRun mean{2.0, memberSizes_};
        int batch = memberSizes_.forMeanRun(mean.draws);
        int length = 0;  // draws since the last change
        int i = 1;
        Batch batches[2] = {{designs_, results_, before_}, {spareDesigns_, spareResults_, spareBefore_}};
        int current = 0;
        PendingEvaluation pending;
        auto wanted = [&] { return pace_.shared() || batch < kLanes ? batch : kLanes; };
        {
            const int count = nextBatch(wanted());
            if (count == 0) return exhausted([&] { o_.drawCandidate(o_.design(), best); });
            drawBatch(batches[current], count, best);
            beginBatch(batches[current], pending);
        }
        for (;;) {
            Batch& b = batches[current];
            Batch& next = batches[1 - current];
            next.count = 0;
            if (pending.pool != nullptr && threads_ > 2) {
                const int count = nextBatch(wanted(), b.count);
                if (count > 0) drawBatch(next, count, best);
            }
            endEvaluateCoils(pending);
            // A member that keeps the best leaves the later candidates as
            // they were drawn: around the same best member.
            int k = 0;
            bool changed = false;
            for (; k < b.count; ++k) {
                ++o_.run_.evaluations;
                const CoilResults& r = b.results[k];
                if (r.errorCode != kValid || !keeps(r) || !o_.withinWireLength(b.designs[k], r)) continue;
                takeDesign(o_.population_[i], b.designs[k]);
                o_.memberMerit_[i] = r.optimizerMerit;
                const bool newBest = o_.memberMerit_[best] < o_.memberMerit_[i];
                if (newBest) best = i;
                ++i;
                if (newBest || i == kPopulationSize) {
                    changed = true;
                    break;
                }
            }
            if (changed) {
                stopAfter(b, k, next.count > 0 ? &next.before[0] : nullptr);
                batch = mean.next(true, length + k + 1);
                length = 0;
                next.count = 0;
                if (i == kPopulationSize) return true;
            } else {
                stopAfter(b, b.count - 1, nullptr);
                length += b.count;
                batch = mean.next(false, length);
            }
            if (next.count == 0) {
                const int count = nextBatch(wanted());
                if (count == 0) return exhausted([&] { o_.drawCandidate(o_.design(), best); });
                drawBatch(next, count, best);
            }
            current = 1 - current;
            beginBatch(batches[current], pending);
        }
    }

    bool runGenerations(int& best) {
        if (o_.context_.pool != nullptr) o_.context_.pool->rest();  // the trials run on this thread
        LowestMerit lowest(o_.memberMerit_);
        float nextScale = 1.0f;
        MeanRun mean{2.0, trialSizes_};
        int batch = trialSizes_.forMeanRun(mean.draws);
        int length = 0;
        for (;;) {
            const int worst = lowest.member();
            if (o_.memberMerit_[best] < kConvergence * o_.memberMerit_[worst]) return true;
            float scale = nextScale;
            for (bool succeeded = false; !succeeded;) {
                const int count = nextBatch(pace_.shared() || batch < kLanes ? batch : kLanes);
                if (count == 0) {
                    return exhausted(
                        [&] { o_.formTrial(o_.design(), randomIndices(o_.random_, kPopulationSize), scale); });
                }
                // Each trial with the F it has if every one before it fails,
                // and a trial that the first stages of the model already
                // refuse leaves F as it is.
                float assumed = scale;
                const bool guessErrors = erred_ * kErrorsWorthGuessing > drawn_;
                for (int k = 0; k < count; ++k) {
                    before_[k] = o_.random_;
                    designs_[k] = o_.design();
                    scales_[k] = assumed;
                    o_.formTrial(designs_[k], randomIndices(o_.random_, kPopulationSize), assumed);
                    // The last trial's guess shapes nothing, and none is
                    // made while errors are rare in this run.
                    refused_[k] = guessErrors && k + 1 < count && earlyErrorCode(designs_[k], o_.context_) != kValid;
                    if (!refused_[k]) assumed *= kFailureShrink;
                }
                evaluateBatch(count);
                int k = 0;
                bool changed = false;
                for (; k < count; ++k) {
                    ++o_.run_.evaluations;
                    const CoilResults& r = results_[k];
                    // The next trial was drawn with the right F if this one
                    // failed or erred as guessed.
                    ++drawn_;
                    if (r.errorCode != kValid) {  // drawn again with the same F
                        ++erred_;
                        scale = scales_[k];
                        if (refused_[k]) continue;
                        changed = true;
                        break;
                    }
                    ++o_.run_.trials;
                    if (!(o_.memberMerit_[worst] < r.optimizerMerit) || !keeps(r) ||
                        !o_.withinWireLength(designs_[k], r)) {
                        scale = scales_[k] * kFailureShrink;
                        nextScale = scale;
                        if (!refused_[k]) continue;
                        changed = true;
                        break;
                    }
                    const float grownScale = scales_[k] * kSuccessGrowth;
                    nextScale = grownScale < 1.0f ? grownScale : 1.0f;
                    takeDesign(o_.population_[worst], designs_[k]);
                    o_.memberMerit_[worst] = r.optimizerMerit;
                    lowest.replace(worst, r.optimizerMerit);
                    if (o_.memberMerit_[best] < o_.memberMerit_[worst]) best = worst;
                    succeeded = changed = true;
                    break;
                }
                if (changed) {
                    stopAfter(k, count);
                    batch = mean.next(true, length + k + 1);
                    length = 0;
                } else {
                    stopAfter(count - 1, count);
                    length += count;
                    batch = mean.next(false, length);
                }
            }
        }
    }

    // The evaluations ran out: the next draw is made, as the search in
    // order makes it before it finds that it may not evaluate it.
    template <typename Draw>
    bool exhausted(Draw draw) {
        draw();
        o_.run_.exhausted = true;
        return false;
    }

    Optimizer& o_;
    const float held_;
    const float tolerance_;
    const int fixedBatch_;
    const int threads_;
    // From this many threads on, the caller only draws the candidates and
    // takes them in order, and the workers evaluate them. Measured on
    // Optimize Q over turns and length: 4.2 ms against 5.2 ms on eight
    // threads, 4.9 against 5.1 on four, no difference on three.
    static constexpr int kDrawWhileWorkersEvaluate = 4;
    const bool callerDraws_;
    const BatchSizes memberSizes_;
    const BatchSizes trialSizes_;  // on the calling thread alone
    Pace pace_;
    // Trials taken so far and those among them that erred: once errors are
    // common, each trial is checked by the model's first stages before the
    // next is drawn, so that the next takes the F an error leaves.
    static constexpr std::int64_t kErrorsWorthGuessing = 32;
    std::int64_t drawn_ = 0;
    std::int64_t erred_ = 0;
    CoilDesign designs_[kMaxBatch];
    CoilResults results_[kMaxBatch];
    RandomGenerator before_[kMaxBatch];  // the generator before each draw
    // The members' second batch, drawn while the first is evaluated.
    CoilDesign spareDesigns_[kMaxBatch];
    CoilResults spareResults_[kMaxBatch];
    RandomGenerator spareBefore_[kMaxBatch];
    float scales_[kMaxBatch];
    bool refused_[kMaxBatch];  // the first stages of the model refuse the trial
};

bool Optimizer::searchDrawnAhead(float held, float tolerance, int& best) {
    Ahead ahead(*this, held, tolerance);
    return ahead.search(best);
}

}  // namespace velm::optimizer_detail
