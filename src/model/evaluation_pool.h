// A small pool of threads, created once, that share the items of one job
// with the thread that hands it over. The caller takes items too and returns
// when every item is done; between jobs the workers spin for a short while
// (a search hands over its next batch within microseconds) and then sleep.
// The pool holds no results: a job writes only its own items.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <thread>
#include <vector>

namespace velm {

class EvaluationPool {
public:
    // threads counts the caller: 1 means no workers, and every job runs on
    // the calling thread alone.
    explicit EvaluationPool(int threads);
    ~EvaluationPool();
    EvaluationPool(const EvaluationPool&) = delete;
    EvaluationPool& operator=(const EvaluationPool&) = delete;

    int threads() const { return static_cast<int>(workers_.size()) + 1; }

    // Runs item(context, i) for every i in [0, count), count < 65536, on the
    // caller and the workers, and returns when all have ended. Only one
    // thread at a time hands over jobs.
    using Item = void (*)(void* context, std::size_t index);
    void run(std::size_t count, Item item, void* context);

private:
    void work();
    void takeItems(std::uint64_t word);

    // The job word: generation (32 bits), item count (16), next item (16).
    // A thread claims an item by advancing the word from the value it read,
    // so a thread that still holds an old word can claim nothing of a newer
    // job.
    // Each on a cache line of its own: the claims and the count of finished
    // items would otherwise contend for one line.
    alignas(64) std::atomic<std::uint64_t> job_{0};
    alignas(64) std::atomic<Item> item_{nullptr};
    std::atomic<void*> context_{nullptr};
    std::atomic<int> sleepers_{0};
    std::atomic<bool> stopping_{false};
    alignas(64) std::atomic<std::size_t> done_{0};
    std::vector<std::thread> workers_;
};

}  // namespace velm
