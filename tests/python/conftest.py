"""What the module's tests share: the program they compare it with
(VELM_PROGRAM, set by ctest), a run of it, random designs, and exact
comparison of what JSON holds."""
import json
import math
import os
import random
import struct
import subprocess

import pytest

VELM = os.environ.get("VELM_PROGRAM", "velm")


def run_velm(*args, cwd=None, stdin=None):
    """The program's exit code, standard output and standard error."""
    done = subprocess.run([VELM, *args], capture_output=True, text=True, cwd=cwd, input=stdin)
    return done.returncode, done.stdout, done.stderr


def velm_json(*args, cwd=None):
    code, out, err = run_velm(*args, "--format", "json", cwd=cwd)
    assert code not in (64, 65, 66, 73, 74), err
    return json.loads(out)


def same(a, b):
    """Equal as JSON values, floats bit for bit (0.0 and -0.0 differ)."""
    if isinstance(a, float) or isinstance(b, float):
        return isinstance(a, (int, float)) and isinstance(b, (int, float)) and \
            struct.pack("<d", float(a)) == struct.pack("<d", float(b))
    if isinstance(a, dict):
        return isinstance(b, dict) and list(a) == list(b) and all(same(a[k], b[k]) for k in a)
    if isinstance(a, list):
        return isinstance(b, list) and len(a) == len(b) and all(same(x, y) for x, y in zip(a, b))
    return type(a) is type(b) and a == b


def random_text_design(rng):
    """A design as command-line texts: keyword -> text, over every kind of
    wire, form and shape, some beyond the bounds or invalid."""
    d = {
        "turns": "%.3g" % rng.uniform(1, 80),
        "diameter": "%.3gin" % rng.uniform(0.2, 6) if rng.random() < 0.5 else "%.3gmm" % rng.uniform(5, 150),
        "length": "%.3gin" % rng.uniform(0.1, 8),
        "frequency": rng.choice(["%.4gMHz" % rng.uniform(0.1, 200), "%.4gkHz" % rng.uniform(50, 900)]),
        "lead_length": "%.2gin" % rng.uniform(0, 3),
        "dielectric": str(rng.randint(1, 8)),
        "metal": str(rng.randint(1, 6)),
        "shape": rng.choice(["round", "octagon", "hexagon", "square"]),
        "form": rng.choice(["wall", "rods", "tubes", "inner-rods", "inner-tubes"]),
        "radiation": rng.choice(["none", "loop", "dipole", "both"]),
    }
    kind = rng.random()
    if kind < 0.4:
        d["wire"] = str(rng.randint(8, 36))
    elif kind < 0.7:
        d["wire"] = "%d/%d" % (rng.randint(5, 600), rng.randint(36, 46))
    else:
        d["magnet_wire"] = str(rng.randint(1, 4))
        d["wire"] = str(rng.randint(14, 30))
    if rng.random() < 0.2:
        del d["turns"]
        d["turns_per_length"] = "%.3g/in" % rng.uniform(2, 40)
    return d


def random_si_design(rng):
    """A design as numbers in SI units (serve's rule)."""
    return {
        "turns": float(rng.randint(2, 60)) + rng.choice([0.0, 0.25, 0.5]),
        "wire": rng.uniform(0.1e-3, 3e-3),
        "diameter": rng.uniform(5e-3, 0.15),
        "length": rng.uniform(5e-3, 0.2),
        "frequency": rng.uniform(1e5, 2e8),
        "lead_length": rng.uniform(0, 0.05),
        "dielectric": rng.randint(1, 8),
    }


def cli_args(design):
    args = []
    for key, value in design.items():
        args += ["--" + key.replace("_", "-"), value]
    return args


@pytest.fixture
def rng():
    return random.Random(29)
