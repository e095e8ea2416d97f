#!/usr/bin/env python3
"""Checks the direction between the areas of src/ (run by CTest as the test "layout").

- A logic file (src/<area>/*, src/common/*) includes no widget header and no windows header (*/ui/*).
- A logic file includes only its own area's logic and that of the areas below it.
- A windows file (src/<area>/ui/*) includes no other area's windows header (common/ui is for all);
  it may use the logic of any area.
Prints one line per fault and exits 1 when there is any.
"""
import glob
import os
import re
import sys

# bottom up: an area may use the logic of those before it
CHAIN = ["platform", "common", "articles", "orders", "shell", "promotions", "transmission",
         "terminals", "inventory", "downloads"]
# src/app composes every area's windows; it is the only place allowed to include them all
FREE = {"app"}

INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]', re.M)


def widget_headers():
    names = set()
    for d in glob.glob("/usr/include/*/qt6/QtWidgets") + glob.glob("/usr/include/qt6/QtWidgets"):
        names.update(n for n in os.listdir(d) if not n.endswith(".h") or n.startswith("q"))
    # enough to judge without Qt's headers at hand
    names.update(["QWidget", "QDialog", "QMessageBox", "QApplication", "QTableView", "QLineEdit",
                  "QPushButton", "QLabel", "QComboBox", "QProgressBar",
                  "QFileDialog", "QPrintDialog", "QPrintPreviewDialog"])
    names.discard("QtWidgets")
    return names


def main(root):
    widgets = widget_headers()
    faults = []
    src = os.path.join(root, "src")
    for path in sorted(glob.glob(os.path.join(src, "**", "*.[ch]*"), recursive=True)):
        rel = os.path.relpath(path, src).replace(os.sep, "/")
        parts = rel.split("/")
        area = parts[0]
        if area in FREE or area == "platform" or len(parts) < 2:
            continue
        is_ui = len(parts) > 2 and parts[1] == "ui"
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        for inc in INCLUDE.findall(text):
            head = inc.split("/")
            base = head[-1]
            if not is_ui:
                if base in widgets or inc.startswith("QtWidgets/") or inc.startswith("QtPrintSupport/QPrint") \
                        and "Dialog" in inc:
                    faults.append(f"{rel}: logic includes the widget header <{inc}>")
                if len(head) > 2 and head[1] == "ui":
                    faults.append(f"{rel}: logic includes the windows header \"{inc}\"")
                if head[0] in CHAIN and area in CHAIN and CHAIN.index(head[0]) > CHAIN.index(area):
                    faults.append(f"{rel}: {area} logic includes \"{inc}\" of the higher area {head[0]}")
                if head[0] in FREE:
                    faults.append(f"{rel}: logic includes \"{inc}\"")
            else:
                if len(head) > 2 and head[1] == "ui" and head[0] not in (area, "common"):
                    faults.append(f"{rel}: a window of {area} includes \"{inc}\", a window of {head[0]}"
                                  " (hand it over through forms::showWindow)")
                if head[0] in FREE:
                    faults.append(f"{rel}: a window includes \"{inc}\"")
    for f in faults:
        print(f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")))
