#!/usr/bin/python3
"""Runs JavaScript inside GNOME Shell (org.gnome.Shell.Eval, open to any caller once the test
extension set unsafe mode) and prints what it returned; exits 1 when the script threw.

    gnome-eval.py 'JAVASCRIPT'
"""
import sys

from gi.repository import Gio, GLib

bus = Gio.bus_get_sync(Gio.BusType.SESSION)
try:
    ok, result = bus.call_sync("org.gnome.Shell", "/org/gnome/Shell", "org.gnome.Shell", "Eval",
                               GLib.Variant("(s)", (sys.argv[1],)), GLib.VariantType("(bs)"),
                               Gio.DBusCallFlags.NONE, 5000, None).unpack()
except GLib.Error as error:
    sys.exit(error.message)
print(result)
sys.exit(0 if ok else 1)
