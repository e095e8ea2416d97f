#!/usr/bin/env python3
"""Checks that the build refuses a widget include in logic (run by CTest as "logic_without_widgets").

Usage: check-logic-without-widgets.py BUILD_DIR CONTROL_TARGET PROBE_TARGET...

CONTROL_TARGET (a Gui include over the logic libraries) must build; each PROBE_TARGET (an include
of <QWidget> over one logic library) must fail, and fail because the header is not found. Prints
one line per fault and exits 1 when there is any.
"""
import subprocess
import sys


def build(build_dir, target):
    run = subprocess.run(["cmake", "--build", build_dir, "--target", target],
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    return run.returncode, run.stdout


def main(build_dir, control, probes):
    faults = []
    rc, out = build(build_dir, control)
    if rc != 0:
        faults.append(f"{control}: a Gui include over the logic libraries does not build:\n{out}")
    for probe in probes:
        rc, out = build(build_dir, probe)
        if rc == 0:
            faults.append(f"{probe}: <QWidget> builds in logic: a logic library reaches Qt Widgets")
        elif "QWidget" not in out or not ("No such file" in out or "file not found" in out):
            faults.append(f"{probe}: refused for another reason than the widget include:\n{out}")
    for f in faults:
        print(f)
    return 1 if faults else 0


if __name__ == "__main__":
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2], sys.argv[3:]))
