#!/usr/bin/python3
"""The StatusNotifierItem side of a tray, over the session bus, as a tray host sees it.

    sni.py items                 the watcher's registered items, one a line (nothing without a watcher)
    sni.py menu                  the first item's menu labels, one a line (mnemonic marks removed)
    sni.py click LABEL           what a host does when its menu entry LABEL is clicked (dbusmenu Event)
    sni.py context-menu X Y      what a host without menus does on a right-click (ContextMenu)
"""
import sys

from gi.repository import Gio, GLib

WATCHER = "org.kde.StatusNotifierWatcher"
bus = Gio.bus_get_sync(Gio.BusType.SESSION)


def call(service, path, interface, method, args=None, reply=None):
    return bus.call_sync(service, path, interface, method, args, GLib.VariantType(reply) if reply else None,
                         Gio.DBusCallFlags.NONE, 3000, None).unpack()


def get(service, path, interface, name):
    return call(service, path, "org.freedesktop.DBus.Properties", "Get", GLib.Variant("(ss)", (interface, name)))[0]


def items():
    try:
        return get(WATCHER, "/StatusNotifierWatcher", WATCHER, "RegisteredStatusNotifierItems")
    except GLib.Error:
        return []


def first_item():
    found = items()
    if not found:
        sys.exit("no registered item")
    # Watchers write "service/path", "service@/path" (GNOME's extension) or "service" alone (path
    # /StatusNotifierItem).
    service, slash, path = found[0].partition("/")
    service = service.rstrip("@")
    return service, "/" + path if slash else "/StatusNotifierItem"


def menu_entries():
    service, path = first_item()
    menu = get(service, path, "org.kde.StatusNotifierItem", "Menu")
    call(service, menu, "com.canonical.dbusmenu", "AboutToShow", GLib.Variant("(i)", (0,)))
    _, layout = call(service, menu, "com.canonical.dbusmenu", "GetLayout", GLib.Variant("(iias)", (0, -1, [])))

    def walk(node):
        ident, props, children = node
        label = props.get("label", "").replace("_", "").replace("&", "")
        if ident != 0 and label:
            yield ident, label
        for child in children:
            yield from walk(child)

    return service, menu, list(walk(layout))


command = sys.argv[1]
if command == "items":
    for item in items():
        print(item)
elif command == "menu":
    for _, label in menu_entries()[2]:
        print(label)
elif command == "click":
    service, menu, entries = menu_entries()
    # Entries that open a window end in an ellipsis.
    ident = next((i for i, label in entries if label.rstrip(".…") == sys.argv[2]), None)
    if ident is None:
        sys.exit(f"no menu entry {sys.argv[2]!r} in {[label for _, label in entries]}")
    call(service, menu, "com.canonical.dbusmenu", "Event",
         GLib.Variant("(isvu)", (ident, "clicked", GLib.Variant("i", 0), 0)))
elif command == "context-menu":
    service, path = first_item()
    call(service, path, "org.kde.StatusNotifierItem", "ContextMenu",
         GLib.Variant("(ii)", (int(sys.argv[2]), int(sys.argv[3]))))
else:
    sys.exit(__doc__)
