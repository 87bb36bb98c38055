#!/usr/bin/python3
"""A screenshot of KWin's screen on Wayland (org.kde.KWin.ScreenShot2 writes raw pixels to a pipe).

    kwin-shot.py OUT.png
"""
import os
import subprocess
import sys
import threading

from gi.repository import Gio, GLib

bus = Gio.bus_get_sync(Gio.BusType.SESSION)
read_end, write_end = os.pipe()
fds = Gio.UnixFDList.new()
fds.append(write_end)
os.close(write_end)
chunks = []
reader = threading.Thread(target=lambda: chunks.extend(iter(lambda: os.read(read_end, 1 << 20), b"")))
reader.start()
reply, _ = bus.call_with_unix_fd_list_sync(
    "org.kde.KWin", "/org/kde/KWin/ScreenShot2", "org.kde.KWin.ScreenShot2", "CaptureActiveScreen",
    GLib.Variant("(a{sv}h)", ({"include-cursor": GLib.Variant("b", True)}, 0)), GLib.VariantType("(a{sv})"),
    Gio.DBusCallFlags.NONE, 10000, fds, None)
del fds  # closes this side's copy of the write end, so the reader sees the end
reader.join(10)
info = reply.unpack()[0]
width, height, stride = info["width"], info["height"], info["stride"]
raw = b"".join(chunks)
# QImage's ARGB32 in memory on a little-endian machine is B, G, R, A; rows may be padded.
rows = b"".join(raw[y * stride:y * stride + width * 4] for y in range(height))
subprocess.run(["convert", "-size", f"{width}x{height}", "-depth", "8", "bgra:-", sys.argv[1]], input=rows, check=True)
