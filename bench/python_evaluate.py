#!/usr/bin/python3
"""velm.evaluate on a million designs beside the C++ it runs, on the same
number of threads: evaluateCoils alone (velm_bench's BM_EvaluateCoils,
batch 1000000) and, on one thread, the whole of what evaluate does in C++
(velm_cli_bench's BM_DesignsToFieldValues: the designs built from their
numbers, evaluated, and every number of the field table read). The designs
are those of BM_EvaluateCoils: the default design with turns and length
spread by up to 5 %. Then two Python threads evaluating at once (threads=1
each) beside one alone: with the GIL released they take about the time of
one.

    taskset -c 0-12 bench/python_evaluate.py BUILD_DIR [THREADS...]

BUILD_DIR is a release build (its python/ and bench/); THREADS 1 2 4 8
unless given. Run with /usr/bin/python3 and nothing else busy. Each side
is the best of three rounds, the C++ benchmarks and velm.evaluate taking
turns.
"""
import json
import os
import subprocess
import sys
import threading
import time

build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/release")
sys.path.insert(0, os.path.join(build, "python"))
import numpy as np  # noqa: E402

import velm  # noqa: E402

COUNT = 1000000
THREADS = [int(t) for t in sys.argv[2:]] or [1, 2, 4, 8]
ROUNDS = 3

i = np.arange(COUNT)
# As BM_EvaluateCoils computes them: in float32 from the default design's 19 turns and 4 in.
turns = (np.float32(19) * (np.float32(0.95) + np.float32(0.1) * (i % 17).astype(np.float32) / np.float32(17)))
length = (np.float32(0.1016) * (np.float32(0.95) + np.float32(0.1) * (i % 13).astype(np.float32) / np.float32(13)))
turns, length = turns.astype(np.float64), length.astype(np.float64)


def best(run, repeats=5):
    times = []
    for _ in range(repeats):
        start = time.perf_counter()
        run()
        times.append(time.perf_counter() - start)
    return min(times)


def google_benchmark(program, pattern):
    done = subprocess.run([os.path.join(build, "bench", program), "--benchmark_filter=" + pattern,
                           "--benchmark_format=json"], capture_output=True, text=True, check=True)
    return {b["name"]: b["real_time"] / 1000.0 for b in json.loads(done.stdout)["benchmarks"]}  # ms to s


# Rounds of the C++ benchmarks and velm.evaluate in turn, the best of each
# kept, so that both sides see the machine as it was during the same
# minutes.
cpp, whole, python = {}, float("inf"), {}
for _ in range(ROUNDS):
    for name, t in google_benchmark("velm_bench", "BM_EvaluateCoils/batch:1000000/").items():
        cpp[name] = min(cpp.get(name, float("inf")), t)
    whole = min(whole, google_benchmark("velm_cli_bench", "BM_DesignsToFieldValues")["BM_DesignsToFieldValues/real_time"])
    for threads in THREADS:
        t = best(lambda: velm.evaluate(turns=turns, length=length, threads=threads), 3)
        python[threads] = min(python.get(threads, float("inf")), t)
print("threads  velm.evaluate  evaluateCoils  ratio")
for threads in THREADS:
    c = cpp.get("BM_EvaluateCoils/batch:1000000/threads:%d/real_time" % threads)
    p = python[threads]
    print("%7d  %10.1f ms  %10s     %s" % (threads, p * 1e3, "%.1f ms" % (c * 1e3) if c else "-",
                                         "%.2f" % (p / c) if c else "-"))
    if threads == 1:
        print("         the same work in C++ (BM_DesignsToFieldValues): %.1f ms, ratio %.2f"
              % (whole * 1e3, p / whole))

half = COUNT // 5
one = best(lambda: velm.evaluate(turns=turns[:half], length=length[:half], threads=1), 3)


def two_at_once():
    workers = [threading.Thread(target=velm.evaluate, kwargs=dict(turns=turns[:half], length=length[:half],
                                                                   threads=1)) for _ in range(2)]
    for w in workers:
        w.start()
    for w in workers:
        w.join()


two = best(two_at_once, 3)
print("%d designs on one thread: %.1f ms; two threads each evaluating them at once: %.1f ms (%.2f times)"
      % (half, one * 1e3, two * 1e3, two / one))
