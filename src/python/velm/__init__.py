"""Velm: single-layer air-core RF inductors, as Python functions.

The model, the sweep, the inductance solver, the optimizer and the exports
of Velm's command line, run in this process by the command line's own code
(the C++ half, velm._velm): calc(), evaluate() on NumPy arrays, sweep(),
solve(), optimize(), spice(), touchstone() and network() (an skrf.Network).

A design is given by keyword, each key a design option of the command line
without its dashes (underscores or dashes between the words): frequency,
turns, turns_per_length, wire, magnet_wire, diameter, inside_diameter,
outside_diameter, length, overall_length, lead_length, form_wall,
dielectric, metal, shape, form, rods, radiation. A value is either a text in
the units people type, read as the command line reads it (turns=19,
wire="330/46", diameter="2in", frequency="14MHz"; a bare length is in
inches), or a number in SI units: hertz, metres, a turn count, turns per
metre, a row or a count (the rule of velm serve; wire=0.001 is a diameter
of 1 mm). What is not given is velm calc's default design. A value beyond a
parameter's bounds is clamped, and a note says so.

The customisation files are arguments, never read from the working
directory: form_txt, wire_txt and cal_txt name files written as Form.txt,
Wire.txt and Cal.txt (Customize.txt describes them), and cal=(proximity,
skin, litz_dc, resonance, polygon) gives up to five calibration factors
(None keeps one at 1). A record of those files that is not applied is
reported as a CustomizationWarning.

Bad input raises ValueError with the message the command line gives
('velm: --turns "x": ...'); a keyword that names nothing raises TypeError.
Nothing is printed.
"""

import contextlib as _contextlib
import io as _io
import json as _json
import os as _os
import tempfile as _tempfile
import warnings as _warnings

import numpy as _np

from . import _velm

__all__ = ["calc", "evaluate", "sweep", "solve", "optimize", "spice", "touchstone", "network",
           "CustomizationWarning", "RESULT_KEYS", "DESIGN_KEYS"]

RESULT_KEYS = tuple(_velm.result_keys())
"""The keys of a report's results, in the order of velm calc --format json."""
DESIGN_KEYS = tuple(_velm.design_keys())
"""The keys of a report's "design", in the same order."""


class CustomizationWarning(UserWarning):
    """A record or factor of form_txt, wire_txt, cal_txt or cal that was not applied."""


_FILE_ARGUMENTS = {"form_txt": "Form.txt", "wire_txt": "Wire.txt", "cal_txt": "Cal.txt"}


def _files(arguments):
    """Takes form_txt, wire_txt, cal_txt and cal out of the keyword arguments:
    the files' bytes by the names the command line reads them under."""
    files = {}
    for key, name in _FILE_ARGUMENTS.items():
        path = arguments.pop(key, None)
        if path is not None:
            with open(_os.fspath(path), "rb") as f:
                files[name] = f.read()
    cal = arguments.pop("cal", None)
    if cal is not None:
        if "Cal.txt" in files:
            raise TypeError("cal and cal_txt: give one of them")
        factors = list(cal)
        if len(factors) > 5:
            raise ValueError("cal: up to five factors (proximity, skin, litz_dc, resonance, polygon)")
        files["Cal.txt"] = ",".join("" if f is None else repr(float(f)) for f in factors).encode()
    return files


def _warn(notes, level=3):
    """Each note of the customisation files as a CustomizationWarning at the
    caller's line (level: the frames between it and here)."""
    for note in notes:
        _warnings.warn(note, CustomizationWarning, stacklevel=level)


def _number_text(value, unit):
    """A number for an option the command line reads as text: in SI units."""
    if isinstance(value, str):
        return value
    if isinstance(value, bool):
        raise TypeError("a text or a number, not %r" % (value,))
    return repr(float(value)) + unit


def _run(command, form, options, flags, design, files):
    """Runs a command in this process as the command line would: its exit
    code and its output's text (bad input raises ValueError)."""
    code, output, notes = _velm.run_command(command, form, options, flags, design, files)
    _warn(notes, 4)
    return code, output.decode("utf-8")


def calc(**design):
    """Evaluates one design, as velm calc does.

    Returns a dict with the keys and values of velm calc --format json:
    the results in SI units (RESULT_KEYS; None where the design is not
    valid and a result needs it), "error_code" (0, or the model's error 1
    to 5) and "error" (its words, or None), "design" (a dict, DESIGN_KEYS:
    the design as evaluated, clamped values included) and "notes" (a list
    of texts: clamped values, and where the design lies outside what the
    model is shown to do). Each number is the one the JSON holds, bit for
    bit.

    >>> velm.calc(turns=19, wire="12", diameter="2in", length="4in", frequency="14MHz")["q"]
    740.4849

    Keywords: the design (see help(velm)), form_txt, wire_txt, cal_txt, cal.
    """
    files = _files(design)
    report, notes = _velm.calc(design, files)
    _warn(notes)
    return report


