#include "model/evaluation_pool.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace velm {

namespace {

constexpr std::uint64_t kIndexMask = 0xFFFF;
constexpr int kCountShift = 16;
constexpr int kGenerationShift = 32;
// Some 50 microseconds of polling before a worker sleeps.
constexpr int kSpinsBeforeSleep = 20000;

std::uint64_t countOf(std::uint64_t word) { return (word >> kCountShift) & kIndexMask; }
std::uint64_t indexOf(std::uint64_t word) { return word & kIndexMask; }

void relax() {
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#else
    std::this_thread::yield();
#endif
}

}  // namespace

EvaluationPool::EvaluationPool(int threads) {
    for (int i = 1; i < threads; ++i) workers_.emplace_back([this] { work(); });
}

EvaluationPool::~EvaluationPool() {
    stopping_.store(true);
    job_.fetch_add(std::uint64_t{1} << kGenerationShift);
    job_.notify_all();
    for (std::thread& t : workers_) t.join();
}

// Claims and runs items of the job whose word was read, until none is left
// or a newer job has replaced it.
void EvaluationPool::takeItems(std::uint64_t word) {
    while (indexOf(word) < countOf(word)) {
        // Read before the claim: a claim that succeeds proves the job is
        // still this one, and its fields are written before its word.
        const Item item = item_.load(std::memory_order_relaxed);
        void* const context = context_.load(std::memory_order_relaxed);
        if (!job_.compare_exchange_weak(word, word + 1, std::memory_order_acquire, std::memory_order_acquire)) {
            continue;  // word now holds the current value
        }
        item(context, static_cast<std::size_t>(indexOf(word)));
        done_.fetch_add(1, std::memory_order_release);
        ++word;
    }
}

void EvaluationPool::work() {
    for (;;) {
        int spins = 0;
        std::uint64_t word = job_.load(std::memory_order_acquire);
        while (indexOf(word) >= countOf(word)) {
            if (stopping_.load(std::memory_order_relaxed)) return;
            if (++spins < kSpinsBeforeSleep) {
                relax();
            } else {
                // A job handed over between the load and the count is seen
                // by wait, which returns at once on a changed word.
                sleepers_.fetch_add(1);
                job_.wait(word);
                sleepers_.fetch_sub(1);
                spins = 0;
            }
            word = job_.load(std::memory_order_acquire);
        }
        takeItems(word);
    }
}

void EvaluationPool::run(std::size_t count, Item item, void* context) {
    if (count == 0) return;
    if (workers_.empty() || count == 1) {
        for (std::size_t i = 0; i < count; ++i) item(context, i);
        return;
    }
    done_.store(0, std::memory_order_relaxed);
    item_.store(item, std::memory_order_relaxed);
    context_.store(context, std::memory_order_relaxed);
    const std::uint64_t generation = (job_.load(std::memory_order_relaxed) >> kGenerationShift) + 1;
    const std::uint64_t word = (generation << kGenerationShift) | (static_cast<std::uint64_t>(count) << kCountShift);
    job_.store(word);  // sequentially consistent, against the sleepers count
    if (sleepers_.load() > 0) job_.notify_all();
    takeItems(word);
    while (done_.load(std::memory_order_acquire) < count) relax();
}

}  // namespace velm
