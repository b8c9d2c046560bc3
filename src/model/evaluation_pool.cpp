#include "model/evaluation_pool.h"

#include <chrono>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace velm {

namespace {

// A worker polls for this long before it sleeps: a search hands over its
// batches microseconds apart, but may run on the caller alone for a while
// between them, and waking a sleeper costs the caller a system call and the
// batch the sleeper's items.
constexpr auto kPollBeforeSleep = std::chrono::milliseconds(20);
constexpr int kSpinsPerClockRead = 256;
// The caller waits this many sweeps over the finished stamps before it looks
// for items a worker has not begun: in a shared batch the workers end about
// when the caller does, and reading their claims would only pull those
// lines away from them.
constexpr int kSweepsBeforeTakeOver = 64;

constexpr int kGenerationShift = 10;
constexpr std::uint64_t kWorkersOnly = 1u << 9;
constexpr std::uint64_t kCountMask = kWorkersOnly - 1;
static_assert(EvaluationPool::kMaxItems <= kCountMask);

std::uint64_t generationOf(std::uint64_t word) { return word >> kGenerationShift; }
std::size_t countOf(std::uint64_t word) { return static_cast<std::size_t>(word & kCountMask); }
std::uint64_t jobWord(std::uint64_t generation) { return generation << kGenerationShift; }

void relax() {
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#else
    std::this_thread::yield();
#endif
}

}  // namespace

EvaluationPool::EvaluationPool(int threads, std::uint64_t jobsBefore)
    : generation_(jobsBefore),
      threads_(threads > 1 ? static_cast<std::size_t>(threads) : 1),
      claimed_(std::make_unique<Stamp[]>(kMaxItems)),
      finished_(std::make_unique<Stamp[]>(kMaxItems)) {
    workers_.reserve(threads_ - 1);
    for (int i = 1; i < threads; ++i) workers_.emplace_back([this, i] { work(static_cast<std::size_t>(i)); });
}

EvaluationPool::~EvaluationPool() {
    stopping_.store(true);
    job_.store(jobWord(generation_ + 1));
    wakeSleepers();
    for (std::thread& t : workers_) t.join();
}

// The sleeper counts itself before it looks at the word a last time, under
// the lock; a caller that changes the word and then finds no sleeper counted
// has changed it before that look, so nobody sleeps on a stale word.
void EvaluationPool::sleepWhile(std::uint64_t word) {
    std::unique_lock<std::mutex> lock(sleep_);
    const std::uint32_t wakes = wakes_.load();
    sleepers_.fetch_add(1);
    wakeUp_.wait(lock, [&] { return job_.load() != word || wakes_.load() != wakes; });
    sleepers_.fetch_sub(1);
}

// Taking the lock orders the wake-up after a sleeper's last look at the
// word: it is then either awake already or waiting, and the notice reaches it.
void EvaluationPool::wakeSleepers() {
    { std::lock_guard<std::mutex> lock(sleep_); }
    wakeUp_.notify_all();
}

// An item is claimed by moving its stamp up to the job's generation, so a
// thread still holding an older job can claim nothing of a newer one.
bool EvaluationPool::claim(std::size_t index, std::uint64_t generation) {
    std::atomic<std::uint64_t>& stamp = claimed_[index].generation;
    std::uint64_t seen = stamp.load(std::memory_order_relaxed);
    while (seen < generation) {
        if (stamp.compare_exchange_weak(seen, generation, std::memory_order_acquire, std::memory_order_relaxed)) {
            return true;
        }
    }
    return false;
}

// After a successful claim the job cannot end before this item does, so
// its fields are still the ones it was handed over with.
void EvaluationPool::runItem(std::size_t index, std::uint64_t generation) {
    const Item item = item_.load(std::memory_order_relaxed);
    item(context_.load(std::memory_order_relaxed), index);
    finished_[index].generation.store(generation, std::memory_order_release);
}

void EvaluationPool::work(std::size_t self) {
    const std::size_t stride = threads_;
    std::uint64_t seen = 0;
    for (;;) {
        int spins = 0;
        auto idleSince = std::chrono::steady_clock::now();
        std::uint64_t word = job_.load(std::memory_order_acquire);
        while (generationOf(word) == seen) {
            relax();
            if (++spins == kSpinsPerClockRead) {
                spins = 0;
                const auto now = std::chrono::steady_clock::now();
                if (now - idleSince >= kPollBeforeSleep || resting_.load(std::memory_order_relaxed)) {
                    // A job handed over between the load and the count is
                    // seen by wait, which returns at once on a changed word.
                    sleepWhile(word);
                    idleSince = std::chrono::steady_clock::now();
                }
            }
            word = job_.load(std::memory_order_acquire);
        }
        if (stopping_.load(std::memory_order_relaxed)) return;
        seen = generationOf(word);
        const std::size_t count = countOf(word);
        const bool workersOnly = (word & kWorkersOnly) != 0;
        const std::size_t step = workersOnly ? stride - 1 : stride;
        for (std::size_t i = workersOnly ? self - 1 : self; i < count; i += step) {
            if (claim(i, seen)) runItem(i, seen);
        }
    }
}

void EvaluationPool::wake() {
    resting_.store(false, std::memory_order_relaxed);
    if (sleepers_.load() == 0) return;
    // A new wake count ends a worker's sleep; the job word stays as it is,
    // so the worker finds nothing new and polls again.
    wakes_.fetch_add(1);
    wakeSleepers();
}

void EvaluationPool::run(std::size_t count, Item item, void* context) {
    if (count == 0) return;
    if (threads_ == 1 || count == 1) {
        for (std::size_t i = 0; i < count; ++i) item(context, i);
        return;
    }
    start(count, item, context);
    finish();
}

void EvaluationPool::start(std::size_t count, Item item, void* context, bool callerShares) {
    const std::uint64_t generation = ++generation_;
    started_ = count;
    callerShares_ = callerShares || threads_ == 1;
    resting_.store(false, std::memory_order_relaxed);
    item_.store(item, std::memory_order_relaxed);
    context_.store(context, std::memory_order_relaxed);
    job_.store(jobWord(generation) | (callerShares_ ? 0 : kWorkersOnly) | count);  // against the sleepers count
    if (sleepers_.load() > 0) wakeSleepers();
}

void EvaluationPool::finish() {
    const std::size_t count = started_;
    started_ = 0;
    if (count == 0) return;
    const std::uint64_t generation = generation_;
    const std::size_t stride = threads_;
    if (callerShares_) {
        for (std::size_t i = 0; i < count; i += stride) {
            if (claim(i, generation)) runItem(i, generation);
        }
    }
    awaitItems(count, generation);
}

// Sweeps the finished stamps, each sweep reading them all with independent
// loads, until every item is done; after a grace it runs what a late worker
// has not claimed.
void EvaluationPool::awaitItems(std::size_t count, std::uint64_t generation) {
    std::size_t from = 0;  // items before it are done
    for (int sweeps = 0;; ++sweeps) {
        bool pending = false;
        for (std::size_t i = from; i < count; ++i) {
            if (finished_[i].generation.load(std::memory_order_acquire) == generation) {
                if (!pending) from = i + 1;
            } else {
                pending = true;
            }
        }
        if (!pending) return;
        if (sweeps >= kSweepsBeforeTakeOver) {
            for (std::size_t i = from; i < count; ++i) {
                if (claim(i, generation)) runItem(i, generation);
            }
        }
        relax();
    }
}

}  // namespace velm