def evaluate(designs=None, *, threads=None, **fields):
    """Evaluates many designs at once, on the program's pool of threads.

    Each design field (a dict designs, or keywords; the keys of a design,
    see help(velm)) is a text or number for every design, or an array of
    numbers in SI units (or of texts), one for each design; the arrays are
    broadcast together by NumPy's rules, and their shape is the results'.
    The designs go through the model's batch evaluation (evaluateCoils)
    with the GIL released.

    Returns a dict of arrays of that shape: each result of RESULT_KEYS that
    is a number, as float32 (the model's precision; equal to velm.calc's
    value of the same design rounded to float32), NaN for a design whose
    error makes it so, and "error_code" (int32: 0, or the model's error 1
    to 5). Values beyond the bounds are clamped as calc clamps them. The
    arrays are rows of one array (the error codes' viewed as int32): each
    is a view, and any one of them kept keeps the memory of all. Once none
    is held, the module keeps that memory for its next call of the same
    size.

    threads: None for the module's pool (every usable processor; one call
    at a time holds it, a second waits), 1 for the calling thread alone
    (two Python threads then evaluate side by side), n for a pool of n made
    for the call.

    Keywords besides the design: form_txt, wire_txt, cal_txt, cal.
    """
    files = _files(fields)
    design = dict(designs or {})
    overlap = set(design) & set(fields)
    if overlap:
        raise TypeError("given twice: %s" % ", ".join(sorted(overlap)))
    design.update(fields)
    arrays = {}
    for key, value in design.items():
        if not isinstance(value, (str, bytes, int, float)) or isinstance(value, _np.ndarray):
            arrays[key] = _np.asarray(value)
    shape = _np.broadcast_shapes(*(a.shape for a in arrays.values())) if arrays else ()
    count = int(_np.prod(shape)) if shape else 1
    columns = {}
    for key, value in design.items():
        if key not in arrays:
            columns[key] = value
            continue
        a = _np.broadcast_to(arrays[key], shape).reshape(-1)
        if a.dtype.kind in "US" or a.dtype == object:
            columns[key] = [str(v) for v in a.tolist()]
        elif a.dtype.kind in "biuf":
            if a.dtype.kind == "b":
                raise TypeError(key + ": a text or a number, not a bool")
            columns[key] = _np.ascontiguousarray(a, dtype=_np.float64)
        else:
            raise TypeError(key + ": numbers or texts")
    if threads is not None and (isinstance(threads, bool) or int(threads) != threads or threads < 1):
        raise ValueError("threads: None, or a whole number from 1")
    results, notes = _velm.evaluate(_velm._context, columns, count, files,
                                    0 if threads is None else int(threads))
    _warn(notes)
    return {k: v.reshape(shape) for k, v in results.items()}


def _columns(rows):
    """A list of JSON objects as a dict of columns: numbers as float64 arrays
    (NaN for null; "point" and "error_code" as int64), texts as lists, a
    nested object as a dict of its columns, lists as lists."""
    out = {}
    keys = list(rows[0]) if rows else []
    for key in keys:
        values = [r.get(key) for r in rows]
        if any(isinstance(v, dict) for v in values):
            out[key] = _columns([v or {} for v in values])
        elif key in ("point", "error_code"):
            out[key] = _np.array(values, dtype=_np.int64)
        elif all(v is None or (isinstance(v, (int, float)) and not isinstance(v, bool)) for v in values) and \
                any(v is not None for v in values):
            out[key] = _np.array([_np.nan if v is None else float(v) for v in values], dtype=_np.float64)
        else:
            out[key] = values
    return out


def sweep(vary, start=None, stop=None, points=None, hold_inductance=False, *, log=False, adjust=None,
          span=None, **design):
    """Sweeps one parameter of the design, as velm sweep does.

    vary: "frequency", "turns", "wire", "diameter", "length", "lead-length"
    or "form-wall". start and stop (--from and --to): texts in the units
    people type, or numbers in SI units (hertz, a turn count, metres; for
    the wire a diameter in metres); a frequency sweep without them spans
    the plot's axis (span: its width, 1 to 19). points: 1 to 1000000 (201
    unless given); log: in equal ratios. hold_inductance: each point's
    inductance held at the design's by adjusting turns, length or diameter
    (adjust).

    Returns the rows of velm sweep --format json as columns: a dict with
    "point" and the keys of calc, each a NumPy array over the points
    (float64, NaN where the JSON has null; "point" and "error_code" int64),
    texts as lists, "design" a dict of such columns and "notes" a list of
    each point's notes. Keywords: the design, form_txt, wire_txt, cal_txt,
    cal.
    """
    files = _files(design)
    unit = {"frequency": "Hz", "turns": ""}.get(str(vary), "m")
    options = [("--vary", str(vary))]
    if start is not None:
        options.append(("--from", _number_text(start, unit)))
    if stop is not None:
        options.append(("--to", _number_text(stop, unit)))
    if points is not None:
        options.append(("--points", str(int(points))))
    if adjust is not None:
        options.append(("--adjust", str(adjust)))
    if span is not None:
        options.append(("--span", str(int(span))))
    options.append(("--format", "json"))
    flags = (["--hold-inductance"] if hold_inductance else []) + (["--log"] if log else [])
    _, output = _run("sweep", "", options, flags, design, files)
    return _columns(_json.loads(output))


