#!/usr/bin/python3
"""Writes each desktop notification call and signal on the session bus as one JSON line.

Notify calls carry their texts, action labels, hint names, the image size and the expiry; the
server's answer adds the id. CloseNotification calls and the ActionInvoked / NotificationClosed
signals are written too, so a check can tell who closed what.

    notify-monitor.py OUT.jsonl
"""
import json
import os
import sys
import time

from gi.repository import Gio, GLib

INTERFACE = "org.freedesktop.Notifications"
out = open(sys.argv[1], "a", buffering=1)
pending = {}  # serial of a Notify call -> its record, until the server answers
monitoring = False  # before, messages are this connection's own (the answer to BecomeMonitor)


def write(record):
    record["ms"] = int(time.time() * 1000)
    out.write(json.dumps(record, ensure_ascii=False) + "\n")


def notify_record(message):
    app, replaces, icon, summary, body, actions, hints, expire = message.get_body().unpack()
    image = hints.get("image-data")
    return {
        "kind": "Notify", "sender": message.get_sender(), "app": app, "replaces": replaces, "icon": icon,
        "summary": summary, "body": body, "actions": dict(zip(actions[0::2], actions[1::2])),
        "hints": sorted(hints), "desktop_entry": hints.get("desktop-entry"),
        "image": [image[0], image[1]] if image else None, "expire": expire,
    }


def on_message(connection, message, incoming):
    if not monitoring:
        return message
    kind = message.get_message_type()
    if kind == Gio.DBusMessageType.METHOD_RETURN and message.get_reply_serial() in pending:
        record = pending.pop(message.get_reply_serial())
        record["id"] = message.get_body().unpack()[0]
        write(record)
    elif message.get_interface() == INTERFACE:
        member = message.get_member()
        if kind == Gio.DBusMessageType.METHOD_CALL and member == "Notify":
            pending[message.get_serial()] = notify_record(message)
        elif member in ("CloseNotification", "ActionInvoked", "NotificationClosed"):
            write({"kind": member, "sender": message.get_sender(), "args": list(message.get_body().unpack())})
    # A monitor must never answer: nothing it sees goes on to the connection.
    return None


address = Gio.dbus_address_get_for_bus_sync(Gio.BusType.SESSION, None)
bus = Gio.DBusConnection.new_for_address_sync(
    address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
    None, None)
bus.add_filter(on_message)
rules = [f"interface='{INTERFACE}'", f"type='method_return'"]
bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus.Monitoring", "BecomeMonitor",
              GLib.Variant("(asu)", (rules, 0)), None, Gio.DBusCallFlags.NONE, -1, None)
monitoring = True
open(sys.argv[1] + ".ready", "w").close()
GLib.MainLoop().run()
