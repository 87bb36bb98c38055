#!/usr/bin/python3
"""Walks one window of a running program through AT-SPI, as a screen reader and a keyboard user meet it.

Fails (exit 1) on a control without an accessible name, a control the Tab key never reaches, two
controls with the same mnemonic, and (with --escape) a dialog that Esc does not close. Keys go to the
window through xdotool, so the window must be on an X display.

    walk.py PID TITLE_PATTERN X_WINDOW_ID [--escape] [--report FILE]
"""
import argparse
import json
import re
import subprocess
import sys
import time

import pyatspi

# What a user operates; static texts, panels and the cells of lists are not Tab stops of their own.
CONTROLS = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_COMBO_BOX,
    pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY, pyatspi.ROLE_PASSWORD_TEXT, pyatspi.ROLE_SPIN_BUTTON,
    pyatspi.ROLE_LIST, pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE, pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_PAGE_TAB_LIST,
    pyatspi.ROLE_SLIDER, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_LINK, pyatspi.ROLE_LIST_BOX,
}

parser = argparse.ArgumentParser()
parser.add_argument("pid", type=int)
parser.add_argument("title")
parser.add_argument("xid")
parser.add_argument("--escape", action="store_true")
parser.add_argument("--report")
args = parser.parse_args()


def find_window():
    for app in pyatspi.Registry.getDesktop(0):
        try:
            if app is None or app.get_process_id() != args.pid:
                continue
        except Exception:
            continue
        for window in app:
            if window is not None and re.fullmatch(args.title, window.name or ""):
                return window
    return None


def walk(node, path=()):
    try:
        count = node.childCount
    except Exception:
        return
    yield node, path
    for i in range(count):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child, path + (i,))


def states(node):
    return node.getState()


def showing(node):
    s = states(node)
    return s.contains(pyatspi.STATE_SHOWING) and s.contains(pyatspi.STATE_VISIBLE)


def describe(node, path):
    try:
        binding = node.queryAction().getKeyBinding(0) if node.queryAction().nActions else ""
    except NotImplementedError:
        binding = ""
    return {"role": node.getRoleName(), "name": node.name, "path": list(path), "keys": binding,
            "enabled": states(node).contains(pyatspi.STATE_ENABLED),
            "focusable": states(node).contains(pyatspi.STATE_FOCUSABLE)}


def focused(window):
    for node, path in walk(window):
        if states(node).contains(pyatspi.STATE_FOCUSED) and node.getRole() in CONTROLS:
            return tuple(path)
    return None


def key(name):
    subprocess.run(["xdotool", "key", "--clearmodifiers", name], check=True)
    time.sleep(0.15)


deadline = time.time() + 15
window = find_window()
while window is None and time.time() < deadline:
    time.sleep(0.2)
    window = find_window()
if window is None:
    sys.exit(f"no accessible window {args.title!r} of process {args.pid}")

controls = {tuple(p): describe(n, p) for n, p in walk(window) if n.getRole() in CONTROLS and showing(n)}
faults = []
for c in controls.values():
    if not c["name"].strip():
        faults.append(f"{c['role']} at {c['path']} has no accessible name")

# Tab through the window until focus comes back to where it started.
subprocess.run(["xdotool", "windowactivate", "--sync", args.xid], check=False, timeout=10)
time.sleep(0.3)
reached = []
start = focused(window)
if start is not None:
    reached.append(start)
for _ in range(2 * len(controls) + 4):
    key("Tab")
    now = focused(window)
    if now is not None and now not in reached:
        reached.append(now)
    elif now is not None and now == start:
        break
for path, c in controls.items():
    if c["enabled"] and c["focusable"] and path not in reached:
        faults.append(f"the Tab key never reaches {c['role']} {c['name']!r} ({list(path)})")

seen = {}
for c in controls.values():
    if c["keys"] and c["role"] != "page tab list":
        # Qt writes a mnemonic as "<Alt>x" (a second form after ';' may follow).
        mnemonic = c["keys"].split(";")[0].lower()
        if mnemonic in seen:
            faults.append(f"{c['name']!r} and {seen[mnemonic]!r} share the mnemonic {mnemonic}")
        seen[mnemonic] = c["name"]

if args.escape:
    key("Escape")
    gone = time.time() + 5
    while find_window() is not None and time.time() < gone:
        time.sleep(0.2)
    if find_window() is not None:
        faults.append("Esc does not close the dialog")

report = {"window": args.title, "controls": list(controls.values()), "tab_order": [controls.get(p, {}).get("name")
                                                                                     for p in reached], "faults": faults}
if args.report:
    json.dump(report, open(args.report, "w"), ensure_ascii=False, indent=1)
print(f"{args.title}: {len(controls)} controls, {len(reached)} reached by Tab, {len(faults)} faults")
for f in faults:
    print(f"  FAULT: {f}")
sys.exit(1 if faults else 0)
