"""velm.calc against velm calc --format json and velm serve: the same keys
and values, bit for bit, for designs typed as texts and given as numbers in
SI units; the customisation files taken only from the arguments."""
import json

import pytest

import velm
from conftest import cli_args, random_si_design, random_text_design, run_velm, same, velm_json


def test_texts_equal_velm_calc_on_random_designs(rng):
    for _ in range(200):
        design = random_text_design(rng)
        expected = velm_json("calc", *cli_args(design))
        got = velm.calc(**design)
        assert same(got, expected), design


def test_si_numbers_equal_velm_serve(rng):
    designs = [random_si_design(rng) for _ in range(100)]
    code, out, err = run_velm("serve", stdin="".join(json.dumps(d) + "\n" for d in designs))
    assert code == 0, err
    for design, line in zip(designs, out.splitlines()):
        answer = json.loads(line)
        del answer["line"]
        report = velm.calc(**design)
        # serve's answers have no validity notes; calc's notes are checked above.
        answer["notes"] = report["notes"] = [n for n in report["notes"] if n in answer["notes"]]
        assert same(report, answer), design


def test_report_shape_and_clamped_value_note():
    report = velm.calc(turns=19, wire="330/46", diameter="2in", frequency="14MHz", length=5000)
    assert list(report)[:len(velm.RESULT_KEYS)] == list(velm.RESULT_KEYS)
    assert list(report["design"]) == list(velm.DESIGN_KEYS)
    assert report["design"]["wire"] == "litz" and report["design"]["strands"] == 330
    assert any("length" in note for note in report["notes"])


def test_invalid_design_has_its_error_and_null_results():
    report = velm.calc(wire="0000", diameter="8mm")
    assert report["error_code"] == 1 and report["q"] is None and report["error"] == "turns overlap"
    assert same(report, velm_json("calc", "--wire", "0000", "--diameter", "8mm"))


CAL = (1.2, 0.9, None, 1.1, 1.05)
FORM = "16,My Form,2.5,0.001,0.002,50\n"


def test_calibration_and_form_file_as_arguments(tmp_path, monkeypatch):
    (tmp_path / "Cal.txt").write_text("1.2,0.9,,1.1,1.05\n")
    (tmp_path / "Form.txt").write_text(FORM)
    form = tmp_path / "my_form.txt"
    form.write_text(FORM)
    design = {"turns": "12", "dielectric": "My Form", "frequency": "30MHz", "shape": "hexagon"}
    expected = velm_json("calc", *cli_args(design), cwd=tmp_path)
    assert same(velm.calc(cal=CAL, form_txt=form, **design), expected)
    cal_txt = tmp_path / "cal_factors.txt"
    cal_txt.write_text("1.2,0.9,,1.1,1.05\n")
    assert same(velm.calc(cal_txt=cal_txt, form_txt=form, **design), expected)
    # The working directory's files are not read.
    uncustomized = velm_json("calc", "--turns", "12", "--frequency", "30MHz", "--shape", "hexagon")
    monkeypatch.chdir(tmp_path)
    plain = velm.calc(turns="12", frequency="30MHz", shape="hexagon")
    assert same(plain, uncustomized)
    assert not same(plain, velm.calc(cal=CAL, turns="12", frequency="30MHz", shape="hexagon"))


def test_record_not_applied_is_the_command_lines_note_as_a_warning(tmp_path):
    (tmp_path / "Form.txt").write_text("17,Broken,2,0.001,0.001,1\n")
    _, _, err = run_velm("calc", cwd=tmp_path)
    note = err.splitlines()[0]
    assert note.startswith("velm: note: Form.txt")
    with pytest.warns(velm.CustomizationWarning) as caught:
        velm.calc(form_txt=tmp_path / "Form.txt")
    assert [str(w.message) for w in caught] == [note[len("velm: note: "):]]
