#!/usr/bin/env python3
"""Checks the direction between the areas of src/ (run by CTest as the test "layout").

- Every folder of src/ is a known one: an area of CHAIN, its windows (ui/), or the app.
- A logic file (src/<area>/*, src/common/*, src/platform/*) includes no widget or print-support
  header and no windows header (*/ui/*).
- A logic file includes only its own area's logic and that of the areas below it.
- A windows file (src/<area>/ui/*) includes no other area's windows header but the shared ones
  (platform/ui and common/ui); it may use the logic of any area. The shared windows parts sit below
  the areas: they use only their own level and those below it.
Prints one line per fault and exits 1 when there is any.
"""
import glob
import os
import re
import sys

# bottom up: an area may use the logic of those before it
CHAIN = ["platform", "common", "articles", "orders", "shell", "promotions", "transmission",
         "terminals", "inventory", "downloads"]
# the windows parts every area's windows may use
SHARED_UI = {"platform", "common"}
# src/app composes every area's windows; it is the only place allowed to include them all
FREE = {"app"}

INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]', re.M)


def widget_headers():
    names = set()
    for module in ("QtWidgets", "QtPrintSupport"):
        for d in glob.glob(f"/usr/include/*/qt6/{module}") + glob.glob(f"/usr/include/qt6/{module}"):
            names.update(n for n in os.listdir(d) if not n.endswith(".h") or n.startswith("q"))
    # enough to judge without Qt's headers at hand
    names.update(["QWidget", "QDialog", "QMessageBox", "QApplication", "QTableView", "QLineEdit",
                  "QPushButton", "QLabel", "QComboBox", "QProgressBar",
                  "QFileDialog", "QPrintDialog", "QPrintPreviewDialog", "QPrinter", "QPrinterInfo",
                  "QPageSetupDialog", "QPrintPreviewWidget"])
    names.difference_update(["QtWidgets", "QtPrintSupport"])
    return names


def folder_fault(parts):
    """The fault of a file's folder when the layout does not know it, else None."""
    area = parts[0]
    if len(parts) < 2:
        return None  # src/CMakeLists.txt and the like
    if area not in CHAIN and area not in FREE:
        return f"src/{area}/ is no area the layout knows (add it to CHAIN or FREE)"
    if area in CHAIN and len(parts) > 2 and parts[1] != "ui":
        return f"src/{area}/{parts[1]}/ is neither the logic of {area} nor its windows (ui/)"
    if area in CHAIN and len(parts) > 3:
        return f"src/{'/'.join(parts[:-1])}/ lies below the windows of {area}"
    return None


def below(area, other):
    return CHAIN.index(other) <= CHAIN.index(area)


def main(root):
    widgets = widget_headers()
    faults = []
    src = os.path.join(root, "src")
    for path in sorted(glob.glob(os.path.join(src, "**", "*"), recursive=True)):
        if os.path.isdir(path):
            continue
        rel = os.path.relpath(path, src).replace(os.sep, "/")
        parts = rel.split("/")
        fault = folder_fault(parts)
        if fault:
            faults.append(f"{rel}: {fault}")
            continue
        area = parts[0]
        if area in FREE or len(parts) < 2 or not re.search(r"\.[ch][a-z]*$", rel):
            continue
        is_ui = len(parts) > 2 and parts[1] == "ui"
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        for inc in INCLUDE.findall(text):
            head = inc.split("/")
            base = head[-1]
            inc_ui = len(head) > 2 and head[1] == "ui"
            if head[0] in FREE:
                faults.append(f"{rel}: {'a window' if is_ui else 'logic'} includes \"{inc}\"")
            if not is_ui:
                if base in widgets or inc.startswith(("QtWidgets/", "QtPrintSupport/")):
                    faults.append(f"{rel}: logic includes the widget header <{inc}>")
                if inc_ui:
                    faults.append(f"{rel}: logic includes the windows header \"{inc}\"")
                if head[0] in CHAIN and not below(area, head[0]):
                    faults.append(f"{rel}: {area} logic includes \"{inc}\" of the higher area {head[0]}")
            else:
                if inc_ui and head[0] != area and head[0] not in SHARED_UI:
                    faults.append(f"{rel}: a window of {area} includes \"{inc}\", a window of {head[0]}"
                                  " (hand it over through forms::showWindow)")
                if area in SHARED_UI and head[0] in CHAIN and not below(area, head[0]):
                    faults.append(f"{rel}: the shared windows of {area} include \"{inc}\" of the higher"
                                  f" area {head[0]}")
    for f in faults:
        print(f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")))
