#!/usr/bin/env bash
# sway 1.7 headless with its own bar (swaybar, no menus: a right-click asks the item for ContextMenu)
# or with waybar (menus over dbusmenu), mako for notifications. Runs inside its own session bus as
# a user other than root (sway refuses root).
#   shell-sway.sh swaybar|waybar     (environment: root, build, work)
set -euo pipefail
bar=$1
variant="sway-$bar"
. "$root/scripts/lib/shell-session.sh"

export WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman WLR_HEADLESS_OUTPUTS=1
export XDG_CURRENT_DESKTOP=sway XDG_SESSION_TYPE=wayland QT_QPA_PLATFORM=wayland
unset DISPLAY WAYLAND_DISPLAY

write_bar() {
    if [ "$1" = off ]; then
        : >"$work/bar.conf"
    elif [ "$bar" = waybar ]; then
        printf 'bar {\n    swaybar_command waybar\n}\n' >"$work/bar.conf"
    else
        printf 'bar {\n    position top\n    status_command while date +%%H:%%M:%%S; do sleep 1; done\n}\n' >"$work/bar.conf"
    fi
}

shell_start() {
    mkdir -p "$XDG_CONFIG_HOME/waybar"
    cat >"$XDG_CONFIG_HOME/waybar/config" <<'CONF'
{ "layer": "top", "position": "top", "height": 26,
  "modules-left": ["sway/workspaces"], "modules-right": ["clock", "tray"],
  "tray": { "icon-size": 20, "spacing": 8 } }
CONF
    cat >"$work/sway.conf" <<CONF
output * bg #2e3440 solid_color
output HEADLESS-1 resolution 1280x800
include $work/bar.conf
CONF
    write_bar on
    sway -c "$work/sway.conf" >"$work/sway.log" 2>&1 &
    pids+=($!)
    wait_for 20 eval 'ls "$XDG_RUNTIME_DIR"/wayland-* >/dev/null 2>&1' || fault "sway did not start: $(tail -3 "$work/sway.log")" || return 1
    export WAYLAND_DISPLAY
    WAYLAND_DISPLAY=$(basename "$(ls "$XDG_RUNTIME_DIR"/wayland-* | grep -v lock | head -1)")
    export SWAYSOCK
    SWAYSOCK=$(ls "$XDG_RUNTIME_DIR"/sway-ipc.* | head -1)
    wait_for 20 eval 'swaymsg -t get_version >/dev/null 2>&1' || fault "sway does not answer" || return 1
    mako >"$work/mako.log" 2>&1 &
    pids+=($!)
    wait_for 20 has_notifications || fault "mako did not start" || return 1
    wait_for 20 eval '[ -n "$(watcher_owner)" ]' || fault "$bar registered no StatusNotifierWatcher" || return 1
    has_tray=yes
}
watcher_owner() {
    gdbus call --session -d org.freedesktop.DBus -o /org/freedesktop/DBus -m org.freedesktop.DBus.GetNameOwner \
        org.kde.StatusNotifierWatcher 2>/dev/null || true
}
has_notifications() {
    gdbus call --session -d org.freedesktop.DBus -o /org/freedesktop/DBus -m org.freedesktop.DBus.NameHasOwner \
        org.freedesktop.Notifications 2>/dev/null | grep -q true
}

shell_windows() {
    swaymsg -t get_tree 2>/dev/null | $python -c '
import json, sys
def walk(n):
    if n.get("pid") and n.get("type") in ("con", "floating_con"):
        app = n.get("app_id") or (n.get("window_properties") or {}).get("class") or ""
        print("%s\t%s\t%s" % (n["pid"], app, n.get("name") or ""))
    for c in n.get("nodes", []) + n.get("floating_nodes", []):
        walk(c)
walk(json.load(sys.stdin))'
}
shell_shot() { grim "$work/shots/$variant-$1.png" 2>>"$work/grim.log"; }
shell_click_notification() { makoctl invoke -n "$1" default; }

declare -A mnemonic=([Settings]=s [Exit]=x)
shell_menu_entry() {
    if [ "$bar" = waybar ]; then
        # waybar shows the item's dbusmenu and sends the clicked entry back to the item.
        $python "$lib/sni.py" menu >"$work/menu.txt" || return 1
        shell_shot "menu-$1"
        $python "$lib/sni.py" click "$1"
    else
        # swaybar has no menus: a right-click calls ContextMenu. A Wayland menu cannot hang from a
        # tray icon, so the program's window comes with the menu's commands, taken by mnemonic.
        $python "$lib/sni.py" context-menu 1200 14 || return 1
        wait_for 10 has_window_titled "$viewer_title" \
            || { echo "ContextMenu (swaybar's right-click) brought no window" >&2; return 1; }
        sleep 0.3
        shell_shot "menu-$1"
        # A window that raises itself does not take the keyboard from another under sway: the user
        # clicks into it first.
        swaymsg "[app_id=\"$app_id\" title=\"$viewer_title\"] focus" >/dev/null
        # The headless seat has no keyboard until wtype's virtual one comes: wtype waits for the
        # program to take it (its keymap and the focus) before it types.
        wtype -s 1000 -M alt "${mnemonic[$1]}" -m alt
    fi
}

bar_running() { pgrep -u "$(id -u)" -x "$bar" >/dev/null; }
shell_host_off() {
    write_bar off
    swaymsg reload >/dev/null
    wait_for 15 eval '! bar_running' && wait_for 15 eval '[ -z "$(watcher_owner)" ]'
}
shell_host_on() {
    write_bar on
    swaymsg reload >/dev/null
    wait_for 15 eval '[ -n "$(watcher_owner)" ]'
}

run_shell_checks