def solve(inductance, adjust=None, **design):
    """Solves for the turns (or the length or diameter: adjust) that give an
    inductance, as velm solve does.

    inductance: a text such as "10uH", or a number of henries. Returns the
    dict of velm solve --format json: calc's keys for the design found, and
    "solve" (the parameter adjusted, the target, whether it was reached and
    the bound that stopped it). Keywords: the design, form_txt, wire_txt,
    cal_txt, cal.
    """
    files = _files(design)
    options = [("--inductance", _number_text(inductance, "H")), ("--format", "json")]
    if adjust is not None:
        options.append(("--adjust", str(adjust)))
    _, output = _run("solve", "", options, [], design, files)
    return _json.loads(output)


def optimize(vary, merit="q", seed=None, **design):
    """Runs the optimizer on the design, as velm optimize does.

    vary: two to four of "turns", "wire", "diameter", "length" (a list, or
    a text "turns,diameter"); merit: "q" or "r" (the RLC model's
    resistance). seed: a whole number for a run that repeats exactly (the
    same as the command line's with the same --seed); None draws one.
    Returns the dict of velm optimize --format json (whether the result was
    kept, the start, the result, the evaluations). Keywords: the design,
    form_txt, wire_txt, cal_txt, cal.
    """
    files = _files(design)
    if not isinstance(vary, str):
        vary = ",".join(vary)
    options = [("--vary", vary), ("--merit", str(merit)), ("--format", "json")]
    if seed is not None:
        options.append(("--seed", str(int(seed))))
    _, output = _run("optimize", "", options, [], design, files)
    return _json.loads(output)


def spice(name=None, **design):
    """The design's RLC model as a SPICE subcircuit: the text of velm export
    spice (name: the subcircuit's, velm_coil unless given). Keywords: the
    design, form_txt, wire_txt, cal_txt, cal.
    """
    files = _files(design)
    options = [] if name is None else [("--name", str(name))]
    return _run("export", "spice", options, [], design, files)[1]


def _touchstone_options(start, stop, points, log, parameter, format, z0, version):
    """The options and flags of velm export touchstone for these arguments."""
    options = [("--from", _number_text(start, "Hz")), ("--to", _number_text(stop, "Hz"))]
    if points is not None:
        options.append(("--points", str(int(points))))
    for option, value in (("--parameter", parameter), ("--format", format), ("--version", version)):
        if value is not None:
            options.append((option, str(value)))
    if z0 is not None:
        options.append(("--z0", _number_text(z0, "")))
    return options, (["--log"] if log else [])


def touchstone(start, stop, points=None, log=False, *, parameter=None, format=None, z0=None, version=None,
               **design):
    """The impedance at the lead ends from start to stop as a one-port
    Touchstone file: the text of velm export touchstone.

    start, stop: frequencies as texts ("1MHz") or numbers of hertz; points
    (201 unless given), log (equal ratios); parameter "s", "z" or "y";
    format "ri", "ma" or "db"; z0 in ohm; version 1 or 2. Keywords: the
    design, form_txt, wire_txt, cal_txt, cal.
    """
    files = _files(design)
    options, flags = _touchstone_options(start, stop, points, log, parameter, format, z0, version)
    return _run("export", "touchstone", options, flags, design, files)[1]


def network(start, stop, points=None, log=False, *, z0=None, **design):
    """The coil as a one-port skrf.Network (scikit-rf) from start to stop:
    velm.touchstone's file (S11 against z0, 50 ohm unless given) read by
    scikit-rf. Raises ImportError when scikit-rf is not installed. (Debian's
    scikit-rf 0.15 reads the file as it is; its media, for cascading, want
    NumPy's removed aliases back: np.complex, np.float, np.int = complex,
    float, int. docs/python.md shows it.)
    Keywords: the design, form_txt, wire_txt, cal_txt, cal.
    """
    try:
        # scikit-rf says on standard output when it finds no Matplotlib.
        with _contextlib.redirect_stdout(_io.StringIO()):
            import skrf
    except ImportError as e:
        raise ImportError("velm.network needs scikit-rf (the package scikit-rf; "
                          "on Debian python3-scikit-rf)") from e
    text = touchstone(start, stop, points, log, z0=z0, **design)
    with _tempfile.TemporaryDirectory() as directory:
        path = _os.path.join(directory, "velm_coil.s1p")
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        return skrf.Network(path)
