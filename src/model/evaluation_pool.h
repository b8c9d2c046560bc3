// A small pool of threads, created once, that share the items of one job
// with the thread that hands it over. Item i belongs to thread i mod threads
// (the caller is thread 0), so threads do not contend for items; the caller
// waits for the others' items, takes over any that a late worker has not
// begun after a short grace, and returns when every item is done. Between
// jobs the workers poll for some milliseconds (a search hands over its next
// batch within microseconds) and then sleep. The pool holds no results: a
// job writes only its own items.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace velm {

class EvaluationPool {
public:
    static constexpr std::size_t kMaxItems = 256;

    // threads counts the caller: 1 means no workers, and every job runs on
    // the calling thread alone. jobsBefore: the number of jobs counted as
    // handed over already, 0 but for tests that take the count past 2^32.
    explicit EvaluationPool(int threads, std::uint64_t jobsBefore = 0);
    ~EvaluationPool();
    EvaluationPool(const EvaluationPool&) = delete;
    EvaluationPool& operator=(const EvaluationPool&) = delete;

    int threads() const { return static_cast<int>(threads_); }

    // Runs item(context, i) for every i in [0, count), count <= kMaxItems, on
    // the caller and the workers, and returns when all have ended. Only one
    // thread at a time hands over jobs.
    using Item = void (*)(void* context, std::size_t index);
    void run(std::size_t count, Item item, void* context);

    // run in two steps, for a caller with other work meanwhile: start hands
    // the job to the workers and returns at once; finish runs the caller's
    // share and returns when every item has ended. The caller hands over
    // nothing else in between, and the job's context lives until finish.
    // Without the caller's share (two threads or more), item i belongs to
    // worker 1 + i mod (threads - 1) and finish only waits, taking over what
    // a late worker has not begun: for a caller whose other work takes about
    // as long as the job.
    void start(std::size_t count, Item item, void* context, bool callerShares = true);
    void finish();

    // No job is coming for a while (a search goes on alone): the workers
    // sleep now instead of polling, and leave their processors to others.
    // The next job wakes them.
    void rest() { resting_.store(true, std::memory_order_relaxed); }

    // Jobs are coming: sleeping workers get up now, so that the first job
    // does not wait for them.
    void wake();

private:
    // The generation that claimed an item, and the one that finished it,
    // each on a cache line of its own: the thread that owns an item claims
    // it in its own cache, and the caller reads only the finished stamps
    // unless a worker is late. Generations only grow: they count every job
    // in 54 bits of the job word, which at ten million jobs a second would
    // last 57 years, so a claim compares with < and a thread still holding
    // an older job claims nothing of a newer one.
    struct alignas(64) Stamp {
        std::atomic<std::uint64_t> generation{0};
    };

    void work(std::size_t self);
    bool claim(std::size_t index, std::uint64_t generation);
    void runItem(std::size_t index, std::uint64_t generation);
    void awaitItems(std::size_t count, std::uint64_t generation);
    // A worker's sleep until the job word is no longer word, and the
    // wake-up of every sleeper after the word changed. A mutex and a
    // condition variable rather than the atomic's own wait: the MinGW
    // library's wait on a 64-bit word can miss a notification and sleep
    // for good.
    void sleepWhile(std::uint64_t word);
    void wakeSleepers();

    // The job word: generation (high 54 bits), whether the workers hold
    // every item (bit 9) and item count (bits 0 to 8).
    alignas(64) std::atomic<std::uint64_t> job_{0};
    alignas(64) std::atomic<Item> item_{nullptr};
    std::atomic<void*> context_{nullptr};
    std::atomic<int> sleepers_{0};
    std::atomic<std::uint32_t> wakes_{0};  // wake() calls, each ending every sleep
    std::mutex sleep_;
    std::condition_variable wakeUp_;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> resting_{false};
    std::uint64_t generation_;      // the caller's
    std::size_t started_ = 0;       // the items of the job started and not finished
    bool callerShares_ = true;      // whether the caller holds items of it
    const std::size_t threads_;     // the workers read it while more are made
    std::unique_ptr<Stamp[]> claimed_;
    std::unique_ptr<Stamp[]> finished_;
    std::vector<std::thread> workers_;
};

}  // namespace velm
