#!/usr/bin/python3
"""Reads what notify-monitor.py wrote.

    notify-check.py FILE find TEXT           the id of the answered Notify whose body holds TEXT (exit 1: none yet)
    notify-check.py FILE judge TEXT APP_ID   what is wrong with that notification, one fault a line
    notify-check.py FILE closed-by SENDER    the ids that SENDER closed itself with CloseNotification
    notify-check.py FILE expiries TEXT       the expire_timeout values of the Notify calls whose body holds TEXT
"""
import json
import sys

path, command, text = sys.argv[1:4]
records = [json.loads(line) for line in open(path, encoding="utf-8") if line.strip()]


def find():
    return next((r for r in reversed(records) if r["kind"] == "Notify" and "id" in r and text in r["body"]), None)


if command == "find":
    found = find()
    if not found:
        sys.exit(1)
    print(found["id"], found["ms"], found["sender"])
elif command == "judge":
    app_id = sys.argv[4]
    r = find()
    if not r:
        sys.exit(f"no notification for {text!r}")
    faults = []
    if " - " not in r["summary"]:
        faults.append(f"summary {r['summary']!r} is not 'event - device'")
    for part in ("Demo", text):
        if part not in r["body"]:
            faults.append(f"body {r['body']!r} lacks {part!r}")
    if not r["image"] or min(r["image"]) <= 0:
        faults.append("no thumbnail (image-data)")
    if "default" not in r["actions"]:
        faults.append(f"no default action (a click on the body does nothing): {r['actions']}")
    for key, label in r["actions"].items():
        if "&" in label or not label.strip():
            faults.append(f"action {key!r} label {label!r} is not a plain text")
    if r["desktop_entry"] != app_id:
        faults.append(f"desktop-entry hint {r['desktop_entry']!r}, not {app_id!r}")
    if r["icon"] != app_id:
        faults.append(f"app icon {r['icon']!r}, not {app_id!r}")
    print("\n".join(faults))
elif command == "closed-by":
    print(" ".join(str(r["args"][0]) for r in records if r["kind"] == "CloseNotification" and r["sender"] == text))
elif command == "expiries":
    print(" ".join(str(e) for e in sorted({r["expire"] for r in records if r["kind"] == "Notify" and text in r["body"]})))
else:
    sys.exit(__doc__)
