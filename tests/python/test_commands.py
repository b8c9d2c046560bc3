"""velm.sweep, solve, optimize, spice, touchstone and network against the
commands' own output; bad input raises the command line's message."""
import json
import math

import numpy as np
import pytest

import velm
from conftest import cli_args, run_velm, same, velm_json

DESIGN = {"turns": "12", "wire": "14", "diameter": "1.5in", "length": "2in", "frequency": "7.1MHz"}
OVERLAP = {"wire": "0000", "diameter": "8mm"}  # error 1: the turns overlap


def check_columns(columns, rows):
    """Each point's value of each key equals the command's row's (NaN for null)."""
    assert list(columns) == list(rows[0])
    for key, column in columns.items():
        values = [r[key] for r in rows]
        if isinstance(column, dict):
            check_columns(column, values)
        elif isinstance(column, np.ndarray):
            for got, want in zip(column.tolist(), values):
                assert (want is None and math.isnan(got)) or same(float(got), float(want)), key
        else:
            assert column == values, key


@pytest.mark.parametrize("python, cli", [
    (dict(vary="frequency", start="1MHz", stop="30MHz", points=40, log=True),
     ["--vary", "frequency", "--from", "1MHz", "--to", "30MHz", "--points", "40", "--log"]),
    (dict(vary="diameter", start=0.02, stop=0.08, points=25, hold_inductance=True, adjust="length"),
     ["--vary", "diameter", "--from", "0.02m", "--to", "0.08m", "--points", "25", "--hold-inductance",
      "--adjust", "length"]),
    (dict(vary="wire", start="10", stop="30", points=21), ["--vary", "wire", "--from", "10", "--to", "30",
                                                          "--points", "21"]),
    (dict(vary="frequency", span=5), ["--vary", "frequency", "--span", "5"]),
])
def test_sweep_equals_velm_sweep(python, cli):
    columns = velm.sweep(**python, **DESIGN)
    rows = velm_json("sweep", *cli, *cli_args(DESIGN))
    check_columns(columns, rows)
    assert columns["point"].tolist() == list(range(len(rows)))


@pytest.mark.parametrize("python, cli", [
    (dict(inductance="10uH"), ["--inductance", "10uH"]),
    (dict(inductance=2.5e-6, adjust="length"), ["--inductance", "2.5e-06H", "--adjust", "length"]),
    (dict(inductance="5mH"), ["--inductance", "5mH"]),  # not reached: exit code 6, the answer all the same
    (dict(inductance="10uH", **OVERLAP), ["--inductance", "10uH", *cli_args(OVERLAP)]),  # out of reach
])
def test_solve_equals_velm_solve(python, cli):
    # The design's own values in python and cli come after DESIGN's and replace them.
    assert same(velm.solve(**{**DESIGN, **python}), velm_json("solve", *cli_args(DESIGN), *cli))


@pytest.mark.parametrize("vary, merit, seed", [(["turns", "diameter"], "q", 7), ("turns,wire,length", "r", 2029)])
def test_optimize_with_a_seed_equals_velm_optimize(vary, merit, seed):
    expected = velm_json("optimize", "--vary", vary if isinstance(vary, str) else ",".join(vary),
                         "--merit", merit, "--seed", str(seed), *cli_args(DESIGN))
    assert same(velm.optimize(vary, merit=merit, seed=seed, **DESIGN), expected)


def test_exports_equal_velm_export():
    code, out, err = run_velm("export", "spice", "--name", "l1", *cli_args(DESIGN))
    assert code == 0, err
    assert velm.spice(name="l1", **DESIGN) == out
    for options, cli in [
        (dict(), []),
        (dict(parameter="z", format="ma", z0=75, version=2), ["--parameter", "z", "--format", "ma", "--z0", "75",
                                                              "--version", "2"]),
    ]:
        code, out, err = run_velm("export", "touchstone", "--from", "1MHz", "--to", "60MHz", "--points", "101",
                                  "--log", *cli, *cli_args(DESIGN))
        assert code == 0, err
        assert velm.touchstone("1MHz", 60e6, 101, log=True, **options, **DESIGN) == out


def test_network_equals_the_touchstone_file(tmp_path):
    skrf = pytest.importorskip("skrf")
    code, _, err = run_velm("export", "touchstone", "--from", "0.5MHz", "--to", "80MHz", "--points", "301",
                            "--output", str(tmp_path / "coil.s1p"), *cli_args(DESIGN))
    assert code == 0, err
    expected = skrf.Network(str(tmp_path / "coil.s1p"))
    got = velm.network(0.5e6, "80MHz", 301, **DESIGN)
    assert isinstance(got, skrf.Network)
    assert np.array_equal(got.f, expected.f)
    assert np.max(np.abs(got.s - expected.s)) <= 1e-9


def test_network_without_scikit_rf_names_it(monkeypatch):
    import builtins
    real_import = builtins.__import__

    def no_skrf(name, *args, **kwargs):
        if name == "skrf" or name.startswith("skrf."):
            raise ImportError("No module named 'skrf'")
        return real_import(name, *args, **kwargs)

    monkeypatch.setattr(builtins, "__import__", no_skrf)
    with pytest.raises(ImportError, match="scikit-rf"):
        velm.network("1MHz", "2MHz")


@pytest.mark.parametrize("call, cli", [
    (lambda: velm.calc(turns="x"), ["calc", "--turns", "x"]),
    (lambda: velm.calc(frequency="-1MHz"), ["calc", "--frequency", "-1MHz"]),
    (lambda: velm.calc(wire="330/"), ["calc", "--wire", "330/"]),
    (lambda: velm.sweep("colour", 1, 2), ["sweep", "--vary", "colour", "--from", "1.0", "--to", "2.0"]),
    (lambda: velm.sweep("turns", 5, 40, points=0), ["sweep", "--vary", "turns", "--from", "5.0", "--to", "40.0",
                                                    "--points", "0"]),
    (lambda: velm.sweep("diameter"), ["sweep", "--vary", "diameter"]),
    (lambda: velm.solve("10"), ["solve", "--inductance", "10"]),
    (lambda: velm.optimize(["turns"]), ["optimize", "--vary", "turns", "--merit", "q"]),
    (lambda: velm.spice(name="gnd"), ["export", "spice", "--name", "gnd"]),
    (lambda: velm.touchstone("30MHz", "1MHz"), ["export", "touchstone", "--from", "30MHz", "--to", "1MHz"]),
    # Designs the model cannot build, where the command has no output but its message.
    (lambda: velm.spice(**OVERLAP), ["export", "spice", *cli_args(OVERLAP)]),
    (lambda: velm.touchstone("1MHz", "9MHz", **OVERLAP), ["export", "touchstone", "--from", "1MHz", "--to", "9MHz",
                                                          *cli_args(OVERLAP)]),
    (lambda: velm.optimize("turns,diameter", **OVERLAP), ["optimize", "--vary", "turns,diameter",
                                                          *cli_args(OVERLAP)]),
])
def test_bad_input_raises_the_command_lines_message(call, cli):
    code, out, err = run_velm(*cli)
    assert code != 0 and out == ""
    with pytest.raises(ValueError) as e:
        call()
    assert str(e.value) == err.rstrip("\n")


def test_unknown_keyword_is_a_type_error():
    for call in (lambda: velm.calc(turn=3), lambda: velm.sweep("turns", 1, 2, colour="red"),
                 lambda: velm.calc(save="x.vm"), lambda: velm.calc(turns=True)):
        with pytest.raises(TypeError):
            call()
