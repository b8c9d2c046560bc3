"""velm.evaluate on arrays: each design's results equal velm.calc's (as
float32, NaN where calc has None), broadcast by NumPy's rules; the GIL is
released while the designs are evaluated."""
import sys
import threading

import numpy as np
import pytest

import velm
from conftest import random_si_design


def check_against_calc(results, designs):
    for i, design in enumerate(designs):
        report = velm.calc(**design)
        assert results["error_code"][i] == report["error_code"], design
        for key, column in results.items():
            if key == "error_code":
                continue
            if report[key] is None:  # null in JSON: NaN, or a value that is not finite (the strand limit of solid wire)
                assert not np.isfinite(column[i]), (key, design)
            else:
                assert column[i] == np.float32(report[key]), (key, design)


@pytest.mark.parametrize("threads", [None, 1, 3])
def test_arrays_equal_calc_design_by_design(rng, threads):
    designs = [random_si_design(rng) for _ in range(300)]
    designs[7].update(wire=0.01, diameter=0.008)  # error 1: NaN results
    columns = {k: np.array([d[k] for d in designs]) for k in designs[0]}
    results = velm.evaluate(columns, metal="Silver", threads=threads)
    assert set(results) == {k for k in velm.RESULT_KEYS if k != "error"}
    assert results["q"].dtype == np.float32 and results["error_code"].dtype == np.int32
    assert results["error_code"][7] == 1 and np.isnan(results["q"][7])
    check_against_calc(results, [dict(d, metal="Silver") for d in designs])


@pytest.mark.parametrize("shared", [dict(wire="330/46", inside_diameter="30mm", radiation="both"),
                                    dict(wire="14", magnet_wire="2", turns_per_length="6/in", shape="hexagon")])
def test_numbers_over_shared_values_equal_calc(rng, shared):
    # Arrays of numbers alone over texts every design shares, within the
    # bounds and beyond them (clamped as calc clamps them).
    n = 120
    columns = {
        "frequency": [rng.choice([rng.uniform(1e5, 1e8), 2e9, 0.0]) for _ in range(n)],
        "length": [rng.choice([rng.uniform(5e-3, 0.2), 20.0, 0.0]) for _ in range(n)],
        "lead_length": [rng.uniform(0, 0.05) for _ in range(n)],
        "form_wall": [rng.uniform(0, 5e-3) for _ in range(n)],
    }
    if "turns_per_length" not in shared:
        columns["turns"] = [rng.choice([rng.uniform(1, 60), 20000.0, 0.0]) for _ in range(n)]
    if "inside_diameter" not in shared:
        columns["diameter"] = [rng.choice([rng.uniform(5e-3, 0.15), 30.0]) for _ in range(n)]
    results = velm.evaluate({k: np.array(v) for k, v in columns.items()}, **shared)
    check_against_calc(results, [dict({k: v[i] for k, v in columns.items()}, **shared) for i in range(n)])


def test_broadcast_shapes_and_texts():
    turns = np.array([[5.0], [10.0], [20.0]])
    wire = np.array(["12", "330/46", "0.5mm", "24"])
    results = velm.evaluate(turns=turns, wire=wire, diameter="1in", frequency=7.1e6)
    assert results["q"].shape == (3, 4)
    check_against_calc({k: v.reshape(-1) for k, v in results.items()},
                       [dict(turns=t, wire=w, diameter="1in", frequency=7.1e6)
                        for t in turns[:, 0] for w in wire])
    assert velm.evaluate(turns=12)["q"].shape == ()


def test_bad_value_raises_the_command_lines_message():
    with pytest.raises(ValueError) as e:
        velm.evaluate(turns=np.array([3.0, -2.0, 5.0]))
    with pytest.raises(ValueError) as c:
        velm.calc(turns=-2.0)
    assert str(e.value) == str(c.value)
    with pytest.raises(ValueError) as e:
        velm.evaluate(frequency=np.array([7e6, 14e6, float("nan"), -1.0]), length=0.05)
    with pytest.raises(ValueError) as c:
        velm.calc(frequency=float("nan"), length=0.05)
    assert str(e.value) == str(c.value)
    with pytest.raises(TypeError):
        velm.evaluate(turns_typo=np.ones(3))


def test_gil_released_while_evaluating():
    # With a long switch interval a thread that holds the GIL is never made
    # to give it up: the main thread runs during evaluate only if evaluate
    # releases it. The arrays are contiguous float64, so that nothing but the
    # evaluation itself can release it.
    turns = np.linspace(3, 40, 400000)
    state = {"inside": False, "done": False}
    progress = 0

    def work():
        state["inside"] = True
        velm.evaluate(turns=turns, threads=1)
        state["done"] = True

    interval = sys.getswitchinterval()
    sys.setswitchinterval(60)
    try:
        worker = threading.Thread(target=work)
        worker.start()
        while worker.is_alive():
            if state["inside"] and not state["done"]:
                progress += 1
            worker.join(0.0001)
    finally:
        sys.setswitchinterval(interval)
    assert state["done"] and progress > 10


def test_results_held_are_never_written_again():
    # The memory of results nobody holds is the next call's; results that
    # are held, whole or one array of them, keep theirs.
    first = velm.evaluate(turns=np.array([5.0, 10.0]))
    kept = {k: v.copy() for k, v in first.items()}
    second = velm.evaluate(turns=np.array([20.0, 30.0]))
    assert all(np.array_equal(first[k], kept[k], equal_nan=True) for k in kept)
    q, codes = second["q"], second["error_code"]
    q_then, codes_then = q.copy(), codes.copy()
    del first, second
    third = velm.evaluate(turns=np.array([7.0, 60.0]))  # 60 turns of 12 AWG overlap in 4 in: error 1
    assert np.array_equal(q, q_then) and np.array_equal(codes, codes_then)
    assert third["error_code"].tolist() == [0, 1] and np.isnan(third["q"][1])
    assert third["q"][0] == np.float32(velm.calc(turns=7.0)["q"])
